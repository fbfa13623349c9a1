/*
 * Edits a date and time through six number fields, an era box, a spin control and a drop-down
 * calendar. The one held date is value_: a change unpacks it into parts, corrects them, packs them
 * back through Restricted and writes the fields from the result. The updating_ flag is up while
 * the control writes its own widgets, which keeps Notify quiet. A year still being typed lives
 * only in its field until TakeTypedYear reads it, so actions that rewrite the fields call that
 * first.
 */
#include "ui/blocks/CCalendar.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <algorithm>

#include "core/time/CalendarParts.h"
#include "core/settings/DisplayScale.h"
#include "ui/blocks/CCalendarDateEdit.h"
#include "ui/blocks/CCalendarPopup.h"
#include "ui/drawing/Drawing.h"
#include "ui/blocks/UpDownControl.h"

namespace {

constexpr uint32_t kBorderColour = 0xFFAFAFAF;
constexpr int kFieldTop = 4;
constexpr int kFieldHeight = 16;
constexpr int kButtonHeight = 20;
constexpr int kEraTop = 3;
constexpr int kYearDigits = 4;

QString FromText(std::u16string_view text) {
  return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

struct Parts {
  int part[CCalendar::kFieldCount] = {};
  bool ad = true;
};

Parts Unpack(const CDateTime& date) {
  Parts p;
  date.Get(p.part[CCalendar::kYear], p.part[CCalendar::kMonth], p.part[CCalendar::kDay],
           p.part[CCalendar::kHour], p.part[CCalendar::kMinute], p.part[CCalendar::kSecond], p.ad);
  return p;
}

// Validates the parts in place; false when anything was corrected.
bool Validate(Parts& p) {
  return ValidateDateParts(p.part[CCalendar::kYear], p.part[CCalendar::kMonth],
                           p.part[CCalendar::kDay], p.part[CCalendar::kHour],
                           p.part[CCalendar::kMinute], p.part[CCalendar::kSecond], p.ad);
}

// `number` typed in field `field` within what the field shows: a day and a month from 1, an
// hour of 0..23, a year from 1 (a year 0 is the year 1 of the era shown).
int WithinField(int field, int number) {
  switch (field) {
    case CCalendar::kDay:
    case CCalendar::kMonth:
    case CCalendar::kYear:
      // Only the lower bound is kept here; too large a day or month is left to Validate, as are
      // minutes and seconds below.
      return std::max(number, 1);
    case CCalendar::kHour:
      return std::clamp(number, 0, 23);
    default:
      return std::max(number, 0);
  }
}

CDateTime Pack(const Parts& p) {
  CDateTime value(0);
  value.Set(p.part[CCalendar::kYear], p.part[CCalendar::kMonth], p.part[CCalendar::kDay],
            p.part[CCalendar::kHour], p.part[CCalendar::kMinute], p.part[CCalendar::kSecond], p.ad,
            false);
  return value;
}

}  // namespace

CCalendar::CCalendar() : font_(MakeFont(u"Tahoma", 8, 0, false)) {
  setFont(font_);
  // Sixteen digits divided by eight make this the width of two digits: at 6 pixels a digit, 96 / 8
  // = 12.
  digitWidth_ = QFontMetrics(font_).horizontalAdvance(QStringLiteral("8888888888888888")) / 8;

  dropButton_ = new QToolButton(this);
  dropButton_->setObjectName(QString::number(kDropButton));
  dropButton_->setArrowType(Qt::DownArrow);
  // Without focus of its own the button leaves the keyboard in the field being edited.
  dropButton_->setFocusPolicy(Qt::NoFocus);
  connect(dropButton_, &QToolButton::clicked, this, [this] { OnDropButton(); });

  // In the order of the field indexes: entry n names the edit of field n.
  static constexpr int kFieldIds[kFieldCount] = {kDayField,  kMonthField,  kYearField,
                                                 kHourField, kMinuteField, kSecondField};
  for (int field = 0; field < kFieldCount; ++field) {
    fields_[field] = new CDateEdit(*this, field);
    fields_[field]->setObjectName(QString::number(kFieldIds[field]));
  }
  // Both colons carry the same id, so the id alone does not tell them apart.
  static constexpr struct {
    const char16_t* text;
    int id;
  } kSeparators[] = {{u".", kDotSeparator},
                     {u".", kSecondDotSeparator},
                     {u",", kCommaSeparator},
                     {u":", kColonSeparator},
                     {u":", kColonSeparator}};
  for (size_t i = 0; i < separators_.size(); ++i) {
    separators_[i] = new QLabel(FromText(kSeparators[i].text), this);
    separators_[i]->setObjectName(QString::number(kSeparators[i].id));
    separators_[i]->setFont(font_);
    separators_[i]->setAlignment(Qt::AlignCenter);
  }
  eraBox_ = new QCheckBox(FromText(u"н.э."), this);
  eraBox_->setObjectName(QString::number(kEraBox));
  eraBox_->setFont(font_);
  eraBox_->setFocusPolicy(Qt::StrongFocus);
  // The clicked signal comes from the user only; setChecked, which the control calls itself, does
  // not raise it.
  connect(eraBox_, &QCheckBox::clicked, this, [this] { OnEraToggled(); });
  spin_ = new UpDownControl(this);
  spin_->setObjectName(QString::number(kSpin));
  spin_->SetDeltaHandler([this](int delta) { OnSpin(delta); });

  // Has to follow the creation of all children, since WriteFields and Layout reach every field,
  // the era box and the spin control.
  value_ = Restricted(value_);
  WriteFields();
  Layout();
}

CCalendar::~CCalendar() = default;

void CCalendar::Create(QWidget* parent) {
  setParent(parent);
  setObjectName(QStringLiteral("1000"));
  Layout();
  show();
}

// The id is the object name read as a number, 0 when the name is none. Create sets 1000, so a
// caller wanting another id renames the control afterwards.
int CCalendar::Id() const { return objectName().toInt(); }

CDateTime CCalendar::Restricted(CDateTime date) const {
  // With both time and era shown nothing is hidden, and the date passes unchanged.
  if (timeShown_ && eraShown_) return date;
  Parts p = Unpack(date);
  if (!timeShown_) p.part[kHour] = p.part[kMinute] = p.part[kSecond] = 0;
  if (!eraShown_) p.ad = true;
  // The era may just have changed under the day and month, so the parts are validated once more
  // before packing.
  Validate(p);
  return Pack(p);
}

void CCalendar::SetDate(const CDateTime& date) {
  // Sends no DateChanged; SetDateNotify is the variant that does.
  value_ = Restricted(date);
  WriteFields();
  ClosePopup();
}

void CCalendar::SetDateNotify(const CDateTime& date) {
  if (updating_) return;
  SetDate(date);
  Notify();
}

void CCalendar::SetOptions(bool eraShown) {
  eraShown_ = eraShown;
  // Switches the time on as well, so a caller that wants it hidden calls SetTimeShown(false) after
  // this, not before.
  timeShown_ = true;
  value_ = Restricted(value_);
  WriteFields();
  Layout();
}

void CCalendar::SetTimeShown(bool on) {
  timeShown_ = on;
  // Hiding the time also zeroes it in the held value, so showing it again starts from 00:00:00.
  value_ = Restricted(value_);
  WriteFields();
  Layout();
}

void CCalendar::Layout() {
  // Works from left to right with x as the running edge. For d = 12 the separators are 2 wide and
  // the drop button 12 / 2 * 3 + 2 = 20, before scaling. Hidden parts take no room, and the final
  // x becomes the control's fixed width.
  const int d = digitWidth_;
  const int separator = std::max(d / 8, 2);
  const int dropWidth = ScaleDpiX(d / 2 * 3 + 2);
  dropButton_->setGeometry(ScaleDpiX(1), ScaleDpi(1), dropWidth, ScaleDpi(kButtonHeight));
  int x = ScaleDpiX(1) + dropWidth;
  // Widths in screen pixels: the scaled width of a designed size, or a field's own measure.
  auto place = [&x](QWidget* widget, int pixels, bool shown) {
    widget->setVisible(shown);
    if (!shown) return;
    widget->setGeometry(x, ScaleDpi(kFieldTop), pixels, ScaleDpi(kFieldHeight));
    x += pixels;
  };
  const int two = FieldWidth(kDay);
  place(fields_[kDay], two, true);
  place(separators_[0], ScaleDpiX(separator), true);
  place(fields_[kMonth], two, true);
  place(separators_[1], ScaleDpiX(separator), true);
  place(fields_[kYear], FieldWidth(kYear), true);
  place(separators_[2], ScaleDpiX(separator), timeShown_);
  place(fields_[kHour], two, timeShown_);
  place(separators_[3], ScaleDpiX(separator), timeShown_);
  place(fields_[kMinute], two, timeShown_);
  place(separators_[4], ScaleDpiX(separator), timeShown_);
  place(fields_[kSecond], two, timeShown_);
  eraBox_->setVisible(eraShown_);
  if (eraShown_) {
    // Never narrower than its box and its whole caption.
    const int eraWidth = std::max(ScaleDpiX(2 * d), eraBox_->sizeHint().width());
    eraBox_->setGeometry(x, ScaleDpi(kEraTop), eraWidth, ScaleDpi(kFieldHeight));
    x += eraWidth;
  }
  spin_->setGeometry(x, ScaleDpi(1), ScaleDpiX(d - 2), ScaleDpi(kButtonHeight));
  x += ScaleDpiX(d - 2);
  setFixedSize(x, ScaleDpi(kHeight));
}

// Measures the widest digit so that no number is cut off. At 6 pixels a digit and no margins, a
// two-digit field needs 12 + 4 + 1 = 17 pixels and the year 24 + 4 + 1 = 29.
int CCalendar::FieldWidth(int field) const {
  const QLineEdit& edit = *fields_[field];
  const QFontMetrics metrics(edit.font());
  int widest = 0;
  for (char16_t digit = u'0'; digit <= u'9'; ++digit)
    widest = std::max(widest, metrics.horizontalAdvance(QChar(digit)));
  const int digits = field == kYear ? 4 : 2;
  const QMargins text = edit.textMargins();
  const QMargins contents = edit.contentsMargins();
  // A frameless line edit keeps two pixels each side of its text and one for the cursor.
  constexpr int kEditMargin = 2;
  constexpr int kCursor = 1;
  return digits * widest + text.left() + text.right() + contents.left() + contents.right() +
         2 * kEditMargin + kCursor;
}

void CCalendar::WriteField(int field, int number) {
  // The former state is put back, not false, because WriteFields calls this in a loop with the
  // flag already up.
  const bool was = updating_;
  updating_ = true;
  fields_[field]->setText(QString::asprintf(field == kYear ? "%04d" : "%02d", number));
  updating_ = was;
}

void CCalendar::WriteFields() {
  // The text of a half-typed year is overwritten below, so there is nothing left to take from it.
  yearTyping_ = false;
  const Parts p = Unpack(value_);
  const bool was = updating_;
  updating_ = true;
  for (int field = 0; field < kFieldCount; ++field) WriteField(field, p.part[field]);
  eraBox_->setChecked(p.ad);
  updating_ = was;
}

void CCalendar::Notify() {
  if (!updating_) emit DateChanged(Id());
}

QLineEdit* CCalendar::FieldEdit(int field) const {
  return field >= 0 && field < kFieldCount ? fields_[field] : nullptr;
}

int CCalendar::FocusedField() const {
  QWidget* focus = QApplication::focusWidget();
  for (int field = 0; field < kFieldCount; ++field) {
    if (fields_[field] == focus) return field;
  }
  return -1;
}

void CCalendar::FocusField(int field) {
  fields_[field]->setFocus(Qt::OtherFocusReason);
  fields_[field]->selectAll();
}

int CCalendar::RingNeighbour(int field, int step) const {
  const int count = timeShown_ ? kFieldCount : kHour;
  // Without the time the ring covers only the date fields, which come before kHour. Adding count
  // keeps the remainder from going negative: field 0 with step -1 of six gives 5.
  return (field + step + count) % count;
}

void CCalendar::OnFieldEdited(int field) {
  // Any new edit ends the grace given to an arrow key after an automatic move.
  movedOnTo_ = -1;
  QLineEdit& edit = *fields_[field];
  if (field == kYear) {
    // A year is read once it is whole (four digits, or the field left): its first digits alone,
    // "0" of "0800" above all, are no year of their own.
    yearTyping_ = edit.text().size() < kYearDigits && edit.hasFocus();
    if (yearTyping_) return;
    // An emptied year that has lost the focus gets the held year back, without a notification.
    if (edit.text().isEmpty()) {
      WriteField(kYear, Unpack(value_).part[kYear]);
      return;
    }
  }
  bool ok = false;
  const int typedNumber = edit.text().toInt(&ok);
  // Empty or unreadable text counts as 0, which WithinField then raises where the field starts at
  // 1.
  int number = ok ? typedNumber : 0;
  // Two digits of no day or month, "00": the field shows the 1 the control holds.
  const bool noDay = (field == kDay || field == kMonth) && number < 1 && edit.text().size() >= 2;
  // A lone "0" as a day makes the value hold 1 but leaves the text alone, so that "05" can still
  // be typed.
  number = WithinField(field, number);
  // A number past the field's own range, "44" as an hour, shows as the one the control took.
  const bool limited = noDay || (field != kDay && field != kMonth && number != typedNumber);
  Parts p = Unpack(value_);
  p.part[field] = number;
  // Taken after the field's own limits and before Validate, so the comparison below finds what
  // Validate or Restricted changed.
  const Parts typed = p;
  const bool corrected = !Validate(p) || limited;
  value_ = Restricted(Pack(p));
  p = Unpack(value_);
  bool typedCorrected = false;
  if (corrected) {
    for (int other = 0; other < kFieldCount; ++other) {
      // Fields already showing their number keep text and cursor. The typed field needs the extra
      // test: "44" as an hour is 23 in both sets of parts, yet its text has to be rewritten.
      if (p.part[other] == typed.part[other] && !(other == field && limited)) continue;
      WriteField(other, p.part[other]);
      if (other == field) typedCorrected = true;
    }
    const bool was = updating_;
    updating_ = true;
    eraBox_->setChecked(p.ad);
    updating_ = was;
    // Selected so that the next digit replaces the corrected number.
    if (typedCorrected) edit.selectAll();
  }
  // Opening it again at its own position brings the new date into the shown calendar.
  if (PopupShown()) popup_->Open(value_, popup_->pos());
  Notify();
  // A corrected entry keeps the focus, letting the user see it. If only another field was
  // corrected, the focus may still move on.
  if (typedCorrected) return;
  int next = -1;
  switch (field) {
    case kDay:
    case kMonth:
    case kHour:
    case kMinute:
      // Two digits typed are a whole entry, "01" as much as "12".
      if (number > 9 || edit.text().size() >= 2) next = field + 1;
      break;
    case kYear:
      // Four digits typed are a whole year, "0800" as much as "1987".
      if (edit.text().size() >= kYearDigits && timeShown_) next = kHour;
      break;
    default:
      break;
  }
  // The focus test keeps a change in an unfocused field from pulling the focus here.
  if (next >= 0 && edit.hasFocus()) {
    FocusField(next);
    // Set after the focus change, which may run OnFieldLeft for the old field. The mark lasts
    // until the next edit, the next key or the leaving of the field reached.
    movedOnTo_ = next;
  }
}

void CCalendar::TakeTypedYear() {
  // Does nothing unless a year is pending, so callers need no check of their own.
  if (!yearTyping_ || updating_) return;
  yearTyping_ = false;
  const QString text = fields_[kYear]->text();
  if (text.isEmpty()) {
    WriteField(kYear, Unpack(value_).part[kYear]);
    return;
  }
  Parts p = Unpack(value_);
  p.part[kYear] = text.toInt();
  // Kept before WithinField, unlike in OnFieldEdited: a typed "0" differs from the resulting year
  // 1, so the field is rewritten as "0001".
  const Parts typed = p;
  p.part[kYear] = WithinField(kYear, p.part[kYear]);
  Validate(p);
  value_ = Restricted(Pack(p));
  p = Unpack(value_);
  for (int field = 0; field < kFieldCount; ++field) {
    if (p.part[field] != typed.part[field]) WriteField(field, p.part[field]);
  }
  updating_ = true;
  eraBox_->setChecked(p.ad);
  updating_ = false;
  if (PopupShown()) popup_->Open(value_, popup_->pos());
  Notify();
}

void CCalendar::OnFieldLeft(int field) {
  if (field == movedOnTo_) movedOnTo_ = -1;
  if (field == kYear) {
    TakeTypedYear();
  } else if (fields_[field]->text().size() < 2) {
    // What the control holds, as an arrow out of the field writes it.
    WriteField(field, Unpack(value_).part[field]);
  }
}

// Returns true when the key is used up here. False leaves it to the caller, as for digits or an
// arrow inside the text.
bool CCalendar::OnFieldKey(int field, QKeyEvent& event) {
  ClosePopup();
  // An arrow after the control moved on by itself stays in the field the move reached.
  const int reached = movedOnTo_;
  movedOnTo_ = -1;
  // Typing "12" as the day moves on to the month by itself; a Right pressed then out of habit
  // would otherwise skip to the year.
  if (event.key() == Qt::Key_Right && field == reached) return true;
  QLineEdit* edit = fields_[field];
  int step = 0;
  switch (event.key()) {
    case Qt::Key_Up:
      // StepField rewrites every field from value_, so a year typed in part would be lost if not
      // taken first.
      TakeTypedYear();
      StepField(field, 1);
      FocusField(field);
      return true;
    case Qt::Key_Down:
      TakeTypedYear();
      StepField(field, -1);
      FocusField(field);
      return true;
    case Qt::Key_Left:
      if (edit->cursorPosition() == 0) step = -1;
      break;
    case Qt::Key_Right:
      if (edit->cursorPosition() == edit->text().size()) step = 1;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      TakeTypedYear();
      return false;
    default:
      break;
  }
  if (step == 0) return false;
  // The year is left out because a short one is an entry to be read by TakeTypedYear, not text to
  // be replaced.
  if (field != kYear && edit->text().size() < 2) WriteField(field, Unpack(value_).part[field]);
  FocusField(RingNeighbour(field, step));
  return true;
}

void CCalendar::StepField(int field, int step) {
  int span[kFieldCount] = {};
  // One entry of the span is nonzero. All fields are rewritten afterwards, since a step in one can
  // carry into others.
  span[field] = step;
  value_.AddSpan(span[kYear], span[kMonth], span[kDay], span[kHour], span[kMinute], span[kSecond]);
  value_ = Restricted(value_);
  WriteFields();
  Notify();
}

void CCalendar::OnFieldClicked(int field) {
  ClosePopup();
  FocusField(field);
}

void CCalendar::OnSpin(int delta) {
  if (delta == 0) return;
  TakeTypedYear();
  const int field = FocusedField();
  // A negative delta steps up. With no field focused the day is stepped, and the focus stays where
  // it was.
  StepField(field < 0 ? kDay : field, delta < 0 ? 1 : -1);
  if (field >= 0) FocusField(field);
}

void CCalendar::OnEraToggled() {
  ClosePopup();
  TakeTypedYear();
  Parts p = Unpack(value_);
  // The era is flipped from the held value and not read from the box, which TakeTypedYear may just
  // have set back to the old era.
  p.ad = !p.ad;
  Validate(p);
  value_ = Restricted(Pack(p));
  WriteFields();
  Notify();
}

void CCalendar::OnDropButton() {
  if (PopupShown()) {
    ClosePopup();
    return;
  }
  OpenPopup();
}

CCalendar::CCal& CCalendar::Popup() {
  // Made at its first use: most controls never open it.
  if (popup_ == nullptr) popup_ = new CCal(*this);
  return *popup_;
}

void CCalendar::OpenPopup() {
  TakeTypedYear();
  Popup().Open(value_, mapToGlobal(QPoint(0, height())));
  // The button looks pressed as long as the calendar is open; OnPopupClosed releases it.
  dropButton_->setDown(true);
}

void CCalendar::ClosePopup() {
  if (PopupShown()) popup_->hide();
}

bool CCalendar::PopupShown() const { return popup_ != nullptr && popup_->isVisible(); }

void CCalendar::OnPopupClosed() {
  Popup().ResetJulian();
  dropButton_->setDown(false);
  // After picking a date the user goes on with the time, or returns to the day when no time is
  // shown.
  FocusField(timeShown_ ? kHour : kDay);
}

CalendarSystemTime CCalendar::GetSystemTime() const {
  // The era has no place in the result, and SetSystemTime passes true for it, so the pair carries
  // years of our era only.
  const Parts p = Unpack(value_);
  CalendarSystemTime time;
  time.Year = p.part[kYear];
  time.Month = p.part[kMonth];
  time.DayOfWeek = value_.DayOfWeek(false);
  time.Day = p.part[kDay];
  time.Hour = p.part[kHour];
  time.Minute = p.part[kMinute];
  time.Second = p.part[kSecond];
  return time;
}

void CCalendar::SetSystemTime(const CalendarSystemTime& time) {
  CDateTime date(0);
  date.Set(time.Year, time.Month, time.Day, time.Hour, time.Minute, time.Second, true, true);
  // Goes through SetDate, so hidden parts are dropped, an open calendar closes and no DateChanged
  // is sent.
  SetDate(date);
}

void CCalendar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  // The window colour when that is not white.
  const QColor window = WindowColour();
  painter.setPen(window.rgb() == QColor(Qt::white).rgb() ? ColourFromArgb(kBorderColour) : window);
  // Only the top and left edges get a line.
  painter.drawLine(0, 0, width() - 1, 0);
  painter.drawLine(0, 0, 0, height() - 1);
}

void CCalendar::changeEvent(QEvent* event) {
  // The border depends on the window colour, which may change with the style.
  if (event->type() == QEvent::StyleChange) update();
  QWidget::changeEvent(event);
}
