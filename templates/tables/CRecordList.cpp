/*
 * Binds a list to the child nodes of one parent under a table's key, then walks, filters, sorts
 * and reads them through the handle array and cursor of its base class. Binding drops the old
 * handles and takes the table's sort keys, so it has to come before sorting. A filter evaluates an
 * expression on the records one by one, gathers the matching handles apart and then swaps them in
 * as the new array. The getters read the current record, so the cursor must stand on one to get a
 * stored value.
 */
#include "templates/tables/CRecordList.h"

#include <algorithm>

#include "core/memory/StoreLock.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeOperations.h"
#include "core/store/enS.h"
#include "templates/expressions/ExprValues.h"
#include "templates/tables/SortKeyComparer.h"

namespace {

// The filter marker that a filter text must have replaced before it can be applied.
constexpr std::u16string_view kFirmMarker = u"[FIRM]";

bool IsReferenceKind(uint8_t kind) { return kind == 'a' || kind == 'n' || kind == 'u'; }

// The length word of texts, byte arrays, addresses and node kinds; 0 for other kinds.
uint32_t LengthWord(const CJValue& value) {
  const uint8_t kind = value.Kind();
  const bool hasLength = kind == 'f' || kind == 'r' || kind == 's' || kind == 'y' ||
                         kind == 'a' || value.IsNodeKind();
  return hasLength ? value.Word(1) : 0;
}

// The key of a packed name is empty when its low 30 bits are 0 (bit 30 ignored).
bool IsEmptyPackedKey(uint32_t key) { return (key & ~enS::kKeyFormBit) == 0x80000000; }

}  // namespace

// Without a table the owner base stays null, TableDef answers with the default table, and the
// accessors wait until BindTable fills them.
CRecordList::CRecordList(CTableDef* table)
    : ownerBase_(table ? table->owner : nullptr),
      table_(table),
      shortNameField_{nullptr, this, kShortNameKey},
      keyField_{nullptr, this, kKeyFieldKey},
      levelField_{nullptr, this, kLevelKey} {
  SetTable(table);
  SetParentAndKey(0, enS::kEmpty);
  if (table) FillAccessors();
}

CRecordList::~CRecordList() { Clear(); }

void CRecordList::FillAccessors() {
  // Filled accessors are kept on later binds. They store a pointer to this list, so they are good
  // only while the list stays at its address.
  if (!fields_.empty()) return;
  std::vector<uint32_t> keys;
  for (const CFieldDef& field : TableDef().fields) {
    fields_.push_back(CRecField{nullptr, this, field.key});
    keys.push_back(field.key);
  }
  SetFieldFilter(false, std::move(keys));
}

void CRecordList::Clear() {
  sortKeys_ = nullptr;
  Free();
  SetCursor(0, 0);
  // The key survives while the parent goes, so a later OpenTable falls back to the root node. The
  // filter text and the accessors are kept as well.
  SetParentAndKey(0, Key());
  sortPending_ = true;
  stale_ = true;
  filtered_ = false;
  sorted_ = false;
  materialised_ = false;
}

bool CRecordList::OpenTable() {
  const uint32_t parent = Parent() != 0 ? Parent() : ValuePool().RootNode();
  if (parent == 0) return false;
  return BindTable(parent);
}

bool CRecordList::BindTable(uint32_t parent) {
  CTableDef& table = TableDef();
  // Tested before anything is changed, so a refused bind leaves parent, handles and sort keys as
  // they were.
  if (IsEmptyPackedKey(table.key)) return false;
  // A count kept for another parent or key says nothing about this one.
  if (parent != Parent() || !enS::Equal(table.key, Key())) SetCachedCount(0);
  SetParentAndKey(parent, table.key);
  HandleArray().Free();
  SetFilled(false);
  materialised_ = false;
  FillAccessors();
  // Points into the table definition instead of copying it, so the definition must live as long as
  // the list can sort.
  sortKeys_ = &table.sortKeys;
  ascending_ = table.ascending;
  return true;
}

bool CRecordList::Next() {
  const uint32_t count = uint32_t(Count(false));
  const uint32_t cursor = uint32_t(Cursor());
  // An empty list has no next record (count - 1 would wrap around).
  if (count != 0 && cursor < count - 1) {
    int32_t held = 0;
    const uint32_t* handles = Handles(held);
    // The index is checked against the handles held as well as the count. With 3 records and the
    // cursor at 1, 1 < 2 holds and handle 2 becomes current; the next call finds 2 < 2 false and
    // ends the walk with the index still 2.
    if (handles != nullptr && int64_t(cursor) + 1 < held) {
      SetCursor(int32_t(cursor + 1), handles[cursor + 1]);
      return true;
    }
  }
  SetCursor(Cursor(), 0);
  return false;
}

