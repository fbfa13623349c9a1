/*
 * Counts live fault objects, so identities keep failing until the last one is destroyed.
 */
#include "updater/links/LinkSeams.h"

#include <atomic>

namespace {

std::atomic<int> identityFaults{0};

}  // namespace

ScopedIdentityFault::ScopedIdentityFault() { ++identityFaults; }

ScopedIdentityFault::~ScopedIdentityFault() { --identityFaults; }

bool link_seams::IdentityFails() { return identityFaults > 0; }
