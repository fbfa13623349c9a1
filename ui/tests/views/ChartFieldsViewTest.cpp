// The chart fields of templates over a real record window: pictures of its formula and its
// cosmogram as the document gets them, checked by ImageMagick, with the window left as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "astro/chart/CChart.h"
#include "astro/formula/CChartDoc.h"
#include "core/store/CJValue.h"
#include "core/text/CodePage1251.h"
#include "templates/engine/CTemplate.h"
#include "templates/expressions/CExpression.h"
#include "templates/expressions/ExprValues.h"
#include "templates/expressions/OutputMode.h"
#include "templates/tables/CFieldSet.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/PeerRunner.h"
#include "tests/support/TempHome.h"
#include "ui/blocks/CBtPlanetQF.h"
#include "ui/blocks/CCosmoWnd.h"
#include "ui/blocks/CQFWnd.h"
#include "ui/tests/FrameFixture.h"
#include "ui/views/CQFView.h"
#include "ui/views/OpenViews.h"
#include "ui/views/ScopedChartFields.h"

namespace {

namespace fs = std::filesystem;

// Opens a record window on a known chart, evaluates single template fields, and takes the
// resulting RTF pictures apart. The helpers report problems with EXPECT, since the ASSERT macros
// need a function that returns void; they therefore go on after a failure and must cope with bad
// input.
class ChartFieldsViewTest : public startuptest::FrameTest {
 protected:
  // A record window opened from the chart line of «Иванов Иван», active.
  CQFView& OpenRecord() {
    MakeFrame();
    CChart chart;
    chart.Name = u"Иванов Иван";
    CDateTime moment(0);
    moment.Set(1980, 3, 5, 14, 30, 0, true, false);
    // The second argument is three hours written as a fraction of a day, 0.125.
    chart.SetMoment(moment, 3.0 / 24.0);
    chart.Latitude = 55.75;
    chart.Longitude = 37.6167;
    chart.Place = u"Москва";
    // The line has to be in place before OnNewRecord runs, which opens the window from it; the
    // name check below confirms that this chart arrived.
    frame_->PendingLine() = chart.EncodeText(false);
    frame_->OnNewRecord();
    QApplication::processEvents();
    CQFView* view = CurrentView();
    EXPECT_EQ(view->Document().Chart.Name, u"Иванов Иван");
    return *view;
  }

  // The RTF text of a field in an RTF fill.
  static std::string RtfOf(std::u16string_view field) {
    // The mode lasts to the end of the function, so both the evaluation and the conversion to text
    // run under it.
    ScopedOutputMode mode(TemplateOutputMode::kRtf);
    CExpression expression;
    EXPECT_TRUE(CExpression::Compile(field, expression));
    CJValue value = EmptyValue();
    expression.Evaluate(value);
    const std::u16string text = ExprTextOf(value);
    // Each UTF-16 unit is cut to one char, which is right only for ASCII results such as RTF
    // pictures or "55n45".
    return std::string(text.begin(), text.end());
  }

  // The bytes of the hex digits of an RTF picture.
  static std::vector<uint8_t> PictureBytes(const std::string& rtf) {
    // Stops right before the width, whose digits differ from picture to picture.
    const std::string head = "{\\*\\shppict {\\pict \\picw";
    const std::string blip = "\\jpegblip ";
    const std::string tail = " }}";
    EXPECT_TRUE(rtf.starts_with(head) && rtf.ends_with(tail)) << rtf.substr(0, 60);
    std::vector<uint8_t> bytes;
    const size_t start = rtf.find(blip);
    // The check above does not stop the function, so this guard does: without it the length below,
    // an unsigned number, could wrap around when the text is too short.
    if (start == std::string::npos || rtf.size() < start + blip.size() + tail.size()) return bytes;
    const size_t from = start + blip.size();
    const std::string hex = rtf.substr(from, rtf.size() - from - tail.size());
    // Only lower-case digits in one unbroken run pass; a space or a line break among them is a
    // failure.
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
    // Two digits make a byte, so "ffd8" becomes 0xFF, 0xD8. The bound i + 1 keeps a lone last
    // digit from being read as a byte.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
      bytes.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
  }

