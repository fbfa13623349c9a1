// Fuzz target for the "@" text-notation reader: the first byte picks store or writer mode, the
// rest is a sequence of documents (split by the part separator), read one after the other into a
// store made fresh for the input, with their base path in the scratch folder (so that includes
// resolve there); after each, every parent chain of the store ends.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "core/memory/StoreLock.h"
#include "core/notation/ValueTextLoad.h"
#include "core/store/MemoryPools.h"
#include "core/stream/CValStreamCursor.h"
#include "core/stream/CValStreamWriter.h"
#include "core/tests/TreeCheckSupport.h"
#include "platform/OsPath.h"
#include "tests/support/FuzzSupport.h"

namespace {

using testsupport::Require;

void LoadOne(const uint8_t* data, size_t size, bool writerMode, const std::u16string& base) {
  ValueTextSource source;
  uint32_t root = 0;
  if (writerMode) {
    CValStreamWriter writer;
    ValueTextLoad(source, data, size, root, base, &writer);
    Require(root == 0, "writer mode made a root");
    // The chunks hold every item of the table (and those a deletion took out of it).
    CValStreamCursor cursor;
    cursor.InitChunks(writer.Chunks());
    int32_t items = 0;
    for (bool more = cursor.First(); more; more = cursor.Next()) ++items;
    Require(items >= writer.ItemCount(), "the chunks hold fewer items than the table");
    return;
  }
  ValueTextLoad(source, data, size, root, base, nullptr);
  Require(treecheck::ParentChainsEnd(), "a parent cycle");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const std::u16string base = [] {
    const auto folder = testsupport::FuzzScratchFolder();
    // An include that includes itself and the document.
    std::ofstream(folder / "sub.txt") << "@100:{@X:&1 @S:w\"sub.txt\" @M:w\"main.txt\"}";
    std::ofstream(folder / "main.txt") << "@100:{@I:w\"sub.txt\"}";
    return platform::FromOsPath((folder / "main.txt").string());
  }();
  const bool writerMode = (data[0] & 1) != 0;
  // Every input on a fresh store: what a finding needs is all in its input. Each document sits
  // in a block of its exact size, so that a read past it is a fault.
  ResetMemoryPools();
  testsupport::ForEachPart(data + 1, size - 1, [&](const uint8_t* document, size_t length) {
    LoadOne(document, length, writerMode, base);
  });
  return 0;
}
