/*
 * Runs one record window: it turns the record's moment, place, sex and marks into a computed chart
 * and lays that out as formula, cosmogram, tables and text lines. Handlers of the date, place and
 * formula step change the chart, then call Refresh, which computes, refills the tables, places the
 * blocks and updates the captions. The tab's index selects the arrangement of the blocks. busy_
 * keeps control changes made by the program from starting that path again, and refreshPending_
 * puts a refresh off until the view is painted, focused or saved. Create builds the controls on
 * which the rest depends.
 */
#include "ui/views/CQFView.h"

#include <QAction>
#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

#include "astro/chart/AstroIds.h"
#include "astro/chart/AstroNames.h"
#include "astro/chart/AstroTables.h"
#include "astro/chart/BodyMarks.h"
#include "astro/records/CPersonRecord.h"
#include "astro/records/CRecordBase.h"
#include "core/settings/DisplayScale.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "core/text/Collation.h"
#include "core/WaitCursor.h"
#include "platform/MessageBox.h"
#include "ui/app/CMainFrame.h"
#include "ui/app/CommandTable.h"
#include "ui/drawing/Drawing.h"
#include "ui/app/FrameIcons.h"
#include "ui/views/DefaultPlace.h"
#include "ui/views/OpenViews.h"
#include "ui/views/PlaceChooser.h"
#include "ui/app/PrintFlags.h"
#include "ui/app/ProgramSettings.h"
#include "ui/views/RecordCaption.h"
#include "ui/views/RecordTables.h"
#include "ui/views/ViewSight.h"
#include "ui/blocks/CTableUpdateGuard.h"
#include "ui/blocks/UpDownControl.h"
#include "ui/windows/IInfoWnd.h"

