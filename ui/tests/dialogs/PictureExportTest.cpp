// Pictures of the formula and the cosmogram: the size dialog, the two settings, the composed
// picture with its labels, the files written (checked with ImageMagick and PIL), the frame's
// picture commands and the JPEG writer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "astro/chart/CChart.h"
#include "core/settings/Registry.h"
#include "core/tests/FileTestSupport.h"
#include "platform/FontChooser.h"
#include "platform/Utf.h"
#include "tests/support/FullFolder.h"
#include "tests/support/ScriptedFontChooser.h"
#include "tests/support/ScriptedPresenter.h"
#include "ui/app/CommandTable.h"
#include "ui/blocks/CCosmoWnd.h"
#include "ui/blocks/CQFWnd.h"
#include "ui/blocks/CosmogramGeometry.h"
#include "ui/dialogs/IScaleDlg.h"
#include "ui/dialogs/PictureExport.h"
#include "ui/drawing/COstrelDC.h"
#include "ui/drawing/Drawing.h"
#include "ui/tests/FrameFixture.h"
#include "ui/tests/support/ScriptedDialogProvider.h"
#include "ui/tests/support/UiHarness.h"
#include "ui/views/CQFView.h"

namespace fs = std::filesystem;

namespace {

// Widgets carry their numeric dialog id as a decimal object name, so id 1031 is looked up as
// "1031". The result is null when no descendant has that name or when it is of another type than
// Widget.
template <typename Widget = QWidget>
Widget* Child(QWidget& dialog, int id) {
  return dialog.findChild<Widget*>(QString::number(id));
}

// Dereferences the lookup unchecked, so the id must belong to a line edit of this dialog.
QLineEdit& Edit(QWidget& dialog, int id) { return *Child<QLineEdit>(dialog, id); }

// A scripted font chooser installed for its own lifetime.
class InstalledFontChooser {
 public:
  // Without an answer the chooser is default-constructed, which the tests use as a cancelled
  // choice. The constructor installs it and keeps whatever chooser was installed before.
  explicit InstalledFontChooser(std::optional<platform::FontChoice> answer)
      : chooser_(answer ? std::make_shared<testsupport::ScriptedFontChooser>(*answer)
                        : std::make_shared<testsupport::ScriptedFontChooser>()),
        previous_(platform::SetFontChooser(chooser_)) {}
  // Puts the earlier chooser back, so a scripted answer can't leak into code that runs after the
  // scope ends.
  ~InstalledFontChooser() { platform::SetFontChooser(previous_); }
  // The fonts the dialog passed in as the starting choice, one entry for each time the chooser was
  // opened.
  const std::vector<platform::FontChoice>& Offered() const { return chooser_->offered; }

 private:
  // Must stay declared before previous_: members are initialised in declaration order, and
  // previous_ is initialised by installing chooser_.
  std::shared_ptr<testsupport::ScriptedFontChooser> chooser_;
  std::shared_ptr<platform::FontChooser> previous_;
};

class ScaleDlgTest : public testing::Test {
 protected:
  void SetUp() override { startuptest::ResetUserFolders(); }

  // Builds a new dialog in place of the last one, so a reference from an earlier call dangles
  // after the next. With no arguments the window is 400 x 300, a ratio of 4:3, and the settings
  // are the struct's defaults.
  IScaleDlg& Open(int width = 400, int height = 300, stPictureSettings settings = {}) {
    dialog_ = std::make_unique<IScaleDlg>();
    dialog_->SetUp(width, height, settings);
    dialog_->show();
    return *dialog_;
  }
  // Goes through key events rather than setText, so the edit's own input filter applies. Deleting
  // the selection first makes the text pass through the empty state: typing "800" gives "", "8",
  // "80" and "800".
  void Type(int id, const QString& text) {
    QLineEdit& edit = Edit(*dialog_, id);
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClicks(&edit, text);
  }

