/*
 * Puts typed items into a stream by hand and checks the value text that ValueTextWriteDoc makes
 * from them. Neighbouring items shape the text: consecutive items of one key become a list, and
 * groups nest until an END item closes them. Writing leaves the stream as it was, so a test can
 * render the same items in both layouts and in several dialects. Write returns the whole document
 * and Body only its compact inside, which keeps the expected strings short.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/memory/ByteBuffer.h"
#include "core/notation/ValueTextStreamForm.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeIds.h"
#include "core/store/enS.h"
#include "core/stream/CValStreamWriter.h"
#include "core/stream/ValTypeCode.h"

namespace {

const uint32_t kA = enS::FromText(u"A");
const uint32_t kB = enS::FromText(u"B");
const uint32_t kC = enS::FromText(u"C");
const uint32_t kG = enS::FromText(u"G");
const std::string kBom = "\xEF\xBB\xBF";

NodeId IdEnding(uint8_t last) {
  NodeId id{};
  // The bytes run 00, 11, 22 up to ff, and the last is then replaced, so IdEnding(1) prints as
  // 00112233445566778899aabbccddee01.
  for (int i = 0; i < 16; ++i) id[size_t(i)] = uint8_t(i * 0x11);
  id[15] = last;
  return id;
}

class ValueTextStreamFormTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMemoryPools(); }

  std::string Write(bool pretty, int dialect = 100) {
    ByteBuffer buffer;
    // The marker text makes a refused document differ from one that was written but empty.
    if (!ValueTextWriteDoc(buffer, stream_, pretty, dialect)) return "(none)";
    return std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Length());
  }
  // The compact document without its mark, header and final brace.
  std::string Body(int dialect = 100) {
    const std::string text = Write(false, dialect);
    // After the three bytes of the mark comes "@100:{" with 6 characters or "@99:{" with 5. A text
    // no longer than that, such as "(none)", is returned whole.
    const size_t head = kBom.size() + (dialect == 100 ? 6 : 5);
    return text.size() > head ? text.substr(head, text.size() - head - 1) : text;
  }
  uint32_t NodeKey(uint8_t last) { return enS::FromNode(NodeHandleForId(IdEnding(last))); }

  CValStreamWriter stream_;
};

TEST_F(ValueTextStreamFormTest, EmptyStreamOrNewerDialectWritesNothing) {
  EXPECT_EQ(Write(true), "(none)");
  stream_.PutInt(31, kA);
  ByteBuffer buffer;
  // Earlier content shows that a refused dialect leaves the buffer untouched: its length is still
  // 4 afterwards.
  buffer.Append("keep", 4);
  EXPECT_FALSE(ValueTextWriteDoc(buffer, stream_, true, 101));
  EXPECT_EQ(buffer.Length(), 4u);
  EXPECT_EQ(Write(true), kBom + "@100: {\r\n  @A: &1f\r\n}");
  EXPECT_EQ(Write(false), kBom + "@100:{@A:&1f}");
  EXPECT_EQ(Write(false, 99), kBom + "@99:{@A:&1f}");
}

TEST_F(ValueTextStreamFormTest, MarkersAndRunsOfOneKey) {
  // Only neighbouring items form a run. The three numbers under A share one list, while the later
  // empty A, after B and C, is written on its own.
  stream_.PutInt(1, kA);
  stream_.PutInt(2, kA);
  stream_.PutInt(3, kA);
  stream_.PutEmpty(kValTru, kB);
  stream_.PutEmpty(kValFls, kC);
  stream_.PutEmpty(kValNil, kA);
  stream_.PutEmpty(kValRmv, kB);
  stream_.PutDeleteMarker(0, kC);
  stream_.PutText(u"x", kG, 'f');
  stream_.PutText(u"y", kG);
  // A run of one key whose letter changes goes on in a list of each letter.
  EXPECT_EQ(Body(), "@A:[&1&2&3]@B:+@C:-@A:*@B:^@C:!@G:f[\"x\"]@G:[\"y\"]");
  // Dialect 99 leaves removed entries out and writes texts as string-pool numbers.
  EXPECT_EQ(Body(99).substr(0, 32), "@A:[&1&2&3]@B:+@C:-@A:*@C:{@1:+}");
  // The comparison stops after "=" because the digits that follow are a string-pool number.
  EXPECT_EQ(Body(99).substr(32, 6), "@G:f[=");
  EXPECT_EQ(Write(true),
            kBom + "@100: {\r\n  @A: [\r\n    &1\r\n    &2\r\n    &3\r\n  ]\r\n  @B: +\r\n"
                   "  @C: -\r\n  @A: *\r\n  @B: ^\r\n  @C: !\r\n  @G:f[\r\n    \"x\"\r\n  ]\r\n"
                   "  @G: [\r\n    \"y\"\r\n  ]\r\n}");
}

TEST_F(ValueTextStreamFormTest, GroupsAndCollections) {
  stream_.BeginGroup(kA, kValObj);
  stream_.PutInt(1, kB);
  stream_.BeginGroup(kB, kValArr);
  // Array elements carry key 0 and are written as bare values, "&2&3", without a name.
  stream_.PutInt(2, 0);
  stream_.PutInt(3, 0);
  stream_.EndGroup();
  stream_.EndGroup();
  // Children of G with their ids, then the bit-30-clear collection L as a list.
  stream_.BeginGroup(NodeKey(1), kValObj, kG);
  stream_.PutInt(1, kC);
  stream_.EndGroup();
  // This group has the same third key as the one before it, so both children share one "@G:{...}"
  // and are told apart by their ids.
  stream_.BeginGroup(NodeKey(2), kValObj, kG);
  stream_.PutInt(2, kC);
  stream_.EndGroup();
  const uint32_t listKey = enS::FromText(u"L") & ~enS::kKeyFormBit;
  // Inside a list the child's own key A is not written; only its members appear between the
  // braces.
  stream_.BeginGroup(kA, kValObj, listKey);
  stream_.PutInt(4, kC);
  stream_.EndGroup();
  stream_.PutInt(5, kC);
  EXPECT_EQ(Body(),
            "@A:{@B:&1@B:[&2&3]}"
            "@G:{%00112233445566778899aabbccddee01:{@C:&1}%00112233445566778899aabbccddee02:{@C:&2}}"
            "@L:[{@C:&4}]@C:&5");
}

TEST_F(ValueTextStreamFormTest, EndClosesEverythingAboveItsGroup) {
  stream_.BeginGroup(kA, kValObj);
  stream_.BeginGroup(kB, kValArr);
  stream_.PutInt(1, kC);
  stream_.PutInt(2, kC);
  // An END of A while B and the list of C are still open.
  uint8_t* end = stream_.PutItem(kValEnd, nullptr, 0, kA);
  stream_.AddItem(end);
  stream_.PutInt(3, kC);
  const std::string pretty = Write(true);
  EXPECT_EQ(pretty, kBom + "@100: {\r\n  @A: {\r\n    @B: [\r\n      @C: [\r\n        &1\r\n"
                           "        &2\r\n      ]\r\n    ]\r\n  }\r\n  @C: &3\r\n}");
  // An END of no open group closes nothing, and open groups close at the end.
  stream_.Clear();
  stream_.BeginGroup(kA, kValObj);
  // No group G is open, so A stays open and takes the C that follows. A has no END of its own; its
  // brace is written when the stream runs out.
  stream_.AddItem(stream_.PutItem(kValEnd, nullptr, 0, kG));
  stream_.PutInt(1, kC);
  EXPECT_EQ(Body(), "@A:{@C:&1}");
}

}  // namespace
