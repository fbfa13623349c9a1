#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "astro/records/CRecordBase.h"

// One folder of the bases tree: its name, the bases found in it (indices into the tree's list)
// and its sub-folders that hold bases, each sorted by name without letter case.
struct CBaseTreeFolder {
  std::u16string Name;                   // folder name (the scanned folder's path at the root)
  std::vector<size_t> Bases;             // indices into CBaseTree::Base
  std::vector<CBaseTreeFolder> Folders;  // sub-folders holding bases
};

// The text bases (non-empty ".zbs" files, extension in any letter case) of a folder tree. The
// bases are only listed; each is read when it is opened.
class CBaseTree {
 public:
  // No folder, no bases.
  CBaseTree() = default;

  // Lists the bases below `folder` (the system's form of a name), replacing the list, with the
  // wait cursor shown. True when a base was found.
  bool Rescan(std::u16string_view folder);

  // The scanned folder.
  const std::u16string& Folder() const { return folder_; }
  // The tree of folders and bases.
  const CBaseTreeFolder& Root() const { return root_; }
  // Number of bases listed.
  size_t BaseCount() const { return bases_.size(); }
  // Base `index`, in listing order; throws std::invalid_argument outside the list.
  CRecordBase& Base(size_t index);

 private:
  // Adds the bases of the OS folder `folder` and of its sub-folders under `node`; true when any
  // was found.
  bool AddFolder(const std::string& folder, CBaseTreeFolder& node);

  std::u16string folder_;
  CBaseTreeFolder root_;
  std::vector<std::unique_ptr<CRecordBase>> bases_;
};
