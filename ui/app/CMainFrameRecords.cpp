// The frame's record commands: new records, chart files, storing, deleting and importing
// records, and the record's code.
#include <QClipboard>
#include <QGuiApplication>
#include <QMdiArea>
#include <QUrl>
#include <algorithm>

#include "astro/chart/AstroIds.h"
#include "astro/codec/ChartFileLines.h"
#include "astro/codec/ChartLineCodec.h"
#include "astro/records/CRecordBase.h"
#include "astro/records/GlobalRecords.h"
#include "core/files/FileSave.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "core/text/CodePage1251.h"
#include "core/text/Format.h"
#include "platform/KnownFolders.h"
#include "platform/MessageBox.h"
#include "platform/ShellOpen.h"
#include "templates/tables/CFieldSet.h"
#include "ui/app/CMainFrame.h"
#include "ui/app/PrintFlags.h"
#include "ui/app/RecordFileName.h"
#include "ui/app/StoredPlacement.h"
#include "ui/dialogs/ChooserFolders.h"
#include "ui/dialogs/DialogProvider.h"
#include "ui/dialogs/IDbViewDlg.h"
#include "ui/views/CChildFrame.h"
#include "ui/views/CQFView.h"
#include "ui/views/OpenViews.h"

namespace {

// Step of the cascade of new record windows, pixels.
constexpr int kCascadeStep = 10;
// The cascade starts again when it comes this close to the area's right or bottom edge.
constexpr int kCascadeMargin = 50;
// A maximised window's normal rectangle ends this far from the area's right and bottom edges.
constexpr int kMaximisedRightGap = 20;
constexpr int kMaximisedBottomGap = 80;

constexpr std::u16string_view kOtherType = u"Нестандартный тип формулы";

// The filters of the chart-file choosers.
std::vector<std::u16string> ChartFileFilters() {
  return {u"Velmora Files (*.ovk)", u"All Files (*)"};
}

// True, after the refusal `text`, when `view` shows a formula of another type than ownership;
// false for no view.
bool RefusedForType(CQFView* view, std::u16string_view text) {
  if (view == nullptr || view->Document().Chart.Type == kFormulaOwnership) return false;
  platform::ShowMessageBox(text, kOtherType, platform::MB_ICONINFORMATION);
  return true;
}

// "OvkDir" becomes the folder of `path`, with its trailing "/"; nothing for a bare name.
void RememberChartFolder(std::u16string_view path) { RememberChooserFolder(kRegOvkDir, path); }

// The most record windows a chart file opens without asking.
constexpr size_t kWindowsOpenedUnasked = 30;

}  // namespace

void CMainFrame::OnNewRecord() {
  // The first window of the run while the user has never sized one grows to its blocks.
  const bool grows = RegReadString(kRegQFView, u"").empty() && NewestView() == nullptr;
  const std::array<int, 4> last = ParseRectText(RegReadString(kRegQFView, u"0|0|600|400"));
  const int width = last[2];
  const int height = last[3];
  // Rectangles in the pixels of the area's viewport, the client rectangle of the MDI area.
  const QRect client = mdiArea_->viewport()->rect();
  QPoint& cascade = CascadePosition();
  const bool maximised = width == -1 && height == -1;

  auto* frame = new CChildFrame;
  mdiArea_->addSubWindow(frame);
  frame->Create(mdiArea_);
  // The new window's placement and what it does to the others (a maximised one gives way) are
  // the program's: they are not stored.
  const CChildFrame::ProgramPlacing placing(*mdiArea_);
  QRect geometry;
  if (maximised) {
    geometry = QRect(cascade, QPoint(client.width() - kMaximisedRightGap - 1,
                                     client.height() - kMaximisedBottomGap - 1));
  } else {
    // Only a size larger than the whole area is fitted into it, never below the window's
    // minimum; a window that does not fit at its cascade place starts the cascade again.
    const QSize least = frame->minimumSize();
    const QSize size(std::max(std::min(width, client.width()), least.width()),
                     std::max(std::min(height, client.height()), least.height()));
    if (cascade.x() + size.width() > client.width() ||
        cascade.y() + size.height() > client.height()) {
      cascade = QPoint(kCascadeStep, kCascadeStep);
    }
    // A window as large as the area starts at its edge.
    geometry = QRect(QPoint(std::min(cascade.x(), std::max(client.width() - size.width(), 0)),
                            std::min(cascade.y(), std::max(client.height() - size.height(), 0))),
                     size);
    cascade += QPoint(kCascadeStep, kCascadeStep);
    if (cascade.x() >= client.width() - kCascadeMargin ||
        cascade.y() >= client.height() - kCascadeMargin) {
      cascade = QPoint(kCascadeStep, kCascadeStep);
    }
  }
  frame->setGeometry(geometry);

  CQFView* view = &frame->View();
  SetNewestView(view);
  SetActiveViewIndex(AddOpenView(view));
  // The view refreshed before it joined the list: the group window takes it in now.
  RefreshGroupWindow();
  CQFView::SetFrameChecks(*this, true);

  if (maximised) {
    frame->showMaximized();
  } else {
    frame->show();
    // As large as its blocks need, within the area.
    if (grows) {
      const QSize grow = (view->WholeViewSize() - view->size()).expandedTo(QSize(0, 0));
      const QSize room(client.width() - geometry.x(), client.height() - geometry.y());
      const QSize whole = (frame->size() + grow).boundedTo(room).expandedTo(frame->minimumSize());
      frame->resize(whole);
    }
  }
}