  // What ImageMagick says of the picture: format, size and resolution.
  static std::string Identify(const std::vector<uint8_t>& jpeg) {
    const fs::path file = testsupport::MakeScratchFolder("chart-picture") / "picture.jpg";
    // The stream is a temporary that is destroyed at the end of the statement, so the file is
    // flushed and closed before identify opens it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
    // The format yields one line such as "JPEG 300 200 96 96 PixelsPerInch", with no newline
    // added, so the tests can compare it whole.
    const testsupport::PeerRun run =
        testsupport::RunProgram("identify", {"-format", "%m %w %h %x %y %U", file.string()});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    return run.output;
  }

  // A template because the formula and cosmogram windows are different classes; all it needs is
  // Button(int) for planets 0 to 13.
  template <class Window>
  static std::array<QRect, 14> ButtonPlaces(Window& window) {
    std::array<QRect, 14> places;
    for (int planet = 0; planet < 14; ++planet) places[planet] = window.Button(planet).geometry();
    return places;
  }
};

// Compares the pictures for each form of the fields, with and without a size, and then checks that
// making them did not disturb the window on the screen.
TEST_F(ChartFieldsViewTest, BothPicturesAreJpegsOfTheSizeAskedAndTheWindowStays) {
  CQFView& view = OpenRecord();
  ScopedChartFields fields;
  GlobalFieldSet().SetRecordPosition(FindOpenView(&view));
  CQFWnd& formula = view.FormulaWindow();
  CCosmoWnd& cosmogram = view.Cosmogram();
  // Taken before the first field is evaluated, as the reference for the comparison at the end.
  const std::array<QRect, 14> formulaButtons = ButtonPlaces(formula);
  const std::array<QRect, 14> cosmogramButtons = ButtonPlaces(cosmogram);
  // The width is a divisor below.
  ASSERT_GT(formula.GetContentWidth(), 0);

  // The smaller ratio makes the content fit a square of 300 and keeps its proportions: content of
  // 600 by 400 gives 0.5 and a picture of 300 by 200. The conversion to int drops fractions.
  const double scale = std::min(300.0 / formula.GetContentWidth(),
                                300.0 / formula.GetContentHeight());
  const int width = int(formula.GetContentWidth() * scale);
  const int height = int(formula.GetContentHeight() * scale);
  EXPECT_EQ(Identify(PictureBytes(RtfOf(u"FD.PIC|300"))),
            "JPEG " + std::to_string(width) + " " + std::to_string(height) +
                " 96 96 PixelsPerInch");
  // With two numbers the picture has exactly that width and height, whatever the shape of the
  // window.
  EXPECT_EQ(Identify(PictureBytes(RtfOf(u"CS.PIC|300|200"))), "JPEG 300 200 96 96 PixelsPerInch");
  // Without a number the formula picture takes the size of the window itself, not that of its
  // content.
  EXPECT_EQ(Identify(PictureBytes(RtfOf(u"FD.PIC"))),
            "JPEG " + std::to_string(formula.width()) + " " + std::to_string(formula.height()) +
                " 96 96 PixelsPerInch");
  // Without numbers the cosmogram keeps the window's width, but its height is at most that width:
  // a window of 500 by 400 gives 500 by 400, one of 400 by 500 gives 400 by 400.
  const int side = std::min(cosmogram.width(), cosmogram.height());
  EXPECT_EQ(Identify(PictureBytes(RtfOf(u"CS.PIC"))),
            "JPEG " + std::to_string(cosmogram.width()) + " " + std::to_string(side) +
                " 96 96 PixelsPerInch");

  // Lets queued layout work run first, so that a button moved with a delay is noticed too.
  QApplication::processEvents();
  EXPECT_FALSE(view.PrintMode());
  EXPECT_EQ(ButtonPlaces(formula), formulaButtons);
  EXPECT_EQ(ButtonPlaces(cosmogram), cosmogramButtons);
}

// The rows and columns of `grey` darker than 128: first and last of each; all -1 without ink.
std::array<int, 4> InkBounds(const QImage& grey) {
  std::array<int, 4> bounds{-1, -1, -1, -1};  // left, top, right, bottom
  for (int y = 0; y < grey.height(); ++y) {
    const uchar* row = grey.constScanLine(y);
    for (int x = 0; x < grey.width(); ++x) {
      // Rows come from top to bottom, so the first dark pixel fixes the top and the last dark row
      // is left as the bottom. Left and right can be set by any row and need a minimum and a
      // maximum.
      if (row[x] >= 128) continue;
      if (bounds[0] < 0 || x < bounds[0]) bounds[0] = x;
      if (bounds[1] < 0) bounds[1] = y;
      bounds[2] = std::max(bounds[2], x);
      bounds[3] = y;
    }
  }
  return bounds;
}

// Follows one oversized picture from the field through the RTF size words to the rendered page, to
// show that it is scaled down and not cut off at the margin.
TEST_F(ChartFieldsViewTest, ALargeFormulaPictureIsWholeOnALandscapePageInLibreOffice) {
  constexpr const char* kSoffice = "/usr/bin/soffice";
  if (!fs::exists(kSoffice)) GTEST_SKIP() << "LibreOffice is not installed";
  CQFView& view = OpenRecord();
  ScopedChartFields fields;
  GlobalFieldSet().SetRecordPosition(FindOpenView(&view));
  // A4 landscape with 2 cm margins (a text area of 14570 × 9638 twips), as the shipped
  // landscape report.
  CTemplate document;
  // The text area follows from the page words: 16838 - 2 * 1134 = 14570 twips wide and 11906 - 2 *
  // 1134 = 9638 high.
  document.Run("{\\rtf1\\ansi\\paperw16838\\paperh11906\\margl1134\\margr1134\\margt1134"
               "\\margb1134\\landscape\n\\pard\\plain\\qc\\sb0\\sa0 [FD.PIC|1200]\\par\n}",
               TemplateMode::kRtf);
  const std::string rtf = document.Fill();
  const size_t pict = rtf.find("{\\*\\shppict");
  ASSERT_NE(pict, std::string::npos);
  // The extra 3 is the length of the closing " }}", so the cut holds the whole picture group that
  // PictureBytes expects.
  const std::vector<uint8_t> jpeg =
      PictureBytes(rtf.substr(pict, rtf.find(" }}", pict) + 3 - pict));
  const QImage picture = QImage::fromData(jpeg.data(), int(jpeg.size()), "JPEG")
                             .convertToFormat(QImage::Format_Grayscale8);
  // At 96 dpi a pixel is 1440 / 96 = 15 twips, so 1200 pixels take 18000 twips, more than the
  // 14570 available. The height must exceed 642 pixels to be too large as well.
  ASSERT_EQ(picture.width(), 1200);
  // Wider and taller than the text area at 96 dpi.
  ASSERT_GT(picture.height() * 15, 9638);
  int words[4] = {};
  // sscanf returns how many numbers it read, so 4 means that all four words are there, in this
  // order and with nothing between them.
  ASSERT_EQ(std::sscanf(rtf.c_str() + pict, "{\\*\\shppict {\\pict \\picw%d\\pich%d\\picwgoal%d\\pichgoal%d",
                        &words[0], &words[1], &words[2], &words[3]),
            4);
  EXPECT_EQ(words[0], picture.width());
  EXPECT_EQ(words[1], picture.height());
  // The shown size fits the text area, touches one of its sides and keeps the proportions.
  EXPECT_LE(words[2], 14570);
  EXPECT_LE(words[3], 9638);
  // Exact equality with one side shows that the picture is as large as the area allows, not merely
  // small enough.
  EXPECT_TRUE(words[2] == 14570 || words[3] == 9638);
  // The goals are whole twips, so the proportions can differ slightly by rounding.
  EXPECT_NEAR(double(words[2]) / words[3], double(picture.width()) / picture.height(), 0.005);

  const fs::path folder = testsupport::MakeScratchFolder("landscape-picture");
  std::ofstream(folder / "report.rtf", std::ios::binary) << rtf;
  // A profile folder of its own keeps the conversion apart from the user's settings and from an
  // office that is already running.
  const testsupport::PeerRun run = testsupport::RunPeer(
      kSoffice,
      {"-env:UserInstallation=file://" + (folder / "profile").string(), "--headless",
       "--convert-to", "pdf", "--outdir", (folder / "out").string(),
       (folder / "report.rtf").string()},
      std::chrono::seconds(120));
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  // Renders the first page only, in grey at 72 dpi; -singlefile leaves the page number out of the
  // name, which gives page.pgm.
  const testsupport::PeerRun pages = testsupport::RunProgram(
      "pdftoppm", {"-r", "72", "-gray", "-f", "1", "-l", "1", "-singlefile",
                   (folder / "out" / "report.pdf").string(), (folder / "page").string()});
  ASSERT_EQ(pages.exitCode, 0) << pages.errors;
  QImage page((folder / "page.pgm").string().c_str());
  ASSERT_FALSE(page.isNull());
  // InkBounds reads one byte per pixel, so the page has to be in this format.
  page = page.convertToFormat(QImage::Format_Grayscale8);
  ASSERT_GT(page.width(), page.height());

  // At 72 dpi a twip is 1/20 pixel: the page's ink spans the picture's ink at the shown size,
  // its bottom rows included.
  const double scale = words[3] / 20.0 / picture.height();
  const std::array<int, 4> drawn = InkBounds(picture);
  const std::array<int, 4> shown = InkBounds(page);
  // A bottom of -1 means no ink at all, and two blank images would otherwise agree with each other
  // below.
  ASSERT_GE(drawn[3], 0);
  ASSERT_GE(shown[3], 0);
  // Extents are compared, not positions, since the picture sits somewhere within the page. For a
  // picture 1000 pixels high shown at 9638 twips the scale is about 0.48, so 900 rows of ink
  // should span about 434 page rows, give or take 4 for rounding and smoothing.
  EXPECT_NEAR(shown[3] - shown[1], (drawn[3] - drawn[1]) * scale, 4);
  EXPECT_NEAR(shown[2] - shown[0], (drawn[2] - drawn[0]) * scale, 4);
  // The integer division gives 56 pixels for the bottom margin, which the ink must stay out of.
  EXPECT_LE(shown[3], page.height() - 1134 / 20);
}

TEST_F(ChartFieldsViewTest, TheFieldsReadTheWindowsChart) {
  CQFView& view = OpenRecord();
  ScopedChartFields fields;
  // Starts from a position other than the view's, so that the check after the evaluation shows the
  // field moving it to the active record.
  GlobalFieldSet().SetRecordPosition(99);
  EXPECT_EQ(fields.Source().OpenRecordCount(), OpenViewCount());
  EXPECT_EQ(fields.Source().ActiveRecordIndex(), FindOpenView(&view));
  // The chart's latitude of 55.75 degrees is 55 degrees and 0.75 * 60 = 45 minutes.
  EXPECT_EQ(RtfOf(u"FD.LAT"), "55n45");
  EXPECT_EQ(GlobalFieldSet().RecordPosition(), FindOpenView(&view));
  // The addresses are compared: the source must hand out the document's own chart, not an equal
  // copy.
  EXPECT_EQ(&fields.Source().RecordChart(FindOpenView(&view)), &view.Document().Chart);
}

// An RTF template with every chart field, a font table naming DejaVu Sans as \f2, the colour
// table of word processors (2 blue, 6 red) and the name mask as a document property.
std::string EveryFieldTemplate() {
  // The colour table begins with an empty entry, which is number 0; that makes black 1, blue 2 and
  // red 6.
  std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}"
      "{\\f1\\fswiss Liberation Sans;}{\\f2\\fnil\\fcharset0 DejaVu Sans;}}"
      "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green255\\blue255;"
      "\\red0\\green255\\blue0;\\red255\\green0\\blue255;\\red255\\green0\\blue0;}"
      "{\\*\\userprops {\\propname Mask}\\proptype30{\\staticval [FD.NAM]}}\n"
      "\\pard\\plain\\f1\\fs24 ";
  for (const char* field : {"NAM", "BDY", "LAT", "LON", "PLC", "LP", "BY", "MIN", "MAX", "HD",
                            "PFY", "PFD", "MP", "MD", "MDS", "MDE", "FRC.PR", "FRC.SC", "FRC.TU",
                            "FRC.CT", "FRC.OR", "FRC.TL"}) {
    rtf += std::string(field) + ": [FD." + field + "]\\par\n";
  }
  for (const char* body : {"SUN", "MOON", "MERCURY", "VENUS", "MARS", "JUPITER", "SATURN",
                           "URANUS", "NEPTUNE", "PLUTO", "KNOT", "LILITH", "SELENE", "CHIRON",
                           "FORTUNE"}) {
    // Each body gets one paragraph that starts with its plain name and goes on with its nine
    // fields, as in "SUN [FD.P.SUN.SGN] [FD.P.SUN.HOM]".
    rtf += std::string(body);
    for (const char* member : {"SGN", "HOM", "ANG", "NAM", "FRC", "ORB", "RTR", "ORN", "PPT"}) {
      rtf += std::string(" [FD.P.") + body + "." + member + "]";
    }
    rtf += "\\par\n";
  }
  // The formula comes before the cosmogram, and the list of PDF images is later compared in that
  // order. The last brace closes the group opened at the very start.
  rtf += "[FD.PIC|300]\\par\n[CS.PIC|300|200]\\par\n}";
  return rtf;
}