namespace {

// Bits of the setting "Show Aspects".
constexpr int kMajorAspects = 1;
constexpr int kMinorAspects = 2;
constexpr int kLifePointAspects = 4;

// Longest record name, characters.
constexpr qsizetype kNameLength = 100;
// Minutes from a formula's bound to the moment the formula step goes to.
constexpr int kFormulaStepMinutes = 2;
constexpr int kColumnScrollStep = 20;  // pixels a wheel notch or an arrow moves the column
// The planet menu's marks 0..7.
constexpr int kMarkCount = kCmdMarkMinusPlus - kCmdMarkNone + 1;

// Control ids double as Qt object names, written in decimal: findChild looks a control up by this
// text, and ShowControls turns the name back into a number.
QString IdName(int id) { return QString::number(id); }

// A ruler's glyph as the planet's name, for texts outside the symbol font.
std::u16string RulerName(const std::u16string& glyph) {
  for (int planet = 0; planet < kFortune; ++planet) {
    if (glyph.size() == 1 && glyph[0] == PlanetGlyphCode(planet)) {
      return std::u16string(PlanetName(planet, false));
    }
  }
  // A text of another length, or a character that is no glyph of a body below kFortune, comes back
  // unchanged.
  return glyph;
}

// The whole header line of the lunar-day table, the rulers named.
QString LunarDayLine(const CTableWindow& lunarDay) {
  std::u16string line;
  for (int column = 0; column < lunarDay.Columns(); ++column) {
    const std::u16string cell = lunarDay.GetCellText(0, column);
    if (cell.empty()) continue;
    if (!line.empty()) line += u' ';
    // Columns 1 and 3 hold the rulers and go through RulerName; the other cells are copied as they
    // are.
    line += column % 2 == 1 && column < 4 ? RulerName(cell) : cell;
  }
  return QString::fromStdU16String(line);
}

QLabel* MakeLabel(QWidget* parent, int id, const char16_t* text, QRect place) {
  auto* label = new QLabel(QString::fromStdU16String(text), parent);
  label->setObjectName(IdName(id));
  label->setGeometry(place);
  return label;
}

int Check(bool on) { return on ? kChecked : kUnchecked; }

// A block of the page: its name, default page rectangles and when it is printed.
struct BlockDef {
  // The block's key, which is also the two characters that open its code in a layout text.
  const char16_t* name;
  const char16_t* portrait;   // tenths of a mm, "left|top|right|bottom"
  const char16_t* landscape;  // tenths of a mm
  int printFlag;              // -1: always printed
};

// In the order of the layout text.
constexpr std::array<BlockDef, CQFView::kBlockCount> kBlockDefs{{
    {u"QF", u"107|1487|1200|2631", u"1738|250|2599|1066", kPrintFormula},
    {u"CS", u"104|277|1310|1480", u"48|246|1622|1820", kPrintCosmogram},
    {u"AN", u"1315|1463|1779|2630", u"2017|1122|2296|1826", kPrintAngles},
    {u"FR", u"1321|269|1778|757", u"2338|1120|2601|1407", kPrintScores},
    {u"YR", u"1320|765|1774|1276", u"2338|1411|2607|1710", kPrintCosmogramYears},
    {u"RN", u"1315|1291|1779|1449", u"2338|1718|2613|1812", kPrintFormulaTime},
    {u"DT", u"104|203|820|251", u"38|170|1014|236", kPrintLunarDay},
    {u"TD", u"828|187|1667|266", u"1592|17|2710|157", kPrintDate},
    {u"TN", u"828|22|1846|99", u"40|46|1329|118", -1},
    {u"TP", u"828|138|1846|195", u"40|128|1544|182", kPrintPlace},
}};
// Index of "RN" in kBlockDefs and of the period table in Blocks(); it has to change with their
// order.
constexpr size_t kPeriodBlock = 5;
// Two characters of key, then two for each of the four values given to SetPageRectFromCodes; a
// text for three blocks has 30 characters.
constexpr size_t kCodeLength = 10;

// The block's print flag is on, or it has none.
bool PrintFlagOn(size_t block) {
  const int flag = kBlockDefs[block].printFlag;
  // The sign is tested first, so the name line's -1 is not used as an index.
  return flag < 0 || PrintFlags()[static_cast<size_t>(flag)];
}

// The block is printed, and shown in page-layout mode.
bool Printed(size_t block) {
  // The period table is left off the page while "Full Calc" is off, whatever its print flag says.
  // SaveDefaultLayout asks PrintFlagOn instead and so still stores its rectangle.
  if (block == kPeriodBlock && !Settings().fullCalc) return false;
  return PrintFlagOn(block);
}

// Right and Bottom lie one past the last pixel: {10, 20, 50, 60} becomes a rectangle 40 by 40 at
// (10, 20), whose QRect::right() is 49.
QRect ToQRect(const PageRect& r) {
  return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

constexpr uint32_t kPageGrey = 0xAFAFAF;
constexpr uint32_t kFrameGrey = 0xB4B4B4;
constexpr uint32_t kDottedGrey = 0x8C8C8C;

}  // namespace

CQFView::CQFView() {
  // Qt no longer clears the background with these attributes, so OnPaint has to fill the header
  // strip and the whole area below it, or old pixels stay on screen.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  const auto blocks = Blocks();
  for (size_t i = 0; i < blocks.size(); ++i) blocks[i]->SetKey(kBlockDefs[i].name);
}

// The order is shared with kBlockDefs: block i takes the key, default rectangles and print flag of
// entry i there. LayoutText also writes the codes in this order. A block added or moved here has
// to be added or moved in the table too.
std::array<CBlockWindow*, CQFView::kBlockCount> CQFView::Blocks() {
  return {&qfWnd_,
          &cosmo_,
          &tables_[kAngles],
          &tables_[kScores],
          &tables_[kYears],
          &tables_[kPeriod],
          &tables_[kLunarDay],
          &texts_[kDateText],
          &texts_[kNameText],
          &texts_[kPlaceText]};
}

std::array<const CBlockWindow*, CQFView::kBlockCount> CQFView::Blocks() const {
  // The other overload just collects addresses, so casting const away changes nothing, and the
  // caller gets pointers to const.
  auto blocks = const_cast<CQFView*>(this)->Blocks();
  std::array<const CBlockWindow*, kBlockCount> result{};
  for (size_t i = 0; i < blocks.size(); ++i) result[i] = blocks[i];
  return result;
}

// Gives null for a key that no block has; ApplyLayoutText then skips that code and reads on.
CBlockWindow* CQFView::Block(std::u16string_view name) {
  for (CBlockWindow* block : Blocks()) {
    if (block->Key() == name) return block;
  }
  return nullptr;
}

std::u16string_view CQFView::Orientation() const {
  const CMainFrame* frame = MainFrame();
  PagePaper paper;
  // Only a landscape printer changes the paper. Without a main frame, or with a printer in
  // portrait, the name comes from a default PagePaper.
  if (frame != nullptr && frame->PrinterIsLandscape()) {
    paper.printer = true;
    paper.orientation = 2;
  }
  return PageOrientationName(paper);
}

void CQFView::LoadLayout() {
  const std::u16string_view orientation = Orientation();
  const bool landscape = orientation == u"LAND";
  const auto blocks = Blocks();
  for (size_t i = 0; i < blocks.size(); ++i) {
    blocks[i]->LoadPageRect(orientation,
                            landscape ? kBlockDefs[i].landscape : kBlockDefs[i].portrait);
  }
  // The blocks now stand at the defaults, so the record has no layout of its own, and the one set
  // aside for the other orientation is dropped as well. FollowOrientation therefore takes that
  // text out before it calls this method.
  SetOwnLayout(false);
  landscapeLayout_ = landscape;
  otherOrientationLayout_.reset();
}

// Swaps layouts once the printer's orientation differs from that of the layout in use. If a record
// has its own portrait layout and the printer turns to landscape, the portrait text is set aside
// and the landscape defaults are loaded. When the printer turns back, the text is applied again
// and the record owns its layout as before.
void CQFView::FollowOrientation() {
  if ((Orientation() == u"LAND") == landscapeLayout_) return;
  std::optional<std::u16string> left;
  if (OwnLayout()) left = LayoutText();
  // LoadLayout and ApplyLayoutText both reset the member, so the kept text is taken out before
  // them and the newly left one is stored after them.
  const std::optional<std::u16string> own = std::move(otherOrientationLayout_);
  LoadLayout();
  if (own) ApplyLayoutText(*own);
  otherOrientationLayout_ = std::move(left);
}

void CQFView::SaveDefaultLayout() const {
  const std::u16string_view orientation = Orientation();
  const auto blocks = Blocks();
  for (size_t i = 0; i < blocks.size(); ++i) {
    // A block whose print flag is off is passed over, so the default stored for it stays as it
    // was.
    if (PrintFlagOn(i)) blocks[i]->SavePageRect(orientation);
  }
}

std::u16string CQFView::LayoutText() const {
  std::u16string text;
  for (const CBlockWindow* block : Blocks()) text += block->PageRectCode();
  return text;
}

// Reads the text ten characters at a time. A length that is not a multiple of ten is refused
// before anything changes: 25 characters fail, 30 give three blocks. Blocks the text does not name
// keep their rectangles. An empty text passes the length test and would mark the layout as the
// record's own, which is why ShowRecordTexts tests for it first.
bool CQFView::ApplyLayoutText(std::u16string_view text) {
  if (text.size() % kCodeLength != 0) return false;
  for (size_t at = 0; at < text.size(); at += kCodeLength) {
    const std::u16string_view code = text.substr(at, kCodeLength);
    CBlockWindow* block = Block(code.substr(0, 2));
    if (block == nullptr) continue;
    block->SetPageRectFromCodes(code.substr(2, 2), code.substr(4, 2), code.substr(6, 2),
                                code.substr(8, 2));
  }
  // The text counts as a layout for the orientation in force now, whichever it was made for.
  landscapeLayout_ = Orientation() == u"LAND";
  otherOrientationLayout_.reset();
  if (mode_ == kPageLayoutMode) {
    LayoutBlocks();
    RedrawBlocks();
  }
  SetOwnLayout(true);
  return true;
}

int CQFView::HourOf(const CDateTime& moment) { return moment.GetParts().hour; }

// Arranges the header from the date label rightwards: calendar, atlas button, sex label, sex box,
// each starting where the one before ends. The era option is set before the calendar's width is
// read, so a width that depends on it is already the new one.
void CQFView::PlaceDateControl(const CDateTime& moment) {
  lastHour_ = HourOf(moment);
  auto* dateLabel = findChild<QLabel*>(IdName(kDateLabel), Qt::FindDirectChildrenOnly);
  auto* sexLabel = findChild<QLabel*>(IdName(kSexLabel), Qt::FindDirectChildrenOnly);
  if (dateLabel == nullptr || sexLabel == nullptr) return;
  bool era = Settings().dateAD;
  // A moment before our era turns the era display on for this placement; the setting itself is not
  // changed.
  if (!moment.IsAD() && !era) {
    platform::ShowMessageBox(
        u"В формуле указана дата до н.э.\nДля неё включен режим отображения эры.", u"Velmora",
        platform::MB_OK | platform::MB_ICONINFORMATION);
    era = true;
  }
  calendar_.SetOptions(era);
  int x = dateLabel->x() + dateLabel->width();
  calendar_.move(x, ScaleDpi(2));
  calendar_.show();
  x += calendar_.width() + ScaleDpiX(2);
  atlasButton_->setGeometry(x, ScaleDpi(1), ScaleDpiX(22), ScaleDpi(22));
  x += atlasButton_->width() + ScaleDpiX(2);
  sexLabel->setGeometry(x, ScaleDpi(4), ScaleDpiX(28), ScaleDpi(16));
  x += sexLabel->width();
  const int sexRight = sexCombo_->geometry().right();
  sexCombo_->setGeometry(x, ScaleDpi(2), std::max(ScaleDpiX(36), sexCombo_->sizeHint().width()),
                         sexCombo_->height());
  // The lunar day stands right of the sex box: in a view on screen it moves on with it.
  if (isVisible() && sexCombo_->geometry().right() != sexRight) LayoutBlocks();
  // The view's own minimum comes first, because the sub-window's minimumSizeHint takes its
  // content's minimum into account.
  setMinimumSize(MinimumViewSize());
  if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
    frame->setMinimumSize(frame->minimumSizeHint());
}

void CQFView::UpdateAtlasPicture() {
  const CChart& chart = doc_.Chart;
  // The zone mode wins: while it is not 0 the offset has no influence on the picture.
  const int id = chart.ZoneMode != 0     ? kAtlasIconZoneMode
                 : chart.ZoneOffset == 0 ? kAtlasIconOffsetZero
                                         : kAtlasIconOffset;
  // The same picture is not set again: setting it repaints the button.
  const QVariant shown = atlasButton_->property("pictureId");
  // The property is invalid until a picture has been set, so the first call goes through.
  if (shown.isValid() && shown.toInt() == id) return;
  atlasButton_->setIcon(AtlasButtonIcon(id));
  atlasButton_->setIconSize(QSize(kAtlasIconSide, kAtlasIconSide));
  atlasButton_->setProperty("pictureId", id);
}

void CQFView::UpdateCaption() {
  if (MainFrame() == nullptr) return;
  const CChart& chart = doc_.Chart;
  const std::u16string dateLine = DateLineText(chart);
  texts_[kDateText].SetText(dateLine);
  texts_[kPlaceText].SetText(PlaceLineText(chart));
  // Name "A" and date line "D" give "A - D"; without a name the date line stands alone. The title
  // of the information window is built from the same text.
  std::u16string caption = dateLine;
  if (!chart.Name.empty()) {
    caption = chart.Name + u" - " + dateLine;
    texts_[kNameText].SetText(chart.Name);
  }
  for (CTextWindow& text : texts_) {
    if (text.isVisible()) text.update();
  }
  if (QWidget* frame = parentWidget()) frame->setWindowTitle(QString::fromStdU16String(caption));
  if (infoWnd_) infoWnd_->setWindowTitle(QString::fromStdU16String(caption + u" - Информация"));
}

// Starts a record for the present moment at the default place, without a name. busy_ keeps the
// control changes from being taken for the user's, and it has to be off again before Refresh,
// which returns at once while it is set.
void CQFView::ResetToNewRecord() {
  busy_ = true;
  SetModified(false);
  SetManualPositions(false);
  SetOwnLayout(false);
  otherOrientationLayout_.reset();
  CDateTime now;
  now.SetNow();
  doc_.Chart.LocalMoment = now;
  calendar_.SetDate(now);
  lastHour_ = HourOf(now);
  doc_.Chart.Name.clear();
  givenRecord_ = false;
  // Comes after the name is cleared: the list selects the entry that equals the chart's name, and
  // a new record should select none.
  FillRecordCombo();
  ApplyPlace(ReadDefaultPlace(), doc_.Chart);
  UpdateAtlasPicture();
  busy_ = false;
  Refresh(true);
}

// Sorts record indices instead of records, and stores each index as the item's data, from which
// SelectedRecordIndex and OnNameSelected find the record again. Names that collate as equal keep
// the order of the base. If several entries equal the chart's name, the last of them is selected.
void CQFView::FillRecordCombo() {
  if (nameCombo_ == nullptr) return;
  nameCombo_->clear();
  int selected = -1;
  if (CRecordBase* base = CRecordBase::Global()) {
    std::vector<int> order(size_t(std::max(base->Count(), 0)));
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [base](int a, int b) {
      return CollateTexts(base->At(a).Name(*base), base->At(b).Name(*base)) < 0;
    });
    for (const int index : order) {
      const std::u16string& name = base->At(index).Name(*base);
      if (!doc_.Chart.Name.empty() && name == doc_.Chart.Name) selected = nameCombo_->count();
      nameCombo_->addItem(QString::fromStdU16String(name), index);
    }
  }
  nameCombo_->setCurrentIndex(selected);
  if (selected < 0) nameCombo_->setEditText(QString());
}

