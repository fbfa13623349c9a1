#pragma once

#include <QWidget>
#include <string_view>

#include "core/time/CDateTime.h"
#include "ui/blocks/CCalendar.h"
#include "ui/views/CParentView.h"
#include "ui/blocks/CTableWindow.h"
#include "ui/blocks/CalendarPages.h"

class QCheckBox;
class QToolButton;

// The drop-down calendar of the date control: previous, title and next buttons, a day grid in
// stretch mode, the switch "Ст.стиль" (Julian months) and the button "Сегодня". Made once as a
// hidden popup child of the control; shown and hidden, never rebuilt.
class CCalendar::CCal : public QWidget, public CParentView {
 public:
  explicit CCal(CCalendar& owner);
  ~CCal() override;

  // Takes `date` as the current date, shows the month view and opens at `topLeft` (global
  // pixels).
  void Open(const CDateTime& date, QPoint topLeft);

  // The current date, its view (CalendarView) and the page shown.
  const CDateTime& CurrentDate() const { return date_; }
  int View() const { return view_; }
  const CalendarPage& Page() const { return page_; }
  // Months shown in the Julian calendar.
  bool Julian() const { return julian_; }
  // Turns the switch off and clears its box.
  void ResetJulian();

  // The commands: previous and next step by the view, the title zooms out, the switch flips
  // the Julian months, "Сегодня" picks now, Space picks the current date.
  void OnPrevious();
  void OnNext();
  void OnTitle();
  void OnJulianSwitch();
  void OnToday();
  void OnSpace();

  // A click on cell (`row`, `column`) of the grid: zooms in, or in the month view picks the day.
  void OnItemClick(int table, int row, int column, bool on, std::u16string_view text) override;
  // The grid has no menu.
  void OnItemMenu(QPoint, int) override {}

  CTableWindow& Grid() { return grid_; }
  QToolButton* TitleButton() const { return title_; }
  QToolButton* PreviousButton() const { return previous_; }
  QToolButton* NextButton() const { return next_; }
  QToolButton* TodayButton() const { return today_; }
  QCheckBox* JulianBox() const { return julianBox_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The designed width, widened where the switch and the today button need more, pixels.
  int PopupWidth() const;
  // Builds the page of the view and fills the title and the grid.
  void ShowPage();

  CCalendar& owner_;
  CTableWindow grid_;
  CDateTime date_;
  bool julian_ = false;
  bool busy_ = false;
  int view_ = kCalendarMonth;
  CalendarPage page_;
  // Qt children of the popup.
  QToolButton* previous_ = nullptr;
  QToolButton* next_ = nullptr;
  QToolButton* title_ = nullptr;
  QCheckBox* julianBox_ = nullptr;
  QToolButton* today_ = nullptr;
};
