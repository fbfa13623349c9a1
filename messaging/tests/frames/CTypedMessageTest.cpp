/*
 * Checks the byte layout of CTypedMessage parts and what its readers, reply edits, storage and
 * file output make of them. A part starts with a byte whose low six bits are the code; 0x40
 * announces a 4-byte tag and 0x80 a 16-byte node id as the tag, followed by the payload. Expected
 * bytes are written out as hex, and FromParts builds messages from such bytes without the writers,
 * so reading and writing are checked apart. The storage tests count parts made and released to
 * find leaks and double closes.
 */
#include "messaging/frames/CTypedMessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <span>
#include <stdexcept>
#include <vector>

#include "astro/archive/SxPaths.h"
#include "core/CResultException.h"
#include "core/text/CodePage1251.h"
#include "messaging/frames/FrameSeams.h"
#include "messaging/protocol/UpdateProtocol.h"
#include "messaging/tests/FrameTestSupport.h"
#include "tests/support/TempHome.h"

namespace {

using frametest::Bytes;
using frametest::FromParts;
using frametest::Hex;
using frametest::Join;
using frametest::Part;
using frametest::Parts;
using frametest::Repeat;
namespace up = update_protocol;

constexpr uint32_t kEmpty = enS::kEmpty;
const Guid kNodeId = Guid::FromFields(0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16});
// The key of the store's node of kNodeId.
uint32_t NodeKey() { return frametest::NodeKeyOf(kNodeId); }

// The bytes in memory order, where the first three fields stand low byte first.
Bytes GuidBytes(const Guid& id) { return Bytes(id.bytes.begin(), id.bytes.end()); }

// --- writers ---

TEST(CTypedMessageWriterTest, CodeAndGuidFramesAreByteExact) {
  CTypedMessage m;
  EXPECT_EQ(m.AddCode(0xECE58000u), 0);
  EXPECT_EQ(m.AddGuid(up::kServiceChannelId), 1);
  // 0x17 is code 23, and the value follows low byte first.
  EXPECT_EQ(Part(m, 0), Hex("17 00 80 E5 EC"));
  EXPECT_EQ(Part(m, 1), Join(Hex("2A AD 2B D7 C3 87 80 0F 41"), Repeat(0xCC, 8)));
}

TEST(CTypedMessageWriterTest, TagForms) {
  const uint32_t kNodeKey = NodeKey();
  CTypedMessage m;
  // 0x57 is 0x17 with the tag bit 0x40; the tag comes before the value, also low byte first.
  m.AddCode(0x11223344u, 0xAB7CCF52u);
  // A node key is written as the 16 bytes of its node's id under 0x80; the reader looks the id up
  // and turns it back into a key.
  m.AddCode(0x11223344u, kNodeKey);
  m.AddCode(0x11223344u, kEmpty);
  m.AddCode(0x11223344u, 0x80000000u);  // the null key writes no tag either
  EXPECT_EQ(Part(m, 0), Hex("57 52 CF 7C AB 44 33 22 11"));
  EXPECT_EQ(Part(m, 1), Join(Join(Hex("97"), GuidBytes(kNodeId)), Hex("44 33 22 11")));
  EXPECT_EQ(Part(m, 2), Hex("17 44 33 22 11"));
  EXPECT_EQ(Part(m, 3), Hex("17 44 33 22 11"));
}

TEST(CTypedMessageWriterTest, LongTextCodesFromSixtyFourKibibytes) {
  struct Row { uint8_t code; size_t length; uint8_t written; };
  // At 0x10000 bytes the codes 47, 48 and 49 become 56, 57 and 58, while 63 stays as it is. A part
  // holds no length of its own, hence the size of one code byte plus the payload.
  for (Row row : {Row{47, 0xFFFF, 47}, Row{48, 0xFFFF, 48}, Row{49, 0xFFFF, 49},
                  Row{47, 0x10000, 56}, Row{48, 0x10000, 57}, Row{49, 0x10000, 58},
                  Row{63, 0x10000, 63}}) {
    CTypedMessage m;
    Bytes payload(row.length, 0x5A);
    m.AddFrame(row.code, payload.data(), payload.size());
    Bytes part = Part(m, 0);
    EXPECT_EQ(part[0], row.written) << int(row.code) << " " << row.length;
    EXPECT_EQ(part.size(), row.length + 1);
  }
}

