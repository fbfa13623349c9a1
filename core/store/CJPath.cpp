/*
 * Moves member paths between three forms: the payload words of a reference value, dotted text and
 * the struct itself. It also orders them in two ways, with handle and index through ComparePaths,
 * or by the keys alone through Equals and Less.
 */
#include "core/store/CJPath.h"

#include "core/store/CJValue.h"
#include "core/store/ValueKinds.h"
#include "core/store/enS.h"
#include "core/text/CTextSplitter.h"

void CJPath::Clear() {
  handle = index = 0;
  for (uint32_t& key : keys) key = enS::kEmpty;
}

void CJPath::Assign(const CJPath& source) { *this = source; }

bool CJPath::FromValue(const CJValue& value) {
  if (!IsReferenceKind(value.Kind())) {
    Clear();
    return false;
  }
  handle = value.Word(0);
  index = value.Word(1);
  for (int i = 0; i < 4; ++i) keys[i] = value.Word(2 + i);
  return true;
}

int ComparePaths(const CJPath& a, const CJPath& b) {
  auto order = [](uint32_t x, uint32_t y) { return x < y ? -1 : (x > y ? 1 : 0); };
  if (int c = order(a.handle, b.handle)) return c;
  if (int c = order(a.index, b.index)) return c;
  for (int i = 0; i < 4; ++i) {
    if (int c = enS::Compare(a.keys[i], b.keys[i])) return c;
  }
  return 0;
}

void CJPath::Parse(std::u16string_view text) {
  Clear();
  const CTextSplitter parts(text, u'.', true, false);
  // Names past the fourth are dropped: "a.b.c.d.e" keeps a, b, c and d.
  for (int i = 0; i < parts.Count() && i < 4; ++i) keys[i] = enS::FromText(parts.GetItem(i));
}

std::u16string CJPath::ToText() const {
  std::u16string text;
  for (int i = 0; i < 4; ++i) {
    // A gap ends the text, so the keys a, empty, c give "a".
    if (enS::IsEmptyName(keys[i])) break;
    if (i > 0) text.push_back(u'.');
    text += enS::ToText(keys[i]);
  }
  return text;
}

namespace {

// The mask ignores the top two bits, so both 0 and the empty name 0xC0000000 count as null.
bool IsNullKey(uint32_t key) { return (key & 0x3FFFFFFF) == 0; }

int CompareKeys(const CJPath& a, const CJPath& b) {
  for (int i = 0; i < 4; ++i) {
    if (int c = enS::Compare(a.keys[i], b.keys[i])) return c;
  }
  return 0;
}

}  // namespace

bool CJPath::IsEmpty() const {
  for (uint32_t key : keys) {
    if (!IsNullKey(key)) return false;
  }
  return true;
}

// Handle and index take no part: paths from different nodes are equal when their keys match.
bool CJPath::Equals(const CJPath& other) const { return CompareKeys(*this, other) == 0; }

bool CJPath::Less(const CJPath& other) const { return CompareKeys(*this, other) < 0; }

bool CJPath::AddKey(uint32_t key) {
  for (uint32_t& slot : keys) {
    // A null key stored here leaves the slot free, so the next call overwrites it.
    if (IsNullKey(slot)) {
      slot = key;
      return true;
    }
  }
  return false;
}
