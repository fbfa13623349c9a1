// The frame's print job, print preview, page setup and page-layout commands.
#include <QMdiArea>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStackedWidget>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "core/text/Format.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "ui/app/CMainFrame.h"
#include "ui/app/CommandTable.h"
#include "ui/app/PageOrigin.h"
#include "ui/app/PrintFlags.h"
#include "ui/app/RecordFileName.h"
#include "ui/dialogs/ChooserFolders.h"
#include "ui/dialogs/DialogProvider.h"
#include "ui/drawing/COstrelDC.h"
#include "ui/views/CQFView.h"
#include "ui/views/OpenViews.h"
#include "ui/windows/GroupTablePrinting.h"

namespace {

// Prints records and the group table, shows the preview and keeps page settings and open views in
// step. A command first sets the job state (the group-table flag, the all-records flag and the
// page count), then RunPrintJob calls PrintPage for each valid page. The preview goes through the
// same two methods, so it draws as the printer does. Paper, margins and orientation live in the
// frame's one printer and margin array; changes to the orientation pass through
// TakePageOrientation, which hands them on to the settings and the open views.
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;
constexpr uint32_t kWhiteColorref = 0xFFFFFF;

// The blocks of a printed page.
enum class PageBlock { kFormula, kCosmogram, kTable, kText };

// One entry of the page's block list. The index counts only for tables and texts; the formula and
// the cosmogram exist once per view and carry 0.
struct stPageBlock {
  PageBlock kind;
  int index;  // table or text index
  int flag;   // print flag; -1: the name text, printed when it has text
};

constexpr stPageBlock kPageBlocks[] = {
    {PageBlock::kFormula, 0, kPrintFormula},
    {PageBlock::kCosmogram, 0, kPrintCosmogram},
    {PageBlock::kTable, CQFView::kAngles, kPrintAngles},
    {PageBlock::kTable, CQFView::kScores, kPrintScores},
    {PageBlock::kTable, CQFView::kYears, kPrintCosmogramYears},
    {PageBlock::kTable, CQFView::kPeriod, kPrintFormulaTime},
    {PageBlock::kTable, CQFView::kLunarDay, kPrintLunarDay},
    {PageBlock::kText, CQFView::kDateText, kPrintDate},
    {PageBlock::kText, CQFView::kPlaceText, kPrintPlace},
    {PageBlock::kText, CQFView::kNameText, -1},
};


bool Portrait(const QPrinter& printer) {
  return printer.pageLayout().orientation() == QPageLayout::Portrait;
}

// The paper of a device mode as the page arithmetic reads it.
PagePaper PaperOf(const stDeviceMode& mode) {
  PagePaper paper;
  // Set without a test: the caller has already passed CheckPrinterPresent.
  paper.printer = true;
  paper.orientation = mode.orientation;
  paper.paperCode = mode.paperCode;
  paper.paperWidth = mode.paperWidth;
  paper.paperLength = mode.paperLength;
  return paper;
}

// Draws one block of `view` at `width` × `height` pixels into `painter`.
void DrawBlock(CQFView& view, const stPageBlock& block, QPainter& painter, int width, int height) {
  switch (block.kind) {
    case PageBlock::kFormula:
      view.FormulaWindow().DrawTo(painter, width, height);
      break;
    case PageBlock::kCosmogram:
      view.Cosmogram().DrawTo(painter, width, height);
      break;
    case PageBlock::kTable: {
      CTableWindow& table = view.Table(block.index);
      // The lunar-day table prints on white whatever its screen colour.
      const uint32_t background = table.Background();
      if (block.index == CQFView::kLunarDay) table.SetBackground(kWhiteColorref);
      table.DrawForPrint(painter, width, height, -1, -1);
      // Puts the screen colour back, since the table drawn here is the very window shown in the
      // view. For the other tables this sets the value they already have.
      table.SetBackground(background);
      break;
    }
    case PageBlock::kText:
      view.TextBlock(block.index).PrintTo(painter, width, height);
      break;
  }
}

// Gives the window behind a block as its common base, so that stacking order and page rectangle
// can be read without regard to the kind. Texts leave the switch and reach the last return.
CBlockWindow& BlockWindow(CQFView& view, const stPageBlock& block) {
  switch (block.kind) {
    case PageBlock::kFormula:
      return view.FormulaWindow();
    case PageBlock::kCosmogram:
      return view.Cosmogram();
    case PageBlock::kTable:
      return view.Table(block.index);
    case PageBlock::kText:
      break;
  }
  return view.TextBlock(block.index);
}

// The page's blocks bottom first, as the view stacks their windows on screen.
std::vector<stPageBlock> BlocksInStackingOrder(CQFView& view) {
  std::vector<stPageBlock> blocks(std::begin(kPageBlocks), std::end(kPageBlocks));
  const QObjectList& stack = view.children();
  // Qt keeps child widgets in stacking order, so a lower index lies further down. With the formula
  // at 2 and the cosmogram at 5, the formula is drawn first and the cosmogram covers it where they
  // overlap. The stable sort keeps the list's order for equal positions.
  std::stable_sort(blocks.begin(), blocks.end(), [&](const stPageBlock& a, const stPageBlock& b) {
    return stack.indexOf(&BlockWindow(view, a)) < stack.indexOf(&BlockWindow(view, b));
  });
  return blocks;
}

bool BlockPrinted(CQFView& view, const stPageBlock& block) {
  // The flag is tested for a negative value before it serves as an index; -1 would otherwise reach
  // outside the flags.
  if (block.flag >= 0) return PrintFlags()[size_t(block.flag)];
  return !view.TextBlock(block.index).Text().empty();
}

// Asks for the file the PDF printer writes, proposed as `name` in the last folder a PDF went
// to or the documents folder; false when cancelled.
bool ChoosePdfFile(QWidget* parent, QPrinter& printer, const std::u16string& name) {
  stSaveFileQuestion question;
  question.filters = {u"PDF Files (*.pdf)", u"All Files (*)"};
  question.defaultSuffix = u"pdf";
  question.overwritePrompt = true;
  question.folder = ChooserStartFolder(RegReadString(kRegPdfDir, u""));
  question.fileName = name;
  const std::optional<std::u16string> path = ChooseSaveFile(parent, question);
  // Cancelling leaves both the remembered folder and the printer's output file as they were.
  if (!path) return false;
  RememberChooserFolder(kRegPdfDir, *path);
  printer.setOutputFileName(QString::fromStdU16String(*path));
  return true;
}

}  // namespace

