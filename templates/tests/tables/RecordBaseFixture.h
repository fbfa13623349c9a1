#pragma once

// A record base «Клиенты» written as an "@" document and opened through the global field set,
// for the record-base tests and benchmarks: tables A (the short-name table, with a change log),
// B (no change log), the change log 1H, the deletion log DE; users "tester" (level 5) and
// "guest"; the users node 1UPD with three user records.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/notation/ValueTextStoreForm.h"
#include "core/store/CJValue.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeIds.h"
#include "core/store/NodeOperations.h"
#include "core/store/enS.h"
#include "core/stream/ChangeJournal.h"
#include "core/stream/CValStreamWriter.h"
#include "platform/Utf.h"
#include "templates/expressions/ExprValues.h"
#include "templates/tables/CFieldSet.h"
#include "templates/tables/DefinitionKeys.h"
#include "templates/tables/RecordBaseState.h"
#include "templates/tests/tables/DefinitionFixture.h"

namespace basetest {

using deftest::Key;

inline constexpr uint32_t kSettingsKey = 0xC5200000;
inline constexpr uint32_t kUsersNodeKey = 0xC5AAA400;
inline constexpr uint32_t kTableA = 0xCC000000;
inline constexpr uint32_t kChangeLogKey = 0xC4D00000;
inline constexpr uint32_t kDeletionLogKey = 0xD2A00000;

// What the document holds.
struct BaseShape {
  int records = 6;
  // Flag booleans of table A beyond the defaults: bit 5 keeps a change log, bit 1 copies the
  // owner.
  bool changeLog = true;
  bool copyOwner = false;
  std::u16string ownerFilter;
  // The settings carry the base id.
  bool withId = true;
  // Everything hangs under one top-level node.
  bool wrapped = false;
  // The document holds the settings node alone.
  bool settingsOnly = false;
  int32_t levels = 1;
  // Further plain tables T0, T1 … beside the four of the base.
  int extraTables = 0;
};

inline void PutRefKey(uint32_t node, std::u16string_view name, uint32_t refKey,
                      bool append = false) {
  CJValue value = EmptyValue();
  value.SetKind('n');
  value.SetWord(1, refKey);
  deftest::Put(node, Key(name), value, append);
}

inline uint32_t ChildUnder(uint32_t parent, uint32_t key) {
  uint32_t child = 0;
  ValuePool().SetNode(child, key, 0, 'o', parent);
  return child;
}

// A field definition under the FT holder.
inline void Field(uint32_t holder, std::u16string_view name, int kind, std::u16string_view caption,
                  std::u16string_view defaultText = {}, std::u16string_view refTable = {}) {
  const uint32_t node = ChildUnder(holder, Key(name));
  PutRefKey(node, u"AS", Key(name));
  deftest::PutInt(node, u"TP", kind);
  deftest::PutText(node, u"CN", caption);
  if (!defaultText.empty()) deftest::PutText(node, u"DF", defaultText);
  if (!refTable.empty()) deftest::PutText(node, u"RA", refTable);
}

// A table definition under the RT holder showing the fields on one tab.
inline void Table(uint32_t holder, uint32_t key, std::u16string_view name,
                  const std::vector<std::u16string_view>& fields, int32_t levels, bool changeLog,
                  bool copyOwner = false, std::u16string_view ownerFilter = {}) {
  const uint32_t node = ChildUnder(holder, key);
  PutRefKey(node, u"AS", key);
  deftest::PutText(node, u"CN", name);
  deftest::PutText(node, u"LF", u"NM");
  if (!ownerFilter.empty()) deftest::PutText(node, u"FI", ownerFilter);
  deftest::PutInt(node, u"ULR", levels);
  deftest::PutInt(node, u"ULW", levels);
  for (int bit = 0; bit < 8; ++bit) {
    const bool on = ((0xD0u >> bit) & 1) || (bit == 5 && changeLog) || (bit == 1 && copyOwner);
    CJValue value = EmptyValue();
    SetBool(value, on);
    deftest::Put(node, defkey::kFlagBooleans[bit], value);
  }
  const uint32_t tab = deftest::Child(node, u"TB");
  deftest::PutText(tab, u"NM", u"Главная");
  for (std::u16string_view field : fields) PutRefKey(tab, u"MP", Key(field), true);
}

// Builds the base in a fresh store and writes it to path; the store is reset afterwards.
inline bool WriteBase(const std::u16string& path, const BaseShape& shape = {}) {
  ResetMemoryPools();
  const uint32_t document = NewNodeHandle();
  const uint32_t root = shape.wrapped ? ChildUnder(document, Key(u"BASE")) : document;
  const uint32_t settings = ChildUnder(root, kSettingsKey);
  deftest::PutText(settings, u"CN", u"Клиенты");
  deftest::PutText(settings, u"FRM", u"Картотека");
  deftest::PutText(settings, u"FI", u"Клиенты фирмы");
  deftest::PutInt(settings, u"DL", 1);
  if (shape.withId) {
    CJValue id = EmptyValue();
    id.SetKind('u');
    id.SetWord(0, NewNodeHandle());
    deftest::Put(settings, Key(u"ID"), id);
  }
  PutRefKey(settings, u"VT", kTableA, true);
  PutRefKey(settings, u"VT", Key(u"B"), true);
  const uint32_t shared = ChildUnder(settings, Key(u"FT"));
  Field(shared, u"NM", 0, u"Имя");
  Field(shared, u"N", 0, u"Номер", u"AUTO");
  Field(shared, u"ShortName", 0, u"Краткое имя");
  Field(shared, u"R", 5, u"Ссылка", u"CURRENT", u"B");
  Field(shared, u"D", 2, u"Дата");
  const uint32_t tables = ChildUnder(settings, Key(u"RT"));
  Table(tables, kTableA, u"Клиенты", {u"NM", u"N", u"ShortName", u"R", u"D"}, shape.levels,
        shape.changeLog, shape.copyOwner, shape.ownerFilter);
  Table(tables, Key(u"B"), u"Фирмы", {u"NM"}, shape.levels, false);
  Table(tables, kChangeLogKey, u"Изменения", {}, 0, false);
  Table(tables, kDeletionLogKey, u"Удаления", {}, 0, false);
  for (int i = 0; i < shape.extraTables; ++i) {
    const std::u16string name = u"T" + platform::Utf8ToUtf16(std::to_string(i));
    Table(tables, Key(name), name, {u"NM"}, 0, false);
  }
  const struct {
    const char16_t* login;
    int level;
    std::vector<std::u16string_view> texts;
  } users[] = {{u"tester", 5, {u"первый", u"второй"}}, {u"guest", 0, {}}};
  for (const auto& user : users) {
    const uint32_t entry = ChildUnder(settings, Key(u"US"));
    deftest::PutText(entry, u"NM", user.login);
    if (user.level != 0) deftest::PutInt(entry, u"LV", user.level);
    for (std::u16string_view text : user.texts) {
      CJValue value = EmptyValue();
      SetTextValue(value, text);
      deftest::Put(entry, Key(u"TL"), value, true);
    }
  }
  if (!shape.settingsOnly) {
    const uint32_t usersNode = ChildUnder(root, kUsersNodeKey);
    const int days[] = {20, 5, 12};
    for (int i = 0; i < 3; ++i) {
      const uint32_t user = ChildUnder(usersNode, Key(u"US"));
      CDateTime made;
      made.Set(2024, 3, days[i], 10, 0, 0, true, false);
      CJValue date = EmptyValue();
      date.SetKind('d');
      date.SetWord64(made.GetRaw());
      deftest::Put(user, Key(u"DT"), date);
      deftest::PutInt(user, u"ST", days[i]);
    }
    for (int i = 0; i < shape.records; ++i) {
      const uint32_t record = ChildUnder(root, kTableA);
      deftest::PutText(record, u"NM", u"Клиент " + platform::Utf8ToUtf16(std::to_string(i + 1)));
      deftest::PutText(record, u"N", platform::Utf8ToUtf16(std::to_string(i + 1)));
      deftest::PutText(record, u"ShortName", i == 2 ? u"ТОРВ" : u"К");
    }
    const uint32_t firm = ChildUnder(root, Key(u"B"));
    deftest::PutText(firm, u"NM", u"Фирма");
  }
  const bool saved = ValueTextSaveSub(path, document, true, 100, path);
  ResetMemoryPools();
  return saved;
}

// Closes whatever base the global field set holds and forgets the user.
inline void ResetFieldSet() {
  CFieldSet& fields = GlobalFieldSet();
  fields.CloseBase();
  fields.userLogin.clear();
  ChangeJournal().Clear();
  SetJournalSuspended(false);
  SetCurrentAccessLevel(0);
}

}  // namespace basetest