  std::unique_ptr<IScaleDlg> dialog_;
};

TEST_F(ScaleDlgTest, TheDialogShowsTheSizeQualityAndLabels) {
  QWidget parent;
  // The parent needs a known place on the screen for the centring check at the end.
  parent.setGeometry(100, 100, 800, 600);
  parent.show();
  IScaleDlg dialog(&parent);
  dialog.SetUp(400, 300, {});
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Разрешение:"));
  EXPECT_EQ(dialog.objectName(), QStringLiteral("207"));
  const std::pair<int, const char*> radios[] = {
      {1031, "Оригинал:"}, {1030, "Ширина:"}, {1029, "Высота:"}};
  for (const auto& [id, text] : radios) {
    ASSERT_NE(Child<QRadioButton>(dialog, id), nullptr) << id;
    EXPECT_EQ(Child<QRadioButton>(dialog, id)->text(), QString::fromUtf8(text));
  }
  EXPECT_TRUE(Child<QRadioButton>(dialog, 1031)->isChecked());
  EXPECT_EQ(Child<QLabel>(dialog, 1034)->text(), QStringLiteral("400 x 300"));
  // The word for pixels belongs to several labels, so these are counted over all the labels
  // instead of being looked up by id.
  int pixels = 0;
  QStringList texts;
  for (const QLabel* label : dialog.findChildren<QLabel*>()) {
    if (label->text() == QStringLiteral("пикселей")) ++pixels;
    texts << label->text();
  }
  EXPECT_EQ(pixels, 3);
  EXPECT_TRUE(texts.contains(QStringLiteral("Качество (JPEG):")));
  EXPECT_TRUE(texts.contains(QStringLiteral("%")));
  ASSERT_NE(dialog.findChild<QGroupBox*>(), nullptr);
  EXPECT_EQ(dialog.findChild<QGroupBox*>()->title(), QStringLiteral("Отображать надписи:"));
  EXPECT_EQ(Child<QCheckBox>(dialog, 1035)->text(), QStringLiteral("Имя"));
  EXPECT_EQ(Child<QCheckBox>(dialog, 1036)->text(), QStringLiteral("Дату"));
  EXPECT_EQ(Child<QPushButton>(dialog, 1037)->text(), QStringLiteral("Шрифт"));
  EXPECT_EQ(Child<QPushButton>(dialog, 1)->text(), QStringLiteral("OK"));
  EXPECT_EQ(Child<QPushButton>(dialog, 2)->text(), QStringLiteral("Cancel"));
  QComboBox* quality = Child<QComboBox>(dialog, 1028);
  ASSERT_EQ(quality->count(), 10);
  // The list runs from 10 to 100 in steps of ten, and the item data holds the same number as the
  // text: index 8 is "90" with the data 90.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(quality->itemText(i), QString::number((i + 1) * 10));
    EXPECT_EQ(quality->itemData(i).toInt(), (i + 1) * 10);
  }
  EXPECT_EQ(quality->currentText(), QStringLiteral("90"));
  EXPECT_EQ(Edit(dialog, 1018).text(), QStringLiteral("400"));
  EXPECT_EQ(Edit(dialog, 1032).text(), QStringLiteral("300"));
  // In the original-size mode both edits only show the size; neither can be typed into.
  EXPECT_TRUE(Edit(dialog, 1018).isReadOnly());
  EXPECT_TRUE(Edit(dialog, 1032).isReadOnly());
  // The dialog opens centred over its parent. A few pixels of slack allow for rounding and window
  // frames.
  EXPECT_LE((dialog.frameGeometry().center() - parent.frameGeometry().center()).manhattanLength(),
            4);
}

// With a 400 x 300 window the free side determines the other: a width of 800 gives 800 * 300 / 400
// = 600, and a height of 150 gives 150 * 400 / 300 = 200.
TEST_F(ScaleDlgTest, AWidthOrAHeightGivesTheOtherByTheProportions) {
  IScaleDlg& dialog = Open();
  int heightWrites = 0;
  QObject::connect(&Edit(dialog, 1032), &QLineEdit::textChanged, [&heightWrites] { ++heightWrites; });
  QTest::mouseClick(Child<QRadioButton>(dialog, 1030), Qt::LeftButton);
  EXPECT_FALSE(Edit(dialog, 1018).isReadOnly());
  EXPECT_TRUE(Edit(dialog, 1032).isReadOnly());
  // Counting starts again here, so that a write made by the mode switch itself isn't mixed with
  // those made by typing.
  heightWrites = 0;
  // The height follows each keystroke: 0 for the empty edit, then 6, 60 and 600. That makes four
  // different texts and so four textChanged signals. A handler that wrote some intermediate text
  // would raise the count.
  Type(1018, QStringLiteral("800"));
  EXPECT_EQ(Edit(dialog, 1032).text(), QStringLiteral("600"));
  EXPECT_EQ(heightWrites, 4);  // once for the emptied edit, once for each digit
  EXPECT_EQ(dialog.Settings().sizeMode, 1);
  EXPECT_EQ(dialog.Settings().width, 800);
  EXPECT_EQ(dialog.Settings().height, 600);
  Type(1018, QStringLiteral("8x1"));  // digits only
  EXPECT_EQ(Edit(dialog, 1018).text(), QStringLiteral("81"));
  // An empty edit counts as 0, and the derived side then shows "0" instead of keeping its last
  // value.
  Edit(dialog, 1018).clear();
  EXPECT_EQ(dialog.Settings().width, 0);
  EXPECT_EQ(Edit(dialog, 1032).text(), QStringLiteral("0"));

  QTest::mouseClick(Child<QRadioButton>(dialog, 1029), Qt::LeftButton);
  EXPECT_TRUE(Edit(dialog, 1018).isReadOnly());
  EXPECT_FALSE(Edit(dialog, 1032).isReadOnly());
  Type(1032, QStringLiteral("150"));
  EXPECT_EQ(Edit(dialog, 1018).text(), QStringLiteral("200"));
  EXPECT_EQ(dialog.Settings().sizeMode, 2);
  EXPECT_EQ(dialog.Settings().width, 200);

  // Going back to the original mode discards the typed sizes and restores the window's own 400 x
  // 300.
  QTest::mouseClick(Child<QRadioButton>(dialog, 1031), Qt::LeftButton);
  EXPECT_EQ(Edit(dialog, 1018).text(), QStringLiteral("400"));
  EXPECT_EQ(Edit(dialog, 1032).text(), QStringLiteral("300"));
  EXPECT_TRUE(Edit(dialog, 1018).isReadOnly());
  EXPECT_TRUE(Edit(dialog, 1032).isReadOnly());
  EXPECT_EQ(dialog.Settings().sizeMode, 0);
}