TEST(CTypedMessageWriterTest, BytesAndPaths) {
  CTypedMessage m;
  // A null pointer is accepted with length 0 and gives the payload-free code 14, the same as an
  // empty path.
  m.AddBytes(nullptr, 0);
  m.AddBytes("ab", 2);
  m.AddPathText(u"");
  m.AddPathText(u"/п");
  m.AddProgramPath();
  m.AddProgramFileId();
  EXPECT_EQ(Part(m, 0), Hex("0E"));
  EXPECT_EQ(Part(m, 1), Hex("2F 61 62"));
  EXPECT_EQ(Part(m, 2), Hex("0E"));
  // Code 48 is UTF-16, low byte first: the slash is 2F 00 and the Cyrillic letter, U+043F, is 3F
  // 04.
  EXPECT_EQ(Part(m, 3), Hex("30 2F 00 3F 04"));
  const std::u16string self = ModuleFilePath();
  ASSERT_FALSE(self.empty());
  Bytes path = Part(m, 4);
  EXPECT_EQ(path[0], 48);
  EXPECT_EQ(path.size(), 1 + 2 * self.size());
  std::u16string text;
  uint32_t tag;
  EXPECT_TRUE(m.GetText(4, text, tag));
  EXPECT_EQ(text, self);
  EXPECT_EQ(Part(m, 5), Join(Hex("2A"), GuidBytes(up::kProgramFileId)));
}

TEST(CTypedMessageWriterTest, IntegersTakeTheSmallestCode) {
  struct Row { int64_t value; uint32_t tag; const char* hex; };
  // Zero needs no payload (code 16); up to 0xFF takes one byte (19), 0x1234 two (22), 0x123456
  // four (30) and anything larger eight (39). Negative values also take eight bytes. In the last
  // row 0x50 is code 16 with the tag bit, so the tag is all that follows.
  for (Row row : {Row{0, kEmpty, "10"}, Row{1, kEmpty, "13 01"}, Row{0xFF, kEmpty, "13 FF"},
                  Row{0x1234, kEmpty, "16 34 12"}, Row{0x123456, kEmpty, "1E 56 34 12 00"},
                  Row{0x100000000LL, kEmpty, "27 00 00 00 00 01 00 00 00"},
                  Row{-1, kEmpty, "27 FF FF FF FF FF FF FF FF"},
                  Row{0, 0xF6AB8000u, "50 00 80 AB F6"}}) {
    CTypedMessage m;
    m.AddInteger(row.value, row.tag);
    EXPECT_EQ(Part(m, 0), Hex(row.hex)) << row.value;
    int64_t back = 7;
    uint32_t tag = 0;
    EXPECT_TRUE(m.GetInt64(0, back, tag));
    EXPECT_EQ(back, row.value);
    EXPECT_EQ(tag, row.tag);
  }
}

// --- readers ---

TEST(CTypedMessageReaderTest, HeaderAndTags) {
  const uint32_t kNodeKey = NodeKey();
  struct Row { const char* hex; bool ok; uint8_t code; uint32_t tag; size_t payload; };
  // An empty part reads as code 10 with no tag. Tag 0 counts as no tag, a tag with bit 31 set is
  // kept, and tag 1 comes back with bit 30 added, as 0x40000001. A part too short for its tag
  // fails and also gives code 10, with an empty payload.
  const Row rows[] = {
      {"", true, 10, kEmpty, 0},
      {"17 01 02 03 04", true, 23, kEmpty, 4},
      {"D7 01 00 00 80 AA BB", true, 23, 0x80000001u, 2},  // both tag bits: 4-byte tag
      {"57 00 00 00 00 AA", true, 23, kEmpty, 1},           // tag 0
      {"57 01 00 00 00", true, 23, 0x40000001u, 0},         // tag 1
      {"57 00 00 00 90", true, 23, 0x90000000u, 0},         // bit 31 set
      {"57 01 02 03", false, 10, kEmpty, 0},                // shorter than its tag
      {"97 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F", false, 10, kEmpty, 0},
  };
  for (const Row& row : rows) {
    CTypedMessage m = FromParts({Hex(row.hex)});
    FrameView view;
    EXPECT_EQ(m.ReadFrameHeader(0, view), row.ok) << row.hex;
    EXPECT_EQ(view.code, row.code) << row.hex;
    EXPECT_EQ(view.tag, row.tag) << row.hex;
    EXPECT_EQ(view.payload.size(), row.payload) << row.hex;
  }
  CTypedMessage node = FromParts({Join(Hex("97"), GuidBytes(kNodeId)),
                                  Join(Hex("97"), Repeat(0x77, 16))});
  FrameView view;
  ASSERT_TRUE(node.ReadFrameHeader(0, view));
  EXPECT_EQ(view.tag, kNodeKey);
  ASSERT_TRUE(node.ReadFrameHeader(1, view));
  // A node is made for an id the store does not know.
  EXPECT_EQ(view.tag, frametest::NodeKeyOf(Guid{{0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77,
                                                 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77}}));
  EXPECT_TRUE(enS::IsNodeKey(view.tag));
}