void CQFView::InsertRecordName(const QString& name, int index) {
  // After every record name that collates before or equal to it; names without a record last.
  const std::u16string text = name.toStdU16String();
  // An item without data is a name shown for a record outside the base and ends the search. In the
  // list A, C, C, E a new C goes in at position 3.
  int at = 0;
  while (at < nameCombo_->count() && nameCombo_->itemData(at).isValid() &&
         CollateTexts(nameCombo_->itemText(at).toStdU16String(), text) <= 0) {
    ++at;
  }
  nameCombo_->insertItem(at, name, index);
}

int CQFView::SelectedRecordIndex() const {
  if (nameCombo_ == nullptr || nameCombo_->currentIndex() < 0) return -1;
  // An item added without data, as ShowPendingName does, fails the conversion and gives -1, the
  // same as no selection.
  bool ok = false;
  const int index = nameCombo_->currentData().toInt(&ok);
  return ok ? index : -1;
}

// Places everything in the view from the top down: header, tab bar, then the blocks of the current
// tab. A negative width or height stands for the view's present one. It also runs on each scroll
// of the column and inside Refresh, so it must give the same result when repeated.
void CQFView::LayoutBlocks(int width, int height) {
  if (width < 0) width = this->width();
  if (height < 0) height = this->height();
  // A resize can arrive before the controls are built; then there is nothing to lay out yet.
  if (tabBar_ == nullptr || columnScroll_ == nullptr) return;
  const QRect sex = sexCombo_->geometry();
  const int sexBottom = sex.y() + sex.height();
  CTableWindow& lunarDay = tables_[kLunarDay];
  // The header's right end: the formula spinner where it is shown, the lunar-day table left of it.
  int headerRight = width - 2;
  if (controlsShown_ && Settings().fullCalc) {
    formulaStep_->move(width - formulaStep_->width() - 2, sex.y());
    formulaStep_->raise();
    headerRight = formulaStep_->x() - 2;
  }
  // A lunar day that does not fit right of the sex box takes a second header line.
  const int lunarX = sex.x() + sex.width() + 2;
  // With headerRight 800 and lunarX 620 there are 180 pixels: a content 180 wide stays on the
  // first line, one of 181 goes to the second. In page-layout mode the table stands at its page
  // rectangle, so the header needs no room for it.
  const bool secondLine = controlsShown_ && mode_ != kPageLayoutMode &&
                          lunarDay.ContentWidth() > headerRight - lunarX;
  const int lineTop = std::max(sexBottom, calendar_.y() + calendar_.height());
  const int headerBottom = secondLine ? lineTop + sex.height() : sexBottom;
  const int tabHeight = tabBar_->height();
  tabBar_->setGeometry(2, controlsShown_ ? headerBottom + 2 : 2, width - 4, tabHeight);
  tabBar_->show();
  // First row below the tabs. With a header bottom of 24 and tabs 22 high it is 48; with the
  // controls hidden it is 24. The page geometry, the column's clipping and the painting read it,
  // so it is set before them.
  contentTop_ = (controlsShown_ ? headerBottom : 0) + tabHeight + 2;
  const int available = height - contentTop_ - 2;
  // The text lines belong to the page tab; LayoutPage shows the printed ones again.
  for (CTextWindow& text : texts_) text.hide();
  ShowControls(controlsShown_);
  const uint32_t background =
      ColorrefFromColour(mode_ == kPageLayoutMode ? WindowColour() : MenuColour());
  // Compared first, so that an ordinary layout pass does not redraw the table.
  if (lunarDay.Background() != background) {
    lunarDay.SetBackground(background);
    lunarDay.Redraw();
  }
  if (mode_ == kPageLayoutMode) {
    columnScroll_->hide();
    // A scrolled column may have left a table cut at the content's top; on the page it has to show
    // whole.
    for (CTableWindow& table : tables_) table.clearMask();
    LayoutPage(width, height);
    PlaceChartNotice();
    return;
  }
  ModeLayoutInput in;
  in.mode = mode_;
  in.clientWidth = width;
  in.contentTop = contentTop_;
  in.availableHeight = available;
  in.formulaRatio = qfWnd_.AspectRatio();
  in.showTables = Settings().showTables;
  in.tablesExtended = tablesExtended_;
  in.fullCalc = Settings().fullCalc;
  for (int i = 0; i < kColumnTableCount; ++i) {
    const CTableWindow& table = tables_[static_cast<size_t>(kColumnTables[static_cast<size_t>(i)])];
    in.tables[static_cast<size_t>(i)] = {table.ContentWidth(), table.ContentHeight()};
  }
  ModeLayout out = LayoutModes(in);
  // A column taller than the room scrolls; the blocks give way to its scroll bar.
  const int columnOverflow = ColumnBottom(out) - (contentTop_ + available);
  // With contentTop_ 48, 500 pixels available and a column that ends at 600, the overflow is 600 -
  // 548 = 52, which becomes the scroll range.
  const bool scrolls = in.showTables && columnOverflow > 0;
  const QSignalBlocker quiet(columnScroll_);  // a range that clamps the value lays out nothing
  if (scrolls) {
    in.clientWidth = width - columnScroll_->sizeHint().width();
    out = LayoutModes(in);
    columnScroll_->setGeometry(width - columnScroll_->sizeHint().width(), contentTop_,
                               columnScroll_->sizeHint().width(), std::max(available, 0));
    columnScroll_->setRange(0, columnOverflow);
    columnScroll_->setPageStep(std::max(available, 1));
    columnScroll_->setSingleStep(kColumnScrollStep);
  } else {
    columnScroll_->setRange(0, 0);
  }
  // Has to be decided before PlaceColumnTables runs, which takes the offset as 0 when the bar is
  // hidden.
  columnScroll_->setVisible(scrolls);
  columnScroll_->raise();
  if (out.formulaShown) qfWnd_.MoveTo(ToQRect(out.formula));
  qfWnd_.setVisible(out.formulaShown);
  if (out.cosmogramShown) cosmo_.MoveTo(ToQRect(out.cosmogram));
  cosmo_.setVisible(out.cosmogramShown);
  PlaceChartNotice();
  PlaceColumnTables(out, contentTop_);
  if (controlsShown_) {
    // On its own line it starts under the name label.
    const auto* nameLabel = findChild<QLabel*>(IdName(kNameLabel), Qt::FindDirectChildrenOnly);
    const int x = !secondLine ? lunarX : nameLabel != nullptr ? nameLabel->x() : 2;
    const int room = std::max(0, (secondLine ? width - 2 : headerRight) - x);
    const int shown = std::min(lunarDay.ContentWidth(), room);
    lunarDay.MoveTo(secondLine ? QRect(x, lineTop, shown, sex.height())
                               : QRect(x, sex.y(), shown, sexBottom));
    // Cut at the window's edge: the whole line in the tool tip.
    lunarDay.setToolTip(lunarDay.ContentWidth() > room ? LunarDayLine(lunarDay) : QString());
  }
}

