#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The documents open while included documents are read, by canonical path: an include that is
// already open, or one past the depth limit, is not entered.
class IncludeChain {
 public:
  // Included documents below the first, at most.
  static constexpr int kMaxDepth = 32;

  // Enters the document at path (the system's form); false when it is open already or the
  // chain is full.
  bool Enter(const std::string& path);
  // Leaves the innermost document.
  void Leave();
  // Documents open, the first one included.
  int Depth() const { return static_cast<int>(open_.size()); }
  // Container levels open in the documents that include the innermost one.
  int Nesting() const { return nesting_; }
  void SetNesting(int levels) { nesting_ = levels; }

 private:
  std::vector<std::filesystem::path> open_;
  int nesting_ = 0;
};
