// The chart fields of templates over a real record window: pictures of its formula and its
// cosmogram as the document gets them, checked by ImageMagick, with the window left as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QRect>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "astro/chart/CChart.h"
#include "astro/formula/CChartDoc.h"
#include "core/store/CJValue.h"
#include "templates/expressions/CExpression.h"
#include "templates/expressions/ExprValues.h"
#include "templates/expressions/OutputMode.h"
#include "templates/tables/CFieldSet.h"
#include "tests/support/PeerProcess.h"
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

class ChartFieldsViewTest : public startuptest::FrameTest {
 protected:
  // A record window opened from the chart line of «Иванов Иван», active.
  CQFView& OpenRecord() {
    MakeFrame();
    CChart chart;
    chart.Name = u"Иванов Иван";
    CDateTime moment(0);
    moment.Set(1980, 3, 5, 14, 30, 0, true, false);
    chart.SetMoment(moment, 3.0 / 24.0);
    chart.Latitude = 55.75;
    chart.Longitude = 37.6167;
    chart.Place = u"Москва";
    frame_->PendingLine() = chart.EncodeText(false);
    frame_->OnNewRecord();
    QApplication::processEvents();
    CQFView* view = CurrentView();
    EXPECT_EQ(view->Document().Chart.Name, u"Иванов Иван");
    return *view;
  }

  // The RTF text of a field in an RTF fill.
  static std::string RtfOf(std::u16string_view field) {
    ScopedOutputMode mode(TemplateOutputMode::kRtf);
    CExpression expression;
    EXPECT_TRUE(CExpression::Compile(field, expression));
    CJValue value = EmptyValue();
    expression.Evaluate(value);
    const std::u16string text = ExprTextOf(value);
    return std::string(text.begin(), text.end());
  }

  // The bytes of the hex digits of an RTF picture.
  static std::vector<uint8_t> PictureBytes(const std::string& rtf) {
    const std::string head = "{\\*\\shppict {\\pict \\jpegblip ";
    const std::string tail = " }}";
    EXPECT_TRUE(rtf.starts_with(head) && rtf.ends_with(tail)) << rtf.substr(0, 60);
    std::vector<uint8_t> bytes;
    if (rtf.size() < head.size() + tail.size()) return bytes;
    const std::string hex = rtf.substr(head.size(), rtf.size() - head.size() - tail.size());
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
      bytes.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
  }

  // What ImageMagick says of the picture: format, size and resolution.
  static std::string Identify(const std::vector<uint8_t>& jpeg) {
    const fs::path file = testsupport::MakeScratchFolder("chart-picture") / "picture.jpg";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
    const testsupport::PeerRun run =
        testsupport::RunProgram("identify", {"-format", "%m %w %h %x %y %U", file.string()});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    return run.output;
  }

  template <class Window>
  static std::array<QRect, 14> ButtonPlaces(Window& window) {
    std::array<QRect, 14> places;
    for (int planet = 0; planet < 14; ++planet) places[planet] = window.Button(planet).geometry();
    return places;
  }
};

TEST_F(ChartFieldsViewTest, BothPicturesAreJpegsOfTheSizeAskedAndTheWindowStays) {
  CQFView& view = OpenRecord();
  ScopedChartFields fields;
  GlobalFieldSet().SetRecordPosition(FindOpenView(&view));
  CQFWnd& formula = view.FormulaWindow();
  CCosmoWnd& cosmogram = view.Cosmogram();
  const std::array<QRect, 14> formulaButtons = ButtonPlaces(formula);
  const std::array<QRect, 14> cosmogramButtons = ButtonPlaces(cosmogram);
  ASSERT_GT(formula.GetContentWidth(), 0);

  const double scale = std::min(300.0 / formula.GetContentWidth(),
                                300.0 / formula.GetContentHeight());
  const int width = int(formula.GetContentWidth() * scale);
  const int height = int(formula.GetContentHeight() * scale);
  EXPECT_EQ(Identify(PictureBytes(RtfOf(u"FD.PIC|300"))),
            "JPEG " + std::to_string(width) + " " + std::to_string(height) +
                " 96 96 PixelsPerInch");
  EXPECT_EQ(Identify(PictureBytes(RtfOf(u"CS.PIC|300|200"))), "JPEG 300 200 96 96 PixelsPerInch");
  EXPECT_EQ(Identify(PictureBytes(RtfOf(u"FD.PIC"))),
            "JPEG " + std::to_string(formula.width()) + " " + std::to_string(formula.height()) +
                " 96 96 PixelsPerInch");
  const int side = std::min(cosmogram.width(), cosmogram.height());
  EXPECT_EQ(Identify(PictureBytes(RtfOf(u"CS.PIC"))),
            "JPEG " + std::to_string(cosmogram.width()) + " " + std::to_string(side) +
                " 96 96 PixelsPerInch");

  QApplication::processEvents();
  EXPECT_FALSE(view.PrintMode());
  EXPECT_EQ(ButtonPlaces(formula), formulaButtons);
  EXPECT_EQ(ButtonPlaces(cosmogram), cosmogramButtons);
}

TEST_F(ChartFieldsViewTest, TheFieldsReadTheWindowsChart) {
  CQFView& view = OpenRecord();
  ScopedChartFields fields;
  GlobalFieldSet().SetRecordPosition(99);
  EXPECT_EQ(fields.Source().OpenRecordCount(), OpenViewCount());
  EXPECT_EQ(fields.Source().ActiveRecordIndex(), FindOpenView(&view));
  EXPECT_EQ(RtfOf(u"FD.LAT"), "55n45");
  EXPECT_EQ(GlobalFieldSet().RecordPosition(), FindOpenView(&view));
  EXPECT_EQ(&fields.Source().RecordChart(FindOpenView(&view)), &view.Document().Chart);
}

}  // namespace