bool CRecordList::TableAfter(const CRecordList& other) const {
  if (!table_ || !other.table_) return false;
  return enS::Compare(table_->key, other.table_->key) > 0;
}

bool CRecordList::TableBefore(const CRecordList& other) const {
  if (!table_ || !other.table_) return false;
  return enS::Compare(table_->key, other.table_->key) < 0;
}

bool CRecordList::SameTable(const CRecordList& other) const {
  if (!table_ || !other.table_) return true;
  return enS::Equal(table_->key, other.table_->key);
}

bool CRecordList::FindFirst(std::u16string_view filter) {
  CExpression expression;
  // Compiled before the cursor moves, so a text that fails leaves the current record alone.
  if (!CExpression::Compile(filter, expression)) return false;
  First();
  while (!AtEnd()) {
    CJValue result = EmptyValue();
    expression.Evaluate(result, 1, 0, 0, CurrentNode());
    if (result.ToBool()) return true;
    if (!Next()) break;
  }
  return false;
}

void CRecordList::SetMaterialised(bool materialised) {
  materialised_ = materialised;
  // A materialised list counts as filled even without handles, because "no record matches" is a
  // valid result.
  SetFilled(materialised || HandleArray().Count() > 0);
}

void CRecordList::TakeFiltered(const std::vector<uint32_t>& kept) {
  filtered_ = true;
  SetCachedCount(0);
  CMMArray<uint32_t>& handles = HandleArray();
  handles.Free();
  if (!kept.empty()) {
    uint32_t* data = handles.Resize(int32_t(kept.size()));
    if (data != nullptr) std::copy(kept.begin(), kept.end(), data);
  }
  // The filled mark goes on before Sort, which calls LoadAll and then orders what the handle array
  // holds.
  SetFilled(true);
  if (sorted_) Sort();
  SetMaterialised(true);
}

int32_t CRecordList::ApplyFilter(std::u16string_view filter) {
  HandleArray().Free();
  SetFilled(false);
  materialised_ = false;
  filtered_ = false;
  int32_t n = Count(true);
  if (n == 0) n = LoadAll();
  if (n == 0) {
    SetMaterialised(false);
    return 0;
  }
  // A text such as m_Owner = [FIRM] still holds the marker and skips this branch, so it keeps all
  // records just as an empty text does.
  if (!filter.empty() && filter.find(kFirmMarker) == std::u16string_view::npos) {
    CExpression expression;
    if (CExpression::Compile(filter, expression)) {
      std::vector<uint32_t> kept;
      kept.reserve(std::size_t(n));
      // Next reads the handle array during the walk, so matches are gathered apart and swapped in
      // afterwards. If the second and fourth of 5 records give a non-zero word, kept ends with
      // those two handles in that order.
      for (First(); !AtEnd(); Next()) {
        CJValue result = EmptyValue();
        expression.Evaluate(result, 1, 0, 0, CurrentNode());
        if (result.Word64() != 0) kept.push_back(Current());
      }
      TakeFiltered(kept);
    } else {
      // What the text would have filtered stays whole.
      LoadAll();
      SetMaterialised(true);
    }
    return Count(false);
  }
  SetMaterialised(false);
  // TakeFiltered sorts on the filtered path; the whole set has to be sorted here.
  if (sorted_) Sort();
  return Count(false);
}

int32_t CRecordList::FilterBy(CExpression& filter) {
  HandleArray().Free();
  SetFilled(false);
  materialised_ = false;
  filtered_ = false;
  First();
  const int32_t n = Count(false);
  if (n == 0) {
    SetMaterialised(false);
    return 0;
  }
  std::vector<uint32_t> kept;
  kept.reserve(std::size_t(n));
  for (; !AtEnd(); Next()) {
    CJValue result = EmptyValue();
    filter.Evaluate(result, 1, 0, 0, CurrentNode());
    if (result.ToBool()) kept.push_back(Current());
  }
  TakeFiltered(kept);
  return Count(false);
}

void CRecordList::Requery() {
  if (Parent() == 0 && HandleArray().Count() == 0) {
    OpenTable();
    if (!filterText_.empty()) ApplyFilter(filterText_);
  } else if (filterText_.empty()) {
    ApplyFilter(u"");
    // ApplyFilter with an empty text does not place the cursor, so Reset follows to do it.
    Reset();
  } else {
    ApplyFilter(filterText_);
  }
}

