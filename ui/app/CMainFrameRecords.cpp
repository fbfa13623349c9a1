// The frame's record commands: new records, chart files, storing, deleting and importing
// records, and the record's code.
#include <QClipboard>
#include <QGuiApplication>
#include <QMdiArea>
#include <QUrl>
#include <algorithm>

#include "astro/chart/AstroIds.h"
#include "astro/records/CRecordBase.h"
#include "astro/records/GlobalRecords.h"
#include "core/files/Cp1251Lines.h"
#include "core/files/FileSave.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "core/text/CTextSplitter.h"
#include "core/text/CodePage1251.h"
#include "platform/KnownFolders.h"
#include "platform/MessageBox.h"
#include "platform/ShellOpen.h"
#include "templates/tables/CFieldSet.h"
#include "ui/app/CMainFrame.h"
#include "ui/app/PrintFlags.h"
#include "ui/app/RecordFileName.h"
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
void RememberChartFolder(std::u16string_view path) {
  const size_t slash = path.rfind(u'/');
  if (slash == std::u16string_view::npos) return;
  RegWriteString(kRegOvkDir, path.substr(0, slash + 1));
}

// The chart lines of the file at `path`, in code page 1251; none when it cannot be read.
std::vector<std::u16string> ReadChartLines(std::u16string_view path) {
  CTextSplitter lines;
  if (!ReadCp1251Lines(path, lines)) return {};
  std::vector<std::u16string> result;
  result.reserve(size_t(lines.Count()));
  for (int i = 0; i < lines.Count(); ++i) result.push_back(lines.GetItem(i));
  return result;
}

}  // namespace

void CMainFrame::OnNewRecord() {
  const bool sized = !RegReadString(kRegQFView, u"").empty();
  const std::array<int, 4> last = ParseRectText(RegReadString(kRegQFView, u"0|0|600|400"));
  const int width = last[2];
  const int height = last[3];
  // Rectangles in the pixels of the area's viewport, the client rectangle of the MDI area.
  const QRect client = mdiArea_->viewport()->rect();
  QPoint& cascade = CascadePosition();
  const QPoint place = cascade;
  const bool maximised = width == -1 && height == -1;
  QRect geometry;
  if (maximised) {
    geometry = QRect(place, QPoint(client.width() - kMaximisedRightGap - 1,
                                   client.height() - kMaximisedBottomGap - 1));
  } else {
    geometry = QRect(place.x(), place.y(), width, height);
    cascade += QPoint(kCascadeStep, kCascadeStep);
    if (cascade.x() >= client.width() - kCascadeMargin ||
        cascade.y() >= client.height() - kCascadeMargin) {
      cascade = QPoint(kCascadeStep, kCascadeStep);
    }
  }

  auto* frame = new CChildFrame;
  mdiArea_->addSubWindow(frame);
  frame->Create(mdiArea_);
  if (!maximised) {
    // A stored size is fitted into the area, never below the window's minimum.
    const QSize least = frame->minimumSize();
    geometry.setWidth(
        std::max(std::min(geometry.width(), client.width() - geometry.x()), least.width()));
    geometry.setHeight(
        std::max(std::min(geometry.height(), client.height() - geometry.y()), least.height()));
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
    // The first window of all: as large as its blocks need, within the area.
    if (!sized) {
      const QSize grow = (view->WholeViewSize() - view->size()).expandedTo(QSize(0, 0));
      const QSize room(client.width() - geometry.x(), client.height() - geometry.y());
      frame->resize((frame->size() + grow).boundedTo(room).expandedTo(frame->minimumSize()));
    }
  }
}

void CMainFrame::OnFileOpen() {
  if (RefusedForType(CurrentView(), u"Открытие файлов возможно только для формул по владению!")) {
    return;
  }
  const std::optional<std::u16string> path =
      ChooseOpenFile(this, {ChartFileFilters(), RegReadString(kRegOvkDir, u"")});
  if (!path) return;
  for (std::u16string& line : ReadChartLines(*path)) {
    PendingLine() = std::move(line);
    OnNewRecord();
    PendingLine().clear();
    if (CQFView* view = NewestView()) view->SetModified(true);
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
  question.folder = RegReadString(kRegOvkDir, u"");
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
    const std::array<int, 4> place = ParseRectText(RegReadString(kRegDBView, u"110|25|900|600"));
    dialog->resize(place[2] - place[0], place[3] - place[1]);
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
