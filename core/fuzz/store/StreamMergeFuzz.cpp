// Fuzz target for merging outside value streams into the store: the input is a sequence of
// streams (split by the part separator) merged one after the other, each through a range cursor,
// into a store made fresh for the input (include items resolve inside the scratch folder); after
// each stream every node's parent chain must end and the child index must list each node once,
// under its parent.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "core/memory/StoreLock.h"
#include "core/store/CMMValPool.h"
#include "core/store/MemoryPools.h"
#include "core/stream/CValStreamCursor.h"
#include "core/tests/TreeCheckSupport.h"
#include "platform/OsPath.h"
#include "tests/support/FuzzSupport.h"

namespace {

using testsupport::Require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::u16string base = [] {
    const auto folder = testsupport::FuzzScratchFolder();
    std::ofstream(folder / "sub.txt") << "@100:{@X:&1 @S:w\"sub.txt\"}";
    return platform::FromOsPath((folder / "main.txt").string());
  }();
  // Every input on a fresh store: what a finding needs is all in its input.
  ResetMemoryPools();
  testsupport::ForEachPart(data, size, [](const uint8_t* bytes, size_t length) {
    CValStreamCursor cursor;
    cursor.InitRange(bytes, length);
    NodeId id;
    ValuePool().LoadStream(cursor, 0, id, 0, false, base);
    CValStreamCursor again;
    again.InitRange(bytes, length);
    uint32_t target = 0;
    int32_t position = 0;
    ValuePool().LoadStreamInto(target, again, position, base);
    Require(treecheck::ParentChainsEnd(), "a parent cycle");
    Require(treecheck::ChildIndexSound(), "a child index entry that is not its node's");
  });
  return 0;
}