TEST_F(ScaleDlgTest, TheStoredModeSetsTheSizeAtOpening) {
  struct Case {
    int mode, width, height;
    int shownWidth, shownHeight;
  };
  // Mode 0 ignores the stored 10 x 10 and takes the window's size. Mode 1 keeps the stored width
  // and derives the height, 1000 * 300 / 400 = 750. Mode 2 keeps the height and derives the width,
  // 600 * 400 / 300 = 800. The stored 0 of the derived side is overwritten.
  const Case cases[] = {{0, 10, 10, 400, 300}, {1, 1000, 0, 1000, 750}, {2, 0, 600, 800, 600}};
  for (const Case& c : cases) {
    stPictureSettings settings;
    settings.sizeMode = c.mode;
    settings.width = c.width;
    settings.height = c.height;
    IScaleDlg& dialog = Open(400, 300, settings);
    EXPECT_EQ(dialog.Settings().width, c.shownWidth);
    EXPECT_EQ(dialog.Settings().height, c.shownHeight);
    // At most one edit is writable, the one whose side the mode lets the user choose.
    EXPECT_EQ(Edit(dialog, 1018).isReadOnly(), c.mode != 1);
    EXPECT_EQ(Edit(dialog, 1032).isReadOnly(), c.mode != 2);
  }
}

// A window side of 0 would give a ratio of 0 or a division by zero, so the ratio falls back to 1.
// A stored width of 500 then gives a height of 500.
TEST_F(ScaleDlgTest, AWindowWithoutASizeOpensWithTheRatioOne) {
  for (auto [width, height] : {std::pair(0, 300), std::pair(400, 0), std::pair(0, 0)}) {
    stPictureSettings settings;
    // The width mode makes the height depend on the ratio, so a bad ratio would show in the
    // result.
    settings.sizeMode = 1;
    settings.width = 500;
    IScaleDlg& dialog = Open(width, height, settings);
    EXPECT_EQ(dialog.Ratio(), 1.0);
    EXPECT_EQ(dialog.Settings().height, 500);
  }
}

// A stored quality of 35 has no entry in the list. The list shows its first entry, "10", but the
// settings keep 35 until the user picks something, so merely opening the dialog doesn't alter the
// value.
TEST_F(ScaleDlgTest, TheQualityChangesOnlyThroughTheList) {
  stPictureSettings settings;
  settings.quality = 35;
  IScaleDlg& dialog = Open(400, 300, settings);
  QComboBox* quality = Child<QComboBox>(dialog, 1028);
  EXPECT_EQ(quality->currentText(), QStringLiteral("10"));
  EXPECT_EQ(dialog.Settings().quality, 35);
  // Index 6 is the seventh entry, (6 + 1) * 10 = 70.
  quality->setCurrentIndex(6);
  EXPECT_EQ(dialog.Settings().quality, 70);
}