// Puts a text in place of the charts when the chart is uncomputed. It takes the area from the
// formula and the cosmogram as the layout has just left them and then hides both. So it must
// follow their placing: run twice without a new layout, it would find both hidden and show no
// notice.
void CQFView::PlaceChartNotice() {
  if (chartNotice_ == nullptr) return;
  if (!ChartUncomputed(doc_.Chart)) {
    chartNotice_->hide();
    return;
  }
  chartNotice_->setText(QString::fromStdU16String(std::u16string(UncomputedText(doc_.Chart))));
  QRect place;
  // isHidden() asks whether the block itself was hidden. isVisible() would also be false while the
  // parent window is not on screen yet, and the area would come out empty.
  if (!qfWnd_.isHidden()) place = qfWnd_.geometry();
  if (!cosmo_.isHidden()) place = place.united(cosmo_.geometry());
  const bool shown = !place.isEmpty();
  qfWnd_.hide();
  cosmo_.hide();
  chartNotice_->setGeometry(place);
  chartNotice_->setVisible(shown);
  chartNotice_->raise();
}

void CQFView::PlaceColumnTables(const ModeLayout& layout, int top) {
  const int offset = columnScroll_->isHidden() ? 0 : columnScroll_->value();
  for (int i = 0; i < kColumnTableCount; ++i) {
    CTableWindow& table = tables_[static_cast<size_t>(kColumnTables[static_cast<size_t>(i)])];
    QRect place = ToQRect(layout.tables[static_cast<size_t>(i)]).translated(0, -offset);
    // bottom() is the last row inside the table, so a table that reaches just row `top` still
    // shows that one row; one that ends above it is hidden.
    const bool shown = layout.tableShown[static_cast<size_t>(i)] && place.bottom() >= top;
    if (shown) {
      table.MoveTo(place);
      if (place.top() < top) {
        // The mask keeps scrolled tables off the header and tabs. With top 48, a table 100 high
        // that stands at 40 has its last row at 139: the mask starts 8 rows down and is 139 + 1 -
        // 48 = 92 high.
        table.setMask(QRegion(0, top - place.top(), place.width(), place.bottom() + 1 - top));
      } else {
        table.clearMask();
      }
    }
    table.setVisible(shown);
  }
}

// Finds the labels and boxes through the ids in their object names, since the labels have no
// member of their own. LayoutBlocks calls it on each pass; on the page tab LayoutPage then decides
// about the lunar-day table by its print flag.
void CQFView::ShowControls(bool show) {
  controlsShown_ = show;
  for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const int id = control->objectName().toInt();
    if (id == kNameLabel || id == kDateLabel || id == kSexLabel || id == kNameCombo ||
        id == kAtlasButton || id == kSexCombo) {
      control->setVisible(show);
    }
  }
  calendar_.setVisible(show);
  tables_[kLunarDay].setVisible(show);
  formulaStep_->setVisible(show && Settings().fullCalc);
}

void CQFView::LayoutPage(int width, int height) {
  PagePaper paper;
  // Used just when there is no main frame to ask for its margins.
  std::array<int, 4> margins{1000, 1000, 1000, 1000};
  if (CMainFrame* frame = MainFrame()) {
    const PrinterSetup& printer = frame->Printer();
    if (printer.present) {
      paper.printer = true;
      paper.orientation = printer.mode.orientation;
      paper.paperCode = printer.mode.paperCode;
      paper.paperWidth = printer.mode.paperWidth;
      paper.paperLength = printer.mode.paperLength;
    }
    margins = frame->Margins();
  }
  page_ = LayoutPageGeometry(paper, margins, width, height, contentTop_, height - contentTop_ - 2);
  // A formula rectangle without width means no layout is loaded, and the blocks could not be
  // placed.
  if (qfWnd_.PageRectangle().Right == qfWnd_.PageRectangle().Left) LoadLayout();
  // Stored in the base class, whose ScreenToPage gives nothing until a scale is set; the blocks
  // need it to turn a drag back into page units.
  PageScale() = page_.PageScale();
  const CPageScale& scale = PageScale();
  const auto blocks = Blocks();
  for (size_t i = 0; i < blocks.size(); ++i) {
    blocks[i]->MoveTo(ToQRect(scale.PageToScreen(blocks[i]->PageRectangle())));
    blocks[i]->setVisible(Printed(i));
  }
}

// After a normal close OnDestroy has already taken the view off the list; a view deleted without
// one leaves it here.
CQFView::~CQFView() { RemoveOpenView(this); }

// The order is fixed: the parent owns the view, BuildTemplate makes the controls, OnInitDialog
// uses them and loads the first record, and the view is shown once it is complete.
void CQFView::Create(QWidget* parent) {
  setParent(parent);
  BuildTemplate();
  OnInitDialog();
  show();
}

// The controls of dialog template 130.
void CQFView::BuildTemplate() {
  MakeLabel(this, kNameLabel, u"Имя:", {4, 6, 30, 16});
  nameCombo_ = new QComboBox(this);
  nameCombo_->setObjectName(IdName(kNameCombo));
  nameCombo_->setEditable(true);
  nameCombo_->setGeometry(36, 4, 200, 20);
  MakeLabel(this, kDateLabel, u"Дата:", {244, 6, 32, 16});
  atlasButton_ = new QToolButton(this);
  atlasButton_->setObjectName(IdName(kAtlasButton));
  // A starting place: PlaceDateControl moves this button, the sex label and the sex box next to
  // the calendar.
  atlasButton_->setGeometry(500, 4, 22, 20);
  MakeLabel(this, kSexLabel, u"Пол:", {528, 6, 28, 16});
  sexCombo_ = new QComboBox(this);
  sexCombo_->setObjectName(IdName(kSexCombo));
  sexCombo_->setEditable(false);
  // The position in the list is the chart's value: OnSexChanged stores the index as Sex, and
  // Refresh selects by it. A new order would change the meaning of stored records.
  for (const char16_t* sex : {u"--", u"М", u"Ж"})
    sexCombo_->addItem(QString::fromStdU16String(sex));
  sexCombo_->setGeometry(558, 4, 60, 20);
  tabBar_ = new QTabBar(this);
  tabBar_->setObjectName(IdName(kTabBar));
  tabBar_->setGeometry(4, 28, 480, 22);
  formulaStep_ = new UpDownControl(this);
  formulaStep_->setObjectName(IdName(kFormulaStep));
  formulaStep_->setToolTip(QString::fromStdU16String(u"Предыдущая/следующая формула"));
  formulaStep_->setGeometry(624, 4, 16, 20);

  // textEdited and activated are raised by the user's actions alone. The setEditText and
  // setCurrentIndex calls of this class raise neither, so filling the boxes does not mark the
  // record modified.
  connect(nameCombo_->lineEdit(), &QLineEdit::textEdited, this, [this] { OnNameEdited(); });
  connect(nameCombo_, &QComboBox::activated, this, [this](int index) { OnNameSelected(index); });
  connect(sexCombo_, &QComboBox::activated, this, [this](int index) { OnSexChanged(index); });
  atlasButton_->setEnabled(InstalledPlaceChooser() != nullptr);
  connect(atlasButton_, &QToolButton::clicked, this, [this] { OnCommand(kAtlasButton); });
  // The spinner reaches the view only while "Full Calc" is on.
  formulaStep_->SetDeltaHandler([this](int delta) {
    if (Settings().fullCalc) OnFormulaStep(delta);
  });
}