TEST(CTypedMessageReaderTest, IntegersAndReals) {
  struct Row { const char* hex; bool ok; int64_t value; };
  // Narrow values are widened without a sign: 14 01 80 gives 0x8001, not a negative number. Codes
  // 0D and 10 mean zero with no payload. Code 17 is refused although it has four bytes, and so is
  // a payload of the wrong length; a failure sets the value to 0.
  const Row ints[] = {{"13 FF", true, 255},          {"0D", true, 0},
                      {"10", true, 0},               {"11 05", true, 5},
                      {"14 01 80", true, 0x8001},    {"1B 01 00 00 80", true, 0x80000001LL},
                      {"23 01 02 03 04 05 06 07 08", true, 0x0807060504030201LL},
                      {"13", false, 0},              {"17 01 00 00 00", false, 0},
                      {"27 01 02 03 04 05 06 07 08 09", false, 0}};
  for (const Row& row : ints) {
    CTypedMessage m = FromParts({Hex(row.hex)});
    int64_t value = 99;
    int32_t low = 99;
    uint32_t tag = 1;
    EXPECT_EQ(m.GetInt64(0, value, tag), row.ok) << row.hex;
    EXPECT_EQ(value, row.value) << row.hex;
    EXPECT_EQ(tag, kEmpty);
    // GetInt32 accepts the same parts and keeps the low 32 bits, so 0x0807060504030201 becomes
    // 0x04030201 and 0x80000001 turns negative.
    EXPECT_EQ(m.GetInt32(0, low, tag), row.ok);
    EXPECT_EQ(low, static_cast<int32_t>(row.value));
  }
  struct Real { const char* hex; bool ok; double value; };
  // 0C is a zero without payload, 1A a 4-byte float and 22 an 8-byte double. A byte too few or too
  // many fails, and an integer part is not converted. 1.5 and 2.5 are exact in both types, so the
  // results can be compared directly.
  const Real reals[] = {{"0C", true, 0.0},
                        {"1A 00 00 C0 3F", true, 1.5},
                        {"22 00 00 00 00 00 00 04 40", true, 2.5},
                        {"1A 00 00 C0", false, 0.0},
                        {"22 00 00 00 00 00 00 04 40 00", false, 0.0},
                        {"13 01", false, 0.0}};
  for (const Real& row : reals) {
    CTypedMessage m = FromParts({Hex(row.hex)});
    double d = 9;
    float f = 9;
    uint32_t tag;
    EXPECT_EQ(m.GetDouble(0, d, tag), row.ok) << row.hex;
    EXPECT_EQ(d, row.value);
    EXPECT_EQ(m.GetFloat(0, f, tag), row.ok) << row.hex;
    EXPECT_EQ(f, static_cast<float>(row.value));
  }
}

