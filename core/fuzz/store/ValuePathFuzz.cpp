// Fuzz target for the readers of id texts and member paths. Byte 0 picks the reader; the rest
// is the text (pairs of bytes as UTF-16 units for the wide readers).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/memory/KeyList.h"
#include "core/memory/StoreLock.h"
#include "core/store/CJPath.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeIds.h"
#include "core/store/enS.h"
#include "tests/support/FuzzSupport.h"

namespace {

using testsupport::Require;

// Every node key of the list names an existing node (or is 0).
void RequireKnownNodes(const KeyList& list) {
  StoreLockGuard lock;
  for (int32_t i = 0; i < list.Count(); ++i) {
    const uint32_t key = list.At(i);
    if (enS::IsNodeKey(key)) Require(ValuePool().NodePtr(key) != nullptr, "a key of no node");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static int calls = 0;
  if (++calls % 500 == 0) ResetMemoryPools();  // keeps the store small over a long run
  const std::string_view narrow(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::u16string wide;
  for (size_t i = 1; i + 1 < size; i += 2) wide.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  std::u16string latin(narrow.begin(), narrow.end());
  const std::u16string& text = (data[0] & 0x80) ? wide : latin;
  switch (data[0] & 3) {
    case 0: {
      const uint32_t handle = NodeHandleForIdText(text);
      StoreLockGuard lock;
      Require(handle == 0 || ValuePool().NodePtr(handle) != nullptr, "a handle of no node");
      break;
    }
    case 1: {
      KeyList list;
      list.Parse(text);  // decimal handles are taken as they are
      list.ToText(true, true, data[0] & 4);
      list.ToIdText();
      break;
    }
    case 2: {
      KeyList list;
      if (data[0] & 4) {
        list.ParseIds(narrow);
      } else {
        list.ParseIds(text);
      }
      RequireKnownNodes(list);
      break;
    }
    default: {
      CJPath path;
      path.Parse(text);
      const std::u16string back = path.ToText();
      Require(back.size() <= 4 * 6 + 3, "a path text longer than four names");
      break;
    }
  }
  return 0;
}