void CQFView::OnInitDialog() {
  columnScroll_ = new QScrollBar(Qt::Vertical, this);
  columnScroll_->setObjectName(QStringLiteral("columnScroll"));
  columnScroll_->hide();
  chartNotice_ = new QLabel(QString::fromStdU16String(std::u16string(kUncomputedText)), this);
  chartNotice_->setObjectName(QStringLiteral("chartNotice"));
  chartNotice_->setAlignment(Qt::AlignCenter);
  chartNotice_->setWordWrap(true);
  chartNotice_->setMargin(16);
  chartNotice_->setAutoFillBackground(true);
  QPalette white = chartNotice_->palette();
  white.setColor(QPalette::Window, Qt::white);
  chartNotice_->setPalette(white);
  chartNotice_->hide();
  // A scroll repeats the whole layout; LayoutBlocks blocks the bar's signals while it sets the
  // range, so it does not call itself.
  connect(columnScroll_, &QScrollBar::valueChanged, this, [this] { LayoutBlocks(); });
  calendar_.Create(this);
  PlaceDateControl();
  UpdateAtlasPicture();
  cosmo_.Create(this);
  qfWnd_.Create(this);
  cosmo_.SetPaintGroup(&paintGroup_);
  qfWnd_.SetPaintGroup(&paintGroup_);
  for (CTableWindow& table : tables_) {
    table.Create(this);
    // A put-off drawing, as of a window being built, is drawn beside the formula and wheel.
    table.SetPaintGroup(&paintGroup_);
  }
  for (CTextWindow& text : texts_) text.Create(this);
  // A block may be painted before the view is, so the blocks are watched too and a put-off refresh
  // runs before the first of them draws.
  for (CBlockWindow* block : Blocks()) block->installEventFilter(this);
  cosmo_.SetDocument(&doc_);
  qfWnd_.SetDocument(&doc_);
  cosmo_.SetListener(this);
  qfWnd_.SetListener(this);
  cosmo_.SetOwner(this);
  qfWnd_.SetOwner(this);
  for (CTableWindow& table : tables_) table.SetOwner(this);
  for (CTextWindow& text : texts_) text.SetOwner(this);
  SetPrintMode(false);
  LoadLayout();
  {
    const CTableUpdateGuard filling(tables_);
    SetUpRecordTables(RecordTableSet(), ColorrefFromColour(MenuColour()));
  }

  // OnTabChanged stores the index as mode_, so the tabs must stay in the order of the mode
  // constants.
  for (const char16_t* tab :
       {u"Формула + Космограмма", u"Велмора", u"Космограмма", u"Макет страницы"}) {
    tabBar_->addTab(QString::fromStdU16String(tab));
  }
  // Connected once the tabs exist: adding the first one makes it current and would raise the
  // signal during the set-up.
  connect(tabBar_, &QTabBar::currentChanged, this, [this](int index) { OnTabChanged(index); });
  SetTabChain();
  connect(&calendar_, &CCalendar::DateChanged, this, [this](int id) {
    if (id == kDateControl) OnDateChanged();
  });
  // Comes last, because it refreshes and lays out the blocks, tables and controls created above.
  TakePendingRecord();
}

void CQFView::SetTabChain() {
  std::vector<QWidget*> chain{nameCombo_, sexCombo_};
  for (int field = 0; field < CCalendar::kFieldCount; ++field)
    chain.push_back(calendar_.FieldEdit(field));
  chain.push_back(calendar_.EraBox());
  chain.push_back(atlasButton_);
  chain.push_back(tabBar_);
  atlasButton_->setFocusPolicy(Qt::StrongFocus);
  for (size_t i = 0; i + 1 < chain.size(); ++i) setTabOrder(chain[i], chain[i + 1]);
  // Ctrl+Tab and Ctrl+Shift+Tab step through the tabs, round.
  const auto step = [this](int delta) {
    const int count = tabBar_->count();
    // Adding count keeps the sum from going negative: with four tabs, back from 0 is (0 - 1 + 4) %
    // 4 = 3, and forward from 3 is (3 + 1 + 4) % 4 = 0.
    if (count > 0) tabBar_->setCurrentIndex((tabBar_->currentIndex() + delta + count) % count);
  };
  // Qt may report Shift+Tab as Key_Backtab, so the step back has two key combinations.
  for (const QKeyCombination keys : {Qt::CTRL | Qt::Key_Tab, Qt::CTRL | Qt::SHIFT | Qt::Key_Tab,
                                     Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab}) {
    auto* action = new QAction(this);
    action->setShortcut(QKeySequence(keys));
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    const int delta = keys.key() == Qt::Key_Tab && !(keys.keyboardModifiers() & Qt::SHIFT) ? 1 : -1;
    connect(action, &QAction::triggered, this, [step, delta] { step(delta); });
    addAction(action);
  }
}

// The main frame's pending line first, then its pending record; each is emptied when taken.
void CQFView::TakePendingRecord() {
  CMainFrame* frame = MainFrame();
  if (frame == nullptr) return;
  // Done before looking for pending data, so that with nothing pending the return below leaves a
  // complete new record.
  ResetToNewRecord();
  std::u16string positions;
  std::u16string layout;
  bool manual = false;
  CChart& chart = doc_.Chart;
  if (!frame->PendingLine().empty()) {
    busy_ = true;
    chart.DecodeText(frame->PendingLine(), false);
    frame->PendingLine().clear();
    ShowPendingName(chart.Name);
    positions = chart.TailPositions;
    layout = chart.TailText;
    manual = chart.TailFlag;
  } else if (CPersonRecord* record = frame->PendingRecord()) {
    frame->SetPendingRecord(nullptr);
    busy_ = true;
    std::u16string name;
    if (CRecordBase::Global() != nullptr) name = record->Name(*CRecordBase::Global());
    // The name from the base wins; the chart's own serves when that is empty.
    if (name.empty()) name = record->Chart.Name;
    ShowPendingName(name);
    chart.Assign(record->Chart);
    // Set after Assign, so that the name in the record's chart cannot replace the one chosen
    // above.
    chart.Name = std::move(name);
    positions = record->Text1;
    layout = record->Text2;
    manual = !record->Text1.empty();
  } else {
    return;
  }
  givenRecord_ = true;
  calendar_.SetDate(chart.LocalMoment);
  PlaceDateControl();
  UpdateCaption();
  busy_ = false;
  // busy_ is off again by now, or the refresh inside would return at once. The last argument marks
  // the record modified, so it is stored on closing if it has a name.
  ShowRecordTexts(positions, layout, manual, true);
}

void CQFView::ShowRecordTexts(std::u16string_view positions, std::u16string_view layout,
                              bool manual, bool modified) {
  // The refresh comes first because it may set the manual flag when it decodes positions; the
  // caller's flags are set after it and so have the last word.
  Refresh(true, positions);
  // A missing layout, or one whose length is refused, falls back to the defaults of the current
  // orientation.
  if (layout.empty() || !ApplyLayoutText(layout)) LoadLayout();
  SetManualPositions(manual);
  SetModified(modified);
  if (mode_ == kPageLayoutMode) {
    LayoutBlocks();
    RedrawBlocks();
  }
}

void CQFView::ShowPendingName(std::u16string_view name) {
  // Added without item data: OnNameSelected ignores such an entry.
  nameCombo_->addItem(QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size())));
  nameCombo_->setCurrentIndex(nameCombo_->count() - 1);
}

void CQFView::SetPrintMode(bool on) {
  printMode_ = on;
  cosmo_.SetPrintMode(on);
  qfWnd_.SetPrintMode(on);
  for (CTableWindow& table : tables_) table.SetPrintMode(on);
  const bool septener = doc_.Chart.Type >= kFormulaSeptener;
  // From kFormulaSeptener upwards the buttons from kUranus to kPluto are passed over and keep the
  // print mode they had.
  auto buttonInUse = [septener](int planet) {
    return !septener || planet < kUranus || planet > kPluto;
  };
  for (int planet = 0; planet < CCosmoWnd::kButtonCount; ++planet) {
    if (buttonInUse(planet)) cosmo_.Button(planet).SetPrintMode(on);
  }
  for (int planet = 0; planet < CQFWnd::kButtonCount; ++planet) {
    if (buttonInUse(planet)) qfWnd_.Button(planet).SetPrintMode(on);
  }
}

// Drops what was drawn ahead and uses repaint(), which draws at once instead of waiting for the
// event loop, so the new state is on screen when this returns.
void CQFView::RedrawBlocks() {
  cosmo_.DropDrawnAhead();
  qfWnd_.DropDrawnAhead();
  cosmo_.repaint();
  qfWnd_.repaint();
  for (CTableWindow& table : tables_) table.repaint();
  repaint();
}