TEST(CTypedMessageReaderTest, FixedSizeReaders) {
  // The parts pair good and bad sizes: 1 is a byte too long for GetByte, 3 a byte short for a
  // date, and 5 and 6 hold 15 and 17 bytes where a GUID needs 16.
  CTypedMessage m = FromParts({Hex("13 7F"), Hex("13 7F 00"), Hex("60 55 9A 8C F3 08 07 06 05 04 03 02 01"),
                               Hex("20 01 02 03 04 05 06 07"), Hex("1F 10 27 00 00 00 00 00 00"),
                               Join(Hex("2A"), Repeat(1, 15)), Join(Hex("2A"), Repeat(1, 17)),
                               Join(Hex("2A"), Repeat(1, 16)), Hex("08"), Hex("09"), Hex("0A")});
  uint32_t tag;
  uint8_t byte = 1;
  EXPECT_TRUE(m.GetByte(0, byte, tag));
  EXPECT_EQ(byte, 0x7F);
  EXPECT_FALSE(m.GetByte(1, byte, tag));
  EXPECT_EQ(byte, 0);
  CDateTime when;
  EXPECT_TRUE(m.GetDateTime(2, when, tag));
  EXPECT_EQ(when.GetRaw(), 0x0102030405060708LL);
  EXPECT_EQ(tag, 0xF38C9A55u);
  EXPECT_FALSE(m.GetDateTime(3, when, tag));
  EXPECT_EQ(when.GetRaw(), CDateTime().GetRaw());
  EXPECT_EQ(tag, kEmpty);
  int64_t money = 0;
  EXPECT_TRUE(m.GetCurrency(4, money, tag));
  EXPECT_EQ(money, 10000);
  // Filled with ones, so that a null id after a failed read shows it was cleared.
  Guid id = Guid::FromFields(1, 1, 1, {1, 1, 1, 1, 1, 1, 1, 1});
  for (int bad : {5, 6}) {
    EXPECT_FALSE(m.GetGuid(bad, id, tag));
    EXPECT_TRUE(id.IsNull());
  }
  EXPECT_TRUE(m.GetGuid(7, id, tag));
  EXPECT_EQ(GuidBytes(id), Repeat(1, 16));
  // For booleans the code is the value: 08 is true and 09 is false, with no payload.
  bool flag = false;
  EXPECT_TRUE(m.GetBool(8, flag, tag));
  EXPECT_TRUE(flag);
  EXPECT_TRUE(m.GetBool(9, flag, tag));
  EXPECT_FALSE(flag);
  flag = true;
  EXPECT_FALSE(m.GetBool(10, flag, tag));
  EXPECT_TRUE(flag);  // left unchanged
  std::vector<uint8_t> blob;
  // GetBlob does not look at the code: it takes the two bytes of part 1 that GetByte refused
  // above.
  EXPECT_TRUE(m.GetBlob(1, blob, tag));
  EXPECT_EQ(blob, Hex("7F 00"));
  // A span is a view, not a copy, so it is valid only as long as the message keeps the part. Its 8
  // bytes exclude the code and the tag.
  std::span<const uint8_t> raw;
  uint8_t code = 0;
  EXPECT_TRUE(m.GetRaw(2, raw, tag, code));
  EXPECT_EQ(code, 32);
  EXPECT_EQ(raw.size(), 8u);
  EXPECT_EQ(tag, 0xF38C9A55u);
}

TEST(CTypedMessageReaderTest, TextsBothWays) {
  const Bytes privet = Hex("CF F0 E8 E2 E5 F2");
  Bytes wide = Hex("30");
  // Appends each UTF-16 unit low byte first, the order the part uses.
  for (char16_t c : std::u16string(u"Привет")) {
    wide.push_back(static_cast<uint8_t>(c));
    wide.push_back(static_cast<uint8_t>(c >> 8));
  }
  Bytes wideName = wide;
  wideName[0] = 51;
  // Parts 0 and 1 are the text in both encodings and 3 and 4 the same as file names, codes 50 and
  // 51. Part 2 is empty text, 5 has no bytes, 6 is tagged but not text, and 7 and 8 carry the
  // long-text codes 56 and 57.
  CTypedMessage m = FromParts({Join(Hex("2F"), privet), wide, Hex("0E"), Join(Hex("32"), privet),
                               wideName, Hex(""), Hex("57 01 00 00 80 00"), Hex("38 41"), Hex("39 41 00")});
  for (int i : {0, 1, 3, 4}) {
    std::u16string text;
    std::string narrow;
    uint32_t tag;
    EXPECT_TRUE(m.GetText(i, text, tag)) << i;
    EXPECT_EQ(text, u"Привет");
    EXPECT_TRUE(m.GetTextA(i, narrow, tag)) << i;
    EXPECT_EQ(narrow, std::string(privet.begin(), privet.end()));
  }
  std::u16string text = u"x";
  std::string narrow = "x";
  uint32_t tag = 0;
  EXPECT_TRUE(m.GetText(2, text, tag));
  EXPECT_TRUE(text.empty());
  EXPECT_TRUE(m.GetText(7, text, tag));
  EXPECT_EQ(text, u"A");
  EXPECT_TRUE(m.GetText(8, text, tag));
  EXPECT_EQ(text, u"A");
  EXPECT_FALSE(m.GetText(5, text, tag));  // an empty part is NIL
  EXPECT_TRUE(text.empty());
  EXPECT_FALSE(m.GetText(6, text, tag));
  EXPECT_EQ(tag, 0x80000001u);  // the part's tag kept
  EXPECT_FALSE(m.GetTextA(6, narrow, tag));
  EXPECT_EQ(tag, 0x80000001u);
  // GetText reads file names as well, but GetFileName and GetFileNameA refuse ordinary text such
  // as parts 0 and 1.
  EXPECT_FALSE(m.GetFileName(0, text, tag));
  EXPECT_FALSE(m.GetFileNameA(1, narrow, tag));
  EXPECT_TRUE(m.GetFileName(3, text, tag));
  EXPECT_EQ(text, u"Привет");
  EXPECT_TRUE(m.GetFileNameA(4, narrow, tag));
  EXPECT_EQ(narrow, std::string(privet.begin(), privet.end()));
  // Code 49 is not read as text, although AddFrame lengthens it like 47 and 48.
  CTypedMessage stu = FromParts({Hex("31 41")});
  EXPECT_FALSE(stu.GetText(0, text, tag));
}

