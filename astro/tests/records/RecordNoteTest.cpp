#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "astro/records/CRecordNote.h"
#include "astro/records/CRecordPicture.h"
#include "astro/tests/RecordBaseFixture.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;

TEST(RecordNote, StoredRawUpTo80BytesAndAsGzipAbove) {
  const fs::path folder = testsupport::MakeScratchFolder("notes");
  struct Case {
    size_t letters;
    bool compressed;
  } cases[] = {{1, false}, {79, false}, {80, false}, {81, true}, {5000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letters);
    std::u16string text;
    for (size_t i = 0; i < c.letters; ++i) text += char16_t(u'а' + i % 32);
    const CRecordNote note(text);
    EXPECT_EQ(note.IsCompressed(), c.compressed);
    EXPECT_EQ(note.Text(), text);
    if (!c.compressed) {
      EXPECT_EQ(note.Size(), c.letters);
      EXPECT_EQ(std::string(note.Bytes().begin(), note.Bytes().end()), ToCp1251(text));
      continue;
    }
    const fs::path member = folder / ("note" + std::to_string(c.letters) + ".gz");
    filetest::WriteBytes(member, note.Bytes());
    EXPECT_EQ(filetest::Shell("gzip -t " + filetest::Quoted(member)), 0);
    EXPECT_EQ(filetest::ShellOutput("gzip -dc " + filetest::Quoted(member)), ToCp1251(text));
  }
}

TEST(RecordNote, EmptyAndLimited) {
  EXPECT_EQ(CRecordNote().Text(), u"");
  EXPECT_EQ(CRecordNote(u"").Size(), 0u);
  EXPECT_EQ(CRecordNote({}, true).Text(), u"");
  const CRecordNote big(std::u16string(3000, u'я'));
  ASSERT_TRUE(big.IsCompressed());
  EXPECT_TRUE(big.FitsIn(3000));
  EXPECT_FALSE(big.FitsIn(2999));
  EXPECT_EQ(big.Text(10), std::u16string(10, u'я'));
  EXPECT_TRUE(CRecordNote(u"short").FitsIn(5));
}

TEST(RecordPicture, BareNames) {
  for (std::u16string_view name : {u"a.png", u"a..b.jpg", u"фото.jpg", u".hidden"}) {
    EXPECT_TRUE(CRecordPicture::IsBareFileName(name)) << recordtest::Utf8(name);
  }
  for (std::u16string_view name :
       {u"", u".", u"..", u"../a.png", u"..\\a.png", u"a/b.png", u"a\\b.png", u"C:a.png"}) {
    EXPECT_FALSE(CRecordPicture::IsBareFileName(name)) << recordtest::Utf8(name);
  }
}

TEST(RecordPicture, DecodedOnFirstUseThroughTheInstalledDecoder) {
  CRecordPicture none;
  EXPECT_EQ(none.Image(), nullptr);
  {
    CRecordPicture picture(u"p.png", filetest::ToBytes("PIC bytes"));
    EXPECT_EQ(picture.Image(), nullptr) << "no decoder installed";
    EXPECT_EQ(picture.Size(), 9u);
  }
  recordtest::ScopedFakeDecoder decoder;
  CRecordPicture picture(u"p.png", filetest::ToBytes("PIC bytes"));
  const auto* image = dynamic_cast<const recordtest::FakePicture*>(picture.Image());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->bytes, filetest::ToBytes("PIC bytes"));
  EXPECT_EQ(picture.Image(), image);
  EXPECT_EQ(decoder.calls, 1);

  const CRecordPicture copy(picture);
  EXPECT_EQ(copy.Size(), 9u);
  EXPECT_EQ(copy.SourceName(), u"p.png");

  CRecordPicture broken(u"b.png", filetest::ToBytes("not a picture"));
  EXPECT_EQ(broken.Image(), nullptr);
  EXPECT_EQ(broken.Size(), 0u);
  EXPECT_TRUE(broken.Bytes().empty());
  EXPECT_EQ(broken.Image(), nullptr);
  EXPECT_EQ(decoder.calls, 2);
}

TEST(RecordPicture, LoadsBareNamesFromThePictureFolder) {
  const fs::path folder = recordtest::PictureFolder();
  filetest::WriteBytes(folder / "face.jpg", "PIC face");
  CRecordPicture picture;
  ASSERT_TRUE(CRecordPicture::LoadFromDataFolder(u"face.jpg", picture));
  EXPECT_EQ(picture.SourceName(), u"face.jpg");
  EXPECT_EQ(picture.Size(), 8u);
  CRecordPicture untouched;
  EXPECT_FALSE(CRecordPicture::LoadFromDataFolder(u"../DBase/face.jpg", untouched));
  EXPECT_FALSE(CRecordPicture::LoadFromDataFolder(u"nothing.jpg", untouched));
  EXPECT_EQ(untouched.Size(), 0u);
}

}  // namespace