TEST_F(ScaleDlgTest, TheLabelsAndTheirFont) {
  stPictureSettings settings;
  // The text holds three flags, the face, the point size and two style digits. "101" switches on
  // the name and the third label and leaves the date off.
  ReadPictureLabel(u"101|Arial|8|00", settings);
  IScaleDlg& dialog = Open(400, 300, settings);
  EXPECT_TRUE(Child<QCheckBox>(dialog, 1035)->isChecked());
  EXPECT_FALSE(Child<QCheckBox>(dialog, 1036)->isChecked());
  // The two clicks turn "101" into "011". The last flag isn't touched by either check box and has
  // to survive the change.
  QTest::mouseClick(Child<QCheckBox>(dialog, 1036), Qt::LeftButton);
  QTest::mouseClick(Child<QCheckBox>(dialog, 1035), Qt::LeftButton);
  {
    // The inner scope restores the previous chooser before the next one is installed. A cancelled
    // choice must leave the font as it was, so only the flags differ from the text read at the
    // start.
    InstalledFontChooser cancel(std::nullopt);
    QTest::mouseClick(Child<QPushButton>(dialog, 1037), Qt::LeftButton);
    ASSERT_EQ(cancel.Offered().size(), 1u);
    EXPECT_EQ(cancel.Offered()[0].face, u"Arial");
    EXPECT_EQ(cancel.Offered()[0].points, 8);
    EXPECT_EQ(PictureLabelText(dialog.Settings()), u"011|Arial|8|00");
  }
  // The two true values are bold and italic; they come back as the final "11" of the text.
  InstalledFontChooser chooser(platform::FontChoice{u"DejaVu Sans", 12, true, true});
  QTest::mouseClick(Child<QPushButton>(dialog, 1037), Qt::LeftButton);
  EXPECT_EQ(PictureLabelText(dialog.Settings()), u"011|DejaVu Sans|12|11");
}

TEST(PictureSettingsTest, TheTwoTextsAreReadAndWritten) {
  struct Case {
    const char16_t* label;
    bool name, date, third;
    const char16_t* face;
    int points;
    bool bold, italic;
  };
  // Fields that are missing, empty or not understood fall back to Arial, 8 points and cleared
  // flags. A short text still counts for what it has: "1|Tahoma" sets the name flag and the face
  // only, and "110|Tahoma|10|1" is bold but not italic.
  const Case cases[] = {
      {u"000|Arial|8|00", false, false, false, u"Arial", 8, false, false},
      {u"111|DejaVu Sans|12|11", true, true, true, u"DejaVu Sans", 12, true, true},
      {u"#|#|#|#", false, false, false, u"Arial", 8, false, false},
      {u"", false, false, false, u"Arial", 8, false, false},
      {u"1|Tahoma", true, false, false, u"Tahoma", 8, false, false},
      {u"01|Tahoma|10|", false, true, false, u"Tahoma", 10, false, false},
      {u"110|Tahoma|10|1", true, true, false, u"Tahoma", 10, true, false},
  };
  for (const Case& c : cases) {
    stPictureSettings settings;
    // Cleared beforehand, so that the true expected in the second case can only come from the
    // text.
    settings.thirdLabel = false;
    ReadPictureLabel(c.label, settings);
    EXPECT_EQ(settings.showName, c.name);
    EXPECT_EQ(settings.showDate, c.date);
    EXPECT_EQ(settings.thirdLabel, c.third);
    EXPECT_EQ(settings.face, c.face);
    EXPECT_EQ(settings.points, c.points);
    EXPECT_EQ(settings.bold, c.bold);
    EXPECT_EQ(settings.italic, c.italic);
  }
  // The defaults can only be seen when nothing is stored from an earlier run.
  startuptest::ResetUserFolders();
  const stPictureSettings defaults = LoadPictureSettings(FormulaPictureSettings());
  EXPECT_EQ(PictureSizeText(defaults), u"0|0|0|90");
  EXPECT_EQ(PictureLabelText(defaults), u"000|Arial|8|00");
  stPictureSettings settings;
  // The fourth field, the quality, is absent here and is read as 0; it doesn't keep the default of
  // 90.
  ReadPictureSize(u"1|800|0", settings);
  EXPECT_EQ(PictureSizeText(settings), u"1|800|0|0");
  // One store call writes two values, the size text and the label text, under the two names that
  // belong to the cosmogram.
  StorePictureSettings(CosmoPictureSettings(), settings);
  EXPECT_EQ(RegReadString(u"CS Save", u""), u"1|800|0|0");
  EXPECT_EQ(RegReadString(u"CS Save Label", u""), u"000|Arial|8|00");
}

TEST(PictureSettingsTest, StoredSizesAndLabelsStayWithinTheirRanges) {
  // An unknown mode becomes 0, so 3 isn't cut to 2. Sides are limited to 0..65535 and the quality
  // to 0..100: 99999999 becomes 65535 and 101 becomes 100. A point size out of range isn't limited
  // but replaced by 8, so 512 stays while 513, 0 and -12 all give 8. Numbers too large for an int
  // and plain words must not break the reading either.
  const struct {
    const char16_t* size;
    const char16_t* label;
    const char16_t* sizeRead;
    const char16_t* labelRead;
  } cases[] = {
      {u"1|800|600|35", u"110|Tahoma|12|11", u"1|800|600|35", u"110|Tahoma|12|11"},
      {u"2|65535|0|100", u"000|Arial|512|00", u"2|65535|0|100", u"000|Arial|512|00"},
      {u"3|-1|-1|-1", u"000|Arial|0|00", u"0|0|0|0", u"000|Arial|8|00"},
      {u"-7|2147483647|99999999|101", u"000|Arial|-12|00", u"0|65535|65535|100", u"000|Arial|8|00"},
      {u"2147483647|-2147483648|x|-2147483648", u"000|Arial|99999999999|00", u"0|0|0|0",
       u"000|Arial|8|00"},
      {u"junk", u"000|Arial|513|00", u"0|0|0|0", u"000|Arial|8|00"},
  };
  startuptest::ResetUserFolders();
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.size));
    // Written straight to the settings, past the dialog and StorePictureSettings, so that values
    // those might never produce reach the reader.
    RegWriteString(u"QF Save", c.size);
    RegWriteString(u"QF Save Label", c.label);
    const stPictureSettings settings = LoadPictureSettings(FormulaPictureSettings());
    EXPECT_EQ(PictureSizeText(settings), c.sizeRead);
    EXPECT_EQ(PictureLabelText(settings), c.labelRead);
    EXPECT_EQ(RegReadString(u"QF Save", u""), c.size);  // nothing written back
  }
}