TEST(CTypedMessageReaderTest, IndexOutsideTheMessageClearsEverything) {
  CTypedMessage m = FromParts({Hex("57 01 00 00 80 13 05")});
  // Below the range, one past the only part, and far outside. The outputs are preset, so the
  // checks show that even the tag is cleared and not taken from part 0.
  for (int index : {-1, 1, 5}) {
    uint32_t tag = 1;
    int64_t value = 5;
    EXPECT_FALSE(m.GetInt64(index, value, tag));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(tag, kEmpty);
    std::u16string text = u"x";
    tag = 1;
    EXPECT_FALSE(m.GetText(index, text, tag));
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(tag, kEmpty);
    std::span<const uint8_t> raw;
    uint8_t code;
    EXPECT_FALSE(m.GetRaw(index, raw, tag, code));
    EXPECT_EQ(raw.data(), nullptr);
  }
}

TEST(CTypedMessageReaderTest, CommandReadsOnlyPartTwo) {
  struct Row { const char* part2; bool ok; uint32_t command; };
  // Codes 17 and 1C can both carry a command; 1E is an integer and is refused, and so is a short
  // payload. The value follows the rule for tags: 0 gives kEmpty but still succeeds, and
  // 0x0CE50000 comes back with bit 30 set as 0x4CE50000.
  for (Row row : {Row{"17 00 80 E5 EC", true, 0xECE58000u}, Row{"1C 00 00 E5 0C", true, 0x4CE50000u},
                  Row{"17 00 00 00 00", true, kEmpty}, Row{"17 00 80 E5", false, kEmpty},
                  Row{"1E 00 80 E5 EC", false, kEmpty}}) {
    // Parts 0 and 1 hold a valid command in every row, so a reader that looked there would pass
    // the rows that must fail.
    CTypedMessage m = FromParts({Hex("17 00 80 E5 EC"), Hex("17 00 80 E5 EC"), Hex(row.part2)});
    uint32_t command = 1;
    EXPECT_EQ(m.GetCommand(command), row.ok) << row.part2;
    EXPECT_EQ(command, row.command) << row.part2;
  }
  CTypedMessage two = FromParts({Hex("17 00 80 E5 EC"), Hex("17 00 80 E5 EC")});
  uint32_t command = 1;
  EXPECT_FALSE(two.GetCommand(command));
  EXPECT_EQ(command, kEmpty);
}

// --- replies ---

