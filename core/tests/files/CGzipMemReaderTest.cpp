/*
 * Feeds CGzipMemReader and GunzipToVector with gzip data from the gzip tool and from MakeMember,
 * which builds a member by hand around zlib's raw deflate output. MakeMember controls the header
 * fields, and the tests then alter, cut or join the bytes to reach a given error. ExpectUnpacks
 * sends a source through both forms of unpacking and expects the same bytes and status from them.
 * The tests of cuts, limits and inline storage also use the reader directly. A failure status does
 * not mean an empty result: what was decoded before the error is still expected.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "core/files/CGzipMemReader.h"
#include "core/tests/FileTestSupport.h"
#include "tests/support/TempHome.h"

namespace {

using filetest::Bytes;

// Raw deflate data of `input`, made by zlib directly.
Bytes RawDeflate(const Bytes& input, int level = 6) {
  // Negative window bits make zlib write bare deflate data without its own header and checksum,
  // since MakeMember adds the gzip ones.
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // The buffer must hold the whole output, because deflate is called once with Z_FINISH and has to
  // reach Z_STREAM_END in that call.
  Bytes out(deflateBound(&stream, input.size()) + 16);
  stream.next_in = const_cast<Bytef*>(input.data());
  stream.avail_in = static_cast<uInt>(input.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// Appends the low byte first: 0x12345678 becomes 78 56 34 12.
void PutLittleEndian32(Bytes& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The flags alone decide which fields MakeMember writes; a name or comment without its bit is
// ignored. Bit 0x02 asks for a header checksum and 0x01 adds no field.
struct MemberParts {
  uint8_t flags = 0;
  Bytes extra;
  std::string name;
  std::string comment;
};

// One gzip member with the optional header fields asked for.
Bytes MakeMember(const Bytes& input, const MemberParts& parts = {}) {
  // The time bytes are not zero, so a reader that took them for data or flags would go wrong.
  Bytes out = {0x1F, 0x8B, 8, parts.flags, 0x12, 0x34, 0x56, 0x78, 2, 3};
  if (parts.flags & 0x04) {
    out.push_back(static_cast<uint8_t>(parts.extra.size()));
    out.push_back(static_cast<uint8_t>(parts.extra.size() >> 8));
    out.insert(out.end(), parts.extra.begin(), parts.extra.end());
  }
  // The format fixes the order: extra field, name, comment, header checksum. Comparing the pointer
  // picks bit 0x08 for the name and 0x10 for the comment.
  for (const std::string* text : {&parts.name, &parts.comment}) {
    if (!(parts.flags & (text == &parts.name ? 0x08 : 0x10))) continue;
    out.insert(out.end(), text->begin(), text->end());
    out.push_back(0);
  }
  if (parts.flags & 0x02) {
    // The header checksum is the low 16 bits of the CRC over the header bytes so far, so it has to
    // come after the other fields.
    uint32_t crc = static_cast<uint32_t>(crc32(0, out.data(), static_cast<uInt>(out.size())));
    out.push_back(static_cast<uint8_t>(crc));
    out.push_back(static_cast<uint8_t>(crc >> 8));
  }
  Bytes deflated = RawDeflate(input);
  out.insert(out.end(), deflated.begin(), deflated.end());
  // The trailer describes the unpacked input: its CRC first, then its length.
  PutLittleEndian32(out,
                    static_cast<uint32_t>(crc32(0, input.data(), static_cast<uInt>(input.size()))));
  PutLittleEndian32(out, static_cast<uint32_t>(input.size()));
  return out;
}

Bytes Join(const Bytes& a, const Bytes& b) {
  Bytes out = a;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

void ExpectResult(const CGzipMemReader& reader, const Bytes& expected, GzipStatus status) {
  EXPECT_EQ(reader.Status(), status);
  ASSERT_EQ(reader.Size(), expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), reader.Data()));
  // The byte just past the result must be readable and zero, for an empty result too.
  EXPECT_EQ(reader.Data()[reader.Size()], 0) << "no terminating zero";
}

// Both forms of unpacking give the same bytes and status.
void ExpectUnpacks(const Bytes& source, const Bytes& expected, GzipStatus status) {
  CGzipMemReader reader(source.data(), source.size());
  ExpectResult(reader, expected, status);
  // Starts with old contents, so the comparison below fails if GunzipToVector appends to them or
  // leaves them in place.
  Bytes into = {1, 2, 3};
  EXPECT_EQ(GunzipToVector(source.data(), source.size(), into), status);
  EXPECT_EQ(into, expected);
}

const Bytes kText = filetest::ToBytes("Привет, gzip!\nline two\n");

TEST(CGzipMemReaderTest, ReadsWhatGzipWrites) {
  auto folder = testsupport::MakeScratchFolder("gunzip");
  // The sizes 2047 and 2049 lie on both sides of 2048, the largest result that stays inline.
  const Bytes inputs[] = {
      {},
      {'x'},
      kText,
      filetest::RandomBytes(2047, 1),
      filetest::RandomBytes(2049, 2),
      Bytes(100000, 'a'),
      filetest::RandomBytes(300000, 3),
  };
  int n = 0;
  for (const Bytes& input : inputs) {
    auto path = folder / ("in" + std::to_string(n++));
    filetest::WriteBytes(path, input);
    for (const char* options : {"-c", "-9 -N -c", "-1 -c"}) {
      std::string command = std::string("gzip ") + options + " " + filetest::Quoted(path) + " > " +
                            filetest::Quoted(path.string() + ".gz");
      ASSERT_EQ(filetest::Shell(command), 0) << command;
      Bytes packed = filetest::ReadBytes(path.string() + ".gz");
      SCOPED_TRACE(std::string(options) + ", " + std::to_string(input.size()) + " bytes");
      ExpectUnpacks(packed, input, GzipStatus::kOk);
    }
  }
}

TEST(CGzipMemReaderTest, SkipsEveryOptionalHeaderField) {
  auto folder = testsupport::MakeScratchFolder("gzheader");
  // One case for each flag bit alone, then 0x1F with all five. The first extra field holds a
  // subfield "AB" of length 2 with the data "xy", the last one a subfield of length 0.
  const MemberParts cases[] = {
      {0x01, {}, "", ""},         {0x04, {'A', 'B', 2, 0, 'x', 'y'}, "", ""},
      {0x08, {}, "name.txt", ""}, {0x10, {}, "", "a comment"},
      {0x02, {}, "", ""},         {0x1F, {'E', 'X', 0, 0}, "file", "comment"},
  };
  for (const MemberParts& parts : cases) {
    Bytes member = MakeMember(kText, parts);
    // The hand-made member is valid for the standard tool as well.
    filetest::WriteBytes(folder / "m.gz", member);
    EXPECT_EQ(filetest::Shell("gzip -t " + filetest::Quoted(folder / "m.gz")), 0);
    SCOPED_TRACE("flags " + std::to_string(parts.flags));
    ExpectUnpacks(member, kText, GzipStatus::kOk);
  }
}

TEST(CGzipMemReaderTest, ConcatenatedMembersGiveOneResult) {
  auto folder = testsupport::MakeScratchFolder("gzcat");
  filetest::WriteBytes(folder / "a", "first part\n");
  filetest::WriteBytes(folder / "b", filetest::RandomBytes(5000, 9));
  ASSERT_EQ(filetest::Shell("cd " + filetest::Quoted(folder) +
                            " && gzip -k a b && cat a.gz b.gz > ab.gz"),
            0);
  ExpectUnpacks(filetest::ReadBytes(folder / "ab.gz"),
                Join(filetest::ReadBytes(folder / "a"), filetest::ReadBytes(folder / "b")),
                GzipStatus::kOk);
  // The empty member in the middle adds no bytes but must not end the reading, so the text comes
  // out twice.
  Bytes three = Join(Join(MakeMember(kText), MakeMember({})), MakeMember(kText));
  ExpectUnpacks(three, Join(kText, kText), GzipStatus::kOk);
}

TEST(CGzipMemReaderTest, SourceWithoutTheMagicComesBackUnchanged) {
  // The near misses are half the magic, a wrong second byte and the two bytes swapped. Without the
  // full 1F 8B the source is taken as plain data with status kOk.
  for (const Bytes& source : {filetest::ToBytes("plain text"), Bytes{0x1F}, Bytes{0x1F, 0x8C, 1},
                              Bytes{0x8B, 0x1F}, Bytes{0}, filetest::RandomBytes(5000, 4)}) {
    ExpectUnpacks(source, source, GzipStatus::kOk);
  }
}

TEST(CGzipMemReaderTest, EmptyOrNullSourceGivesAnEmptyResult) {
  // The length of 100 must be ignored when the pointer is null.
  CGzipMemReader null(nullptr, 100);
  ExpectResult(null, {}, GzipStatus::kOk);
  CGzipMemReader empty("", 0);
  ExpectResult(empty, {}, GzipStatus::kOk);
  EXPECT_TRUE(empty.IsInline());
}

TEST(CGzipMemReaderTest, DamagedStreamsReportWhatWentWrong) {
  const Bytes good = MakeMember(kText);
  // Index of the first CRC byte; the length word starts four bytes later.
  const size_t trailer = good.size() - 8;
  auto changed = [&](size_t at, uint8_t value) {
    Bytes bytes = good;
    bytes[at] = value;
    return bytes;
  };
  auto cut = [&](size_t length) { return Bytes(good.begin(), good.begin() + long(length)); };
  struct Case {
    const char* what;
    Bytes source;
    Bytes result;
    GzipStatus status;
  };
  // Errors in the header give an empty result, while errors in the trailer keep the text already
  // unpacked. After a complete member the next bytes count only if they start with the magic:
  // zeros or "junk" end the reading with kOk, even with a valid member behind the junk, but 1F 8B
  // 08 starts a second member and is reported as truncated. In the block type case 0x07 has its
  // low three bits set, which means a final block of the reserved type 3.
  const Case cases[] = {
      {"wrong CRC word", changed(trailer, good[trailer] ^ 1), kText, GzipStatus::kCrcMismatch},
      {"wrong length word", changed(trailer + 4, good[trailer + 4] + 1), kText,
       GzipStatus::kLengthMismatch},
      {"method 7", changed(2, 7), {}, GzipStatus::kBadHeader},
      {"reserved flag", changed(3, 0x20), {}, GzipStatus::kBadHeader},
      {"cut in the header", cut(6), {}, GzipStatus::kTruncated},
      {"cut in the trailer", cut(good.size() - 3), kText, GzipStatus::kTruncated},
      {"cut before the trailer", cut(trailer), kText, GzipStatus::kTruncated},
      {"name without its end",
       Join(Bytes{0x1F, 0x8B, 8, 0x08, 0, 0, 0, 0, 0, 3}, {'a', 'b'}),
       {},
       GzipStatus::kTruncated},
      {"reserved block type",
       Join(Bytes{0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3}, {0x07, 0, 0}),
       {},
       GzipStatus::kBadData},
      {"zero padding after a member", Join(good, Bytes(512, 0)), kText, GzipStatus::kOk},
      {"text after a member", Join(Join(good, filetest::ToBytes("junk")), good), kText,
       GzipStatus::kOk},
      {"second member damaged", Join(good, changed(trailer, good[trailer] ^ 1)), Join(kText, kText),
       GzipStatus::kCrcMismatch},
      {"second member cut", Join(good, Bytes{0x1F, 0x8B, 8}), kText, GzipStatus::kTruncated},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectUnpacks(c.source, c.result, c.status);
  }
}

TEST(CGzipMemReaderTest, EveryCutOfAValidStreamIsRefusedCleanly) {
  const Bytes first = MakeMember(filetest::RandomBytes(6000, 5));
  const Bytes stream = Join(first, MakeMember(kText));
  // Starts at 2 because a shorter piece lacks the magic and would pass through as plain data with
  // kOk.
  for (size_t length = 2; length < stream.size(); ++length) {
    // Copied so that a read past the end is caught by the address checks.
    std::vector<uint8_t> source(stream.begin(), stream.begin() + long(length));
    CGzipMemReader reader(source.data(), source.size());
    // One byte of the next member is no magic: the stream ends after the first.
    bool whole = length == first.size() || length == first.size() + 1;
    GzipStatus expected = whole ? GzipStatus::kOk : GzipStatus::kTruncated;
    ASSERT_EQ(reader.Status(), expected) << length;
    // The terminating zero is required after a truncated read as well.
    ASSERT_EQ(reader.Data()[reader.Size()], 0);
  }
}

TEST(CGzipMemReaderTest, ResultStopsAtTheCallersMaximum) {
  const Bytes input = filetest::RandomBytes(10000, 6);
  const Bytes packed = MakeMember(input);
  struct Case {
    size_t maximum;
    GzipStatus status;
  };
  // A maximum equal to the size is enough: 10000 gives kOk and 9999 gives kTooLarge. A maximum of
  // 0 gives an empty result, not an unlimited one.
  for (const Case& c : {Case{0, GzipStatus::kTooLarge}, Case{1, GzipStatus::kTooLarge},
                        Case{4096, GzipStatus::kTooLarge}, Case{9999, GzipStatus::kTooLarge},
                        Case{10000, GzipStatus::kOk}, Case{10001, GzipStatus::kOk}}) {
    CGzipMemReader reader(packed.data(), packed.size(), c.maximum);
    // A result that is too large is cut, not dropped: with a maximum of 4096 the first 4096 bytes
    // remain.
    size_t kept = std::min(c.maximum, input.size());
    ExpectResult(reader, Bytes(input.begin(), input.begin() + long(kept)), c.status);
  }
  const Bytes plain = filetest::ToBytes("pass-through text");
  // The maximum holds for plain data too: 4 keeps "pass".
  CGzipMemReader reader(plain.data(), plain.size(), 4);
  ExpectResult(reader, filetest::ToBytes("pass"), GzipStatus::kTooLarge);
}

TEST(CGzipMemReaderTest, ALyingSizeWordChangesNothingButTheStatus) {
  const Bytes input = filetest::RandomBytes(300000, 9);
  const Bytes good = MakeMember(input);
  ExpectUnpacks(good, input, GzipStatus::kOk);
  for (uint32_t claimed : {0u, 1u, 3000u, 299999u, 300001u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    SCOPED_TRACE(claimed);
    // Takes off only the length word and keeps the CRC, so the length is the one thing wrong with
    // the source.
    Bytes source(good.begin(), good.end() - 4);
    PutLittleEndian32(source, claimed);
    ExpectUnpacks(source, input, GzipStatus::kLengthMismatch);
    // 400000 is enough for the real 300000 bytes but less than the two largest claims, so the
    // limit must be measured against the bytes unpacked, not against the claim.
    CGzipMemReader roomy(source.data(), source.size(), 400000);
    ExpectResult(roomy, input, GzipStatus::kLengthMismatch);
    Bytes roomyInto;
    EXPECT_EQ(GunzipToVector(source.data(), source.size(), roomyInto, 400000),
              GzipStatus::kLengthMismatch);
    EXPECT_EQ(roomyInto, input);
    // Stopping at the limit takes precedence over the wrong length word, whatever it claims.
    CGzipMemReader limited(source.data(), source.size(), 1000);
    ExpectResult(limited, Bytes(input.begin(), input.begin() + 1000), GzipStatus::kTooLarge);
    Bytes into;
    EXPECT_EQ(GunzipToVector(source.data(), source.size(), into, 1000), GzipStatus::kTooLarge);
    EXPECT_EQ(into, Bytes(input.begin(), input.begin() + 1000));
  }
}

TEST(CGzipMemReaderTest, SmallResultsStayInline) {
  for (size_t size : {0u, 1u, 2048u, 2049u}) {
    Bytes input = filetest::RandomBytes(size, 8);
    Bytes packed = MakeMember(input);
    CGzipMemReader reader(packed.data(), packed.size());
    ExpectResult(reader, input, GzipStatus::kOk);
    // 2048 bytes still fit inline and 2049 do not.
    EXPECT_EQ(reader.IsInline(), size <= 2048) << size;
  }
}

}  // namespace
