/*
 * Resolves a field reference in an expression to a value. ReadRecordField accepts only single-key
 * paths and limits nesting, then Read picks the source: the context's node, its stream items, the
 * current recordset, or the recordset of the table that defines the field. False means the field
 * is unknown here, while true with an empty value means it is known but has nothing to show.
 */
#include "templates/tables/RecordFieldRead.h"

#include "core/store/stNode.h"
#include "templates/expressions/CExprContext.h"
#include "templates/expressions/stFieldRef.h"
#include "templates/tables/CFieldDef.h"
#include "templates/tables/CFieldSet.h"
#include "templates/tables/CRecField.h"
#include "templates/tables/CRecordList.h"
#include "templates/tables/RegistryFieldDefinitions.h"
#include "templates/tables/StreamItemValue.h"

namespace {

// Computed fields of a base may name each other in a ring: past this depth a field reads null.
constexpr int kMaxDepth = 32;

// The field of `key` on the current record of `list`: its accessor, else a field the list's
// table finds (a shared one). False when the table does not know the key.
bool ReadCurrent(CRecordList& list, uint32_t key, bool useSources, CJValue& result) {
  CRecField* accessor = list.FieldByKey(key);
  if (accessor != nullptr && accessor->GetFieldDef() != nullptr) {
    accessor->GetValue(result, useSources);
    return true;
  }
  CFieldDef* field = list.HasTable() ? list.TableDef().FindField(key) : nullptr;
  // A table may know the field while the list has no current record; that also returns false, and
  // the caller decides what comes next.
  if (field == nullptr || list.Current() == 0) return false;
  field->GetValueOn(result, useSources, list.Current(), &list);
  return true;
}

bool Read(CFieldSet& fieldSet, uint32_t key, const CExprContext& context, CJValue& result) {
  const bool useSources = context.CallerFlag() != 0;
  const RegistryFieldDefinitions definitions(fieldSet);
  if (const stNode* node = context.Node()) {
    CTableDef* table = fieldSet.FindTableOfNode(node->Key());
    CFieldDef* field = table != nullptr ? table->FindField(key) : nullptr;
    // A node whose table is unknown, or whose table lacks the field, can still be read through the
    // registry's definitions. The list is then passed as null if no table was found.
    if (field == nullptr) field = definitions.Find(key);
    if (field == nullptr) return false;
    CRecordList* list = table != nullptr ? fieldSet.CachedRecordset(table->key) : nullptr;
    field->GetValueOn(result, useSources, node->Number(), list);
    return true;
  }
  const StreamItems items = context.Items();
  // The test is on the pointer, not the size, so an empty but present item range is still the
  // source and no recordset is consulted.
  if (items.data() != nullptr) {
    if (definitions.Find(key) == nullptr) return false;
    FindStreamItemValue(items.data(), int32_t(items.size()), key, context.ItemsFrom(),
                        context.ItemsTo(), result);
    return true;
  }
  CRecordList* current = fieldSet.CurrentRecordset();
  // A current recordset that cannot supply the field does not end the search; the field's own
  // table is tried below.
  if (current != nullptr && current->Current() != 0 &&
      ReadCurrent(*current, key, useSources, result)) {
    return true;
  }
  const CFieldDef* field = definitions.Find(key);
  if (field == nullptr) return false;
  CRecordList* list = fieldSet.OpenRecordset(field->TableKey());
  // The result is emptied first because ReadCurrent may leave it untouched. A known field without
  // an open list or current record therefore reads as empty, and the answer is still true.
  result = EmptyValue();
  if (list != nullptr) ReadCurrent(*list, key, useSources, result);
  return true;
}

}  // namespace

bool ReadRecordField(const stFieldRef& ref, const CExprContext& context, CJValue& result) {
  // A second path key with its low 30 bits set makes this a longer path, which is not handled
  // here.
  if (ref.kind != fieldref::kMemberPath || (ref.path.keys[1] & 0x3FFFFFFF) != 0) return false;
  CFieldSet& fieldSet = GlobalFieldSet();
  const COpenBase& base = fieldSet.openBase;
  if (base.TableCount() == 0 && base.SharedFields().empty()) return false;
  // The counter is per thread, so reads on one thread do not use up the depth of another.
  thread_local int depth = 0;
  // Depths 0 to 31 are read, and the 33rd nested call gets the empty value. Returning true makes
  // that the field's value instead of reporting it as unknown.
  if (depth >= kMaxDepth) {
    result = EmptyValue();
    return true;
  }
  // The destructor lowers the depth on every way out of the read, including an exception.
  struct Nested {
    Nested() { ++depth; }
    ~Nested() { --depth; }
  } nested;
  return Read(fieldSet, ref.path.keys[0], context, result);
}
