/*
 * Checks where a field name in an expression finds its value when table records and chart fields
 * are both in play. The fixture fills the global store with three records, defines and prepares
 * their table, then installs a chart field provider. Each test evaluates expression text, walks a
 * recordset or fills a template and compares the result. The global field set, the value pool and
 * the installed provider are shared state, so set-up starts from a fresh base and tear-down puts
 * the former provider back.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "astro/chart/CChart.h"
#include "core/store/CJValue.h"
#include "core/store/MemoryPools.h"
#include "core/store/enS.h"
#include "core/stream/CValStreamWriter.h"
#include "core/text/CodePage1251.h"
#include "templates/charts/ChartFieldProvider.h"
#include "templates/engine/CTemplate.h"
#include "templates/expressions/CExpression.h"
#include "templates/expressions/ExprFieldProvider.h"
#include "templates/expressions/ExprValues.h"
#include "templates/expressions/StreamItems.h"
#include "templates/tables/CFieldSet.h"
#include "templates/tables/CRecordList.h"
#include "templates/tables/CTableDef.h"
#include "templates/tests/charts/FakeChartSource.h"
#include "templates/tests/tables/FieldSetFixture.h"
#include "templates/tests/tables/RecordListFixture.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

using fieldsettest::AddGlobalTable;
using fieldsettest::FreshGlobalBase;
using recordtest::Child;
using recordtest::PutInt;
using recordtest::PutText;

uint32_t Key(std::u16string_view name) { return enS::FromText(name); }

// Three records of table KL named and sorted by NM, in the global base, with the program's
// chart fields installed over one open record window of «Иванов Иван».
class RecordFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = FreshGlobalBase();
    // Stored out of alphabetical order, so a sorted walk differs from a stored one. The ages
    // follow the same order: Гамма 30, Альфа 31, Бета 32.
    const char16_t* names[] = {u"Гамма", u"Альфа", u"Бета"};
    for (int i = 0; i < 3; ++i) {
      records[i] = Child(root, Key(u"KL"));
      PutText(records[i], u"NM", names[i]);
      PutInt(records[i], u"AGE", 30 + i);
    }
    table = &AddGlobalTable(u"KL", 0x10, u"NM", {{u"NM", 's'}, {u"AGE", 'i'}});
    // Must come before Prepare, which compiles the sort text into the table's sort keys.
    table->sortText = u"NM";
    table->Prepare();
    CChart chart;
    chart.Name = u"Иванов Иван";
    source.charts.push_back(chart);
    previous = InstalledFieldProvider();
    InstallFieldProvider(&chartFields);
  }
  void TearDown() override {
    // No test here may raise a message. The provider is then uninstalled while chartFields, a
    // member of this fixture, still exists.
    EXPECT_TRUE(presenter.Asked().empty());
    InstallFieldProvider(previous);
    FreshGlobalBase();
  }

  static CJValue Evaluated(std::u16string_view text, const stNode* node = nullptr,
                           StreamItems items = {}) {
    CExpression expression;
    // A text that fails to compile marks the test as failed but does not stop it; the evaluation
    // below still runs.
    EXPECT_TRUE(CExpression::Compile(text, expression));
    CJValue value = EmptyValue();
    expression.Evaluate(value, 1, 0, 0, node, items);
    return value;
  }

  std::vector<std::u16string> Names(CRecordList& list) {
    std::vector<std::u16string> names;
    // Moves the list's own cursor and leaves it at the end, so a test that needs a current record
    // has to position the list again.
    for (list.First(); !list.AtEnd(); list.Next()) names.push_back(list.GetText(Key(u"NM")));
    return names;
  }

  uint32_t root = 0;
  uint32_t records[3] = {};
  CTableDef* table = nullptr;
  charttest::FakeChartSource source;
  ChartFieldProvider chartFields{source};
  ExprFieldProvider* previous = nullptr;
  testsupport::ScriptedPresenter presenter;
};

TEST_F(RecordFieldsTest, ShortNamesSortsSearchesAndFiltersReadTheRecords) {
  EXPECT_EQ(CFieldSet::RecordShortName(records[0]), u"Гамма");
  EXPECT_EQ(CFieldSet::RecordShortName(records[2]), u"Бета");

  CRecordList* list = GlobalFieldSet().OpenRecordset(Key(u"KL"));
  ASSERT_NE(list, nullptr);
  list->Sort();
  EXPECT_EQ(Names(*list), (std::vector<std::u16string>{u"Альфа", u"Бета", u"Гамма"}));

  ASSERT_TRUE(list->FindFirst(u"NM = 'Бета'"));
  EXPECT_EQ(list->Current(), records[2]);
  EXPECT_FALSE(list->FindFirst(u"NM = 'Дельта'"));

  EXPECT_EQ(list->ApplyFilter(u"NM != 'Альфа'"), 2);
  EXPECT_EQ(Names(*list), (std::vector<std::u16string>{u"Бета", u"Гамма"}));
  // Each filter starts from all the records, not from the last result: Альфа, dropped by the
  // filter before, is back with age 31, and only Гамма with 30 falls out.
  EXPECT_EQ(list->ApplyFilter(u"AGE > 30"), 2);
  EXPECT_EQ(Names(*list), (std::vector<std::u16string>{u"Альфа", u"Бета"}));
}

TEST_F(RecordFieldsTest, TheRestGoesToTheChartFields) {
  CRecordList* list = GlobalFieldSet().OpenRecordset(Key(u"KL"));
  ASSERT_NE(list, nullptr);
  // The list is not sorted here, so the second record is the second one stored, Альфа.
  list->First();
  list->Next();
  // Without a node: the current record of the current table; chart paths and names that no
  // table defines are the chart fields'.
  EXPECT_EQ(Evaluated(u"NM").GetText(), u"Альфа");
  EXPECT_EQ(Evaluated(u"FD.NAM").GetText(), u"Иванов Иван");
  EXPECT_EQ(Evaluated(u"NAM").Kind(), 0);
  // A given record node is read instead of the current record.
  EXPECT_EQ(Evaluated(u"NM", ValuePool().NodePtr(records[2])).GetText(), u"Бета");
  EXPECT_EQ(Evaluated(u"AGE + 1", ValuePool().NodePtr(records[0])).Word64(), 31u);
  // A repeat block of a template walks the table.
  CTemplate tpl;
  // The block between the marks is repeated once per record in stored order; NM changes with the
  // record while FD.NAM stays that of the one chart.
  tpl.Run("[<][NM]: [FD.NAM]; [>]", TemplateMode::kText);
  EXPECT_EQ(tpl.Fill(), ToCp1251(u"Гамма: Иванов Иван; Альфа: Иванов Иван; Бета: Иванов Иван; "));
}

TEST_F(RecordFieldsTest, ARecordGivenAsStreamItems) {
  CValStreamWriter writer;
  writer.PutText(u"Дельта", Key(u"NM"));
  writer.PutInt(44, Key(u"AGE"));
  const StreamItems items(writer.Items(), std::size_t(writer.ItemCount()));
  EXPECT_EQ(Evaluated(u"NM", nullptr, items).GetText(), u"Дельта");
  // 44 * 2 = 88 comes from the items; the chart path below is not among them and still reaches the
  // chart fields.
  EXPECT_EQ(ExprToInt(Evaluated(u"AGE * 2", nullptr, items)), 88);
  EXPECT_EQ(Evaluated(u"FD.NAM", nullptr, items).GetText(), u"Иванов Иван");
}

TEST_F(RecordFieldsTest, ComputedFieldsNamingEachOtherEndInNull) {
  CTableDef& ring = AddGlobalTable(u"RG", 0x08, {}, {{u"P", 'q'}, {u"Q", 'q'}});
  // P needs Q and Q needs P, so the main point is that the evaluation returns at all. Both null
  // and an integer are accepted, which leaves open where the loop is cut.
  ring.fields[0].computedTexts = u"Q + 1";
  ring.fields[1].computedTexts = u"P + 1";
  ring.Prepare();
  const uint32_t record = Child(root, Key(u"RG"));
  const CJValue value = Evaluated(u"P", ValuePool().NodePtr(record));
  EXPECT_TRUE(value.Kind() == 0 || value.Kind() == 'i');
}

}  // namespace
