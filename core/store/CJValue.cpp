/*
 * Builds, copies, reads and compares values whose kind decides what the payload words mean.
 * Numbers, dates and references sit in the words themselves, while texts and byte arrays are
 * indices into process-wide pools, so comparisons hold the store lock while they use pool
 * pointers. The public operators rest on two helpers, EqualAs for equality and OrderOf for strict
 * order; real numbers are ordered directly in the operators.
 */
#include "core/store/CJValue.h"

#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/memory/ByteBufferText.h"
#include "core/memory/StoreLock.h"
#include "core/store/CJPath.h"
#include "core/store/CMMStringPool.h"
#include "core/store/MemoryPools.h"
#include "core/store/ValueKinds.h"
#include "core/store/enS.h"

namespace {

int Order(uint64_t a, uint64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }
int OrderSigned(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

std::u16string_view TextOf(const CJValue& value) {
  int32_t length = 0;
  const char16_t* text = value.GetTextPtr(length);
  return text ? std::u16string_view(text, static_cast<size_t>(length)) : std::u16string_view();
}

bool SameTexts(const CJValue& a, const CJValue& b) {
  if (a.Word(0) == b.Word(0)) return true;
  // Long texts are stored once per use, so equal long texts can have different indices.
  StoreLockGuard lock;
  const std::u16string_view x = TextOf(a), y = TextOf(b);
  // Short texts with different indices are therefore different, and the size test spares comparing
  // their characters.
  return x.size() >= size_t(CMMStringPool::kLongText) && x == y;
}

int OrderBytes(const CJValue& a, const CJValue& b) {
  StoreLockGuard lock;
  uint32_t la = 0, lb = 0;
  const uint8_t* x = a.GetBytes(la);
  const uint8_t* y = b.GetBytes(lb);
  // Length decides before content, so the single byte 9 sorts before the two bytes 1, 2.
  if (la != lb) return la < lb ? -1 : 1;
  if (la == 0) return 0;
  const int c = std::memcmp(x, y, la);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The kind is a separate argument because a removed value is compared under the other side's kind.
bool EqualAs(uint8_t kind, const CJValue& a, const CJValue& b) {
  switch (kind) {
    case 'b': case 'c': case 'd': case 'i': case 'n':
      return a.Word(0) == b.Word(0) && a.Word(1) == b.Word(1);
    case 'l':
      return a.Real() == b.Real();
    case 'f': case 'r': case 's':
      return SameTexts(a, b);
    case 'y':
      return OrderBytes(a, b) == 0;
    case 'a': case 'g': case 'o': case 'u': case 'v': case 'w': case 'x':
      // Only the handle or index counts here: two object values are equal when they name the same
      // node, not when their nodes have like contents, and two addresses with one handle are equal
      // whatever their keys.
      return a.Word(0) == b.Word(0);
    default:  // null, 'm' and the kinds without an order
      return true;
  }
}

CJPath PathOf(const CJValue& value) {
  CJPath path;
  path.FromValue(value);
  return path;
}

// Strict order of two values of one ordered kind other than 'l'; false when the kind has none.
bool OrderOf(const CJValue& a, const CJValue& b, int& order) {
  switch (a.Kind()) {
    case 'a':
      order = ComparePaths(PathOf(a), PathOf(b));
      return true;
    case 'b': case 'c': case 'd': case 'i':
      order = OrderSigned(a.Word64(), b.Word64());
      // Both words are taken as one signed number, so -1 sorts before 0.
      return true;
    case 'n':
      order = Order(a.Word(0), b.Word(0));
      if (order == 0) order = Order(a.Word(1), b.Word(1));
      return true;
    case 'u':
      order = Order(a.Word(0), b.Word(0));
      return true;
    case 'f': case 'r': case 's': {
      StoreLockGuard lock;
      // Compares UTF-16 code units, not by language rules: "Z" (0x5A) comes before "a" (0x61).
      const int c = TextOf(a).compare(TextOf(b));
      order = c < 0 ? -1 : (c > 0 ? 1 : 0);
      return true;
    }
    case 'y':
      order = OrderBytes(a, b);
      return true;
    default:
      return false;
  }
}

}  // namespace

CJValue EmptyValue() {
  CJValue value;
  value.Init();
  value.SetKey(CJValue::kEmptyKey);
  return value;
}

int TypedValueOrder(const void* key, const void* element) {
  const auto& a = *static_cast<const CJValue*>(key);
  const auto& b = *static_cast<const CJValue*>(element);
  // Less has to come first: two addresses with the same handle but different keys count as equal,
  // yet still have an order. Key and element should share one kind, because for different kinds
  // neither test holds and the result is 1.
  if (a.Less(b)) return -1;
  return a.Equals(b) ? 0 : 1;
}

// Kind and key stay untouched; a byte value that has a pool entry also keeps its word 1.
void CJValue::ClearData() {
  const bool keepsWord1 = Kind() == 'y' && Word(0) != 0;
  SetWord(0, 0);
  if (!keepsWord1) SetWord(1, 0);
}

void CJValue::Assign(const CJValue& source) {
  if (&source == this) return;
  const CJValue copy = source;
  ClearData();
  Init(&copy);
}

// Copies by kind. From a node kind no handle is taken over, so two values do not come to share one
// node; bytes get a pool entry of their own, and the remaining kinds go through Init.
void CJValue::CopyValue(const CJValue* source) {
  if (!source || source == this) return;
  if (source->IsNodeKind()) {
    if (source->Kind() == 'x') {
      SetKind('x');
      return;
    }
    StoreLockGuard lock;
    // The target's own node goes before its handle is zeroed, since afterwards nothing here could
    // name it.
    if (IsNodeValue() && Word(0) != 0) ValuePool().DeleteNode(Word(0), true);
    SetWord(0, 0);
    return;
  }
  if (source->Kind() == 'y') {
    StoreLockGuard lock;
    uint32_t length = 0;
    const uint8_t* bytes = source->GetBytes(length);
    // The source's bytes may move while the new room is made: copy them out first.
    const std::vector<uint8_t> kept(bytes, bytes + (bytes ? length : 0));
    SetBytes(kept.data(), length);
    return;
  }
  Init(source);
}

void CJValue::InitTextN(uint8_t kind, const char16_t* text, int32_t length) {
  Init();
  SetKey(kEmptyKey);
  SetKind(kind);
  // Index 0 stands for no text, and GetTextPtr answers it with a null pointer and length 0.
  SetWord(0, text ? StringPool().Intern(text, length) : 0);
}

void CJValue::InitAddress(const CJPath& path) {
  Init();
  SetKey(kEmptyKey);
  SetKind('a');
  SetWord(0, path.handle);
  // The word order must match CJPath::FromValue, which reads the path back: handle, index, then
  // the four keys.
  SetWord(1, path.index);
  for (int i = 0; i < 4; ++i) SetWord(2 + i, path.keys[i]);
}

void CJValue::InitRef(int32_t handle) {
  Init();
  SetKey(kEmptyKey);
  SetKind('n');
  if (handle < 0) {
    // The sign picks the word: -3 is stored in word 1 as 0xFFFFFFFD, while a non-negative handle
    // goes to word 0 without its top two bits, so 0x40000005 becomes 5.
    SetWord(1, static_cast<uint32_t>(handle));
  } else {
    SetWord(0, static_cast<uint32_t>(handle) & 0x3FFFFFFF);
  }
}

void CJValue::InitBytes(const void* data, uint32_t length) {
  Init();
  SetKey(kEmptyKey);
  SetKind('y');
  if (length == 0 || !data) return;
  ByteArrayPool& pool = ByteArrays();
  int32_t entry = 0;
  if (!pool.Store(entry, length)) return;
  // The address is looked up only after Store, because making room can move the pool's data.
  std::memcpy(pool.Data().PtrAt(pool.Entry(entry)->offset), data, length);
  SetWord(0, static_cast<uint32_t>(entry));
}

void CJValue::FromDouble(CJValue& value, double number) {
  // NaN becomes a null value, since it is neither less than, equal to nor greater than anything
  // and would break sorting and searching.
  if (std::isnan(number)) {
    value.ClearData();
    value.SetKind(0);
    return;
  }
  value.SetKind('l');
  value.SetReal(number);
}

void CJValue::FromInt64(CJValue& value, int64_t number) {
  value.SetKind('i');
  value.SetWord64(number);
}

void CJValue::FromBool(CJValue& value, bool flag) {
  value.SetKind('b');
  value.SetWord64(flag ? 1 : 0);
}

void CJValue::FromDateTime(CJValue& value, const CDateTime& moment) {
  value.SetKind('d');
  value.SetWord64(moment.GetRaw());
}

void CJValue::FromOleDate(CJValue& value, const CDateTime::Parts& parts) {
  CDateTime moment(0);
  moment.Set(parts.year, parts.month, parts.day, parts.hour, parts.minute, parts.second, parts.ad,
             false);
  FromDateTime(value, moment);
}

// Null data only clears the payload and leaves the kind alone; non-null data of length 0 gives a
// byte value without a pool entry. When the pool has no room the kind is already 'y' with index 0,
// which reads back as no bytes.
bool CJValue::SetBytes(const void* data, uint32_t length) {
  StoreLockGuard lock;
  ClearData();
  if (!data) return true;
  SetKind('y');
  if (length == 0) return true;
  ByteArrayPool& pool = ByteArrays();
  int32_t entry = 0;
  if (!pool.Store(entry, length)) return false;
  std::memcpy(pool.Data().PtrAt(pool.Entry(entry)->offset), data, length);
  SetWord(0, static_cast<uint32_t>(entry));
  return true;
}

// The pointer leads into pool storage and holds only until that storage moves, so callers such as
// OrderBytes take the store lock around both the call and the use.
const uint8_t* CJValue::GetBytes(uint32_t& length) const {
  length = 0;
  if (Kind() != 'y' || Word(0) == 0) return nullptr;
  StoreLockGuard lock;
  const CMMPoolItem* entry = ByteArrays().Entry(static_cast<int32_t>(Word(0)));
  if (!entry || entry->length == 0) return nullptr;
  length = entry->length;
  return ByteArrays().Data().PtrAt(entry->offset);
}

const char16_t* CJValue::GetTextPtr(int32_t& length) const {
  length = 0;
  if (!IsTextKind(Kind()) || Word(0) == 0) return nullptr;
  return StringPool().TextAt(Word(0), length);
}

int32_t CJValue::PayloadLength() const {
  if (IsTextKind(Kind())) {
    int32_t length = 0;
    GetTextPtr(length);
    return length;
  }
  if (Kind() == 'y') {
    uint32_t length = 0;
    GetBytes(length);
    return static_cast<int32_t>(length);
  }
  return 0;
}

uint32_t CJValue::RefKey() const {
  if (!IsReferenceKind(Kind())) return 0;
  return enS::FromCode(Word(1));
}

// The leading :: selects the free function; without it the name would find this member, which
// takes no argument.
bool CJValue::IsNodeKind() const { return ::IsNodeKind(Kind()); }

bool CJValue::IsNodeValue() const { return IsNodeKindSet(Kind()); }

bool CJValue::IsEmpty() const {
  switch (Kind()) {
    case 'a': case 'f': case 'r': case 's': case 'w': case 'y':
      return Word(0) == 0;
    case 'b': case 'c': case 'i': case 'n': case 'u': case 'd':
      return Word(0) == 0 && Word(1) == 0;
    case 'l':
      return Real() == 0.0;
    case 0: case 'g': case 'm': case 'x':
      return true;
    case 'o': case 'v':
      // An object can have a node and still be empty: what counts is whether that node has
      // children.
      return Word(0) == 0 || ValuePool().ChildCount(Word(0)) == 0;
    default:
      // Kinds not listed above count as filled.
      return false;
  }
}

bool CJValue::Equals(const CJValue& other) const {
  if (Kind() == 'g' || other.Kind() == 'g') {
    // A removed value matches by the other side's kind.
    return EqualAs(Kind() == 'g' ? other.Kind() : Kind(), *this, other);
  }
  return Kind() == other.Kind() && EqualAs(Kind(), *this, other);
}

bool CJValue::Less(const CJValue& other) const {
  // Values of different kinds are unordered: Less and LessOrEqual are both false in either
  // direction, so a false Less does not mean greater or equal.
  if (Kind() != other.Kind()) return false;
  if (Kind() == 'l') return Real() < other.Real();
  int order = 0;
  return OrderOf(*this, other, order) && order < 0;
}

bool CJValue::LessOrEqual(const CJValue& other) const {
  if (Kind() != other.Kind()) return false;
  switch (Kind()) {
    case 'l':
      return Real() <= other.Real();
    case 'a':
      // A shared handle is enough, in line with Equals, which also looks only at word 0 of an
      // address.
      return Word(0) == other.Word(0) || Less(other);
    case 'f': case 'r': case 's':
      if (Word(0) == other.Word(0)) return true;
      break;
    default:
      break;
  }
  int order = 0;
  // Kinds without an order fall back to equality, so two null values satisfy this test.
  return OrderOf(*this, other, order) ? order <= 0 : Equals(other);
}

bool CJValue::GreaterOrEqual(const CJValue& other) const {
  if (Kind() == 'a' && other.Kind() == 'a') {
    // Addresses are compared by the whole path here: with handle 7 on both sides, index 1 is not
    // greater than or equal to index 2.
    return ComparePaths(PathOf(*this), PathOf(other)) >= 0;
  }
  return other.LessOrEqual(*this);
}

uint8_t CJValue::BaseKind(uint8_t kind) { return uint8_t(TextKind(char(kind))); }
