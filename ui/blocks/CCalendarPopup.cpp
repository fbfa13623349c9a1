/*
 * Lets the user pick a date by paging through a month view and zooming out to coarser ones.
 * Navigation changes the date, the view number or the Julian flag and then calls ShowPage, which
 * builds a fresh page and refills the grid. Each cell carries its date as raw data, so a click
 * reads the date back from the grid, not from its text. A pick goes to the owner through
 * SetDateNotify, and hiding the popup is reported to the owner as well.
 */
#include "ui/blocks/CCalendarPopup.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QToolButton>
#include <algorithm>

#include "core/settings/DisplayScale.h"

namespace {

constexpr int kBar = 16;  // height of the button rows and width of the arrow buttons, pixels

QString FromText(std::u16string_view text) {
  return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

QString IdName(int id) { return QString::number(id); }

}  // namespace

CCalendar::CCal::CCal(CCalendar& owner)
    : QWidget(&owner, Qt::Popup),
      owner_(owner),
      previous_(new QToolButton(this)),
      next_(new QToolButton(this)),
      title_(new QToolButton(this)),
      julianBox_(new QCheckBox(FromText(u"Ст.стиль"), this)),
      today_(new QToolButton(this)) {
  // Without this Qt may replay the press that closed the popup to the widget below. On the drop
  // button that press would open the calendar again at once.
  setAttribute(Qt::WA_NoMouseReplay);
  setFont(owner.ControlFont());
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  previous_->setObjectName(IdName(kPreviousButton));
  previous_->setArrowType(Qt::LeftArrow);
  next_->setObjectName(IdName(kNextButton));
  next_->setArrowType(Qt::RightArrow);
  title_->setObjectName(IdName(kTitleButton));
  title_->setStyleSheet(QStringLiteral("QToolButton { background: #ffffff; border: none; }"));
  julianBox_->setObjectName(IdName(kJulianBox));
  today_->setObjectName(IdName(kTodayButton));
  today_->setText(FromText(u"Сегодня"));
  today_->setStyleSheet(
      QStringLiteral("QToolButton { background: #0c0000; color: #ffffff; border: none; }"));
  for (QWidget* child :
       std::initializer_list<QWidget*>{previous_, next_, title_, julianBox_, today_}) {
    child->setFont(owner.ControlFont());
    // With no child taking the focus, Space reaches the popup's keyPressEvent and does not press a
    // button.
    child->setFocusPolicy(Qt::NoFocus);
  }

  grid_.setObjectName(IdName(kDayGrid));
  grid_.SetId(kDayGrid);
  grid_.SetStretch(true);
  grid_.SetGridLines(false);
  grid_.SetProportional(false);
  grid_.SetClickTracking(true);
  grid_.SetSingleSelection(true);
  grid_.AddFont(8, u"Tahoma", false, false);
  grid_.Create(this);
  grid_.SetOwner(this);

  connect(previous_, &QToolButton::clicked, this, [this] { OnPrevious(); });
  connect(next_, &QToolButton::clicked, this, [this] { OnNext(); });
  connect(title_, &QToolButton::clicked, this, [this] { OnTitle(); });
  connect(julianBox_, &QCheckBox::clicked, this, [this] { OnJulianSwitch(); });
  connect(today_, &QToolButton::clicked, this, [this] { OnToday(); });
  resize(PopupWidth(), ScaleDpi(kPopupHeight));
}

int CCalendar::CCal::PopupWidth() const {
  return std::max(ScaleDpiX(kPopupWidth),
                  julianBox_->sizeHint().width() + today_->sizeHint().width());
}

CCalendar::CCal::~CCal() = default;

void CCalendar::CCal::Open(const CDateTime& date, QPoint topLeft) {
  date_ = date;
  view_ = kCalendarMonth;
  ShowPage();
  setGeometry(topLeft.x(), topLeft.y(), PopupWidth(), ScaleDpi(kPopupHeight));
  show();
}

void CCalendar::CCal::ResetJulian() {
  // busy_ makes OnJulianSwitch return at once while the box is set from code. The page is not
  // rebuilt here; the next ShowPage picks up the cleared flag.
  busy_ = true;
  julian_ = false;
  julianBox_->setChecked(false);
  busy_ = false;
}

void CCalendar::CCal::ShowPage() {
  page_ = BuildCalendarPage(view_, date_, julian_);
  title_->setText(FromText(page_.Title));
  grid_.SetHeaderRow(page_.HeaderRow);
  grid_.SetGridSize(page_.Rows, page_.Columns);
  for (int row = 0; row < page_.Rows; ++row) {
    for (int column = 0; column < page_.Columns; ++column) {
      // Cells lie row by row: with 7 columns, row 2 and column 3 give index 17. The page must
      // therefore hold Rows * Columns cells.
      const CalendarCell& cell = page_.Cells[size_t(row * page_.Columns + column)];
      grid_.SetCellText(row, column, 0, cell.Text, false, CTableWindow::kAlignCentre);
      grid_.SetCellColors(row, column, cell.FillColour, cell.TextColour, false);
      // The raw date stored here is what OnItemClick reads back; 0 marks a cell that cannot be
      // picked.
      grid_.SetCellData(row, column, nullptr, cell.Date.GetRaw());
      if (cell.Selected) grid_.SetSelected(row, column, true);
    }
  }
  grid_.AutoSize();
  grid_.update();
}

void CCalendar::CCal::OnPrevious() {
  date_ = StepCalendarPage(view_, date_, -1);
  ShowPage();
}

void CCalendar::CCal::OnNext() {
  date_ = StepCalendarPage(view_, date_, 1);
  ShowPage();
}

void CCalendar::CCal::OnTitle() {
  // View numbers grow as the calendar zooms out, and the century is the last step, so the title
  // does nothing there.
  if (view_ >= kCalendarCentury) return;
  ++view_;
  ShowPage();
}

void CCalendar::CCal::OnJulianSwitch() {
  if (busy_) return;
  busy_ = true;
  // The flag is the master and the box is made to follow it, so the two cannot drift apart.
  julian_ = !julian_;
  julianBox_->setChecked(julian_);
  busy_ = false;
  ShowPage();
}

void CCalendar::CCal::OnToday() {
  CDateTime now;
  now.SetNow();
  owner_.SetDateNotify(now);
}

void CCalendar::CCal::OnSpace() { owner_.SetDateNotify(date_); }

void CCalendar::CCal::OnItemClick(int, int row, int column, bool, std::u16string_view) {
  if (row < 0 || column < 0 || row >= grid_.Rows() || column >= grid_.Columns()) return;
  const CDateTime date(grid_.GetCellData(row, column).Value);
  if (date.GetRaw() == 0) return;
  if (view_ == kCalendarMonth) {
    // In Julian mode the cells carry Julian dates, while the control is given the Gregorian one,
    // so the date is converted on the way out.
    owner_.SetDateNotify(julian_ ? date.JulianToGregorian() : date);
    return;
  }
  // Outside the month view a click zooms in one step on the clicked period. The month view
  // returned above, so the view number cannot fall below it here.
  date_ = date;
  --view_;
  ShowPage();
}

void CCalendar::CCal::resizeEvent(QResizeEvent* event) {
  const int w = event->size().width();
  const int h = event->size().height();
  previous_->setGeometry(0, 0, kBar, kBar);
  title_->setGeometry(kBar, 0, w - 2 * kBar, kBar);
  next_->setGeometry(w - kBar, 0, kBar, kBar);
  grid_.setGeometry(0, kBar, w, h - 2 * kBar);
  // The switch is as wide as its text needs (at least half), the today button takes the rest.
  const int julian = std::min(std::max(w / 2, julianBox_->sizeHint().width()), w);
  julianBox_->setGeometry(0, h - kBar, julian, kBar);
  today_->setGeometry(julian, h - kBar, w - julian, kBar);
  // The grid has a new size, so it is filled and fitted again.
  ShowPage();
}

void CCalendar::CCal::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Handling the hide event covers a pick, a click outside and a call from the owner alike.
  owner_.OnPopupClosed();
}

void CCalendar::CCal::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space) {
    OnSpace();
    return;
  }
  QWidget::keyPressEvent(event);
}
