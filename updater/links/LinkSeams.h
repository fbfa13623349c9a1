#pragma once

// Test seam of the updater's links: while the object lives, setting a link's socket identity
// fails as if libzmq refused the option.
class ScopedIdentityFault {
 public:
  ScopedIdentityFault();
  ~ScopedIdentityFault();
  ScopedIdentityFault(const ScopedIdentityFault&) = delete;
  ScopedIdentityFault& operator=(const ScopedIdentityFault&) = delete;
};

namespace link_seams {
// True while identities are to fail.
bool IdentityFails();
}  // namespace link_seams