// Leaves toolBarShown_ alone on purpose: the preview hides the bar for a while and reads that
// field afterwards to decide whether to bring it back.
void CMainFrame::ShowToolbarBand(bool shown) {
  toolBar_->setVisible(shown);
  SetCommandCheck(kCmdToolBar, shown ? kChecked : kUnchecked);
}

bool CMainFrame::CheckPrinterPresent() const {
  // Both the flag and the printer object are needed, because the callers dereference the printer
  // without another test.
  if (Printer().present && Printer().printer) return true;
  platform::ShowMessageBox(u"На компьютере не установлен принтер!", u"", platform::MB_OK);
  return false;
}

bool CMainFrame::ChoosePrintTarget(QPrinter& printer, const std::u16string& fileName,
                                   bool dialog) {
  // The PDF printer asks for a file even when `dialog` is false. For another printer, false means
  // the job goes ahead at once with the settings it has, as the group table does.
  if (Printer().pdf) return ChoosePdfFile(this, printer, fileName);
  return !dialog || RunPrintDialog(this, printer);
}

void CMainFrame::RunPrintJob(QPrinter& printer, const QString& title) {
  // With the full page on, coordinates start at the paper's edge instead of Qt's own margins;
  // PrintPage works the frame's margins in itself. Both settings must be made before begin()
  // starts the job.
  printer.setFullPage(true);
  printer.setDocName(title);
  QPainter painter;
  if (!painter.begin(&printer)) {
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
      platform::ShowMessageBox(
          FormatText(u"Не удалось записать файл\n%s", printer.outputFileName().toStdU16String()),
          u"Velmora", platform::MB_ICONSTOP);
    }
    return;
  }
  for (int page = 0; IsValidPage(page); ++page) {
    // begin() has already opened the first page. A job of three pages calls newPage() before pages
    // 1 and 2 only, so no blank sheet follows the last one.
    if (page > 0) printer.newPage();
    // Saving and restoring around each page keeps the pen, brush and render hint set for the frame
    // lines from carrying over to the next page.
    painter.save();
    PrintPage(page, painter);
    painter.restore();
  }
  painter.end();
}