TEST(ComposePictureTest, TheLabelsLieBelowThePictureInItsLowerBand) {
  SetDrawingReady(true);
  CChart chart;
  chart.Name = u"Анна Петрова";
  chart.LocalMoment.Set(1990, 7, 15, 12, 0, 0, true, false);
  // Must match the default font of stPictureSettings, since the expected band heights are measured
  // with it.
  const QFont font = MakeFont(u"Arial", 8, 0, false);
  const int nameHeight = int(MeasureString(font, chart.Name).height());
  const int dateHeight = int(MeasureString(font, PictureDateText(chart)).height());
  EXPECT_EQ(PictureDateText(chart), u"15 июля 1990 г.");
  struct Case {
    bool name, date;
    int label;
  };
  // The last number is the height of one label row. When both labels are shown, the date's height
  // is used for both rows.
  const Case cases[] = {{false, false, 0}, {true, false, nameHeight}, {false, true, dateHeight},
                        {true, true, dateHeight}};
  for (const Case& c : cases) {
    stPictureSettings settings;
    settings.width = 300;
    settings.height = 200;
    settings.showName = c.name;
    settings.showDate = c.date;
    QSize asked;
    COstrelDC surface;
    // The callback records the size it is given and draws nothing, so any dark pixel found later
    // comes from a label.
    ASSERT_TRUE(ComposePicture(surface, settings, chart, [&asked](QPainter&, int w, int h) {
      asked = QSize(w, h);
    }));
    // Two rows are added even for a single label, and the drawing is asked to fill the whole
    // enlarged height. With a row of 12 pixels, a picture of 200 becomes 224 high.
    EXPECT_EQ(asked, QSize(300, 200 + 2 * c.label));
    EXPECT_EQ(surface.Height(), 200 + 2 * c.label);
    // Looks for a dark pixel in the rows from top up to, but not including, bottom. An empty range
    // gives false, which is what the case without labels relies on.
    auto inkIn = [&surface](int top, int bottom) {
      for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < surface.Width(); ++x) {
          if (qGray(surface.ArgbImage().pixel(x, y)) < 128) return true;
        }
      }
      return false;
    };
    EXPECT_FALSE(inkIn(0, 200));
    // A single label, whichever it is, takes the first row. The second row is used only when both
    // are shown.
    EXPECT_EQ(inkIn(200, 200 + c.label), c.name || c.date);
    EXPECT_EQ(inkIn(200 + c.label, surface.Height()), c.name && c.date);
  }
  // Default settings have a width and height of 0, which can't be composed. The 100000 x 100000
  // picture below is refused as well, and neither attempt leaves a surface behind.
  stPictureSettings empty;
  COstrelDC surface;
  EXPECT_FALSE(ComposePicture(surface, empty, chart, [](QPainter&, int, int) {}));
  empty.width = 100000;
  empty.height = 100000;
  EXPECT_FALSE(ComposePicture(surface, empty, chart, [](QPainter&, int, int) {}));
  EXPECT_FALSE(surface.HasSurface());
}

TEST(SaveImageAsJpegTest, WritesQuality75AndReportsAFailure) {
  QImage image(64, 48, QImage::Format_ARGB32);
  image.fill(Qt::red);
  const fs::path folder = testsupport::MakeScratchFolder("jpeg");
  const fs::path file = folder / "picture.jpg";
  EXPECT_TRUE(SaveImageAsJpeg(image, file.u16string()));
  // The format string asks ImageMagick for the file type, width, height and estimated JPEG
  // quality, separated by blanks.
  EXPECT_EQ(filetest::ShellOutput("identify -format '%m %w %h %Q' " + filetest::Quoted(file)),
            "JPEG 64 48 75");
  // The writer doesn't create missing folders; it returns false.
  EXPECT_FALSE(SaveImageAsJpeg(image, (folder / "missing" / "picture.jpg").u16string()));
}

