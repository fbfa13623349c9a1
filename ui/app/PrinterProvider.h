#pragma once

#include <memory>

class QPrinter;

// The settings of a print job taken from the printer, as the page and print commands use them.
struct stDeviceMode {
  int orientation = 1;  // 1 portrait, 2 landscape
  int paperCode = 9;    // the system's paper code (9: A4)
  int paperWidth = 0;   // paper width in tenths of a millimetre
  int paperLength = 0;  // paper length in tenths of a millimetre
  int colour = 2;       // 1 monochrome, 2 colour
};

// The printer of the print job: none, or a printer with its device mode.
struct PrinterSetup {
  bool present = false;               // a printer is set up
  bool pdf = false;                   // the PDF printer stands in for a missing system printer
  std::shared_ptr<QPrinter> printer;  // null when none
  stDeviceMode mode;                  // paper, orientation and colour of the job
};

// Where the default printer comes from: the system, or a test's PDF printer or none.
class PrinterProvider {
 public:
  virtual ~PrinterProvider() = default;
  // The default printer, or null when there is none.
  virtual std::unique_ptr<QPrinter> DefaultPrinter() = 0;
  // The toolkit's PDF printer on A4, which stands in when there is no default printer; null
  // when not even that can be had.
  virtual std::unique_ptr<QPrinter> PdfPrinter();
};

// The system's printers (QPrinterInfo::defaultPrinter).
std::shared_ptr<PrinterProvider> SystemPrinterProvider();

// The device mode of `printer`: paper code and size from its page size, colour from its
// colour mode, orientation 1 when `portrait`, else 2.
stDeviceMode DeviceModeOf(const QPrinter& printer, bool portrait);

// Opens the default printer of `provider`, or else its PDF printer (`pdf` set), and takes its
// device mode with the orientation of the setting "Page Portrait" (default portrait); not
// present when there is neither.
PrinterSetup OpenDefaultPrinter(PrinterProvider& provider);
