#include "ui/dialogs/PictureExport.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "astro/chart/CChart.h"
#include "astro/formula/CChartDoc.h"
#include "core/files/FileSave.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "core/text/Format.h"
#include "core/time/DateTexts.h"
#include "platform/MessageBox.h"
#include "platform/OsPath.h"
#include "ui/app/RecordFileName.h"
#include "ui/blocks/CCosmoWnd.h"
#include "ui/blocks/CQFWnd.h"
#include "ui/dialogs/ChooserFolders.h"
#include "ui/dialogs/DialogProvider.h"
#include "ui/dialogs/IScaleDlg.h"
#include "ui/drawing/COstrelDC.h"
#include "ui/drawing/Drawing.h"
#include "ui/drawing/ImageEncoders.h"

namespace {

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;

void ShowStop(const std::u16string& text) {
  platform::ShowMessageBox(text, u"Velmora", platform::MB_ICONSTOP);
}

}  // namespace

std::u16string PictureDateText(const CChart& chart) {
  return FormatDateTimeText(chart.LocalMoment, false, false, true);
}

bool ComposePicture(COstrelDC& surface, const stPictureSettings& settings, const CChart& chart,
                    const PictureDrawer& draw) {
  const QFont font = MakeFont(settings.face, settings.points,
                              (settings.bold ? kFontBold : 0) | (settings.italic ? kFontItalic : 0),
                              false);
  const bool name = settings.showName && !chart.Name.empty();
  const std::u16string date = settings.showDate ? PictureDateText(chart) : std::u16string();
  int label = 0;
  if (name) label = int(MeasureString(font, chart.Name).height());
  if (settings.showDate) label = int(MeasureString(font, date).height());
  const int width = settings.width;
  const int height = settings.height;
  const int64_t total = int64_t(height) + 2 * int64_t(label);
  if (width <= 0 || height <= 0 || total > INT32_MAX) return false;
  if (!surface.CreateSurface(width, int(total))) return false;
  surface.Fill(kOpaqueWhite);
  QPainter painter(&surface.Image());
  draw(painter, width, int(total));
  const QColor black(0, 0, 0);
  if (name) DrawStringAt(painter, font, black, 0, height, chart.Name);
  if (settings.showDate) DrawStringAt(painter, font, black, 0, name ? height + label : height, date);
  return true;
}

void ExportPicture(QWidget& window, const stPictureSettingNames& names, const CChart& chart,
                   const PictureDrawer& draw) {
  IScaleDlg dialog(&window);
  dialog.SetUp(window.width(), window.height(), LoadPictureSettings(names));
  if (RunModal(dialog) != IScaleDlg::kOk) return;
  const stPictureSettings& settings = dialog.Settings();
  StorePictureSettings(names, settings);
  const std::optional<std::u16string> path = ChooseSaveFile(
      &window, {{u"JPEG Files (*.jpg)", u"GIF Files (*.gif)", u"PNG Files (*.png)",
                 u"BMP Files (*.bmp)", u"All Files (*)"},
                u"jpg",
                true,
                ChooserStartFolder(RegReadString(kRegPictureDir, u"")),
                RecordFileName(chart, u"jpg")});
  if (!path) return;
  RememberChooserFolder(kRegPictureDir, *path);
  COstrelDC surface;
  if (!ComposePicture(surface, settings, chart, draw)) {
    ShowStop(FormatText(u"Не удалось создать рисунок %d x %d.", settings.width, settings.height));
    return;
  }
  if (!surface.SaveImage(*path, settings.quality)) {
    ShowStop(FormatText(u"Не удалось записать файл\n%s", *path));
  }
}

void ExportFormulaPicture(CQFWnd& window) {
  if (window.Document() == nullptr) return;
  ExportPicture(window, FormulaPictureSettings(), window.Document()->Chart,
                [&window](QPainter& painter, int width, int height) {
                  window.DrawTo(painter, width, height);
                });
}

void ExportCosmoPicture(CCosmoWnd& window) {
  if (window.Document() == nullptr) return;
  ExportPicture(window, CosmoPictureSettings(), window.Document()->Chart,
                [&window](QPainter& painter, int width, int height) {
                  window.DrawTo(painter, width, height);
                });
  // Drawing at the picture's size moved the buttons: back to the screen's.
  window.LayoutForScreen();
}

bool SaveImageAsJpeg(const QImage& image, std::u16string_view path) {
  const std::vector<uint8_t> bytes = EncodePicture(image, u"image/jpeg", 75);
  return !bytes.empty() && SaveToFile(path, bytes, false, SaveBackup::kNone);
}
