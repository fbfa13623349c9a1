/*
 * Stacks the canonical paths of open documents to stop include cycles; a refused Enter() pushes
 * nothing, so it must not be paired with Leave().
 */
#include "core/notation/IncludeChain.h"

#include <algorithm>
#include <system_error>

bool IncludeChain::Enter(const std::string& path) {
  // The first document counts too: 33 may be open.
  if (Depth() > kMaxDepth) return false;
  std::error_code error;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
  if (error) canonical = std::filesystem::absolute(path, error).lexically_normal();
  if (std::find(open_.begin(), open_.end(), canonical) != open_.end()) return false;
  open_.push_back(std::move(canonical));
  return true;
}

void IncludeChain::Leave() {
  if (!open_.empty()) open_.pop_back();
}