bool CMainFrame::PrintPage(int page, QPainter& painter) {
  if (printGroupTable_) {
    if (GroupTablePrinting* group = GroupPrinting()) {
      group->PrintPage(page, painter);
      return true;
    }
  }
  CQFView* view = nullptr;
  // A single job prints the current view; a job over all records takes the page number as the
  // index of the open view. Leaving without a view happens before print mode is switched on, so
  // there is nothing to undo.
  if (!printAll_) {
    view = CurrentView();
  } else if (page >= 0 && page < OpenViewCount()) {
    view = OpenViewAt(page);
  }
  if (view == nullptr) return true;
  view->SetPrintMode(true);

  // When the painter is not on a printer, the physical offset is zero and the device's own size
  // stands for the sheet.
  const auto* printer = dynamic_cast<const QPrinter*>(painter.device());
  QPaintDevice& device = *painter.device();
  const QPoint offset = printer != nullptr ? PhysicalOffsets(*printer) : QPoint();
  const QSize pageSize = printer != nullptr
                             ? printer->paperRect(QPrinter::DevicePixel).size().toSize()
                             : QSize(device.width(), device.height());
  // Pixels per millimetre on each axis, then per tenth of a millimetre, the unit of the page
  // rectangles. At 254 dpi these come to about 10 and 1.
  const float pixelsX = float(device.logicalDpiX()) * kMillimetresPerDot;
  const float pixelsY = float(device.logicalDpiY()) * kMillimetresPerDot;
  const float px = pixelsX * 0.1f;
  const float py = pixelsY * 0.1f;
  const QPoint origin = PageOrigin(painter, margins_);
  const int left = origin.x();
  const int top = origin.y();

  COstrelDC surface;
  for (const stPageBlock& block : BlocksInStackingOrder(*view)) {
    if (!BlockPrinted(*view, block)) continue;
    const PageRect& rect = BlockWindow(*view, block).PageRectangle();
    // With about 1 pixel per tenth, a block from Left 250 to Right 750 starts near left + 250 and
    // is about 500 pixels wide. The size comes from the difference of the edges, so equal
    // rectangles get equal sizes wherever they stand.
    const int x = int(float(rect.Left) * px) + left;
    const int y = int(float(rect.Top) * py) + top;
    const int width = int(float(rect.Right - rect.Left) * px);
    const int height = int(float(rect.Bottom - rect.Top) * py);
    // A block whose surface cannot be had stays white.
    if (!surface.CreateSurface(width, height)) continue;
    // The one surface serves block after block, so it is whitened before each drawing.
    surface.Fill(kOpaqueWhite);
    {
      // The inner scope ends this painter before BlitTo reads the image it draws on.
      QPainter blockPainter(&surface.Image());
      DrawBlock(*view, block, blockPainter, width, height);
    }
    surface.BlitTo(painter, x, y);
  }

  if (PrintFlags()[kPrintFrame]) {
    // The larger of the physical offset and the margin counts. A margin of 1000 is 10 mm, about
    // 100 pixels at 254 dpi; an offset of 120 pixels would win over it.
    const int right = std::max(offset.x(), int(float(margins_[2]) * 0.01f * pixelsX));
    const int bottom = std::max(offset.y(), int(float(margins_[3]) * 0.01f * pixelsY));
    const int width = pageSize.width() - right - left;
    const int height = pageSize.height() - bottom - top;
    // The second rectangle lies 1 mm inside the first, and the pen is 0.6 mm wide, so a narrow gap
    // stays between the two lines at any resolution.
    const int inset = int(px * 10);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(0xC8, 0xC8, 0xC8), double(px * 6)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(left, top, width, height));
    painter.drawRect(QRectF(left + inset, top + inset, width - 2 * inset, height - 2 * inset));
  }

  // Print mode was set on the live view, so it must be taken back, and the cosmogram laid out for
  // the screen again, before the view is next drawn there.
  view->SetPrintMode(false);
  view->Cosmogram().LayoutForScreen();
  return true;
}

void CMainFrame::PrintRecords(bool all, int pages, const QString& title) {
  if (!CheckPrinterPresent()) return;
  // The dialogs run their own event loop, during which the view may be closed; the guarded pointer
  // then turns null and the final redraw is skipped.
  const QPointer<CQFView> remembered = CurrentView();
  if (remembered.isNull()) return;
  printGroupTable_ = false;
  printAll_ = all;
  pageCount_ = pages;
  QPrinter& printer = *Printer().printer;
  const std::u16string fileName =
      all ? title.toStdU16String() + u".pdf" : RecordFileName(remembered->Document().Chart, u"pdf");
  if (!ChoosePrintTarget(printer, fileName, true)) return;
  // The dialog may have turned the paper: the open records take its layouts before they print.
  TakePageOrientation();
  // Read only after TakePageOrientation has renewed the device mode, so a colour choice made in
  // the dialog counts for this very job.
  SetMonochromePrinting(Printer().mode.colour == 1);
  RunPrintJob(printer, title);
  // Cleared before the redraw below, or the planet buttons would come back black on the screen.
  SetMonochromePrinting(false);
  if (!remembered.isNull()) remembered->RedrawBlocks();
}

