/*
 * Shows several charts side by side in one table, in two tabs built from the same rows, and prints
 * that table. Fill gathers the charts into rows_, numbers them and derives tally_ and groups_;
 * ShowTab then rebuilds the grid from these lists. The groups hold positions in rows_, not copies,
 * so reordering the rows goes through SortRows, which renumbers them. In the table's callbacks
 * grid row 0 is the header, and on the source tab grid row r stands for rows_[r - 1]. Closing
 * hides the window; placement and pane division reach the registry on destruction.
 */
#include "ui/windows/ICommonWnd.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cstdio>

#include "astro/chart/AstroIds.h"
#include "astro/chart/AstroOptions.h"
#include "astro/chart/AstroTables.h"
#include "astro/ephemeris/MoonComputation.h"
#include "astro/formula/CChartDoc.h"
#include "astro/formula/FormulaSimilarity.h"
#include "astro/records/CPersonRecord.h"
#include "astro/sky/SkyCenturies.h"
#include "astro/sky/SkyState.h"
#include "astro/viewdata/CColumnTally.h"
#include "core/WaitCursor.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "core/text/LetterCase.h"
#include "ui/app/CMainFrame.h"
#include "ui/app/PageOrigin.h"
#include "ui/app/ProgramSettings.h"
#include "ui/app/StoredPlacement.h"
#include "ui/drawing/COstrelDC.h"
#include "ui/views/CQFView.h"
#include "ui/views/OpenViews.h"
#include "ui/views/PlaceChooser.h"

