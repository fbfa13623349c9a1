#pragma once

#include <QFont>
#include <QWidget>
#include <array>
#include <cstdint>

#include "core/time/CDateTime.h"

class QCheckBox;
class QEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QToolButton;
class UpDownControl;

// A moment as the system clock gives it (no era: taken as AD).
struct CalendarSystemTime {
  int Year = 0;
  int Month = 0;
  int DayOfWeek = 0;  // 0 Sunday .. 6 Saturday
  int Day = 0;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Milliseconds = 0;
};

// The date control of the record view (control 1000): day, month and year fields, the time
// fields, the era box "н.э.", a spin and a drop-down month calendar. It shows dates of both eras
// and both calendars; every value passes through CDateTime.
class CCalendar : public QWidget {
  Q_OBJECT

 public:
  class CDateEdit;
  class CCal;

  // Ids of the child controls (each control's object name is its id).
  enum ControlId : int {
    kDropButton = 33900,
    kEraBox = 33901,
    kDayField = 33902,
    kMonthField = 33903,
    kYearField = 33904,
    kPreviousButton = 33905,
    kNextButton = 33906,
    kTitleButton = 33907,
    kJulianBox = 33908,
    kTodayButton = 33909,
    kDayGrid = 33910,
    kDotSeparator = 33912,
    kSecondDotSeparator = 33913,
    kColonSeparator = 33915,
    kSecondField = 33916,
    kMinuteField = 33917,
    kHourField = 33918,
    kSpin = 33919,
    kCommaSeparator = 33920,
  };
  // The fields in their ring order.
  enum Field : int { kDay = 0, kMonth, kYear, kHour, kMinute, kSecond, kFieldCount };
  // Height of the control, pixels at 96 DPI.
  static constexpr int kHeight = 21;
  // Size of the open calendar, pixels at 96 DPI.
  static constexpr int kPopupWidth = 126;
  static constexpr int kPopupHeight = 152;

  // Builds the control with its fields and its hidden calendar; no window yet. The value is the
  // local time now.
  CCalendar();
  ~CCalendar() override;

  // Makes the control a child of `parent` with the object name "1000" and shows it.
  void Create(QWidget* parent);
  // The control's id (its object name as a number).
  int Id() const;

  // The moment shown; a year still being typed counts once TakeTypedYear took it.
  const CDateTime& Date() const { return value_; }
  // The year being typed, when there is one, read and validated as a whole year, with the
  // change signal; nothing when no year is being typed.
  void TakeTypedYear();
  // Shows `date` in the fields and closes the calendar; no change signal.
  void SetDate(const CDateTime& date);
  // SetDate, then the change signal; ignored while the fields are being written.
  void SetDateNotify(const CDateTime& date);

  // Shows the era box or not, turns the time fields on and lays the control out.
  void SetOptions(bool eraShown);
  // Shows the time fields or not (hidden: the time is 00:00:00) and lays the control out.
  void SetTimeShown(bool on);
  bool EraShown() const { return eraShown_; }
  bool TimeShown() const { return timeShown_; }

  // Places the children by the digit width and sizes the control.
  void Layout();
  // Width of field `field` (Field): its widest text (two digits, four for the year) in its own
  // font plus the line edit's margins, pixels.
  int FieldWidth(int field) const;
  // Width of two digits of the control's font, pixels.
  int DigitWidth() const { return digitWidth_; }
  // The font of the children: "Tahoma" 8.
  const QFont& ControlFont() const { return font_; }

  // The value as a system time (day of the week from CDateTime, 0 ms), and back (taken as AD).
  CalendarSystemTime GetSystemTime() const;
  void SetSystemTime(const CalendarSystemTime& time);

  // The drop button: closes an open calendar, else opens it below the control.
  void OnDropButton();
  // Opens the calendar on the value, month view.
  void OpenPopup();
  // Hides the calendar (its hiding runs OnPopupClosed).
  void ClosePopup();
  bool PopupShown() const;
  // The calendar, made at its first use.
  CCal& Popup();

  // The field `field` (Field), the era box, the spin, the drop button.
  QLineEdit* FieldEdit(int field) const;
  QCheckBox* EraBox() const { return eraBox_; }
  UpDownControl* Spin() const { return spin_; }
  QToolButton* DropButton() const { return dropButton_; }
  // True while the fields are being written (no handlers, no signals).
  bool Updating() const { return updating_; }

 signals:
  // The value changed by typing, a key, the spin, the era box or a pick in the calendar;
  // carries the control's id.
  void DateChanged(int id);

 protected:
  // The text of field `field` changed (EN_CHANGE).
  void OnFieldEdited(int field);
  // Field `field` lost the focus: a year being typed is read, a field of fewer than two
  // characters shows what the control holds.
  void OnFieldLeft(int field);
  // A key in field `field` without Shift; true when the control took it.
  bool OnFieldKey(int field, QKeyEvent& event);
  // A left click in field `field`.
  void OnFieldClicked(int field);
  // The spin's step: -1 the up arrow, +1 the down arrow.
  void OnSpin(int delta);
  // The era box was toggled.
  void OnEraToggled();
  // The calendar was hidden: the Julian switch is reset and the hour field (the day field
  // without the time) takes the focus, all selected.
  void OnPopupClosed();

  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void WriteFields();
  void WriteField(int field, int number);
  void Notify();
  void StepField(int field, int step);
  void FocusField(int field);
  int FocusedField() const;
  int RingNeighbour(int field, int step) const;
  // The value with the time and the era the options allow.
  CDateTime Restricted(CDateTime date) const;

  QFont font_;
  int digitWidth_ = 16;
  CDateTime value_;
  bool updating_ = false;
  bool eraShown_ = true;
  bool timeShown_ = true;
  bool yearTyping_ = false;  // the year field holds fewer than four digits not yet read
  int movedOnTo_ = -1;       // the field the control last moved on to by itself, -1 none
  // Qt children of the control.
  std::array<CDateEdit*, kFieldCount> fields_{};
  std::array<QLabel*, 5> separators_{};  // ".", ".", ",", ":", ":"
  QCheckBox* eraBox_ = nullptr;
  QToolButton* dropButton_ = nullptr;
  UpDownControl* spin_ = nullptr;
  CCal* popup_ = nullptr;  // made by Popup
};
