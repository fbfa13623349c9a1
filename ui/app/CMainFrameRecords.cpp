// The frame's record commands: new records, chart files, storing, deleting and importing
// records, and the record's code.
#include <QClipboard>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QUrl>
#include <algorithm>
#include <utility>
#include <vector>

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

// The cascade place after `place` in an area of `area` pixels: a step on, back to the start
// once it comes within the margin of the right or bottom edge.
QPoint NextCascadePlace(QPoint place, QSize area) {
  place += QPoint(kCascadeStep, kCascadeStep);
  if (place.x() >= area.width() - kCascadeMargin || place.y() >= area.height() - kCascadeMargin) {
    place = QPoint(kCascadeStep, kCascadeStep);
  }
  return place;
}

// Where the new record window `made` of `size` goes in an area of `area` pixels, the cascade
// standing at `cascade`, and the cascade place it took. The cascade place, or its start when it
// would not fit there but fits at the start; a window as large as the area starts at its edge.
// A place where an open window has its corner is passed over, so that the new one never hides
// it: when every such place is taken, the window takes the first free cascade place where its
// minimum fits and gives up what does not fit there; only when there is none does it go to the
// first.
std::pair<QRect, QPoint> CascadePlace(QPoint cascade, QSize size, QSize area,
                                      const QMdiSubWindow& made) {
  const QPoint start(kCascadeStep, kCascadeStep);
  const auto fits = [&](QPoint at) {
    return at.x() + size.width() <= area.width() && at.y() + size.height() <= area.height();
  };
  const auto fitted = [&](QPoint at) { return !fits(at) && fits(start) ? start : at; };
  const auto atEdge = [&](QPoint at) {
    return QPoint(std::min(at.x(), std::max(area.width() - size.width(), 0)),
                  std::min(at.y(), std::max(area.height() - size.height(), 0)));
  };
  std::vector<QPoint> taken;
  for (const QMdiSubWindow* open : made.mdiArea()->subWindowList()) {
    if (open != &made && !open->isMinimized()) taken.push_back(open->pos());
  }
  const auto free = [&](QPoint at) {
    return std::find(taken.begin(), taken.end(), at) == taken.end();
  };
  // The cascade's places from the first; it returns to its start within as many steps as the
  // area has pixels across.
  std::vector<QPoint> places{fitted(cascade)};
  for (int step = 0; step < std::max(area.width(), area.height()); ++step) {
    const QPoint next = fitted(NextCascadePlace(places.back(), area));
    if (next == places.front()) break;
    places.push_back(next);
  }
  for (const QPoint place : places) {
    if (free(atEdge(place))) return {QRect(atEdge(place), size), place};
  }
  // Then the cascade's own places from where it stands, where at least the window's minimum
  // fits.
  const QSize least = made.minimumSize();
  QPoint place = cascade;
  for (int step = 0; step < std::max(area.width(), area.height()); ++step) {
    const QSize room(area.width() - place.x(), area.height() - place.y());
    if (free(place) && room.width() >= least.width() && room.height() >= least.height()) {
      return {QRect(place, size.boundedTo(room)), place};
    }
    place = NextCascadePlace(place, area);
    if (place == cascade) break;
  }
  return {QRect(atEdge(places.front()), size), places.front()};
}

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
    // minimum.
    const QSize least = frame->minimumSize();
    const QSize size(std::max(std::min(width, client.width()), least.width()),
                     std::max(std::min(height, client.height()), least.height()));
    const auto [placed, place] = CascadePlace(cascade, size, client.size(), *frame);
    geometry = placed;
    cascade = NextCascadePlace(place, client.size());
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
    // The stored size only, shrunk where the screen is smaller, so that the dialog shows whole
    // with its frame.
    const QRect place =
        FitStoredPlacement(ParseRectText(RegReadString(kRegDBView, u"110|25|900|600")),
                           AvailableScreenArea(*this), WindowFrameMargins(*dialog));
    dialog->resize(place.size());
    CentreOnOwner(*dialog);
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