void CQFView::RefreshKeepingHandPlaces() {
  const CChart& chart = doc_.Chart;
  if (ManualPositions() && chart.Type == kFormulaOwnership) {
    // The text is made before Refresh starts to spread the planets anew, and it lives until the
    // call returns. Refresh decodes positions for this formula type alone, hence the test of the
    // type.
    Refresh(true, chart.EncodePositions());
  } else {
    Refresh(true);
  }
}

void CQFView::RefreshForNewType() {
  // Set even for a view in sight. If busy_ turns the refresh away now, the next paint, focus or
  // store still finds it due.
  refreshPending_ = true;
  if (!OutOfSight(*this)) RefreshIfPending();
}

void CQFView::RefreshIfPending() {
  if (!refreshPending_ || busy_) return;
  // Cleared first, so that a paint raised during the refresh does not start another.
  refreshPending_ = false;
  // Drawn once, only where it shows, when the window next paints.
  const bool drawing = updatesEnabled();
  // Switched off, and later on, only if it was on: RefreshBeforePaint may have turned the whole
  // window off already, and its state is not to be ended here.
  if (drawing) setUpdatesEnabled(false);
  RefreshKeepingHandPlaces();
  cosmo_.Render(-1);
  if (drawing) setUpdatesEnabled(true);
  update();
}

void CQFView::RefreshBeforePaint() {
  if (!refreshPending_ || busy_) return;
  // A paint is under way: nothing else of the window may draw at once meanwhile.
  QWidget* frame = window();
  const bool drawing = frame->updatesEnabled();
  if (drawing) frame->setUpdatesEnabled(false);
  RefreshIfPending();
  if (drawing) frame->setUpdatesEnabled(true);
}

bool CQFView::eventFilter(QObject* watched, QEvent* event) {
  // The event is not consumed: the block goes on to paint, with the refreshed data.
  if (event->type() == QEvent::Paint) RefreshBeforePaint();
  return QWidget::eventFilter(watched, event);
}

bool CQFView::OnCommand(int id) {
  if (id == kCmdPlanetInfo) {
    OnInfoWindow();
  } else if (id >= kCmdMarkNone && id <= kCmdMarkMinusPlus) {
    OnPlanetChoice(id);
  } else if (id == kAtlasButton) {
    OnAtlas();
  } else {
    return false;
  }
  return true;
}

void CQFView::OnSetFocus() {
  RefreshIfPending();
  CMainFrame* frame = MainFrame();
  if (frame == nullptr) return;
  const int index = FindOpenView(this);
  // A view that is not in the list gets -1 and leaves the active index alone.
  if (index >= 0) SetActiveViewIndex(index);
  SetFrameChecks(*frame, controlsShown_);
}

void CQFView::SetFrameChecks(CMainFrame& frame, bool controlsShown) {
  // The setting is a sum of bits: 5 checks the major and the life-point aspects and leaves the
  // minor ones unchecked.
  const int aspects = Settings().showAspects;
  frame.SetCommandCheck(kCmdShowTables, Check(Settings().showTables));
  frame.SetCommandCheck(kCmdAspectsMajor, Check(aspects & kMajorAspects));
  frame.SetCommandCheck(kCmdAspectsMinor, Check(aspects & kMinorAspects));
  frame.SetCommandCheck(kCmdAspectsLifePoint, Check(aspects & kLifePointAspects));
  frame.SetCommandCheck(kCmdControls, Check(controlsShown));
}

void CQFView::OnDestroy() {
  if (destroyed_) return;
  // Set before the store, whose prompt runs an event loop in which a second close could arrive.
  destroyed_ = true;
  infoWnd_.reset();
  SaveToBase(true);
  RemoveOpenView(this);
  if (CMainFrame* frame = MainFrame()) frame->RefreshGroupWindow();
}

// Text1 carries the positions, Text2 the layout and Text3 the body marks; OnNameSelected reads
// them back. Positions are written just when set by hand, because the reader takes a non-empty
// Text1 as the sign of that.
CPersonRecord CQFView::BuildRecord(CRecordBase& base) const {
  const CChart& chart = doc_.Chart;
  CPersonRecord record(chart);
  record.SetName(chart.Name, base);
  record.Text3 = BodyMarksText(chart);
  if (ManualPositions()) record.Text1 = chart.EncodePositions();
  if (OwnLayout()) {
    record.Text2 = LayoutText();
  } else if (otherOrientationLayout_) {
    // The printer has turned since this layout was set: the blocks stand at defaults, and the
    // record's own layout is the one set aside.
    record.Text2 = *otherOrientationLayout_;
  }
  return record;
}

void CQFView::TakeTypedDate() { calendar_.TakeTypedYear(); }

void CQFView::SaveToBase(bool closing) {
  // The typed year and a put-off refresh are taken in before the tests below, so that the decision
  // and the stored record rest on what the controls say.
  TakeTypedDate();
  RefreshIfPending();
  CChart& chart = doc_.Chart;
  if (storing_ || !Modified() || chart.Name.empty()) return;
  // Semicolons become colons and double quotes become apostrophes: A;B "C" is stored as A:B 'C'.
  // The chart itself changes, so the name box and the captions are set again afterwards.
  std::replace(chart.Name.begin(), chart.Name.end(), u';', u':');
  std::replace(chart.Place.begin(), chart.Place.end(), u';', u':');
  std::replace(chart.Name.begin(), chart.Name.end(), u'"', u'\'');
  std::replace(chart.Place.begin(), chart.Place.end(), u'"', u'\'');
  const QString name = QString::fromStdU16String(chart.Name);
  if (nameCombo_ != nullptr) nameCombo_->setEditText(name);
  UpdateCaption();
  CRecordBase* base = CRecordBase::Global();
  if (base != nullptr && chart.Type == kFormulaOwnership) {
    // The prompts run an event loop: a second store request waits for this one, and the view
    // may be closed meanwhile.
    // The record is built from what the window shows now; the view's guard keeps the name box
    // and the other controls from changing the view while the question is open.
    const QPointer<CQFView> self(this);
    const bool wasBusy = busy_;
    storing_ = true;
    busy_ = true;
    const bool stored = base->StoreRecord(*base, true, true, false, BuildRecord(*base));
    // The view was deleted while the prompt was open; from here on no member may be touched.
    if (self.isNull()) return;
    storing_ = false;
    // Put back instead of cleared: OnNameSelected calls with busy_ already set and still relies on
    // it afterwards.
    busy_ = wasBusy;
    if (stored) {
      // The new list entry points at the last record of the base, hence Count() - 1.
      if (nameCombo_ != nullptr) InsertRecordName(name, base->Count() - 1);
      if (MainFrame() != nullptr) RefreshOtherViewsRecordList(this);
    }
  }
  SetModified(false);
  // Also true when the user leaves this record for another in the name list, not just when the
  // window closes.
  if (closing) {
    SetManualPositions(false);
    SetOwnLayout(false);
  }
  if (base != nullptr) base->SaveText(u"", false);
  // OnDateChanged only notes a change that arrives during the prompt. It is applied now, after the
  // store, and marks the record modified again; on closing it is dropped.
  if (std::exchange(dateChangedWhileStoring_, false) && !closing) OnDateChanged();
}

bool CQFView::ExportRecordLine(std::u16string_view path) const {
  CRecordBase* base = CRecordBase::Global();
  if (base == nullptr) return false;
  return BuildRecord(*base).ExportZetLine(path);
}

QPoint CQFView::ScreenToClientPoint(QPoint screen) const { return mapFromGlobal(screen); }

QRect CQFView::ScreenToClientRect(const QRect& screen) const {
  // Mapping shifts a point without scaling, so the corner is converted and the size kept.
  return QRect(mapFromGlobal(screen.topLeft()), screen.size());
}

QRect CQFView::OwnerClientRect() const { return rect(); }

void CQFView::OnBlockLayoutChanged() {
  CParentView::OnBlockLayoutChanged();
  if (CMainFrame* frame = MainFrame()) frame->SetRecordListChanged(true);
}

void CQFView::OnItemMenu(QPoint screen, int item) {
  menuPoint_ = screen;
  RunItemMenu(item);
}

void CQFView::OnItemMenu(int item) {
  menuPoint_.setX(0);
  RunItemMenu(item);
}

