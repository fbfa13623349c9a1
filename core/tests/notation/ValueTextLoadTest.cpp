/*
 * Loads documents of the value text notation from files and from bytes in memory and compares the
 * trees they make with expected dumps. The fixture empties the memory pools and makes a scratch
 * folder before each test; a test writes its files there, loads one and checks the root's dump as
 * one string. The cases cover inputs that fail, gzip, byte order marks and encodings, what a load
 * records about its source, and how includes are found, nested and cut short. gzip and python3 run
 * as separate programs to supply input and expected bytes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/notation/ValueTextLoad.h"
#include "core/store/MemoryPools.h"
#include "core/tests/notation/NotationTestSupport.h"
#include "tests/support/PeerRunner.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;
using notationtest::Dump;
using notationtest::SystemPath;
using notationtest::WriteFile;

// The escape gives the letter A, so S holds xA; the doubled backslash hands it to the loader
// unresolved. The @1:+ turns D into an x node without content.
const std::string kDocument =
    "@100:{@A:&1f @S:\"x\\u0041\" @G:{@B:+ @C:[&1 &2]} @D:{@1:+}}";

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file compressed by gzip(1), as bytes.
std::string Gzipped(const fs::path& plain) {
  // -k keeps the plain file, -f overwrites an archive from an earlier call, and -n leaves name and
  // time out of the header, so the same input gives the same bytes.
  const testsupport::PeerRun run =
      testsupport::RunPeer("gzip", {"-kfn", plain.string()}, std::chrono::seconds(20));
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  return ReadBytes(plain.string() + ".gz");
}

// The output of a python3 expression.
std::string Python(const std::string& expression) {
  const testsupport::PeerRun run = testsupport::RunPeer(
      "/usr/bin/python3", {"-c", "import sys, struct; sys.stdout.write(" + expression + ")"},
      std::chrono::seconds(20));
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  return run.output;
}

class ValueTextLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMemoryPools();
    folder_ = testsupport::MakeScratchFolder("notation");
  }

  // Loads the file into a new root; the root's dump, "false" when the load failed.
  std::string LoadFile(const fs::path& path, ValueTextSource* source = nullptr) {
    // own serves callers that have no use for the source record. A failed load must leave root at
    // 0.
    ValueTextSource own;
    uint32_t root = 0;
    if (!LoadValueFile(source ? *source : own, SystemPath(path), root, nullptr)) {
      EXPECT_EQ(root, 0u);
      return "false";
    }
    return Dump(root);
  }

  std::string LoadBytes(const std::string& bytes) {
    const fs::path path = folder_ / "bytes.txt";
    WriteFile(path, bytes);
    return LoadFile(path);
  }

  fs::path folder_;
};

TEST_F(ValueTextLoadTest, FilesThatGiveNothing) {
  const int32_t nodes = ValuePool().NodeCount();
  EXPECT_EQ(LoadFile(folder_ / "missing.txt"), "false");
  WriteFile(folder_ / "empty.txt", "");
  EXPECT_EQ(LoadFile(folder_ / "empty.txt"), "false");
  fs::create_directories(folder_ / "folder.txt");
  EXPECT_EQ(LoadFile(folder_ / "folder.txt"), "false");
  EXPECT_EQ(ValuePool().NodeCount(), nodes);
}

TEST_F(ValueTextLoadTest, TheShortFormMakesTheRootTheStoresRoot) {
  WriteFile(folder_ / "doc.txt", kDocument);
  uint32_t root = 0;
  ASSERT_TRUE(LoadValueFile(SystemPath(folder_ / "doc.txt"), root));
  EXPECT_NE(root, 0u);
  EXPECT_EQ(ValuePool().RootNode(), root);
  uint32_t none = 0;
  EXPECT_FALSE(LoadValueFile(SystemPath(folder_ / "missing.txt"), none));
  EXPECT_EQ(ValuePool().RootNode(), root);
}

TEST_F(ValueTextLoadTest, GzipAndByteOrderMarks) {
  const std::string plain = LoadBytes(kDocument);
  ASSERT_EQ(plain, ":o{A=i:1f S=s:xA}[D:x{} G:o{B=b:1 C=i:1 C=i:2}]");
  WriteFile(folder_ / "doc.txt", kDocument);
  const std::string packed = Gzipped(folder_ / "doc.txt");
  // A gzip header takes at least 10 bytes and the trailer 8, so more than 18 bytes leaves room for
  // compressed data.
  ASSERT_GT(packed.size(), 18u);
  EXPECT_EQ(LoadBytes(packed), plain);
  EXPECT_EQ(LoadBytes("\xEF\xBB\xBF" + kDocument), plain);

  // A bad CRC and a cut member fail; the store is left as it was.
  const int32_t nodes = ValuePool().NodeCount();
  std::string badCrc = packed;
  // The trailer is the CRC-32 and then the length, four bytes each, so size() - 8 is the first CRC
  // byte. Cutting 6 bytes below leaves the deflate data whole and two bytes of the CRC, so that
  // load has to notice the incomplete trailer.
  badCrc[badCrc.size() - 8] ^= 0x55;
  EXPECT_EQ(LoadBytes(badCrc), "false");
  EXPECT_EQ(LoadBytes(packed.substr(0, packed.size() - 6)), "false");
  EXPECT_EQ(ValuePool().NodeCount(), nodes);
}

TEST_F(ValueTextLoadTest, Utf16AndUtf32AreRefused) {
  ResetMemoryPools();
  const int32_t nodes = ValuePool().NodeCount();
  // The heads are the marks of UTF-16 and UTF-32 in both byte orders, and last the text @1 in
  // little-endian UTF-16 without a mark. The lengths are given because the strings hold zero
  // bytes. The readable document behind each head must not rescue the load.
  for (const std::string& head : {std::string("\xFF\xFE\x40\x00", 4), std::string("\xFE\xFF\x00\x40", 4),
                                  std::string("\xFF\xFE\x00\x00", 4), std::string("\x00\x00\xFE\xFF", 4),
                                  std::string("\x40\x00\x31\x00", 4)}) {
    EXPECT_EQ(LoadBytes(head + kDocument), "false") << notationtest::Hex(
        reinterpret_cast<const uint8_t*>(head.data()), head.size());
  }
  EXPECT_EQ(ValuePool().NodeCount(), nodes);

  // Inflated data under 4 bytes is parsed without the check.
  WriteFile(folder_ / "short.txt", std::string("\xFF\xFE\x40", 3));
  const std::string packed = Gzipped(folder_ / "short.txt");
  ValueTextSource source;
  uint32_t root = 0;
  EXPECT_TRUE(ValueTextLoad(source, reinterpret_cast<const uint8_t*>(packed.data()), packed.size(),
                            root, {}, nullptr));
}

TEST_F(ValueTextLoadTest, EncodingsByTheFirstBytes) {
  struct Case {
    std::string bytes;
    // 0 is UTF-8, 1 and 2 are UTF-16 little- and big-endian, 3 and 4 UTF-32 little- and
    // big-endian. Without a mark the zeros around the @ decide: @ 0 1 gives 1, while @ 0 0 gives
    // 3.
    int code;
    // The UTF-8 mark is stepped over, 3 bytes; for the other marks in the table the pointer stays
    // at the start.
    size_t skipped;
  } cases[] = {
      {"\xEF\xBB\xBF@1", 0, 3},
      {"@10", 0, 0},
      {std::string("@\0" "1", 3), 1, 0},
      {std::string("@\0\0", 3), 3, 0},
      {std::string("\0@\0", 3), 2, 0},
      {std::string("\0\0@", 3), 4, 0},
      {"\xFF\xFE\x40\x00", 1, 0},
      {"\xFE\xFF\x00\x40", 2, 0},
      {std::string("\xFF\xFE\0\0", 4), 3, 0},
      {std::string("\0\0\xFE\xFF", 4), 4, 0},
  };
  for (const Case& c : cases) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(c.bytes.data());
    const uint8_t* at = bytes;
    size_t length = c.bytes.size();
    EXPECT_EQ(DetectTextEncoding(at, length), c.code) << c.bytes;
    EXPECT_EQ(size_t(at - bytes), c.skipped);
    EXPECT_EQ(length, c.bytes.size() - c.skipped);
  }
  EXPECT_TRUE(IsGzipData(reinterpret_cast<const uint8_t*>("\x1F\x8B"), 2));
  EXPECT_FALSE(IsGzipData(reinterpret_cast<const uint8_t*>("\x1F\x8B"), 1));
  EXPECT_FALSE(IsGzipData(reinterpret_cast<const uint8_t*>("\x1F\x8C"), 2));
}

TEST_F(ValueTextLoadTest, Utf8TextsAndRealsAgreeWithPython) {
  // The backslashes are doubled so that Python resolves the characters, not the C++ compiler. They
  // take 2, 3, 4 and 1 bytes in UTF-8 and 1, 1, 2 and 1 units in UTF-16, hence the length of 5
  // expected below.
  const std::string text = "'\\u0416\\u20ac\\U0001F600z'";
  const std::string utf8 = Python(text + ".encode('utf-8').decode('latin-1')");
  // The document's bytes are the latin-1 units python wrote, back to bytes.
  std::string bytes;
  for (char16_t unit : platform::Utf8ToUtf16(utf8)) bytes += char(unit);
  const std::string expected = Python(text + ".encode('utf-16-le').hex()");
  // Sixteen hex digits, highest byte first, carry the exact bits of the double, so the value can
  // be compared with ==.
  const std::string real = Python("struct.pack('>d', -0.1).hex()");
  ValueTextSource source;
  uint32_t root = 0;
  const std::string document = "@100:{@S:\"" + bytes + "\" @R:#" + real + "}";
  ASSERT_TRUE(ValueTextLoad(source, reinterpret_cast<const uint8_t*>(document.data()),
                            document.size(), root, {}, nullptr));
  StoreLockGuard lock;
  const stNode& node = *ValuePool().NodePtr(root);
  const CJValue* member = ValuePool().FindMember(node, enS::FromText(u"S"));
  ASSERT_NE(member, nullptr);
  int32_t length = 0;
  const char16_t* units = member->GetTextPtr(length);
  EXPECT_EQ(notationtest::Hex(reinterpret_cast<const uint8_t*>(units), size_t(length) * 2),
            expected);
  EXPECT_EQ(length, 5);
  const CJValue* number = ValuePool().FindMember(node, enS::FromText(u"R"));
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->Real(), -0.1);
}

TEST_F(ValueTextLoadTest, SourceMembers) {
  const fs::path main = folder_ / "d" / "main.txt";
  WriteFile(main, "@100:{@1M:\"here\" @A:&1}");
  ValueTextSource source;
  // Set beforehand to show that the load clears it when the 1M member stands in the file itself.
  source.included = 1;
  ASSERT_EQ(LoadFile(main, &source), ":o{1M=s:here A=i:1}");
  EXPECT_EQ(source.sourcePath, SystemPath(main));
  EXPECT_EQ(source.named, 1);
  EXPECT_EQ(source.included, 0);

  // plain.txt has no 1M of its own but includes a file that has one, so the recorded source
  // becomes sub.txt and included is 1.
  WriteFile(folder_ / "d" / "plain.txt", "@100:{@I:w\"sub.txt\"}");
  WriteFile(folder_ / "d" / "sub.txt", "@100:{@1M:&1}");
  ValueTextSource fromInclude;
  LoadFile(folder_ / "d" / "plain.txt", &fromInclude);
  EXPECT_EQ(fromInclude.sourcePath, SystemPath(folder_ / "d" / "sub.txt"));
  EXPECT_EQ(fromInclude.named, 1);
  EXPECT_EQ(fromInclude.included, 1);
}

TEST_F(ValueTextLoadTest, IncludesFromTheBaseFolder) {
  const fs::path main = folder_ / "d" / "main.txt";
  WriteFile(folder_ / "d" / "sub.txt", "@100:{@X:&7}");
  // No folder x exists here: sub.txt is still found beside the main file, while 1PATH keeps the
  // path as written, with the doubled backslash of the document read as one.
  for (const std::string name : {"sub.txt", "x\\\\sub.txt", "x/sub.txt"}) {
    ResetMemoryPools();
    WriteFile(main, "@100:{@I:w\"" + name + "\"}");
    std::string shown = name;
    if (shown.find("\\\\") != std::string::npos) shown.replace(shown.find("\\\\"), 2, "\\");
    EXPECT_EQ(LoadFile(main), ":o{}[I:w{1PATH=r:" + shown + " X=i:7}]") << name;
  }
  ResetMemoryPools();
  WriteFile(main, "@100:{@I:w\"gone.txt\" @A:&1}");
  EXPECT_EQ(LoadFile(main), ":o{A=i:1}[I:w{1PATH=r:gone.txt}]");
  // An include given by a full path is read as it stands.
  ResetMemoryPools();
  WriteFile(folder_ / "e" / "other.txt", "@100:{@Y:&8}");
  WriteFile(main, "@100:{@I:w\"" + (folder_ / "e" / "other.txt").string() + "\"}");
  EXPECT_EQ(LoadFile(main),
            ":o{}[I:w{1PATH=r:" + (folder_ / "e" / "other.txt").string() + " Y=i:8}]");
  // Includes inside a list are appended.
  ResetMemoryPools();
  WriteFile(main, "@100:{@L:w[\"sub.txt\" \"sub.txt\"]}");
  EXPECT_EQ(LoadFile(main), ":o{}[L:w{1PATH=r:sub.txt X=i:7} L:w{1PATH=r:sub.txt X=i:7}]");
}

TEST_F(ValueTextLoadTest, AnIncludeUnderAnIdIsThatChildAndReadsItsFile) {
  const fs::path main = folder_ / "d" / "main.txt";
  WriteFile(folder_ / "d" / "sub.txt", "@100:{@X:&7}");
  const std::string id1 = "00112233445566778899aabbccddeeff";
  const std::string id2 = "ffeeddccbbaa99887766554433221100";
  // With or without a blank after the colon, w must be taken as the type letter. Both children
  // hang directly under the root with the key G; the group's braces make no node.
  for (const char* blank : {"", " "}) {
    ResetMemoryPools();
    WriteFile(main, std::string("@100:{@G:{%") + id1 + ":" + blank + "w\"sub.txt\" %" + id2 +
                        ":{@A:&1}} @B:&2}");
    EXPECT_EQ(LoadFile(main), ":o{B=i:2}[G:o{A=i:1} G:w{1PATH=r:sub.txt X=i:7}]") << blank;
  }
}

TEST_F(ValueTextLoadTest, IncludeCyclesAndDepth) {
  // A file already being read further up the chain is not read again: its child gets the path and
  // nothing more. Repeats side by side, like the two sub.txt in the list above, are both read.
  WriteFile(folder_ / "self.txt", "@100:{@N:&1 @I:w\"self.txt\"}");
  EXPECT_EQ(LoadFile(folder_ / "self.txt"), ":o{N=i:1}[I:w{1PATH=r:self.txt}]");
  ResetMemoryPools();
  WriteFile(folder_ / "a.txt", "@100:{@A:&1 @I:w\"b.txt\"}");
  WriteFile(folder_ / "b.txt", "@100:{@B:&2 @I:w\"a.txt\"}");
  EXPECT_EQ(LoadFile(folder_ / "a.txt"),
            ":o{A=i:1}[I:w{1PATH=r:b.txt B=i:2}[I:w{1PATH=r:a.txt}]]");

  // A chain of 40 files: the document and 32 levels of includes are read.
  ResetMemoryPools();
  for (int i = 0; i < 40; ++i) {
    WriteFile(folder_ / ("c" + std::to_string(i) + ".txt"),
              "@100:{@N:&" + std::to_string(i) + " @I:w\"c" + std::to_string(i + 1) + ".txt\"}");
  }
  uint32_t root = 0;
  ValueTextSource source;
  ASSERT_TRUE(LoadValueFile(source, SystemPath(folder_ / "c0.txt"), root, nullptr));
  StoreLockGuard lock;
  CMMValPool& store = ValuePool();
  int deepest = -1;
  // Follows the first child down. The include past the limit has a path but no N and no children,
  // so deepest keeps the number from c32.txt and the walk ends.
  for (uint32_t node = root; node != 0;) {
    const CJValue* n = store.FindMember(*store.NodePtr(node), enS::FromText(u"N"));
    if (n) deepest = int(n->Word(0));
    const ChildSpan span = store.ChildRange(node);
    node = span.count ? store.ChildAt(span.first) : 0;
  }
  EXPECT_EQ(deepest, 0x32);  // the digits of "&32" are hex
}

}  // namespace