// The picture commands of the frame over a record window.
class PictureCommandTest : public startuptest::FrameTest {
 protected:
  void SetUp() override {
    // The base fixture has to be set up first; the scratch folder is this fixture's own addition.
    startuptest::FrameTest::SetUp();
    folder_ = testsupport::MakeScratchFolder("pictures");
  }
  // Scripts the size dialog (`actions`, then OK unless they ended it) and the file.
  void Script(testsupport::ScriptedDialogProvider::Actions actions,
              std::optional<std::u16string> file) {
    // Call this before dispatching the command, because the script runs while the size dialog is
    // open. The actions are captured by value, as they outlive this call.
    provider_.Script(
        [actions](QDialog& open) {
          if (actions) actions(open);
          // Actions may have closed the dialog already, for instance by cancelling. OK is pressed
          // only while it is still visible.
          if (open.isVisible()) QTest::mouseClick(Child<QPushButton>(open, 1), Qt::LeftButton);
        });
    // An empty optional stands for a file dialog that the user cancels.
    provider_.ScriptSaveFiles({std::move(file)});
  }
  std::string Identify(const fs::path& file) {
    return filetest::ShellOutput("identify -format '%m %w %h %Q' " + filetest::Quoted(file));
  }

  fs::path folder_;
  testsupport::ScriptedDialogProvider provider_;
  // Records the message boxes, so the tests can check both what the user was told and that nothing
  // was said.
  testsupport::ScriptedPresenter presenter_;
};

TEST_F(PictureCommandTest, TheChooserProposesTheRecordsNameInTheDocumentsThenTheLastFolder) {
  MakeFrame();
  CurrentView()->Document().Chart.Name = u"Иван Петров";
  Script({}, startuptest::U16(folder_ / "formula.png"));
  frame_->Dispatch(kCmdExportFormula);
  // The second file dialog is cancelled, but its question is still recorded. It comes from the
  // other picture command, which shows that both share the last used folder.
  Script({}, std::nullopt);
  frame_->Dispatch(kCmdExportCosmogram);
  ASSERT_EQ(provider_.SaveQuestions().size(), 2u);
  EXPECT_EQ(provider_.SaveQuestions()[0].fileName, u"Иван Петров.jpg");
  EXPECT_EQ(provider_.SaveQuestions()[0].folder,
            startuptest::U16(startuptest::FolderOf(platform::KnownFolder::kDocuments) / "Velmora"));
  EXPECT_EQ(provider_.SaveQuestions()[1].folder, startuptest::U16(folder_) + u"/");
  EXPECT_TRUE(fs::exists(folder_ / "formula.png"));
}

TEST_F(PictureCommandTest, TheFormulaIsWrittenAtTheWindowSizeInTheFormatOfItsExtension) {
  MakeFrame();
  CQFWnd& window = CurrentView()->FormulaWindow();
  EXPECT_TRUE(frame_->IsCommandEnabled(kCmdExportFormula));
  EXPECT_TRUE(frame_->IsCommandEnabled(kCmdExportCosmogram));
  EXPECT_TRUE(frame_->IsCommandEnabled(kCmdCopyFormulaBitmap));
  EXPECT_TRUE(frame_->IsCommandEnabled(kCmdAbout));
  // Written the way identify prints it, width and height with a blank between, so it can be put
  // straight into the expected output.
  const std::string size =
      std::to_string(window.width()) + " " + std::to_string(window.height());
  const fs::path jpeg = folder_ / "formula.jpg";
  Script({}, jpeg.u16string());
  frame_->Dispatch(kCmdExportFormula);
  ASSERT_EQ(provider_.Runs().size(), 1u);
  EXPECT_EQ(provider_.Runs()[0].objectName, QStringLiteral("207"));
  ASSERT_EQ(provider_.SaveQuestions().size(), 1u);
  const stSaveFileQuestion& question = provider_.SaveQuestions()[0];
  EXPECT_EQ(question.filters,
            (std::vector<std::u16string>{u"JPEG Files (*.jpg)", u"GIF Files (*.gif)",
                                         u"PNG Files (*.png)", u"BMP Files (*.bmp)",
                                         u"All Files (*)"}));
  EXPECT_EQ(question.defaultSuffix, u"jpg");
  EXPECT_TRUE(question.overwritePrompt);
  EXPECT_EQ(Identify(jpeg), "JPEG " + size + " 90");
  // Even in the original-size mode the actual pixel size is stored, next to the mode 0 and the
  // quality 90.
  EXPECT_EQ(RegReadString(u"QF Save", u""),
            QStringLiteral("0|%1|%2|90").arg(window.width()).arg(window.height()).toStdU16String());

  struct Case {
    const char* name;
    const char* format;
  };
  // BMP3 is ImageMagick's name for the version 3 bitmap format.
  for (const Case& c : {Case{"formula.png", "PNG"}, Case{"formula.gif", "GIF"},
                        Case{"formula.bmp", "BMP3"}}) {
    Script({}, (folder_ / c.name).u16string());
    frame_->Dispatch(kCmdExportFormula);
    // The quality at the end of the output is cut off, as it is only of interest for JPEG. For
    // "PNG" and a size of "800 600" the first 3 + 1 + 7 = 11 characters are compared.
    EXPECT_EQ(Identify(folder_ / c.name).substr(0, std::string(c.format).size() + 1 + size.size()),
              std::string(c.format) + " " + size);
  }
  // PIL reads the PNG, and it holds the window's drawing pixel for pixel.
  const testsupport::PeerRun pil =
      testsupport::RunPil("print(im.format, im.size[0], im.size[1])", (folder_ / "formula.png").string());
  EXPECT_EQ(pil.output, "PNG " + size + "\n") << pil.errors;
  QImage drawn(window.width(), window.height(), QImage::Format_ARGB32);
  // The expected picture starts from white, the background of the exported one.
  drawn.fill(Qt::white);
  {
    // The inner scope ends the painter before the image is read.
    QPainter painter(&drawn);
    window.DrawTo(painter, window.width(), window.height());
  }
  // Both images are brought to RGB32, so that a different pixel format or alpha channel after
  // loading doesn't count as a difference.
  EXPECT_EQ(QImage(QString::fromStdString((folder_ / "formula.png").string()))
                .convertToFormat(QImage::Format_RGB32),
            drawn.convertToFormat(QImage::Format_RGB32));
  EXPECT_TRUE(presenter_.Asked().empty());
}