void CRecordList::Sort() {
  if (sortKeys_ == nullptr || sortKeys_->empty()) return;
  // The handles must be loaded before Data is taken, since the sort reorders that array in place.
  const int32_t n = LoadAll();
  if (n <= 0) return;
  uint32_t* handles = HandleArray().Data();
  SortKeyComparer comparer(*sortKeys_, ascending_, handles, HandleArray().Count());
  SortRecordHandles(handles, HandleArray().Count(),
                    [&comparer](uint32_t a, uint32_t b) { return comparer.SortKeyLess(a, b); });
  sortPending_ = false;
  sorted_ = true;
}

void CRecordList::Refresh() {
  filtered_ = false;
  materialised_ = false;
}

// The getters use the result without a null test and rely on the shared empty value for a missing
// member.
CJValue* CRecordList::Member(uint32_t key) { return GetField(key); }

std::u16string CRecordList::GetText(uint32_t key) { return Member(key)->GetText(); }
int32_t CRecordList::GetInt(uint32_t key) { return Member(key)->ToInt(); }
double CRecordList::GetDouble(uint32_t key) { return Member(key)->ToDouble(); }
int64_t CRecordList::GetCurrency(uint32_t key) { return Member(key)->ToCurrency(); }
CDateTime CRecordList::GetDateTime(uint32_t key) { return Member(key)->ToDateTime(); }
bool CRecordList::GetBool(uint32_t key) { return Member(key)->ToBool(); }

CJPath CRecordList::GetPath(uint32_t key) {
  CJPath path;
  path.Clear();
  const CJValue* member = Member(key);
  if (member->Kind() != 0) path.FromValue(*member);
  return path;
}

uint32_t CRecordList::GetRefHandle(uint32_t key) {
  const CJValue* member = Member(key);
  if (!IsReferenceKind(member->Kind())) return 0;
  // An 'n' value can carry a name key in word 1 with word 0 left at 0, as SetKey builds it; such a
  // member answers with that key.
  return member->Word(0) != 0 ? member->Word(0) : member->Word(1);
}

bool CRecordList::IsFieldMissing(uint32_t key) {
  const CJValue* member = Member(key);
  return member->Kind() == 0 || IsVoid(*member);
}

uint32_t CRecordList::KeyField() {
  if (Current() == 0) return enS::kEmpty;
  if (FindNodeMember(Current(), kKeyFieldKey) != nullptr) {
    return enS::FromCode(GetRefHandle(kKeyFieldKey));
  }
  // Table order decides: if the first sourced field is not stored but the second and third are,
  // the second's key is the answer.
  for (const CFieldDef& field : TableDef().fields) {
    if (!field.HasSources()) continue;
    const CJValue* stored = FindNodeMember(Current(), field.key);
    if (stored != nullptr && stored->Kind() != 0) return field.key;
  }
  return enS::kEmpty;
}

uint32_t CRecordList::KeyOfNode(CJValue& node) const {
  StoreLockGuard lock;
  const CJValue* own = node.GetMember(kKeyFieldKey);
  if (own->Kind() != 0) return enS::FromCode(own->Word(0));
  for (const CFieldDef& field : TableDef().fields) {
    if (field.HasSources() && node.GetMember(field.key)->Kind() != 0) return field.key;
  }
  return enS::kEmpty;
}

int32_t CRecordList::Level() { return Current() == 0 ? 0 : NodeSameKeyDepth(Current()); }

CJValue* CRecordList::ParentValue() {
  StoreLockGuard lock;
  CJValue* parent = &ValuePool().GetNode(Parent())->value;
  const uint32_t length = LengthWord(*parent);
  // One step only: the length word of the named node is not followed further.
  return length != 0 ? &ValuePool().GetNode(length)->value : parent;
}

uint32_t CRecordList::RootNode() const { return TopAncestor(Parent()); }

CRecField* CRecordList::FieldByKey(uint32_t key) {
  // Table fields are searched first, so one with the key of a built-in field hides that built-in.
  for (CRecField& field : fields_) {
    if (enS::Equal(field.key, key)) return &field;
  }
  for (CRecField* builtIn : {&keyField_, &levelField_, &shortNameField_}) {
    if (enS::Equal(builtIn->key, key)) return builtIn;
  }
  return nullptr;
}