// Checks one filled document three times: as RTF text, as the XML that LibreOffice makes of it,
// and through the images in its PDF.
TEST_F(ChartFieldsViewTest, ADocumentWithEveryFieldOpensInLibreOffice) {
  constexpr const char* kSoffice = "/usr/bin/soffice";
  if (!fs::exists(kSoffice)) GTEST_SKIP() << "LibreOffice is not installed";
  CQFView& view = OpenRecord();
  ScopedChartFields fields;
  GlobalFieldSet().SetRecordPosition(FindOpenView(&view));
  const CChart& chart = view.Document().Chart;
  // Mars and the Sun differ in this flag, and their glyphs are the ones looked for in different
  // colours below.
  ASSERT_TRUE(chart.Planets[kMars].Retrograde);  // early March 1980
  ASSERT_FALSE(chart.Planets[kSun].Retrograde);

  CTemplate document;
  document.Run(EveryFieldTemplate(), TemplateMode::kRtf);
  const std::string rtf = document.Fill();
  ASSERT_NE(rtf.find("{\\cf6 {\\f2\\uc1\\u9794?}}"), std::string::npos);
  ASSERT_NE(rtf.find("{\\cf2 {\\f2\\uc1\\u9737?}}"), std::string::npos);

  const fs::path folder = testsupport::MakeScratchFolder("chart-document");
  std::ofstream(folder / "chart.rtf", std::ios::binary) << rtf;
  // The flat XML shows colours, pictures and properties as text, while the PDF shows how the
  // pictures were embedded.
  for (const char* format : {"fodt", "pdf"}) {
    const testsupport::PeerRun run = testsupport::RunPeer(
        kSoffice,
        {"-env:UserInstallation=file://" + (folder / "profile").string(), "--headless",
         "--convert-to", format, "--outdir", (folder / "out").string(),
         (folder / "chart.rtf").string()},
        std::chrono::seconds(120));
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  }

  // The glyphs by their colours, the pictures and the property, as the document holds them.
  const testsupport::PeerRun fodt = testsupport::RunPython(
      "import sys, xml.etree.ElementTree as E\n"
      "ns = {'style': 'urn:oasis:names:tc:opendocument:xmlns:style:1.0',\n"
      "      'fo': 'urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0',\n"
      "      'text': 'urn:oasis:names:tc:opendocument:xmlns:text:1.0',\n"
      "      'draw': 'urn:oasis:names:tc:opendocument:xmlns:drawing:1.0',\n"
      "      'meta': 'urn:oasis:names:tc:opendocument:xmlns:meta:1.0',\n"
      "      'office': 'urn:oasis:names:tc:opendocument:xmlns:office:1.0'}\n"
      "root = E.parse(sys.argv[1]).getroot()\n"
      "colours = {}\n"
      "for s in root.iter('{%s}style' % ns['style']):\n"
      "    p = s.find('style:text-properties', ns)\n"
      "    if p is not None and p.get('{%s}color' % ns['fo']):\n"
      "        colours[s.get('{%s}name' % ns['style'])] = p.get('{%s}color' % ns['fo'])\n"
      "for span in root.iter('{%s}span' % ns['text']):\n"
      "    c = colours.get(span.get('{%s}style-name' % ns['text']))\n"
      "    t = ''.join(span.itertext())\n"
      "    if c and t.strip():\n"
      "        print('span', c, ' '.join('%04x' % ord(ch) for ch in t))\n"
      "for image in root.iter('{%s}image' % ns['draw']):\n"
      "    frame_attrs = image.attrib\n"
      "    data = image.find('office:binary-data', ns)\n"
      "    print('image', [v for k, v in frame_attrs.items() if k.endswith('mime-type')],\n"
      "          data is not None and data.text.strip().startswith('/9j/'))\n"
      "for p in root.iter('{%s}user-defined' % ns['meta']):\n"
      "    print('property', p.get('{%s}name' % ns['meta']))\n",
      {(folder / "out" / "chart.fodt").string()});
  ASSERT_EQ(fodt.exitCode, 0) << fodt.errors;
  // The script prints a span's colour and then its characters in hex, so 9794 and 9737 of the RTF
  // come back as 2642 and 2609.
  EXPECT_NE(fodt.output.find("span #ff0000 2642"), std::string::npos) << fodt.output;  // Mars
  EXPECT_NE(fodt.output.find("span #0000ff 2609"), std::string::npos) << fodt.output;  // Sun
  EXPECT_NE(fodt.output.find("span #0000ff 2297"), std::string::npos) << fodt.output;  // Fortune
  // Looks for the character alone, so it passes with any colour.
  EXPECT_NE(fodt.output.find("2bdd"), std::string::npos) << fodt.output;  // Selene
  size_t images = 0;
  // True stands for picture data beginning with "/9j/", the base64 form of the JPEG start bytes FF
  // D8 FF. Each search starts one past the last hit, so every match is counted once.
  for (size_t at = fodt.output.find("image ['image/jpeg'] True"); at != std::string::npos;
       at = fodt.output.find("image ['image/jpeg'] True", at + 1)) {
    ++images;
  }
  EXPECT_EQ(images, 2u) << fodt.output;
  EXPECT_NE(fodt.output.find("property Mask"), std::string::npos) << fodt.output;

  const testsupport::PeerRun list =
      testsupport::RunProgram("pdfimages", {"-list", (folder / "out" / "chart.pdf").string()});
  ASSERT_EQ(list.exitCode, 0) << list.errors;
  const CQFWnd& formula = view.FormulaWindow();
  // The same fit into a square of 300 as for the single picture, now to build the width and height
  // that pdfimages should list.
  const double scale = std::min(300.0 / formula.GetContentWidth(),
                                300.0 / formula.GetContentHeight());
  const std::string formulaSize = std::to_string(int(formula.GetContentWidth() * scale)) + " " +
                                  std::to_string(int(formula.GetContentHeight() * scale));
  // Columns: page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
  std::vector<std::string> rows;
  std::istringstream lines(list.output);
  std::string text;
  for (int row = 0; std::getline(lines, text); ++row) {
    std::istringstream words(text);
    std::vector<std::string> f{std::istream_iterator<std::string>(words),
                               std::istream_iterator<std::string>()};
    // The first two lines are the headings and a rule of dashes. "object ID" takes two columns,
    // which puts the resolutions at 12 and 13.
    if (row >= 2 && f.size() >= 14) {
      rows.push_back(f[3] + " " + f[4] + " " + f[8] + " " + f[12] + " " + f[13]);
    }
  }
  // Comparing the whole list also fixes the number and order of the images. The encoding "jpeg"
  // shows that they are stored as JPEG, and 96 ppi that they are shown unscaled, 300 pixels across
  // 225 points.
  EXPECT_EQ(rows, (std::vector<std::string>{formulaSize + " jpeg 96 96", "300 200 jpeg 96 96"}))
      << list.output;
}

}  // namespace
