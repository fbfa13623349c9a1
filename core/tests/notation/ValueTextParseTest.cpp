/*
 * Parses documents held in memory and checks the trees they leave in the store. A large table
 * pairs short documents, many of them cut or malformed, with the dump of the root; the other tests
 * cover children with ids, parsing into an existing root, nesting beyond the depth limit and input
 * cut at each byte. The pools are reset before each test and between documents that must not see
 * each other's nodes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/notation/ValueTextLoad.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeIds.h"
#include "core/tests/notation/NotationTestSupport.h"

namespace {

using notationtest::Dump;
using notationtest::Parse;

const std::string kId1 = "00112233445566778899aabbccddeeff";
const std::string kId2 = "ffeeddccbbaa99887766554433221100";

class ValueTextParseTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMemoryPools(); }

  // The root made by the document, dumped.
  std::string Load(const std::string& document, bool withIds = false) {
    // Starting from 0 asks for a new root. The parse must report success even for a document it
    // takes nothing from, such as one with the header @101.
    uint32_t root = 0;
    EXPECT_TRUE(Parse(document, root)) << document;
    return Dump(root, withIds);
  }
};

TEST_F(ValueTextParseTest, DocumentsIntoTheStore) {
  // Digits are hex. A second value under a name replaces the first, but a list appends: [&1 &2]
  // under A gives A=i:1 A=i:2. After # come the bits of a double, 3ff8000000000000 being 1.5, and
  // a NaN turns into a value of kind 0. An odd last digit after ~ is dropped, so ~01a gives 01.
  struct Case {
    // A number that runs into the end of the input is dropped, while a string that has its closing
    // quote is kept.
    std::string document;
    // The root's dump, or "none" when nothing came of the document. The letter before the braces
    // is the node's kind and follows the closing bracket: [@B:&1] gives v, but [@B:&1} gives o.
    std::string content;
  } cases[] = {
      // The header.
      {"@101:{@A:&1}", "none"},
      {"@100:{}", "none"},
      {"junk@100:{@A:&1f}", ":o{A=i:1f}"},
      {"@A:&5 @100:{@A:&1f}", ":o{A=i:1f}"},
      // Numbers.
      {"@100:{@A:&}", ":o{A=i:0}"},
      {"@100:{@A:&ffffffffffffffff}", ":o{A=i:ffffffffffffffff}"},
      {"@100:{@A:$2710}", ":o{A=c:2710}"},
      {"@100:{@A:#3ff8000000000000}", ":o{A=l:1.5}"},
      {"@100:{@A:#7ff8000000000001}", ":o{A=0}"},
      {"@100:{@A:%0102}", ":o{A=d:102}"},
      {"@100:{@A:%" + kId1 + "}", ":o{A=u:" + kId1 + "}"},
      // A placeholder id (bytes 8-15 "ENS" and zeros) from outside names no node.
      {"@100:{@A:%1122334455667788454e530000000000}", ":o{A=u:-}"},
      {"@100:{@A:~01ab}", ":o{A=y:01ab}"},
      {"@100:{@A:~01a}", ":o{A=y:01}"},
      // Markers.
      {"@100:{@A:* @B:+ @C:- @D:^}", ":o{A=0 B=b:1 C=b:0 D=g}"},
      {"@100:{@F:f\"x\" @S:\"y\" @R: r\"z\"}", ":o{F=f:x R=r:z S=s:y}"},
      // A second member under one key replaces the first; "," clears the keys.
      {"@100:{@A:&1 @A:&2}", ":o{A=i:2}"},
      {"@100:{@A:&1,&2}", ":o{=i:2 A=i:1}"},
      // Whatever follows the closing bracket is not read; nor is a value cut by the end.
      {"@100:{@A:&1}@B:&2", ":o{A=i:1}"},
      {"@100:{@A:&1 @B:&2", ":o{A=i:1}"},
      // Blanks, characters without a class and the sigils = ? _ \ between values.
      {"@100:{\n\t@A:&1 =?_\\ 'x' @B:&2}", ":o{A=i:1 B=i:2}"},
      // Strings.
      {"@100:{@A:\"x\\u0041\"}", ":o{A=s:xA}"},
      {"@100:{@A:\"\\b\\f\\n\\r\\t\\\"\\\\\\q\"}", ":o{A=s:\b\f\n\r\t\"\\q}"},
      {"@100:{@A:\"a\xD0\" @B:&1}", ":o{A=s:a\xEF\xBF\xBD B=i:1}"},
      {"@100:{@A:&1 @B:\"x\\u0041", ":o{A=i:1}"},
      {"@100:{@A:&1 @B:\"x\\u0041\"", ":o{A=i:1 B=s:xA}"},
      {"@100:{@A:&1 @B:\"x\xE2\x82", ":o{A=i:1}"},
      // Containers.
      {"@100:{@A:{}}", "none"},
      {"@100:{@A:{@B:+}}", ":o{}[A:o{B=b:1}]"},
      {"@100:{@A:{@B:{@C:&1}}}", ":o{}[A:o{}[B:o{C=i:1}]]"},
      {"@100:{@A:[&1 &2]}", ":o{A=i:1 A=i:2}"},
      {"@100:{@A:&0 @A:[&1 &2]}", ":o{A=i:0 A=i:1 A=i:2}"},
      {"@100:{[&1 &2]}", ":v{=i:2}"},
      {"@100:{@L:[@B:&1]}", ":o{}[L:v{B=i:1}]"},
      {"@100:{@L:[@B:&1}", ":o{}[L:o{B=i:1}]"},
      {"@100:{@L:[{@X:&1}{@X:&2}]}", ":o{}[L:o{X=i:1} L:o{X=i:2}]"},
      {"@100:{@A:&1 [&2 &3]}", ":o{A=i:3}"},
      {"@100:{@A:&1 {@X:&2}}", ":o{A=i:1}[:o{X=i:2}]"},
      {"@100:{{@X:&1}}", ":o{}[:o{X=i:1}]"},
      // Deletion.
      {"@100:{@1:+}", ":x{}"},
      {"@100:{@1:+ @A:&1}", ":x{}"},
      {"@100:{@A:{@1: +}}", ":o{}[A:x{}]"},
      {"@100:{@A:{@1:+}}", ":o{}[A:x{}]"},
      {"@100:{@A:{@1:+ @B:&1}}", ":o{}[A:x{}]"},
      // A deleted child with an id is made as a "{" after its name would make it.
      {"@100:{%" + kId1 + ":!}", ":o{}[:x{}]"},
      {"@100:{@G:{%" + kId1 + ":! %" + kId2 + ":{@A:&1}} @B:&2}", ":o{B=i:2}[G:o{A=i:1} G:x{}]"},
      {"@100:{@G:{%" + kId1 + ":^ %" + kId2 + ":{@A:&1}}}", ":o{}[G:g{} G:o{A=i:1}]"},
      {"@100:{@B:&1 @A:!}", ":o{B=i:1}"},
      // Names, paths and key blocks.
      {"@100:{%" + kId1 + ":&5}", ":o{%" + kId1 + "=i:5}"},
      {"@100:{%0102030405:!}", ":o{}[:x{}]"},
      {"@100:{%010203040506070809:! @A:&1}", ":o{A=i:1}"},
      {"@100:{@P:@a.b}", ":o{P=a:0.A.B}"},
      {"@100:{@P:@a.%" + kId1 + "}", ":o{P=a:" + kId1 + ".A}"},
      // A short number in a path is no id: it names no node.
      {"@100:{@P:@a.%05}", ":o{P=a:0.A}"},
      {"@100:{@P:@a.%01000000}", ":o{P=a:0.A}"},
      {"@100:{@B:{@C:&1} %40000002:{@A:&1}}", ":o{}[:o{A=i:1} B:o{C=i:1}]"},
      {"@100:{<@K @L> @A:&1}", "K:o<L>{A=i:1}"},
      {"@100:{<@K %" + kId1 + ">}", "K:o<%" + kId1 + ">{}"},
  };
  for (const Case& c : cases) {
    // Many rows share kId1 and the same names, so without the reset a row could meet nodes of an
    // earlier one.
    ResetMemoryPools();
    EXPECT_EQ(Load(c.document), c.content) << c.document;
  }
}

// The document gives the root no id, so the comparison starts at the first brace, behind the
// root's own id.
TEST_F(ValueTextParseTest, ObjectGroupOfIdentifiedChildren) {
  const std::string content =
      Load("@100:{@G:{%" + kId1 + ":{@X:&1} %" + kId2 + ":{@X:&2}}}", true);
  const std::string root = content.substr(0, content.find("{"));
  EXPECT_EQ(content.substr(content.find("{")),
            "{}[G:o(" + kId1 + "){X=i:1} G:o(" + kId2 + "){X=i:2}]");
}

TEST_F(ValueTextParseTest, ContentOfAGivenRoot) {
  uint32_t root = 0;
  ASSERT_TRUE(Parse("@100:{@A:&1}", root));
  const uint32_t first = root;
  // root still holds the first parse's handle, so this one adds to that node: A goes from 1 to 3
  // and B joins it.
  ASSERT_TRUE(Parse("@100:{@B:&2 @A:&3}", root));
  EXPECT_EQ(root, first);
  EXPECT_EQ(Dump(root), ":o{A=i:3 B=i:2}");
}

TEST_F(ValueTextParseTest, DeepNestingIsSkippedToItsBracket) {
  for (const char* brackets : {"{}", "[]"}) {
    ResetMemoryPools();
    std::string document = "@100:{@A:&1 @B:";
    const int depth = 100000;
    for (int i = 0; i < depth; ++i) document += std::string("@N:") + brackets[0];
    // The brackets inside this string must not count. The skip ended at the right bracket if C,
    // written after the last one, still lands in the root.
    document += "@X:\"}]\"";
    for (int i = 0; i < depth; ++i) document += brackets[1];
    document += " @C:&2}";
    uint32_t root = 0;
    ASSERT_TRUE(Parse(document, root));
    StoreLockGuard lock;
    CMMValPool& store = ValuePool();
    // The levels kept, counted down from the root.
    int levels = 0;
    for (uint32_t node = root;;) {
      const ChildSpan span = store.ChildRange(node);
      if (span.count == 0) break;
      node = store.ChildAt(span.first);
      ++levels;
    }
    // Between 901 and 1000 levels are stored out of the 100000 written; the test leaves the exact
    // limit open.
    EXPECT_LE(levels, 1000) << brackets;
    EXPECT_GT(levels, 900) << brackets;
    ASSERT_NE(store.FindMember(*store.NodePtr(root), enS::FromText(u"C")), nullptr) << brackets;
    EXPECT_EQ(store.FindMember(*store.NodePtr(root), enS::FromText(u"C"))->Word(0), 2u);
  }
}

TEST_F(ValueTextParseTest, EveryPrefixOfADocumentLoads) {
  const std::string document =
      "@100:{@A:&1f @S:\"x\\u0041\xF0\x9F\x98\x80\xD0\x96\" @G:{%" + kId1 +
      ":{@X:#3ff8000000000000}} @L:[&1 &2] @P:@a.%" + kId2 + " <@K> @D:%0102 @Y:~01ab @1:+}";
  // Runs from zero bytes to the whole document, so cuts fall inside names, ids, escapes and
  // multibyte characters. Each must return true; the tree that results is not examined.
  for (size_t n = 0; n <= document.size(); ++n) {
    ResetMemoryPools();
    // A copy of exactly n bytes, so that reading past them is a fault.
    std::vector<uint8_t> bytes(document.begin(), document.begin() + std::ptrdiff_t(n));
    uint32_t root = 0;
    ValueTextSource source;
    EXPECT_TRUE(ValueTextParse(source, bytes.data(), bytes.size(), root, {}, nullptr));
  }
}

}  // namespace