namespace {

constexpr char16_t kCaption[] = u"Совместимость группы";

// Fonts of the table: plain, bold, symbols.
constexpr int kPlain = 0;
constexpr int kBold = 1;
constexpr int kSymbols = 2;

// Colours, 0x00BBGGRR.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kLightRed = 0x7F7FFF;
constexpr uint32_t kLightBlue = 0xFF7F7F;
constexpr uint32_t kFictitiousBack = 0xFAFAFA;
constexpr uint32_t kSummaryBack = 0xF0F0F0;
constexpr uint32_t kKeyBack = 0x0000DC;
constexpr uint32_t kRepeatBack = 0xC8FFC8;

// Bodies of the table: 0..9, and 10..13 without "Consize Table".
constexpr int kOrbitBodies = 10;
constexpr int kAllBodies = 14;
// Columns before the bodies: the source tab's and the statistics tab's.
constexpr int kSourceLead = 9;
constexpr int kStatisticsLead = 7;
// The collected columns before the bodies: year, weekday, lunar day.
constexpr int kTallyLead = 3;
// The first pane takes this share of the client's height when no stored division fits.
constexpr double kDefaultPaneShare = 0.6;
constexpr int kLeastPane = 20;
// Where the placement defaults to.
constexpr char16_t kDefaultPlacement[] = u"110|25|900|600";

constexpr const char16_t* kSourceHeader[] = {u"Цнт", u"Орб", u"Фкт", u"Имя",   u"Дата",
                                             u"ТЖ",  u"Год", u"День", u"Л.день"};
constexpr const char16_t* kStatisticsHeader[] = {u"№",   u"Имя",  u"Дата",  u"ТЖ",
                                                 u"Год", u"День", u"Л.день"};

std::u16string DateText(const CDateTime& moment) {
  const CDateTime::Parts p = moment.GetParts();
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", p.day, p.month, p.year);
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

std::u16string NumberText(int value) {
  const std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

char16_t FirstChar(const std::u16string& text) { return text.empty() ? u'\0' : text.front(); }

bool Retrograde(const PlanetRec& body) { return body.Retrograde; }

uint32_t MotionColour(const PlanetRec& body) { return Retrograde(body) ? kRed : kBlue; }

bool Concise() { return EngineOptions().ConciseTable; }

// A cell's text, font and alignment without measuring it: the grid is sized once at the end.
void PutText(CTableWindow& grid, int row, int column, int font, std::u16string_view text,
             int align) {
  CTableWindow::Cell& cell = grid.Cells()[size_t(grid.CellIndex(row, column))];
  cell.Grid.SetText(text);
  cell.Font = font;
  cell.Alignment = align;
}

void PutNumber(CTableWindow& grid, int row, int column, int font, int value) {
  PutText(grid, row, column, font, NumberText(value), CTableWindow::kAlignCentre);
}

// A cell's own colours (0x00BBGGRR) without measuring it.
void PutColours(CTableWindow& grid, int row, int column, uint32_t back, uint32_t text) {
  grid.Cells()[size_t(grid.CellIndex(row, column))].Grid.SetColors(back, text);
}

}  // namespace

ICommonWnd::ICommonWnd() : splitter_(Qt::Vertical) {}

ICommonWnd::~ICommonWnd() {
  if (created_) OnDestroy();
}

void ICommonWnd::Create(QWidget* frame) {
  setParent(frame, Qt::Window);
  setObjectName(QString::number(kTemplateId));
  setWindowTitle(QString::fromUtf16(kCaption));
  setModal(false);
  resize(460, 320);
  tabs_.setParent(this);
  tabs_.setObjectName(QString::number(kTabControl));
  tabs_.addTab(QStringLiteral("Исходные данные"));
  tabs_.addTab(QStringLiteral("Статистика"));
  tabs_.setExpanding(false);
  splitter_.setParent(this);
  table_.Create(&splitter_);
  info_.Create(&splitter_);
  splitter_.addWidget(&table_);
  splitter_.addWidget(&info_);
  splitter_.setChildrenCollapsible(false);
  table_.Table().SetOwner(this);
  // Connected after both tabs are in, because QTabBar emits currentChanged when its first tab is
  // inserted. The test against CurrentTab leaves out a change to the tab already shown, and -1 is
  // what Qt reports for no current tab.
  connect(&tabs_, &QTabBar::currentChanged, this, [this](int tab) {
    if (tab >= 0 && tab != CurrentTab()) ShowTab(tab);
  });
  // QSplitter emits this for handle moves but not for setSizes, so OnSize records its own starting
  // position.
  connect(&splitter_, &QSplitter::splitterMoved, this,
          [this](int position, int) { splitterPosition_ = position; });
  created_ = true;
  Fill(false);
}

bool ICommonWnd::Counted(int planet) const { return CountedBody(planet, septener_); }

int ICommonWnd::BodyColumns() const { return Concise() ? kOrbitBodies : kAllBodies; }

void ICommonWnd::Fill(bool transit) {
  CWaitCursor wait;
  // The views first: bringing one up to date may fill this window again.
  CQFView* active = CurrentView();
  // A transit needs just the active view, so the group is not collected for it. If the lists were
  // cleared before these calls, a nested Fill could refill them and the records would then appear
  // twice.
  const std::vector<CQFView*> group = transit ? std::vector<CQFView*>() : GroupViews();
  rows_.clear();
  groups_.clear();
  tally_ = CPlanetTally();
  info_.Records().clear();
  // Decides in Counted which bodies take part in the repeats, and has to be known before
  // GroupCommonRows runs.
  septener_ = active != nullptr && active->Document().Chart.Type == kFormulaSeptener;
  if (!transit) {
    setWindowTitle(QString::fromUtf16(kCaption));
    for (CQFView* view : group) {
      const CChart& chart = view->Document().Chart;
      rows_.push_back(CCommonRow::FromChart(chart));
      info_.Records().emplace_back(chart);
    }
  } else if (active != nullptr) {
    const CChart& person = active->Document().Chart;
    const CChart sky = TransitChart(person);
    setWindowTitle(QString::fromStdU16String(sky.Name));
    rows_.push_back(CCommonRow::FromChart(person));
    rows_.push_back(CCommonRow::FromChart(sky));
    info_.Records().emplace_back(person);
    info_.Records().emplace_back(sky);
  }
  // SortRows relies on Index being each row's own position. The stable sort below leaves the order
  // unchanged, so the numbers given here still hold after it.
  for (size_t i = 0; i < rows_.size(); ++i) rows_[i].Index = int32_t(i);
  // Every similarity is still 0: a stable sort keeps the open records' order.
  std::stable_sort(rows_.begin(), rows_.end(), [](const CCommonRow& a, const CCommonRow& b) {
    return a.LessByColumn(b, 0);
  });
  groups_ = GroupCommonRows(rows_, tally_, septener_);
  ShowTab(CurrentTab());
}

// Builds the sky chart in a scratch document: the record is copied, the place optionally replaced,
// the moment moved to the latest birthday, and the formula and lunar values recomputed. sky refers
// into scratch, which ends with the call, so the result is copied out.
CChart ICommonWnd::TransitChart(const CChart& chart) {
  CChartDoc scratch;
  CChart& sky = scratch.Chart;
  sky.Assign(chart);
  if (Settings().transitTown) {
    if (PlaceChooser* chooser = InstalledPlaceChooser()) {
      // A choice that returns nothing keeps the record's own place. A chosen one has to go in
      // before the Julian day and the zone offset are used below.
      if (const std::optional<ChosenPlace> place = chooser->Choose(this, chart)) {
        ApplyPlace(*place, sky);
      }
    }
  }
  CDateTime now(0);
  now.SetNow();
  const CDateTime::Parts born = chart.LocalMoment.GetParts();
  CDateTime moment(0);
  moment.Set(now.GetYear(), born.month, born.day, born.hour, born.minute, born.second, true, true);
  // The birthday is first put in the current year. For a birthday in March looked up in February
  // of year Y the moment still lies ahead, so it moves back to March of Y - 1; looked up in April
  // it stays in Y.
  if (moment.IsAfter(now)) moment.AddSpan(-1, 0, 0, 0, 0, 0);
  sky.LocalMoment = moment;
  sky.UpdateJulianDay();
  SkyState state;
  CDateTime start(0);
  CDateTime end(0);
  CenturySkyStateAt(moment.MinusDays(sky.EffectiveZoneOffset()), state, start, end);
  // The order matters: the copied formula is reset, the new positions go in, and the formula is
  // built from them.
  scratch.ResetFormula(true);
  sky.SetSkyState(state);
  scratch.BuildFormula();
  sky.MoonQuarter = MoonPhaseQuarter(sky.JulianDayUT);
  sky.UpdateLunarDay();
  const std::string year = [&] {
    char text[16];
    std::snprintf(text, sizeof text, "%04d", moment.GetYear());
    return std::string(text);
  }();
  sky.Name = chart.Name + u", транзит на " + std::u16string(year.begin(), year.end()) + u" г.";
  CChart result;
  result.Assign(sky);
  return result;
}

// Sorts, then translates the groups through the old positions still held in Index. With rows A, B,
// C reordered to C, A, B, moved becomes {1, 2, 0}, so a group {0, 2} turns into {1, 0} and still
// names A and C.
void ICommonWnd::SortRows(int lo, int hi, int column) {
  QuickSortRows(rows_, lo, hi, [column](const CCommonRow& a, const CCommonRow& b) {
    return a.LessByColumn(b, column);
  });
  // The groups keep naming the same records.
  std::vector<int> moved(rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i) moved[size_t(rows_[i].Index)] = int(i);
  for (Group& group : groups_) {
    for (int& row : group.Rows) row = moved[size_t(row)];
  }
  // Index must match the position again, or the next sort would translate the groups wrongly.
  for (size_t i = 0; i < rows_.size(); ++i) rows_[i].Index = int32_t(i);
}

// Compares each row with one reference chart and stores elements 1 to 3 of the result in the row.
// An empty list returns early, because the fallback reference is rows_.front().
void ICommonWnd::ComputeSimilarity(bool write) {
  if (rows_.empty()) return;
  const auto checked = std::find_if(rows_.begin(), rows_.end(),
                                    [](const CCommonRow& row) { return row.Checked != 0; });
  const CChart reference = [&] {
    CChart copy;
    copy.Assign(checked != rows_.end() ? checked->Chart : rows_.front().Chart);
    return copy;
  }();
  CTableWindow& grid = table_.Table();
  for (size_t r = 0; r < rows_.size(); ++r) {
    CCommonRow& row = rows_[r];
    const SearchHit hit = FormulaSimilarity(reference, row.Chart);
    row.Centre = hit[1];
    row.Orbit = hit[2];
    row.Fictitious = hit[3];
    if (!write || int(r) + 1 >= grid.Rows()) continue;
    grid.SetCellNumber(int(r) + 1, 0, kPlain, row.Centre, false);
    grid.SetCellNumber(int(r) + 1, 1, kPlain, row.Orbit, false);
    grid.SetCellNumber(int(r) + 1, 2, kPlain, row.Fictitious, false);
  }
}

void ICommonWnd::ShowTab(int tab) {
  CWaitCursor wait;
  // Set before anything else, because CurrentTab reads it; a tab number other than kStatisticsTab
  // means the source tab.
  statisticsTab_ = tab == kStatisticsTab;
  {
    const QSignalBlocker quiet(tabs_);
    tabs_.setCurrentIndex(CurrentTab());
  }
  CTableWindow& grid = table_.Table();
  // One redraw for the whole rebuild.
  grid.BeginUpdate();
  grid.ClearThickLines();
  grid.ResetColors();
  if (statisticsTab_) {
    BuildStatisticsGrid();
    info_.hide();
  } else {
    BuildSourceGrid();
    const bool anyChecked = std::any_of(rows_.begin(), rows_.end(),
                                        [](const CCommonRow& row) { return row.Checked != 0; });
    // BuildSourceGrid has already compared against row 0 when nothing was checked, so checking row
    // 0 now agrees with the similarities shown.
    if (!anyChecked && !rows_.empty()) rows_.front().Checked = 1;
    info_.show();
  }
  grid.Resize(-1, -1);
  Repaint();
  grid.EndUpdate();
}

void ICommonWnd::Repaint() {
  table_.OnSize(table_.width(), table_.height());
  table_.update();
  table_.Table().update();
  if (!info_.isHidden()) {
    info_.OnSize(info_.width(), info_.height());
    info_.update();
  }
}

// Writes five fixed columns from `first` on and the bodies after them. With a tally it also counts
// the year, weekday and lunar day in tally columns 0, 1 and 2 and the counted bodies from 3 on;
// the statistics tab passes null and just gets the cells.
void ICommonWnd::FillCommonCells(int row, int first, const CChart& chart, CColumnTally* tally) {
  CTableWindow& grid = table_.Table();
  const std::u16string year = chart.YearRulerGlyphText();
  const std::u16string weekday = chart.WeekdayGlyphText();
  PutText(grid, row, first, kPlain, DateText(chart.LocalMoment), CTableWindow::kAlignCentre);
  PutText(grid, row, first + 1, kPlain, NumberText(chart.AgeYears()), CTableWindow::kAlignCentre);
  PutText(grid, row, first + 2, kSymbols, year, CTableWindow::kAlignCentre);
  PutText(grid, row, first + 3, kSymbols, weekday, CTableWindow::kAlignCentre);
  // A lunar day that could not be computed is 0.
  PutText(grid, row, first + 4, kPlain, chart.LunarDay > 0 ? NumberText(chart.LunarDay) : u"—",
          CTableWindow::kAlignCentre);
  if (tally != nullptr) {
    tally->Add(0, FirstChar(year));
    tally->Add(1, FirstChar(weekday));
    tally->Add(2, chart.LunarDay);
  }
  for (int planet = 0; planet < BodyColumns(); ++planet) {
    const PlanetRec& body = chart.Planet(planet);
    const int column = first + 5 + planet;
    // What counts as the same place in two charts: the orbit's owner for the first ten bodies, the
    // ruler's glyph for the later ones.
    int32_t key = 0;
    if (planet < kOrbitBodies) {
      PutText(grid, row, column, kBold, body.MarkText(planet), CTableWindow::kAlignCentre);
      key = body.OrbitOwner(planet);
    } else {
      const uint8_t glyph = PlanetGlyphCode(body.Ruler);
      const std::u16string text = glyph != 0 ? std::u16string(1, char16_t(glyph)) : u"";
      PutText(grid, row, column, kSymbols, text, CTableWindow::kAlignCentre);
      key = glyph;
    }
    if (tally != nullptr && Counted(planet)) tally->Add(kTallyLead + planet, key);
  }
}

void ICommonWnd::BuildSourceGrid() {
  ComputeSimilarity(false);
  CTableWindow& grid = table_.Table();
  grid.BeginUpdate();
  const int records = int(rows_.size());
  // The two extra lines are the header and the summary: 5 records give 7 lines, the summary at
  // index 6.
  grid.SetGridSize(records + 2, kSourceLead + BodyColumns());
  for (int column = 0; column < kSourceLead; ++column) {
    PutText(grid, 0, column, kBold, kSourceHeader[column], CTableWindow::kAlignCentre);
  }
  CColumnTally tally;
  for (int r = 0; r < records; ++r) {
    const CCommonRow& row = rows_[size_t(r)];
    const int line = r + 1;
    PutNumber(grid, line, 0, kPlain, row.Centre);
    PutNumber(grid, line, 1, kPlain, row.Orbit);
    PutNumber(grid, line, 2, kPlain, row.Fictitious);
    PutText(grid, line, 3, kPlain, row.Chart.Name, CTableWindow::kAlignLeft);
    FillCommonCells(line, 4, row.Chart, &tally);
    for (int planet = 0; planet < BodyColumns(); ++planet) {
      const PlanetRec& body = row.Chart.Planet(planet);
      const int column = kSourceLead + planet;
      // Three looks: orbit 0 gets a full colour behind white text, owner 0 on another orbit a
      // lighter one, and the rest coloured text on a pale ground. Red stands for retrograde
      // motion, blue for the other.
      if (body.Orbit == 0) {
        PutColours(grid, line, column, MotionColour(body), kWhite);
      } else if (body.OrbitOwner(planet) == 0) {
        PutColours(grid, line, column, Retrograde(body) ? kLightRed : kLightBlue, kWhite);
      } else {
        PutColours(grid, line, column, planet < kOrbitBodies ? kWhite : kFictitiousBack,
                           MotionColour(body));
      }
    }
  }
  const int summary = records + 1;
  grid.SetRowColor(summary, kSummaryBack);
  for (int column : {0, 1, 2, 5}) grid.ClearCell(summary, column);
  PutText(grid, summary, 3, kBold, kCaption, CTableWindow::kAlignLeft);
  PutText(grid, summary, 4, kBold, u"%", CTableWindow::kAlignCentre);
  // Tally column j lies under grid column 6 + j: j = 0 is the year, and j = 3 the first body in
  // column 9, which equals kSourceLead.
  for (int j = 0; j < kTallyLead + BodyColumns(); ++j) {
    // The cast drops the fraction: 2 repeats in 3 records give 66, in bold. Exactly 50 stays
    // plain, and with no records the division is avoided.
    const int percent =
        records > 0 ? int(double(tally.MaxRepeat(j)) * 100.0 * (1.0 / double(records))) : 0;
    PutNumber(grid, summary, 6 + j, percent > 50 ? kBold : kPlain, percent);
  }
  grid.AutoSize();
  grid.EndUpdate();
}

// Lays the members out group after group in one numbered list. Groups of 3 and 2 members give 6
// lines, header included, with thick lines at 1 and 4.
void ICommonWnd::BuildStatisticsGrid() {
  CTableWindow& grid = table_.Table();
  grid.BeginUpdate();
  int total = 0;
  for (const Group& group : groups_) total += int(group.Rows.size());
  grid.SetGridSize(1 + total, kStatisticsLead + BodyColumns());
  for (int column = 0; column < kStatisticsLead; ++column) {
    PutText(grid, 0, column, kBold, kStatisticsHeader[column], CTableWindow::kAlignCentre);
  }
  int line = 1;
  for (size_t g = 0; g < groups_.size(); ++g) {
    const Group& group = groups_[g];
    const uint32_t back = g % 2 == 0 ? kWhite : kSummaryBack;
    if (!group.Rows.empty()) grid.AddThickLine(line);
    for (int member : group.Rows) {
      const CChart& chart = rows_[size_t(member)].Chart;
      grid.SetRowColor(line, back);
      PutNumber(grid, line, 0, kPlain, line);
      PutText(grid, line, 1, kPlain, chart.Name, CTableWindow::kAlignLeft);
      FillCommonCells(line, 2, chart, nullptr);
      for (int planet = 0; planet < BodyColumns(); ++planet) {
        const PlanetRec& body = chart.Planet(planet);
        const int column = kStatisticsLead + planet;
        // The dark red cell marks the group's key placement; other repeated placements of counted
        // bodies get green, and the rest keep the group's ground.
        if (planet == group.KeyBody && group.KeyPlacement.SamePlacement(body, planet)) {
          PutColours(grid, line, column, kKeyBack, kWhite);
        } else {
          PutColours(grid, line, column,
                             Counted(planet) && tally_.Contains(planet, body) ? kRepeatBack : back,
                             MotionColour(body));
        }
      }
      ++line;
    }
  }
  grid.AutoSize();
  grid.EndUpdate();
}

bool ICommonWnd::OnCommand(int id) {
  switch (id) {
    case kIdOk:
    case kIdCancel:
      hide();
      shown_ = false;
      return true;
    case kCmdPlanetInfo:
      return true;
    default:
      return false;
  }
}

bool ICommonWnd::IsItemChecked(int, int row, int) {
  if (statisticsTab_ || row < 1 || row > int(rows_.size())) return false;
  return rows_[size_t(row - 1)].Checked != 0;
}

// On the source tab the check moves to the clicked row, and the similarity columns are rewritten
// in place without a rebuild. The summary line, one past the last record, is ignored like the
// header.
void ICommonWnd::OnItemClick(int, int row, int, bool, std::u16string_view) {
  if (row == 0) return;
  if (!statisticsTab_) {
    if (row < 0 || row > int(rows_.size())) return;
    for (CCommonRow& each : rows_) each.Checked = 0;
    rows_[size_t(row - 1)].Checked = 1;
    ComputeSimilarity(true);
  }
  CTableWindow& grid = table_.Table();
  grid.Resize(-1, -1);
  grid.Redraw();
  grid.update();
}

// The source tab sorts all rows; the statistics tab sorts inside each group, so the groups keep
// their order. ShowTab then rebuilds the grid, because the sort touches the lists alone.
void ICommonWnd::OnColumnClick(int, int row, int column) {
  if (row != 0) return;
  CWaitCursor wait;
  if (!statisticsTab_) {
    SortRows(0, int(rows_.size()) - 1, column);
  } else if (column > 0) {
    for (Group& group : groups_) {
      QuickSortRows(group.Rows, 0, int(group.Rows.size()) - 1, [this, column](int a, int b) {
        // Statistics columns sit two to the left of the source ones: the name is column 1 here and
        // 3 there. Column 0 is the running number and does not sort.
        return rows_[size_t(a)].LessByColumn(rows_[size_t(b)], column + 2);
      });
    }
  }
  ShowTab(CurrentTab());
}

void ICommonWnd::OnItemActivate(int, int, int) {
  CMainFrame* frame = MainFrame();
  if (frame == nullptr) return;
  frame->SetPendingRecord(nullptr);
  if (statisticsTab_) return;
  const auto checked = std::find_if(rows_.begin(), rows_.end(),
                                    [](const CCommonRow& row) { return row.Checked != 0; });
  if (checked == rows_.end()) return;
  // The rows are refilled while the new window opens: the record is a copy of its own.
  CPersonRecord record(checked->Chart);
  record.Chart.Name = checked->Chart.Name;
  record.NameIndex = -1;
  for (int index = 0; index < OpenViewCount(); ++index) {
    const CChart& open = OpenViewAt(index)->Document().Chart;
    if (open.LocalMoment == record.Chart.LocalMoment &&
        EqualsNoCase(open.Name, record.Chart.Name)) {
      return;
    }
  }
  frame->PendingLine().clear();
  frame->SetPendingRecord(&record);
  frame->OnNewRecord();
  // The frame was given a pointer to a local object, so it is taken back before this method
  // returns.
  frame->SetPendingRecord(nullptr);
}

void ICommonWnd::OnItemMenu(QPoint screen, int) {
  CMainFrame* frame = MainFrame();
  if (frame == nullptr || frame->PlanetMenu() == nullptr) return;
  frame->PlanetMenu()->exec(screen);
}

int ICommonWnd::TableWidth() const {
  return table_.Table().ContentWidth();
}

int ICommonWnd::TableHeight() const {
  return table_.Table().ContentHeight();
}

int ICommonWnd::RowCount() const {
  return std::max(0, table_.Table().Rows() - 1);
}

int ICommonWnd::FirstRowHeight() const {
  const std::vector<int>& heights = table_.Table().RowHeights();
  return heights.empty() ? 0 : heights.front();
}

// Renders the table into an off-screen surface of the printed size and copies it to the page. With
// 20 rows per page, page 1 covers grid rows 21 to 40, cut at the last row; the source tab's
// summary line counts as a row.
bool ICommonWnd::DrawPage(int page, QPainter& painter) {
  CTableWindow& grid = table_.Table();
  int first = -1;
  int last = -1;
  int height = grid.ContentHeight();
  if (rowsPerPage_ != -1) {
    // Page p holds the header and the rows p × r + 1 .. p × r + r.
    first = page * rowsPerPage_ + 1;
    if (first > grid.Rows() - 1) return false;
    last = std::min(first + rowsPerPage_ - 1, grid.Rows() - 1);
    const std::vector<int>& heights = grid.RowHeights();
    height = 2 * grid.Margin() + (grid.HeaderRow() ? heights[0] : 0);
    for (int row = first; row <= last; ++row) height += heights[size_t(row)];
  }
  const QPointF dots = DotsPerMillimetre(*painter.device());
  std::array<int, 4> margins = {0, 0, 0, 0};
  if (CMainFrame* frame = MainFrame()) margins = frame->Margins();
  const QPoint origin = PageOrigin(painter, margins);
  // Table pixels times scale_ are tenths of a millimetre, and dots.x() counts per millimetre. A
  // content width of 500 at scale 2 is 1000 tenths, or 100 mm, which is 1000 dots at 10 dots per
  // mm.
  const int width = int(double(int(float(grid.ContentWidth()) * scale_)) * dots.x() * 0.1);
  const int tall = int(double(int(float(height) * scale_)) * dots.y() * 0.1);
  // Only the check marks of the owner mark rows; the grid's own selection prints nothing.
  if (!grid.SelectedRows().empty()) grid.ClearSelection();
  COstrelDC surface;
  // False is reserved for a page past the end, so a surface that cannot be made also returns true,
  // with nothing drawn.
  if (!surface.CreateSurface(width, tall)) return true;
  surface.Fill(0xFFFFFFFF);
  grid.DrawForPrint(surface, width, tall, first, last);
  surface.BlitTo(painter, origin.x(), origin.y());
  return true;
}

void ICommonWnd::OnDestroy() {
  RegWriteString(kRegCommonView, StoredPlacementText(*this));
  const QList<int> sizes = splitter_.sizes();
  // With the strip hidden the table fills the splitter and its size says nothing of the division,
  // so the remembered position is stored unless it is still 0.
  const int position = info_.isVisible() || splitterPosition_ == 0
                           ? (sizes.isEmpty() ? 0 : sizes.front())
                           : splitterPosition_;
  RegWriteInt(kRegCommonScrl, position);
}

void ICommonWnd::OnSize(int width, int height) {
  const int tabsHeight = tabs_.sizeHint().height();
  tabs_.setGeometry(kSplitterGap, kSplitterGap, width - 2 * kSplitterGap, tabsHeight);
  const int top = tabs_.geometry().bottom() + 1 + kSplitterGap;
  splitter_.setGeometry(kSplitterGap, top, std::max(0, width - 2 * kSplitterGap),
                        std::max(0, height - top - kSplitterGap));
  if (sized_) return;
  sized_ = true;
  int position = RegReadInt(kRegCommonScrl, 0);
  // A position under 20 or beyond the client is refused. With nothing stored the value is 0, and a
  // height of 500 then gives int(500 × 0.6) = 300.
  if (position < kLeastPane || position > height) position = int(height * kDefaultPaneShare);
  splitterPosition_ = position;
  splitter_.setSizes(
      {position, std::max(0, splitter_.height() - splitter_.handleWidth() - position)});
}

void ICommonWnd::resizeEvent(QResizeEvent* event) {
  OnSize(event->size().width(), event->size().height());
}

void ICommonWnd::done(int result) { OnCommand(result == Accepted ? kIdOk : kIdCancel); }

void ICommonWnd::closeEvent(QCloseEvent* event) {
  OnCommand(kIdCancel);
  event->accept();
}

void ICommonWnd::keyPressEvent(QKeyEvent* event) {
  // QDialog turns Enter into a click on a default push button, so hiding on Enter is done here.
  // Escape goes on to QDialog and comes back through done.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    OnCommand(kIdOk);
    return;
  }
  QDialog::keyPressEvent(event);
}