void CMainFrame::OnFilePrint() { PrintRecords(false, 1, QStringLiteral("Велмора")); }

void CMainFrame::OnPrintAllOpen() {
  PrintRecords(true, OpenViewCount(), QStringLiteral("Velmora"));
}

void CMainFrame::OnPrintCompatibility() {
  if (!CheckPrinterPresent()) return;
  printAll_ = false;
  GroupTablePrinting* group = GroupPrinting();
  if (group == nullptr || !group->GroupShown()) {
    platform::ShowMessageBox(u"Для печати сводной таблицы\nнеобходимо открыть ее!",
                             u"Velmora: печать сводной таблицы", platform::MB_ICONSTOP);
    return;
  }
  // The plan is made before the target is chosen. Its scale and rows per page go to the group
  // window, which draws the pages, while its page count ends the loop in RunPrintJob.
  const GroupTablePages pages = PlanGroupTablePages(
      PaperOf(Printer().mode), margins_,
      {group->TableWidth(), group->TableHeight(), group->RowCount(), group->FirstRowHeight()});
  group->SetPrintScale(pages.scale);
  group->SetRowsPerPage(pages.rowsPerPage);
  pageCount_ = pages.pageCount;
  if (!ChoosePrintTarget(*Printer().printer, u"VelmoraResults.pdf", false)) return;
  // Set only once the target is settled, so a cancelled choice does not switch the job kind. It
  // stays on after printing; PrintRecords and TogglePrintPreview clear it before they print
  // records.
  printGroupTable_ = true;
  SetMonochromePrinting(Printer().mode.colour == 1);
  RunPrintJob(*Printer().printer, QStringLiteral("VelmoraResults"));
  SetMonochromePrinting(false);
}

void CMainFrame::OnPrintPreview() {
  if (!CheckPrinterPresent()) return;
  // Only entering the preview needs a record; leaving it works with none open.
  if (!previewOn_ && CurrentView() == nullptr) return;
  TogglePrintPreview();
}

void CMainFrame::TogglePrintPreview() {
  if (!previewOn_) {
    // The job state has to stand before updatePreview(), which makes the widget ask for its pages
    // and so runs the print job through the connection below.
    previewOn_ = true;
    printGroupTable_ = false;
    printAll_ = false;
    pageCount_ = 1;
    QPrinter& printer = *Printer().printer;
    printer.setFullPage(true);
    preview_ = new QPrintPreviewWidget(&printer, pages_);
    connect(preview_, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* target) { RunPrintJob(*target, QStringLiteral("Велмора")); });
    pages_->addWidget(preview_);
    pages_->setCurrentWidget(preview_);
    preview_->updatePreview();
    ShowMenuSet(MenuSet::kPreview);
    // Only the band is hidden and the setting stays, so that leaving the preview can tell whether
    // the user wants the toolbar.
    if (toolBarShown_) ShowToolbarBand(false);
    return;
  }
  previewOn_ = false;
  // The record area is brought to the front before the preview page is taken out of the stack and
  // deleted.
  pages_->setCurrentWidget(mdiArea_);
  if (preview_ != nullptr) {
    pages_->removeWidget(preview_);
    delete preview_;
    preview_ = nullptr;
  }
  // The record windows may have changed meanwhile, so the menu set is chosen afresh instead of
  // being remembered from before the preview.
  ShowMenuSet(mdiArea_->currentSubWindow() != nullptr ? MenuSet::kRecord : MenuSet::kFrame);
  if (toolBarShown_) ShowToolbarBand(true);
  if (CQFView* view = CurrentView()) view->RedrawBlocks();
}

