#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/store/CJPath.h"
#include "core/store/CJValue.h"
#include "core/store/enS.h"

class CFieldDef;

// Kinds of a field reference.
namespace fieldref {
inline constexpr int32_t kMemberPath = 10;  // a dotted member path
inline constexpr int32_t kRowIndex = 11;    // "i"
inline constexpr int32_t kRowCount = 12;    // "Count"
inline constexpr int32_t kCollected = 17;   // a path that CollectPaths gathers
inline constexpr int32_t kBindable = 7;     // kinds below this may bind a field directly
}  // namespace fieldref

// A reference to a field, owned by the token that names it; copies are deep.
struct stFieldRef {
  int32_t kind = fieldref::kMemberPath;
  std::u16string name;                // empty when made by the compiler
  const CFieldDef* boundField = nullptr;  // null when made by the compiler
  enS key = enS::kEmpty;              // the empty name key when made by the compiler
  std::unique_ptr<stFieldRef> next;   // next element of a chained path
  CJPath path = EmptyPath();          // the packed names of the member path, at most four
  CJValue cachedValue = EmptyValue(); // the last value read for the reference

  stFieldRef() = default;
  // A path with no node, no index and four empty names.
  static CJPath EmptyPath();
  stFieldRef(const stFieldRef& other);
  stFieldRef& operator=(const stFieldRef& other);
  stFieldRef(stFieldRef&&) noexcept = default;
  stFieldRef& operator=(stFieldRef&&) noexcept = default;
  ~stFieldRef();
};

// "i" (any case) the row index, "Count" (any case) the row count, anything else a member path
// of up to four dotted names, each packed into a name key.
stFieldRef ParseFieldRef(std::u16string_view name);
