/*
 * Finds the printer for a job and records its paper, colour and orientation. OpenDefaultPrinter
 * asks the provider for the default printer, falls back to the PDF printer, and then applies the
 * stored page orientation to both the device mode and the printer, so that the two agree.
 */
#include "ui/app/PrinterProvider.h"

#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"

namespace {

// The resolution of the PDF printer: a printer's, and the blocks' surfaces stay moderate.
constexpr int kPdfDotsPerInch = 600;

class SystemPrinters : public PrinterProvider {
 public:
  std::unique_ptr<QPrinter> DefaultPrinter() override {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  }
};

}  // namespace

std::unique_ptr<QPrinter> PrinterProvider::PdfPrinter() {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setResolution(kPdfDotsPerInch);
  printer->setPageSize(QPageSize(QPageSize::A4));
  if (!printer->isValid()) return nullptr;
  return printer;
}

std::shared_ptr<PrinterProvider> SystemPrinterProvider() {
  return std::make_shared<SystemPrinters>();
}

stDeviceMode DeviceModeOf(const QPrinter& printer, bool portrait) {
  stDeviceMode mode;
  const QPageSize size = printer.pageLayout().pageSize();
  mode.paperCode = size.windowsId();
  const QSizeF millimetres = size.size(QPageSize::Millimeter);
  // Rounding protects against a product that falls just short of a whole number; A4, 210 by 297
  // mm, gives 2100 by 2970.
  mode.paperWidth = int(std::lround(millimetres.width() * 10));
  mode.paperLength = int(std::lround(millimetres.height() * 10));
  mode.colour = printer.colorMode() == QPrinter::GrayScale ? 1 : 2;
  // Taken from the argument, not from the printer, whose own orientation OpenDefaultPrinter sets
  // only after this call.
  mode.orientation = portrait ? 1 : 2;
  return mode;
}

PrinterSetup OpenDefaultPrinter(PrinterProvider& provider) {
  PrinterSetup setup;
  std::unique_ptr<QPrinter> printer = provider.DefaultPrinter();
  if (!printer) {
    printer = provider.PdfPrinter();
    setup.pdf = true;
  }
  // A fresh setup also drops the `pdf` flag set just above, so a failed fallback does not report a
  // PDF printer.
  if (!printer) return {};
  const bool portrait = RegReadBool(kRegPagePortrait, true);
  setup.mode = DeviceModeOf(*printer, portrait);
  printer->setPageOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
  setup.printer = std::move(printer);
  setup.present = true;
  return setup;
}