TEST(CTypedMessageReplyTest, HelloTurnsIntoItsAck) {
  const Guid a = Guid::FromFields(0xA1A2A3A4, 0xB1B2, 0xC1C2, {1, 2, 3, 4, 5, 6, 7, 8});
  CTypedMessage m;
  m.AddGuid(a);
  m.AddGuid(up::kLocalChannelId);
  m.AddCode(up::kCmdHello);
  const Bytes identity = Part(m, 0);
  // The order matters: SetCommand writes part 2 and SetPeer then inserts a part in front. The
  // other way round, part 2 would be the channel id and would be overwritten.
  EXPECT_TRUE(m.SetCommand(up::kCmdHelloAck));
  m.SetPeer(a);
  ASSERT_EQ(m.Count(), 4u);
  EXPECT_EQ(Part(m, 0), identity);
  EXPECT_EQ(Part(m, 1), identity);
  EXPECT_EQ(Part(m, 2), Join(Hex("2A"), GuidBytes(up::kLocalChannelId)));
  // 0xEDB55C00, low byte first.
  EXPECT_EQ(Part(m, 3), Hex("17 00 5C B5 ED"));
}

TEST(CTypedMessageReplyTest, PeerAndCommandTagForms) {
  const uint32_t kNodeKey = NodeKey();
  const Guid a = Guid::FromFields(1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11});
  CTypedMessage m;
  // Each call inserts at the front, so the last one becomes part 0. The sizes are 1 + 16 = 17
  // without a tag, 1 + 16 + 16 = 33 with a node id and 1 + 4 + 16 = 21 with a 4-byte tag; 170 is
  // code 42 with 0x80.
  m.SetPeer(a, 0x80000005u);
  m.SetPeer(a, kNodeKey);
  m.SetPeer(a);
  EXPECT_EQ(Part(m, 0).size(), 17u);
  EXPECT_EQ(Part(m, 1)[0], 170);
  EXPECT_EQ(Part(m, 1).size(), 33u);
  EXPECT_EQ(Part(m, 2), Join(Hex("6A 05 00 00 80"), GuidBytes(a)));
  // Part 2 is 21 bytes: a new part replaces it; then the same size is written in place.
  EXPECT_TRUE(m.SetCommand(0x01020304u, 0x80000001u));
  EXPECT_EQ(Part(m, 2), Hex("57 01 00 00 80 04 03 02 01"));
  // Both commands take 1 + 4 + 4 = 9 bytes, so the address of the bytes must stay the same.
  const void* place = m.FrameBytes(2).data();
  EXPECT_TRUE(m.SetCommand(0x05060708u, 0x80000002u));
  EXPECT_EQ(m.FrameBytes(2).data(), place);
  EXPECT_EQ(Part(m, 2), Hex("57 02 00 00 80 08 07 06 05"));
  EXPECT_TRUE(m.SetCommand(0x05060708u, kNodeKey));
  EXPECT_EQ(Part(m, 2), Join(Join(Hex("97"), GuidBytes(kNodeId)), Hex("08 07 06 05")));
  EXPECT_TRUE(m.SetCommand(0x05060708u));
  EXPECT_EQ(Part(m, 2), Hex("17 08 07 06 05"));
}

TEST(CTypedMessageReplyTest, SetCommandNeedsThreeParts) {
  CTypedMessage m;
  m.AddCode(1);
  m.AddCode(2);
  // A refused SetCommand must leave the message untouched, so all parts are compared and not just
  // their number.
  const auto before = Parts(m);
  EXPECT_FALSE(m.SetCommand(up::kCmdReady));
  EXPECT_EQ(Parts(m), before);
}

// --- storage ---

TEST(CTypedMessageStorageTest, GrowthSteps) {
  CTypedMessage m;
  for (int i = 0; i < 256; ++i) m.AddCode(static_cast<uint32_t>(i));
  EXPECT_EQ(m.Capacity(), 256u);
  // The two steps seen here are a sixteenth of the capacity: 256 + 16 = 272, then 272 + 17 = 289.
  m.AddCode(256);
  EXPECT_EQ(m.Capacity(), 272u);
  while (m.Count() < 272) m.AddCode(0u);
  m.AddCode(0u);
  EXPECT_EQ(m.Capacity(), 289u);
  EXPECT_EQ(Part(m, 255), Hex("17 FF 00 00 00"));  // parts survive the moves
  // Setting the count to 0 frees the array too, unlike CloseFrames(0), after which parts can
  // simply be added again.
  EXPECT_TRUE(m.SetFrameCount(0));
  EXPECT_EQ(m.Capacity(), 0u);
  EXPECT_EQ(m.Count(), 0u);
}