TEST_F(PictureCommandTest, LabelsSizeAndQualityChosenInTheDialog) {
  MakeFrame();
  CQFView& view = *CurrentView();
  view.Document().Chart.Name = u"Анна";
  const fs::path jpeg = folder_ / "cosmo.jpg";
  Script(
      [](QDialog& open) {
        // The width mode comes first, since the width edit is read-only until then.
        QTest::mouseClick(Child<QRadioButton>(open, 1030), Qt::LeftButton);
        QLineEdit& width = Edit(open, 1018);
        width.selectAll();
        QTest::keyClicks(&width, QStringLiteral("600"));
        // Index 4 is a quality of 50, which the file is checked for below.
        Child<QComboBox>(open, 1028)->setCurrentIndex(4);
        QTest::mouseClick(Child<QCheckBox>(open, 1035), Qt::LeftButton);
        QTest::mouseClick(Child<QCheckBox>(open, 1036), Qt::LeftButton);
      },
      jpeg.u16string());
  CCosmoWnd& cosmo = view.Cosmogram();
  // Taken before the export. Drawing the cosmogram 600 pixels wide must not leave the buttons in
  // the window resized or moved.
  const int buttonSize = cosmo.Button(0).width();
  const QPoint buttonPlace = cosmo.Button(3).pos();
  frame_->Dispatch(kCmdExportCosmogram);
  // The fraction is cut off, not rounded: a window of 700 x 500 gives 428 rather than 429.
  const int height = int(600 * double(cosmo.height()) / cosmo.width());
  const int label = int(MeasureString(MakeFont(u"Arial", 8, 0, false),
                                      PictureDateText(view.Document().Chart))
                            .height());
  EXPECT_EQ(Identify(jpeg), "JPEG 600 " + std::to_string(height + 2 * label) + " 50");
  EXPECT_EQ(RegReadString(u"CS Save Label", u""), u"110|Arial|8|00");
  // Only the mode and the width are compared; the rest of the text depends on the window's
  // proportions.
  EXPECT_EQ(RegReadString(u"CS Save", u"").substr(0, 6), u"1|600|");
  // The screen's buttons as before.
  EXPECT_EQ(cosmo.Button(0).width(), cosmogram::ButtonPixels(cosmo.WheelSide()));
  EXPECT_EQ(cosmo.Button(0).width(), buttonSize);
  EXPECT_EQ(cosmo.Button(3).pos(), buttonPlace);
}

