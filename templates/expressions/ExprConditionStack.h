#pragma once

#include <vector>

// The condition stack of a template being filled and its output flag: "#"(c) pushes the truth
// of c, "!#" inverts the top, "#" pops; output is on only while every entry is true.
class ExprConditionStack {
 public:
  // Pushes `truth`; the output flag becomes true only when it and every entry below hold.
  void PushCondition(bool truth);
  // Removes the top entry (nothing on an empty stack) and recomputes the output flag.
  void PopCondition();
  // Inverts the top entry (nothing on an empty stack) and recomputes the output flag.
  void ToggleTop();

  // True while every entry is true (also for an empty stack).
  bool Output() const { return output_; }
  // The entries, bottom first.
  const std::vector<bool>& Entries() const { return entries_; }

 private:
  std::vector<bool> entries_;
  bool output_ = true;
};

// True when every entry of `stack` holds, walked from the top to the first false one.
bool ExprCondAllTrue(const std::vector<bool>& stack);
// Inverts the top entry of `stack`; true when there is none or the inverted top holds.
bool ExprCondToggleTop(std::vector<bool>& stack);