TEST(CTypedMessageStorageTest, PartsSurviveEveryGrowthAndAreClosedOnce) {
  // Lives outside the inner block, so the totals are compared after both messages have been
  // destroyed.
  ScopedPartCounter counter;
  {
    CTypedMessage m;
    std::vector<uint8_t> bytes(40);  // longer than a part keeps inline: heap memory to leak
    // The second round fills the same object again after its array was given up, and its parts
    // stay in place for the move below.
    for (int round = 0; round < 2; ++round) {
      for (uint32_t i = 0; i < 3000; ++i) {
        bytes[0] = static_cast<uint8_t>(i);
        bytes[39] = static_cast<uint8_t>(i >> 8);
        ASSERT_EQ(m.AddBytes(bytes.data(), bytes.size()), static_cast<int>(i));
      }
      ASSERT_GE(m.Capacity(), 3000u);
      for (uint32_t i = 0; i < 3000; ++i) {
        const std::span<const uint8_t> part = m.FrameBytes(static_cast<int>(i));
        // One code byte and 40 of payload. The index is split over the first and last payload
        // bytes, so a part that was cut short or swapped would show.
        ASSERT_EQ(part.size(), 41u);
        ASSERT_EQ(part[1], static_cast<uint8_t>(i));
        ASSERT_EQ(part[40], static_cast<uint8_t>(i >> 8));
      }
      if (round == 0) {
        EXPECT_TRUE(m.SetFrameCount(0));
      }
    }
    CTypedMessage moved;
    // Gives the target a part of its own, which the move assignment has to close; otherwise the
    // counts at the end would differ.
    moved.AddCode(1);
    moved = std::move(m);
    EXPECT_EQ(moved.Count(), 3000u);
    moved.AddCode(2);
    EXPECT_EQ(moved.Count(), 3001u);
  }
  EXPECT_EQ(counter.Made(), counter.Released());
}

TEST(CTypedMessageStorageTest, ReserveRule) {
  CTypedMessage m;
  m.SetFrameCount(3, 0);
  EXPECT_EQ(m.Capacity(), 3u);
  m.Reserve(4);  // step max(3/2, 1) = 1
  EXPECT_EQ(m.Capacity(), 4u);
  m.Reserve(5);  // step max(2, 1)
  EXPECT_EQ(m.Capacity(), 6u);
  // The regular step would give only 6 + 3 = 9, so the capacity becomes exactly what was asked
  // for.
  m.Reserve(20);
  EXPECT_EQ(m.Capacity(), 20u);
  CTypedMessage g;
  // The second argument is the smallest step: one part asked of an empty message reserves 8,
  // whereas 0 above gave exactly 3.
  g.SetFrameCount(1, 8);
  EXPECT_EQ(g.Capacity(), 8u);
}

TEST(CTypedMessageStorageTest, FrameAtChecksTheIndex) {
  CTypedMessage m;
  m.AddCode(1);
  m.AddCode(2);
  EXPECT_NO_THROW(m.FrameAt(1));
  EXPECT_THROW(m.FrameAt(2), std::invalid_argument);
  EXPECT_THROW(m.FrameAt(-1), std::invalid_argument);
}

TEST(CTypedMessageStorageTest, FailedGrowthOfInsertFrontThrows) {
  CTypedMessage m;
  m.AddCode(1);
  while (m.Count() < m.Capacity()) m.AddCode(2);
  // Set only once the array is full, because nothing grows before that and the fault would not be
  // met.
  ScopedGrowthFault fault;
  try {
    // SetPeer returns nothing, so it reports the failed growth by an exception, while AddCode
    // below returns -1. In both cases the existing parts must stay as they were.
    m.SetPeer(Guid{});
    FAIL() << "no exception";
  } catch (const CResultException& e) {
    EXPECT_EQ(e.Code(), E_OUTOFMEMORY);
  }
  EXPECT_EQ(m.AddCode(3), -1);
  EXPECT_EQ(Part(m, 0), Hex("17 01 00 00 00"));
}

