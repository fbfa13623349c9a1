/*
 * Exercises reading template bytes from disk, the RTF line break rule, a saved template filled end
 * to end, and the file search of an 'f' field. Each test works in its own temporary folder, made
 * in SetUp and removed in TearDown, and creates its inputs there with Write. The field searches
 * also depend on global state: the base folder stored in the global field set and the installed
 * NameProvider that answers fields inside a pattern. Tests that set the base folder clear it again
 * at their end, since the field set outlives them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "core/text/CodePage1251.h"
#include "platform/Utf.h"
#include "templates/engine/CTemplate.h"
#include "templates/engine/TemplateFiles.h"
#include "templates/rtf/RtfText.h"
#include "templates/tables/CFieldDef.h"
#include "templates/tables/CFieldSet.h"
#include "templates/tests/engine/TemplateFakes.h"

namespace {

namespace fs = std::filesystem;
using namespace templatetest;

class TemplateFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep parallel runs apart; removing the folder first clears what
    // an aborted run with the same id left behind.
    folder_ = fs::temp_directory_path() /
              ("tpl-files-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Write(const std::string& name, const std::string& bytes) {
    const fs::path path = folder_ / name;
    // Binary mode keeps \r\n as given, and the temporary stream closes at the end of the
    // statement, so the bytes are written before the path is returned. A subfolder in name must
    // already exist.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  fs::path folder_;
};

// A break that ends a control word becomes the one space that delimits it, even when several
// breaks follow, or \loch and Name would fuse. A break right after a lone backslash means \par,
// while elsewhere it is dropped. An escaped backslash and a hex escape such as \'e0 are not
// control words, so they get no space.
TEST_F(TemplateFilesTest, RtfLineBreakRule) {
  struct Row {
    std::string in, out;
  } rows[] = {
      {"\\loch\nName", "\\loch Name"},
      {"\\par\r\nx", "\\par x"},
      {"\\\nx", "\\par x"},
      {"ab\r\ncd", "abcd"},
      {"\\fs-24\r\n\r\nx", "\\fs-24 x"},
      {"}\n{\\f1 a}\n", "}{\\f1 a}"},
      {"\\\\\nx", "\\\\x"},
      {"\\'e0\nx", "\\'e0x"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(RtfLineBreaks(row.in), row.out) << row.in;
    // Old content shows that the reader replaces the buffer and does not append to it.
    std::string read = "old";
    ASSERT_TRUE(ReadRtfFileBytes(Write("t.rtf", row.in), read));
    EXPECT_EQ(read, row.out);
  }
}

TEST_F(TemplateFilesTest, Readers) {
  std::string bytes;
  // Every byte value, including zero and both line break bytes, must come back unchanged from the
  // raw readers.
  for (int n = 0; n < 256; ++n) bytes += char(n);
  const std::string path = Write("all.bin", bytes);
  std::string read;
  ASSERT_TRUE(ReadFileBytes(path, read));
  EXPECT_EQ(read, bytes);
  read.clear();
  ASSERT_TRUE(ReadFileBytesW(FromCp1251(path), read));
  EXPECT_EQ(read, bytes);

  const std::string twenty = Write("twenty.rtf", "abcdefghijklmnopqrst");
  // The last argument caps the bytes read: 10 keeps a to j, 0 means no limit, and a cap beyond the
  // end gives the whole text.
  ASSERT_TRUE(ReadRtfFileBytes(twenty, read, 10));
  EXPECT_EQ(read, "abcdefghij");
  ASSERT_TRUE(ReadRtfFileBytesW(FromCp1251(twenty), read, 0));
  EXPECT_EQ(read, "abcdefghijklmnopqrst");
  ASSERT_TRUE(ReadRtfFileBytes(twenty, read, 100));
  EXPECT_EQ(read, "abcdefghijklmnopqrst");

  // A failed read must leave the caller's buffer untouched; opening a folder counts as a failure
  // too.
  read = "kept";
  const std::string missing = (folder_ / "missing.rtf").string();
  EXPECT_FALSE(ReadFileBytes(missing, read));
  EXPECT_FALSE(ReadFileBytesW(FromCp1251(missing), read));
  EXPECT_FALSE(ReadRtfFileBytes(missing, read));
  EXPECT_FALSE(ReadRtfFileBytesW(FromCp1251(missing), read));
  EXPECT_FALSE(ReadFileBytes(folder_.string(), read));
  EXPECT_EQ(read, "kept");

  std::string text = "a\rb\nc\r";
  RemoveByte(text, '\r');
  EXPECT_EQ(text, "ab\nc");
}

TEST_F(TemplateFilesTest, SavedTemplateKeepsItsUnicodeLiterals) {
  GlobalFieldSet();
  NameProvider provider;
  NameWalk walk(provider);
  // The walk starts past its end, so a record has to be selected for the expected name a to
  // appear.
  walk.Select(0);
  provider.bools[u"X"] = true;
  std::string rtf;
  ASSERT_TRUE(ReadRtfFileBytes(std::string(VELMORA_SOURCE_DIR) +
                                   "/templates/tests/engine/data/AgeTemplate.rtf",
                               rtf));
  CTemplate tpl;
  tpl.Run(rtf, TemplateMode::kRtf);
  const std::string plain = RtfToPlainFull(tpl.Fill());
  EXPECT_NE(plain.find(ToCp1251(u"Возраст: взрослый конец")), std::string::npos) << plain;
  EXPECT_NE(plain.find(ToCp1251(u"Имя: a")), std::string::npos) << plain;
  // No bracket may survive, which shows that every field and condition mark was consumed.
  EXPECT_EQ(plain.find('['), std::string::npos);
}

TEST_F(TemplateFilesTest, FileFieldFindsItsFile) {
  GlobalFieldSet();
  NameProvider provider;
  // The slash in a field value becomes an underscore, so [NM]*.jpg finds a_b1.jpg and not
  // a/b1.jpg, which exists to catch the difference.
  provider.fields[u"NM"] = u"a/b";
  Write("a_b1.jpg", "x");
  Write("xy.jpg", "x");
  fs::create_directories(folder_ / "a");
  Write("a/b1.jpg", "x");
  CFieldSet& fieldSet = GlobalFieldSet();
  fieldSet.openBase.folderTexts[0] = FromCp1251(folder_.string() + "/");
  // Canonical because FindFile's result is compared as a resolved path, and the temporary folder
  // may itself lie behind a symbolic link.
  const std::string root = fs::canonical(folder_).string() + "/";

  CFieldDef field;
  field.kind = 'f';
  field.defaultText = u"[NM]*.jpg";
  EXPECT_EQ(ToCp1251(field.FindFile()), root + "a_b1.jpg");
  // The dot inside the quoted text is dropped from the file name, so x.y becomes xy.
  field.defaultText = u"\"x.y\".jpg";
  EXPECT_EQ(ToCp1251(field.FindFile()), root + "xy.jpg");
  // A separator written in the pattern itself does lead into a folder, unlike one from a field
  // value.
  field.defaultText = u"a\\b*.jpg";
  EXPECT_EQ(ToCp1251(field.FindFile()), root + "a/b1.jpg");
  field.defaultText = u"nothing*.jpg";
  EXPECT_EQ(field.FindFile(), u"");
  // A pattern that already starts with a full path is used without the base folder in front.
  field.defaultText = FromCp1251(root) + u"x*.jpg";
  EXPECT_EQ(ToCp1251(field.FindFile()), root + "xy.jpg");
  field.defaultText.clear();
  EXPECT_EQ(field.FindFile(), u"");
  fieldSet.openBase.folderTexts[0].clear();
}

TEST_F(TemplateFilesTest, FileFieldFoldersKeepTheirDots) {
  GlobalFieldSet();
  NameProvider provider;
  fs::create_directories(folder_ / "j.smith");
  Write("j.smith/p1.jpg", "x");
  CFieldSet& fieldSet = GlobalFieldSet();
  fieldSet.openBase.folderTexts[0] = FromCp1251(folder_.string() + "/");
  const std::string root = fs::canonical(folder_).string() + "/";
  struct Case {
    std::u16string pattern;
    std::string found;  // below the root; empty for none
  };
  // Dots are dropped only from the file name: p.1 finds p1, but j.smith must match with its dot,
  // so jsmith finds nothing. A leading ../ does not climb above the base folder; the result still
  // lies below root.
  const Case cases[] = {
      {u"j.smith/p.1*.jpg", "j.smith/p1.jpg"},
      {u"j.smith/p1*", "j.smith/p1.jpg"},
      {FromCp1251(root) + u"j.smith/p*.jpg", "j.smith/p1.jpg"},
      {u"../j.smith/p*.jpg", "j.smith/p1.jpg"},
      {u"jsmith/p*.jpg", ""},
  };
  CFieldDef field;
  field.kind = 'f';
  for (const Case& c : cases) {
    field.defaultText = c.pattern;
    EXPECT_EQ(ToCp1251(field.FindFile()), c.found.empty() ? "" : root + c.found)
        << ToCp1251(c.pattern);
  }
  fieldSet.openBase.folderTexts[0].clear();
}

}  // namespace