void CQFView::RunItemMenu(int item) {
  // Remembered before the menu opens, since OnPlanetChoice and ShowInfoWindow take the body from
  // here.
  menuPlanet_ = item;
  if (item == kNoMenuPlanet) {
    OnInfoWindow();
    return;
  }
  // Only bodies 0..13 keep a mark in the record.
  if (item < 0 || item >= kFormulaBodyCount) return;
  CMainFrame* frame = MainFrame();
  if (frame == nullptr || frame->PlanetMenu() == nullptr) return;
  const int mark = doc_.Chart.Planet(item).Digit;  // a line's digit 8 or 9 checks no item
  for (int m = 0; m < kMarkCount; ++m) {
    frame->SetCommandCheck(kCmdMarkNone + m, m == mark ? kChecked : kUnchecked);
  }
  const QPointer<CQFView> self(this);
  const QAction* chosen = frame->PlanetMenu()->exec(menuPoint_);
  // exec() runs its own event loop, in which the view may be deleted; a menu closed without a
  // choice gives null.
  if (self.isNull() || chosen == nullptr) return;
  OnCommand(chosen->data().toInt());
}

// Brings the window in line with the chart. With `recompute` the bodies are computed from the date
// control's moment; without it they stay and the formula is built from them again. Then come
// tables, layout, planet places and captions, in that order, because each step uses the one
// before. The call does nothing while busy_ is set, so callers that hold it must release it first.
void CQFView::Refresh(bool recompute, std::u16string_view positionText) {
  if (busy_) return;
  CWaitCursor wait;
  busy_ = true;
  CChart& chart = doc_.Chart;
  // Bodies kept keep their motion: the reset would clear every retrograde mark.
  std::array<bool, kFormulaBodyCount> retrograde{};
  for (int i = 0; i < kFormulaBodyCount; ++i) retrograde[size_t(i)] = chart.Planet(i).Retrograde;
  doc_.ResetFormula(recompute);
  if (!recompute) {
    for (int i = 0; i < kFormulaBodyCount; ++i) chart.Planet(i).Retrograde = retrograde[size_t(i)];
  }
  if (recompute) {
    CDateTime moment = calendar_.Date();
    if (!calendar_.EraShown() && !moment.IsAD()) {
      const CDateTime::Parts p = moment.GetParts();
      // Without the era display the moment is rebuilt from its own parts before it is computed;
      // the local copy changes, not the date control.
      moment.Set(p.year, p.month, p.day, p.hour, p.minute, p.second, true, true);
    }
    // A Sex outside the list shows entry 0 and stays as it is in the chart. Setting the index does
    // not raise `activated`, so OnSexChanged is not called.
    sexCombo_->setCurrentIndex(chart.Sex >= 0 && chart.Sex < sexCombo_->count() ? chart.Sex : 0);
    UpdateAtlasPicture();
    moment_.Compute(chart, moment, Settings().moonRetro);
  }
  doc_.BuildFormula();
  {
    const CTableUpdateGuard filling(tables_);
    FillRecordTables(RecordTableSet(), chart, recompute, Settings().fullCalc);
    // Handed to LayoutModes by the next line, so it has to be set before it.
    tablesExtended_ = recompute;
    LayoutBlocks();
  }
  cosmo_.SpreadPlanets();
  if (!positionText.empty() && chart.Type == kFormulaOwnership) {
    // Given positions replace the places just spread, and LayoutPlanets below then works from
    // them.
    chart.DecodePositions(positionText);
    SetManualPositions(true);
  }
  cosmo_.LayoutPlanets(-1);
  qfWnd_.LayoutPlanets(true);
  qfWnd_.Rescale(-1, -1, true);
  // Painted once each where the layout leaves them, with the rest of the step; the
  // formula and the cosmogram side by side.
  cosmo_.UpdateWhole();
  qfWnd_.UpdateWhole();
  for (CTableWindow& table : tables_) table.update();
  LayoutBlocks();
  UpdateCaption();
  busy_ = false;
  RefreshInfoWindow();
  if (CMainFrame* frame = MainFrame()) frame->RefreshGroupWindow();
}

void CQFView::RefreshInfoWindow() {
  if (!infoWnd_ || doc_.Chart.Type != kFormulaOwnership) return;
  infoWnd_->Clear();
  // A window that is not shown is just cleared; ShowInfoWindow fills it when it next finds no text
  // there.
  if (infoWnd_->Shown()) infoWnd_->ShowPlanet(IInfoWnd::kNoPlanet);
}

RecordTables CQFView::RecordTableSet() {
  return {tables_[kAngles], tables_[kScores], tables_[kYears], tables_[kPeriod],
          tables_[kLunarDay]};
}

void CQFView::OnRefresh() {
  // An ownership formula keeps its bodies and has its formula built again; another type is
  // computed anew from the date control.
  Refresh(doc_.Chart.Type != kFormulaOwnership);
  SetModified(true);
}

void CQFView::OnSize(int width, int height) {
  cosmo_.SpreadPlanets();
  LayoutBlocks(width, height);
}

void CQFView::StorePlacement(Qt::WindowStates state) const {
  const auto* frame = qobject_cast<const QMdiSubWindow*>(parentWidget());
  if (frame == nullptr || (state & Qt::WindowMinimized)) return;
  // Four times -1 records a maximised window. Otherwise the size alone is kept, with the corner at
  // zero: a frame of 640 by 480 is written as 0, 0, 640, 480. A minimised one returned above and
  // leaves the stored value alone.
  if (state & Qt::WindowMaximized) {
    RegWriteString(kRegQFView, FormatRectText(-1, -1, -1, -1));
  } else {
    RegWriteString(kRegQFView, FormatRectText(0, 0, frame->width(), frame->height()));
  }
}

QSize CQFView::MinimumViewSize() const {
  constexpr int kDesignedWidth = 420;
  constexpr int kDesignedHeight = 300;
  // Room for the header up to the sex box plus the spinner: x 400, width 60 and spinner 16 give
  // 400 + 60 + 16 + 6 = 482, which wins over the designed 420 at a scale of 1.
  const int header = sexCombo_->x() + sexCombo_->width() + formulaStep_->width() + 6;
  return {std::max(ScaleDpiX(kDesignedWidth), header), ScaleDpi(kDesignedHeight)};
}

QSize CQFView::WholeViewSize() const {
  const CTableWindow& lunarDay = tables_[kLunarDay];
  const int header = lunarDay.x() + lunarDay.ContentWidth() + 4;
  int column = 0;
  int width = 0;
  for (const int table : kColumnTables) {
    column += tables_[table].ContentHeight();
    width = std::max(width, tables_[table].ContentWidth());
  }
  // The column's height also serves as the height of the charts: height times ratio for the
  // formula's width, the height itself for the cosmogram's. With a column of 400, ratio 0.5 and
  // tables 150 wide this is 200 + 400 + 150 + 8 = 758.
  const int blocks = int(column * qfWnd_.AspectRatio()) + column + width + 8;
  return QSize(std::max({header, blocks, MinimumViewSize().width()}), contentTop_ + column + 4)
      .expandedTo(MinimumViewSize());
}

void CQFView::OnPaint() {
  QPainter painter(this);
  const QColor menu = MenuColour();
  painter.fillRect(0, 0, width(), contentTop_, menu);
  const QRect below(0, contentTop_, width(), height() - contentTop_);
  if (mode_ != kPageLayoutMode) {
    painter.fillRect(below, Qt::white);
    return;
  }
  // On a white menu colour the white page would have no visible edge, so a grey takes its place.
  const QColor border = menu == QColor(Qt::white) ? ColourFromColorref(kPageGrey) : menu;
  painter.fillRect(below, border);
  painter.fillRect(below.adjusted(page_.offsetX, page_.offsetY, -page_.offsetX, -page_.offsetY),
                   Qt::white);
  const QRect area = ToQRect(page_.printable);
  if (PrintFlags()[kPrintFrame]) {
    painter.setPen(QPen(ColourFromColorref(kFrameGrey), 2));
    painter.drawRect(area.adjusted(-2, -2, 2, 2));
    painter.drawRect(area.adjusted(2, 2, -2, -2));
  } else {
    painter.setPen(QPen(ColourFromColorref(kDottedGrey), 1, Qt::DotLine));
    // With a pen one pixel wide drawRect covers one pixel more than the size, so the correction
    // keeps the line inside the printable area.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
  }
}