void CMainFrame::OnPageSetup() {
  if (!CheckPrinterPresent()) return;
  QPrinter& printer = *Printer().printer;
  // The dialog works on a second printer set up like the frame's, copied back when confirmed.
  QPrinter setup(QPrinter::HighResolution);
  if (printer.outputFormat() == QPrinter::NativeFormat) {
    setup.setPrinterName(printer.printerName());
  } else {
    setup.setOutputFormat(printer.outputFormat());
    setup.setOutputFileName(printer.outputFileName());
  }
  setup.setColorMode(printer.colorMode());
  QPageLayout layout = printer.pageLayout();
  // The unit is set first because setMargins() reads its numbers in the layout's current unit. The
  // stored 1000 becomes 10.0 mm.
  layout.setUnits(QPageLayout::Millimeter);
  layout.setMargins(QMarginsF(margins_[0] / 100.0, margins_[1] / 100.0, margins_[2] / 100.0,
                              margins_[3] / 100.0));
  setup.setPageLayout(layout);
  if (!RunPageSetupDialog(this, setup)) return;
  // The preview widget was built on the frame's printer, so it is closed before that printer
  // changes. A cancelled dialog leaves it open.
  if (previewOn_) TogglePrintPreview();
  if (setup.outputFormat() == QPrinter::NativeFormat) {
    printer.setPrinterName(setup.printerName());
  }
  printer.setPageLayout(setup.pageLayout());
  printer.setColorMode(setup.colorMode());
  // Millimetres whatever unit the dialog showed.
  const QMarginsF chosen = setup.pageLayout().margins(QPageLayout::Millimeter);
  // Rounding matters here: 0.29 mm times 100 is slightly below 29 in floating point, and plain
  // truncation would store 28.
  margins_ = {int(std::lround(chosen.left() * 100)), int(std::lround(chosen.top() * 100)),
              int(std::lround(chosen.right() * 100)), int(std::lround(chosen.bottom() * 100))};
  RegWriteString(kRegPage, FormatRectText(margins_[0], margins_[1], margins_[2], margins_[3]));
  TakePageOrientation();
}

void CMainFrame::TakePageOrientation() {
  const bool portrait = Portrait(*Printer().printer);
  // The whole device mode is read anew, not just the orientation, because the group table's page
  // plan and the monochrome test take paper and colour from it.
  Printer().mode = DeviceModeOf(*Printer().printer, portrait);
  RegWriteBool(kRegPagePortrait, portrait);
  // Every open view takes the rectangles of the page's orientation, not only the shown layouts.
  for (int index = 0; index < OpenViewCount(); ++index) OpenViewAt(index)->FollowOrientation();
  // Comes after every view has its new rectangles, as the layout is made from them.
  RelayoutPageViews();
}

void CMainFrame::RelayoutPageViews() {
  for (int index = 0; index < OpenViewCount(); ++index) {
    CQFView* view = OpenViewAt(index);
    if (view->Mode() != CQFView::kPageLayoutMode) continue;
    view->LayoutBlocks();
    view->RedrawBlocks();
  }
}

void CMainFrame::OnPrintElement(int id) {
  const auto* found = std::find(std::begin(kPrintFlagCommands), std::end(kPrintFlagCommands), id);
  if (found == std::end(kPrintFlagCommands)) return;
  // The position of the command in kPrintFlagCommands is also the index of its flag, so the two
  // lists must keep the same order: the third command flips flag 2. An id not in the list has
  // already returned.
  bool& flag = PrintFlags()[size_t(found - std::begin(kPrintFlagCommands))];
  flag = !flag;
  SetCommandCheck(id, flag ? kChecked : kUnchecked);
  SavePrintFlags();
  RelayoutPageViews();
}

void CMainFrame::OnSaveDefaultLayout() {
  if (CQFView* view = CurrentView()) view->SaveDefaultLayout();
}

void CMainFrame::OnResetDefaultLayout() {
  platform::SettingsStore store;
  if (!store.Exists()) return;
  // The names are gathered before the first removal, so deleting entries does not disturb the walk
  // over them.
  const std::vector<std::u16string> names = store.ValueNames();
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    if (!name->starts_with(u"SZ ")) continue;
    // The first entry that cannot be removed ends the command, and the active view then keeps its
    // present layout.
    if (!store.Remove(*name)) return;
  }
  OnResetLayout();
}

void CMainFrame::OnResetLayout() {
  CQFView* view = CurrentView();
  if (view == nullptr) return;
  // The layout is loaded and the record marked as changed in every mode; only laying out and
  // redrawing wait for page-layout mode.
  view->LoadLayout();
  view->SetModified(true);
  if (view->Mode() != CQFView::kPageLayoutMode) return;
  view->LayoutBlocks();
  view->RedrawBlocks();
}