void CMainFrame::OnFileOpen() {
  if (RefusedForType(CurrentView(), u"Открытие файлов возможно только для формул по владению!")) {
    return;
  }
  const std::optional<std::u16string> path =
      ChooseOpenFile(this, {ChartFileFilters(), ChooserStartFolder(RegReadString(kRegOvkDir, u""))});
  if (!path) return;
  // Lines that are no chart lines are left out and counted; many windows are asked about. Only
  // the first windows' lines are held: all of them are read again when all are opened.
  std::vector<std::u16string> first;
  size_t count = 0;
  const size_t skipped = ForEachChartLine(*path, [&](std::u16string_view line) {
    if (first.size() < kWindowsOpenedUnasked) first.emplace_back(line);
    ++count;
  });
  if (skipped > 0) {
    platform::ShowMessageBox(
        FormatText(u"В файле %s пропущено строк, не являющихся записями: %d.", *path,
                   int(skipped)),
        u"Velmora", platform::MB_ICONWARNING);
  }
  const bool all =
      count > kWindowsOpenedUnasked &&
      platform::ShowMessageBox(
          FormatText(u"В файле %d записей. Открыть все?\n«Нет» откроет первые %d.", int(count),
                     int(kWindowsOpenedUnasked)),
          u"Velmora", platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES;
  const auto open = [this](std::u16string_view line) {
    PendingLine() = line;
    OnNewRecord();
    PendingLine().clear();
    if (CQFView* view = NewestView()) view->SetModified(true);
  };
  if (all) {
    ForEachChartLine(*path, open);
  } else {
    for (const std::u16string& line : first) open(line);
  }
  RememberChartFolder(*path);
}

void CMainFrame::OnWordExportCurrent() { fieldSet_->MakeReport(false); }

void CMainFrame::OnWordExportSelected() { fieldSet_->MakeReport(true); }

void CMainFrame::OnSaveToFile() {
  CQFView* view = CurrentView();
  if (view == nullptr ||
      RefusedForType(view, u"Сохранение возможно только для формул по владению!")) {
    return;
  }
  CChart& chart = view->Document().Chart;
  stSaveFileQuestion question;
  question.filters = ChartFileFilters();
  question.defaultSuffix = u"ovk";
  question.overwritePrompt = true;
  question.folder = ChooserStartFolder(RegReadString(kRegOvkDir, u""));
  question.fileName = RecordFileName(chart, u"ovk");
  const std::optional<std::u16string> path = ChooseSaveFile(this, question);
  if (!path) return;
  // The record takes the view's page state along.
  chart.TailFlag = view->ManualPositions();
  chart.TailText = view->OwnLayout() ? view->LayoutText() : std::u16string();
  const std::string line = ToCp1251(chart.EncodeText(false));
  const bool saved = SaveToFile(
      *path, std::span(reinterpret_cast<const uint8_t*>(line.data()), line.size()), false);
  RememberChartFolder(*path);
  if (!saved) {
    platform::ShowMessageBox(u"Сохранение записей невозможно!", u"Velmora", platform::MB_ICONSTOP);
  }
}

void CMainFrame::OnSaveRecord() {
  CQFView* view = CurrentView();
  if (view == nullptr ||
      RefusedForType(view, u"Сохранение возможно только для формул по владению!")) {
    return;
  }
  if (view->Document().Chart.Name.empty()) {
    platform::ShowMessageBox(u"Для сохранения нужно указать имя!", u"Velmora",
                             platform::MB_ICONSTOP);
    return;
  }
  view->SaveToBase(false);
}

void CMainFrame::OnDeleteRecord() {
  CQFView* view = CurrentView();
  if (view == nullptr ||
      RefusedForType(view, u"Удаление возможно только для формул по владению!")) {
    return;
  }
  const int index = view->SelectedRecordIndex();
  const std::u16string& name = view->Document().Chart.Name;
  if (index < 0 || name.empty()) {
    view->ResetToNewRecord();
    return;
  }
  const std::u16string question = u"Удаляется запись \"" + name + u"\".\nВы уверены?";
  if (platform::ShowMessageBox(question, u"Velmora",
                               platform::MB_YESNO | platform::MB_ICONINFORMATION) ==
      platform::IDNO) {
    return;
  }
  // The entry may have gone meanwhile: an index outside the base deletes nothing.
  const CRecordBase* base = CRecordBase::Global();
  if (base == nullptr || index >= base->Count()) return;
  DeleteRecordAt(index);
  for (int i = 0; i < OpenViewCount(); ++i) {
    CQFView* open = OpenViewAt(i);
    if (open->SelectedRecordIndex() == index) {
      open->ResetToNewRecord();
    } else {
      open->FillRecordCombo();
    }
  }
}

void CMainFrame::OnImportZet() {
  if (RefusedForType(CurrentView(), u"Импорт возможен только для формул по владению!")) return;
  if (RecordBaseDialog() == nullptr) {
    auto dialog = std::make_unique<IDbViewDlg>(this);
    const QRect place = FitStoredPlacement(
        ParseRectText(RegReadString(kRegDBView, u"110|25|900|600")), AvailableScreenArea(*this));
    dialog->resize(place.size());
    SetRecordBaseDialog(std::move(dialog));
  }
  IDbViewDlg* dialog = RecordBaseDialog();
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
  dialog->setFocus();
}

void CMainFrame::OnCopyFormulaCode() {
  CQFView* view = CurrentView();
  if (view == nullptr) return;
  const std::u16string code = u"QFD" + view->Document().Chart.EncodeText(false);
  QGuiApplication::clipboard()->setText(QString::fromStdU16String(code));
  const QString file = QString::fromStdU16String(platform::ProgramFolder() + u"qf.cdr");
  // The taker of the code may be missing: a failed open is no error.
  platform::ShellOpen(QUrl::fromLocalFile(file).toString().toStdU16String());
}