TEST_F(PictureCommandTest, CancellingAskingAndFailuresWriteNoFile) {
  MakeFrame();
  // Cancel in the size dialog: nothing stored, no file asked.
  provider_.Script([](QDialog& open) { QTest::mouseClick(Child<QPushButton>(open, 2), Qt::LeftButton); });
  frame_->Dispatch(kCmdExportFormula);
  EXPECT_TRUE(provider_.SaveQuestions().empty());
  // "none" is the fallback for a value that doesn't exist, which shows that cancelling stored
  // nothing.
  EXPECT_EQ(RegReadString(u"QF Save", u"none"), u"none");
  // OK, then no file: the settings are stored all the same.
  Script({}, std::nullopt);
  frame_->Dispatch(kCmdExportFormula);
  EXPECT_EQ(provider_.SaveQuestions().size(), 1u);
  EXPECT_NE(RegReadString(u"QF Save", u"none"), u"none");
  EXPECT_TRUE(presenter_.Asked().empty());
  // A size of 0, and a folder that does not exist.
  Script(
      [](QDialog& open) {
        // In the width mode an emptied edit makes both sides 0, so composing the picture fails.
        QTest::mouseClick(Child<QRadioButton>(open, 1030), Qt::LeftButton);
        Edit(open, 1018).clear();
      },
      (folder_ / "zero.jpg").u16string());
  frame_->Dispatch(kCmdExportFormula);
  const fs::path missing = folder_ / "missing" / "formula.png";
  Script({}, missing.u16string());
  // The export before this stored a width of 0 in mode 1. Without this reset the next one would
  // fail on its size again and never get as far as writing the file.
  RegWriteString(u"QF Save", u"0|0|0|90");
  frame_->Dispatch(kCmdExportFormula);
  const std::vector<testsupport::AskedBox> boxes = presenter_.Asked();
  ASSERT_EQ(boxes.size(), 2u);
  // The boxes come in the order of the two exports: first the picture that couldn't be composed,
  // then the file that couldn't be written.
  EXPECT_EQ(boxes[0].text, u"Не удалось создать рисунок 0 x 0.");
  EXPECT_EQ(boxes[1].text, u"Не удалось записать файл\n" + missing.u16string());
  for (const testsupport::AskedBox& box : boxes) {
    EXPECT_EQ(box.caption, u"Velmora");
    EXPECT_EQ(box.Icon(), platform::MB_ICONSTOP);
  }
  // No part of a file is left, and the missing folder wasn't created.
  EXPECT_TRUE(fs::is_empty(folder_));
}

// A picture written over an old one on a full disk: the old picture stays byte for byte and the
// user is told, in every format.
TEST_F(PictureCommandTest, AFullDiskKeepsTheOldPictureAndSaysSo) {
  testsupport::FullFolder disk(64 * 1024);
  // Needs a small file system of its own; where that can't be mounted the test is skipped.
  SKIP_UNLESS_MOUNTED(disk);
  MakeFrame();
  RegWriteString(u"QF Save", u"0|1200|900|90");
  for (const char* name : {"formula.jpg", "formula.png", "formula.gif", "formula.bmp"}) {
    SCOPED_TRACE(name);
    const fs::path target = disk.Path() / name;
    const std::vector<uint8_t> old = filetest::RandomBytes(8 * 1024, 3);
    // The old file has to be written before the disk is filled, as there would be no room for it
    // afterwards.
    filetest::WriteBytes(target, old);
    disk.Fill();
    // Each format must raise exactly one box, so those of the previous round are dropped.
    presenter_.Clear();
    Script({}, target.u16string());
    frame_->Dispatch(kCmdExportFormula);
    EXPECT_EQ(filetest::ReadBytes(target), old);
    const std::vector<testsupport::AskedBox> boxes = presenter_.Asked();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"Не удалось записать файл\n" + target.u16string());
    fs::remove(target);
    // With the target and the padding gone the folder must be empty, which proves that the failed
    // write left no temporary file.
    fs::remove(disk.Path() / "padding");
    EXPECT_TRUE(fs::is_empty(disk.Path()));
  }
}

TEST_F(PictureCommandTest, TheFormulaBitmapGoesToTheClipboard) {
  MakeFrame();
  CQFWnd& window = CurrentView()->FormulaWindow();
  // Lets the window paint, so that its back buffer holds the formula before it is copied.
  QApplication::processEvents();
  frame_->Dispatch(kCmdCopyFormulaBitmap);
  const QImage copied = QGuiApplication::clipboard()->image();
  ASSERT_FALSE(copied.isNull());
  // The clipboard may hand the image back in another pixel format, so both sides are converted
  // before comparing.
  EXPECT_EQ(copied.convertToFormat(QImage::Format_ARGB32),
            window.BackBuffer().ArgbImage().convertToFormat(QImage::Format_ARGB32));
  EXPECT_TRUE(presenter_.Asked().empty());
  // Without a record window nothing happens.
  frame_->MdiArea()->closeAllSubWindows();
  QApplication::processEvents();
  // Emptied first, because the picture copied above would otherwise hide whether the command below
  // copied something.
  QGuiApplication::clipboard()->clear();
  // Dispatched directly, so the handlers themselves must cope with there being no current view: no
  // dialog opens and the clipboard stays empty.
  for (int id : {kCmdCopyFormulaBitmap, kCmdExportFormula, kCmdExportCosmogram}) frame_->Dispatch(id);
  EXPECT_TRUE(provider_.Runs().empty());
  EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
}

}  // namespace