TEST(CTypedMessageStorageTest, CloseFramesKeepsThePartsBelow) {
  ScopedPartCounter counter;
  {
    CTypedMessage m;
    for (uint32_t i = 0; i < 5; ++i) m.AddCode(i);
    // A count above the number of parts closes nothing.
    m.CloseFrames(7);
    EXPECT_EQ(m.Count(), 5u);
    // Closes parts 2, 3 and 4, hence three releases; the next part added takes index 2 again.
    m.CloseFrames(2);
    EXPECT_EQ(m.Count(), 2u);
    EXPECT_EQ(counter.Released(), 3);
    EXPECT_EQ(Part(m, 1), Hex("17 01 00 00 00"));
    m.AddCode(9);
    EXPECT_EQ(Part(m, 2), Hex("17 09 00 00 00"));
    m.CloseFrames(0);
    EXPECT_EQ(m.Count(), 0u);
    m.AddCode(4);
    m.AddCode(5);
    m.AddCode(6);
    m.SetCommand(7, 0x80000001u);  // replaces part 2
    m.SetPeer(Guid{});
    // The source must end up with no parts, or both destructors would close the same ones.
    CTypedMessage moved = std::move(m);
    EXPECT_EQ(moved.Count(), 4u);
    EXPECT_EQ(m.Count(), 0u);
  }
  EXPECT_EQ(counter.Made(), counter.Released());
  // Without this, a counter that never counted would pass the comparison as 0 == 0.
  EXPECT_GT(counter.Made(), 0);
}

TEST(CTypedMessageOtherTest, GuidTexts) {
  EXPECT_EQ(GuidToString(up::kServiceChannelId), u"c3d72bad-8087-410f-cccc-cccccccccccc");
  // The first three fields are listed low byte first, so field 1 becomes 1, 0, 0, 0. The 255 shows
  // that bytes are printed unsigned.
  EXPECT_EQ(GuidToByteListText(u"id", Guid::FromFields(1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 255})),
            u"unsigned char id[16] = {1, 0, 0, 0, 2, 0, 3, 0, 4, 5, 6, 7, 8, 9, 10, 255};\n");
}

// --- SaveToFile ---

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::u16string Name(const std::filesystem::path& path) {
  std::u16string name;
  // Goes through unsigned char so that a byte above 0x7F is not sign-extended. Each byte becomes
  // one UTF-16 unit, which is right for ASCII paths.
  for (char c : path.string()) name += static_cast<char16_t>(static_cast<unsigned char>(c));
  return name;
}

TEST(CTypedMessageSaveTest, WritesStoredItems) {
  const auto folder = testsupport::MakeScratchFolder("save");
  const auto path = folder / "m.bin";
  Bytes longText = Join(Hex("30"), Repeat(0x41, 70000));
  CTypedMessage m = FromParts({Hex("17 01 02 03 04"), Hex(""), Hex("6F 05 00 00 80 41 42"), longText,
                               Hex("13 05"), Hex("3F")});
  ASSERT_TRUE(m.SaveToFile(Name(path), 0, false));
  // Parts of fixed size are stored as they are, and the empty part adds nothing. Code 47 gets a
  // 2-byte length between its first byte and the tag. The 70000 bytes do not fit in that, so the
  // part is stored as code 57 with a 4-byte length, 0x00011170.
  Bytes expected = Join(Join(Hex("17 01 02 03 04"), Hex("6F 02 00 05 00 00 80 41 42")),
                        Join(Hex("39 70 11 01 00"), Repeat(0x41, 70000)));
  // Code 63 takes a 4-byte length even when its payload is empty.
  expected = Join(Join(expected, Hex("13 05")), Hex("3F 00 00 00 00"));
  EXPECT_EQ(ReadFile(path), expected);
  // Starts at part 4 and appends, so the earlier content stays in front of the last two parts.
  ASSERT_TRUE(m.SaveToFile(Name(path), 4, true));
  EXPECT_EQ(ReadFile(path), Join(expected, Hex("13 05 3F 00 00 00 00")));
  // Index 6 is one past the last part.
  EXPECT_FALSE(m.SaveToFile(Name(path), 6, false));
  EXPECT_FALSE(m.SaveToFile(Name(path), -1, false));
  std::ofstream(folder / "file") << "x";
  // The parent in this path is an ordinary file, so nothing can be opened below it.
  EXPECT_FALSE(m.SaveToFile(Name(folder / "file" / "m.bin"), 0, false));
  // Code 50 has no long form, so a payload of 0x10000 bytes cannot be stored.
  CTypedMessage tooLong = FromParts({Join(Hex("32"), Repeat(0x41, 0x10000))});
  EXPECT_FALSE(tooLong.SaveToFile(Name(path), 0, false));
}

}  // namespace