void CQFView::OnDateChanged() {
  // A change while a prompt of the store is open counts once the store ended.
  if (storing_) dateChangedWhileStoring_ = true;
  if (busy_) return;
  doc_.Chart.LocalMoment = calendar_.Date();
  lastHour_ = HourOf(calendar_.Date());
  Refresh(true);
  SetModified(true);
  // Places set by hand belonged to the old moment; a new date gives new ones.
  SetManualPositions(false);
}

void CQFView::OnTimeChanged() {
  CDateTime moment = calendar_.Date();
  const int hour = HourOf(moment);
  // Crossing midnight moves the date: 23 to 0 adds a day, 0 to 23 takes one off. Another change,
  // such as 22 to 0, leaves the day alone.
  const int day = hour == 0 && lastHour_ == 23 ? 1 : hour == 23 && lastHour_ == 0 ? -1 : 0;
  if (day != 0) {
    moment.AddSpan(0, 0, day, 0, 0, 0);
    SetDateQuietly(moment);
  }
  lastHour_ = hour;
  OnDateChanged();
}

// Sets the control without starting a refresh, which the caller does itself. It leaves busy_ off
// whatever it was before, so it is not for callers that hold it.
void CQFView::SetDateQuietly(const CDateTime& moment) {
  busy_ = true;
  calendar_.SetDate(moment);
  lastHour_ = HourOf(moment);
  busy_ = false;
}

void CQFView::OnDaySpin(int delta) {
  // A positive delta goes back in time: 1 takes the day before.
  doc_.Chart.LocalMoment.SubtractDays(delta);
  SetDateQuietly(doc_.Chart.LocalMoment);
  Refresh(true);
  SetModified(true);
}

void CQFView::OnFormulaStep(int delta) {
  if (!Settings().fullCalc) return;
  // A positive delta means the formula before. For one that lasts from 10:00 to 14:30 it goes to
  // 09:58, and a negative one goes to 14:32: past the bound, where the neighbouring formula holds.
  const bool previous = delta > 0;
  CDateTime moment = previous ? doc_.Chart.FormulaStart : doc_.Chart.FormulaEnd;
  moment.AddSpan(0, 0, 0, 0, previous ? -kFormulaStepMinutes : kFormulaStepMinutes, 0);
  doc_.Chart.LocalMoment = moment;
  SetDateQuietly(moment);
  Refresh(true);
  SetModified(true);
}

void CQFView::OnTabChanged(int index) {
  mode_ = index;
  const bool sizing = mode_ == kPageLayoutMode;
  cosmo_.SetSizingEnabled(sizing);
  qfWnd_.SetSizingEnabled(sizing);
  for (CTableWindow& table : tables_) table.SetSizingEnabled(sizing);
  for (CTextWindow& text : texts_) text.SetSizingEnabled(sizing);
  LayoutBlocks();
  repaint();
}

void CQFView::OnNameEdited() {
  // The chart's name is cut at 100 characters; the box keeps what was typed.
  doc_.Chart.Name = nameCombo_->currentText().left(kNameLength).toStdU16String();
  UpdateCaption();
  SetModified(true);
}

void CQFView::OnNameSelected(int index) {
  CRecordBase* base = CRecordBase::Global();
  if (busy_ || base == nullptr || index < 0 || index >= nameCombo_->count()) return;
  const QVariant data = nameCombo_->itemData(index);
  if (!data.isValid()) return;  // a name shown for a record that is not in the base
  // Read before the store below, which may insert an entry into the list, after which `index`
  // could mean another record.
  const int chosen = data.toInt();
  const QPointer<CQFView> self(this);
  busy_ = true;
  SaveToBase(true);
  if (self.isNull()) return;
  // The store may have run an event loop, so the index is checked again against the base as it is
  // now.
  if (chosen < 0 || chosen >= base->Count()) {
    busy_ = false;
    return;
  }
  CPersonRecord record;
  record.Assign(base->At(chosen));
  PlaceDateControl(record.Chart.LocalMoment);
  calendar_.SetDate(record.Chart.LocalMoment);
  doc_.Chart.Assign(record.Chart);
  doc_.Chart.Name = record.Name(*base);
  givenRecord_ = true;
  nameCombo_->setEditText(QString::fromStdU16String(doc_.Chart.Name));
  busy_ = false;
  // The marks go into the chart before ShowRecordTexts, whose refresh draws it.
  if (!record.Text3.empty() && doc_.Chart.Type == kFormulaOwnership) {
    ApplyBodyMarksText(doc_.Chart, record.Text3);
  } else {
    ClearBodyMarks(doc_.Chart);
  }
  ShowRecordTexts(record.Text1, record.Text2, !record.Text1.empty(), false);
}

void CQFView::OnInfoWindow() { ShowInfoWindow(); }

void CQFView::ShowInfoWindow() {
  if (doc_.Chart.Type != kFormulaOwnership) {
    platform::ShowMessageBox(u"Окно информации возможно только для формул по владению!",
                             u"Нестандартный тип формулы",
                             platform::MB_OK | platform::MB_ICONINFORMATION);
    return;
  }
  // Made once and then kept: it is placed at the menu's point just this first time, and
  // UpdateCaption gives it its title.
  if (!infoWnd_) {
    QWidget* owner = parentWidget() != nullptr ? parentWidget() : this;
    infoWnd_ = std::make_unique<IInfoWnd>(doc_.Chart, owner);
    infoWnd_->Place(menuPoint_);
    UpdateCaption();
  }
  if (infoWnd_->HasText()) {
    infoWnd_->SelectPlanet(menuPlanet_);
  } else {
    infoWnd_->ShowPlanet(menuPlanet_);
  }
  infoWnd_->ShowWindow();
}

void CQFView::OnPlanetChoice(int id) {
  const int planet = menuPlanet_;
  if (planet < 0 || planet >= kFormulaBodyCount) return;
  // The menu's ids run on from kCmdMarkNone, so the distance is the mark: kCmdMarkNone + 3 gives
  // 3. The chart keeps it for the record, and the two button faces get a copy so that a repaint
  // shows it without a refresh.
  const int mark = id - kCmdMarkNone;
  doc_.Chart.Planet(planet).Digit = mark;
  if (planet < CQFWnd::kButtonCount) qfWnd_.Button(planet).Face().ExtraMark = mark;
  if (planet < CCosmoWnd::kButtonCount) cosmo_.Button(planet).Face().ExtraMark = mark;
  qfWnd_.DropDrawnAhead();
  cosmo_.DropDrawnAhead();
  qfWnd_.repaint();
  cosmo_.repaint();
  SetModified(true);
  SetManualPositions(true);
  if (CMainFrame* frame = MainFrame()) frame->SetRecordListChanged(true);
}

void CQFView::OnAtlas() {
  PlaceChooser* chooser = InstalledPlaceChooser();
  if (chooser == nullptr) return;
  const std::optional<ChosenPlace> chosen = chooser->Choose(this, doc_.Chart);
  // An empty result means no place was chosen, and the record stays untouched.
  if (chosen) MoveToPlace(*chosen);
}

void CQFView::MoveToPlace(const ChosenPlace& place) {
  ApplyPlace(place, doc_.Chart);
  UpdateAtlasPicture();
  Refresh(true);
  SetModified(true);
}

void CQFView::OnSexChanged(int index) {
  doc_.Chart.Sex = index;
  // The sex does not enter a new computation here; just the texts of the information window are
  // made again.
  RefreshInfoWindow();
  SetModified(true);
  SetManualPositions(false);
}

void CQFView::paintEvent(QPaintEvent*) {
  // Back in sight: the put-off refresh comes before what it draws.
  RefreshBeforePaint();
  OnPaint();
}

void CQFView::wheelEvent(QWheelEvent* event) {
  // The wheel anywhere in the view scrolls a column that scrolls.
  if (columnScroll_ != nullptr && columnScroll_->isVisible()) {
    QCoreApplication::sendEvent(columnScroll_, event);
    return;
  }
  QWidget::wheelEvent(event);
}

void CQFView::resizeEvent(QResizeEvent* event) {
  OnSize(event->size().width(), event->size().height());
}
