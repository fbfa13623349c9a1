/*
 * Parses value-text documents with a stream writer as the target and checks the items that come
 * out. When a writer is passed, the values become stream items, and the root handle and the
 * store's nodes stay as they were. Items flattens the stream into words such as "IN1:A", which a
 * table of documents is compared with. The file test loads includes the same way and finds each as
 * a group that starts with its file name.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/notation/ValueTextLoad.h"
#include "core/store/MemoryPools.h"
#include "core/stream/CValStreamCursor.h"
#include "core/stream/CValStreamReader.h"
#include "core/stream/CValStreamWriter.h"
#include "core/stream/ValTypeCode.h"
#include "core/tests/notation/NotationTestSupport.h"
#include "tests/support/TempHome.h"

namespace {

using notationtest::KeyName;
using notationtest::Parse;

const std::string kId1 = "00112233445566778899aabbccddeeff";

// The writer's items as "CODE:KEY", a list key (a packed name with bit 30 clear) marked "'".
std::string Items(const CValStreamWriter& writer) {
  std::string text;
  CValStreamCursor cursor;
  cursor.InitWriter(writer);
  // The cursor steps through the items in stream order without nesting, so a group shows up as its
  // opening item, its contents and an END with the same key.
  for (bool more = cursor.First(); more; more = cursor.Next()) {
    const CValStreamReader& reader = cursor.Reader();
    uint32_t key = 0;
    reader.ReadKey(key);
    if (!text.empty()) text += " ";
    text += std::string(ValTypeCodeName(reader.Code())) + ":" + KeyName(key);
    // The mark separates the elements of "@A:[&1 &2]", printed as A', from a plain member A.
    if (enS::IsPackedName(key) && !(key & enS::kKeyFormBit)) text += "'";
  }
  return text;
}

class ValueTextWriterModeTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMemoryPools(); }
};

TEST_F(ValueTextWriterModeTest, DocumentsAsItems) {
  struct Case {
    std::string document;
    std::string items;
  } cases[] = {
      {"@101:{@A:&1}", ""},
      {"@100:{@A:&1f}", "IN1:A"},
      {"@100:{@A:* @B:+ @C:- @D:^}", "NIL:A TRU:B FLS:C RMV:D"},
      {"@100:{@A:$1 @B:#3ff8000000000000 @N:#7ff8000000000001 @C:%0102 @D:%" + kId1 + "}",
       "CUR:A FL8:B NIL:N DTE:C UID:D"},
      {"@100:{@S:\"x\" @W:\"\xD0\x96\" @F:f\"y\" @R:r\"z\"}", "STA:S STW:W FNA:F LBL:R"},
      {"@100:{@A:{}}", ""},
      {"@100:{@A:{@B:+}}", "OBJ:A TRU:B END:A"},
      {"@100:{@A:{@1:+}}", "DEL:A END:A"},
      {"@100:{@A:{@1:+ @B:&1}}", "DEL:A END:A"},
      {"@100:{@A:[&1 &2]}", "IN1:A' IN1:A'"},
      {"@100:{@L:[@B:&1]}", "ARR:L IN1:B END:L"},
      {"@100:{@L:[@B:&1}", "OBJ:L IN1:B END:L"},
      {"@100:{@L:[%" + kId1 + ":&1]}", "OBJ:L IN1:%" + kId1 + " END:L"},
      {"@100:{@Y:~01ab @Z:c~0102030405060708 @X:x~01 @V:v~01}", "BIN:Y CUR:Z BIN:X BIN:V"},
      {"@100:{%" + kId1 + ":!}", "DEL:%" + kId1 + " END:%" + kId1},
      {"@100:{<@K %" + kId1 + ">}", "IDN: IDN:"},
      {"@100:{@G:{%" + kId1 + ":{@X:&1}}}", "OBJ:%" + kId1 + " IN1:X END:%" + kId1},
      {"@100:{@P:@a.b}", "ADR:P"},
      {"@100:{@A:{@B:{@C:&1}} @D:&2}", "OBJ:A OBJ:B IN1:C END:B END:A IN1:D"},
  };
  // The closing bracket helps decide the group: "[@B:&1]" gives ARR but "[@B:&1}" gives OBJ, and a
  // list of entries named by ids is OBJ too. Members after "@1:+" are dropped, as are empty
  // objects. A document of dialect 101 parses successfully but yields no items.
  for (const Case& c : cases) {
    ResetMemoryPools();
    CValStreamWriter writer;
    uint32_t root = 0;
    EXPECT_TRUE(Parse(c.document, root, &writer)) << c.document;
    EXPECT_EQ(root, 0u);
    EXPECT_EQ(Items(writer), c.items) << c.document;
    // Zero open groups means that each opening item got its END, also where the document closes
    // with a different bracket.
    EXPECT_EQ(writer.GroupCount(), 0) << c.document;
  }
}

TEST_F(ValueTextWriterModeTest, TheStoreIsLeftAlone) {
  uint32_t root = 0;
  ASSERT_TRUE(Parse("@100:{@A:&1}", root));
  const std::string before = notationtest::Dump(root);
  // Counted after the first parse, so the node that holds A = 1 is already included.
  const int32_t nodes = ValuePool().NodeCount();
  CValStreamWriter writer;
  uint32_t given = root;
  // The document would change A, add a child, a list and a key, and mark the node deleted. With a
  // writer given, none of this may reach the existing root.
  ASSERT_TRUE(Parse("@100:{@A:&2 @B:{@C:&3} @L:[&1 &2] <@K> @1:+}", given, &writer));
  EXPECT_EQ(given, root);
  EXPECT_EQ(ValuePool().NodeCount(), nodes);
  EXPECT_EQ(notationtest::Dump(root), before);
}

TEST_F(ValueTextWriterModeTest, AnIncludeIsAGroupWithItsFileName) {
  const auto folder = testsupport::MakeScratchFolder("writer");
  notationtest::WriteFile(folder / "sub.txt", "@100:{@X:&7}");
  // The file gone.txt is never created. Loading still succeeds, and the group J then holds just
  // its path.
  notationtest::WriteFile(folder / "main.txt", "@100:{@I:w\"sub.txt\" @J:w\"gone.txt\"}");
  CValStreamWriter writer;
  ValueTextSource source;
  uint32_t root = 0;
  ASSERT_TRUE(LoadValueFile(source, notationtest::SystemPath(folder / "main.txt"), root, &writer));
  // The items of sub.txt sit between the path and the END of I, so X belongs to the include's
  // group.
  EXPECT_EQ(Items(writer), "INC:I LBL:1PATH IN1:X END:I INC:J LBL:1PATH END:J");
  CValStreamReader reader;
  // Items count from 0, so 1 is the path inside the first group. Its text is the name as written
  // in the document, without the folder.
  ASSERT_TRUE(writer.ItemAt(1, reader));
  std::u16string name;
  EXPECT_TRUE(reader.ValueText(name));
  EXPECT_EQ(name, u"sub.txt");
}

}  // namespace
