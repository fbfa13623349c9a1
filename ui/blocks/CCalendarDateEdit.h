#pragma once

#include <QLineEdit>

#include "ui/blocks/CCalendar.h"

// One field of the date control (day, month, year, hour, minute or second). Its keys go to the
// control first; with Shift held the edit handles them itself.
class CCalendar::CDateEdit : public QLineEdit {
 public:
  // A field `field` (CCalendar::Field) of `owner`.
  CDateEdit(CCalendar& owner, int field);

  // The field's place in the ring (CCalendar::Field).
  int FieldIndex() const { return field_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  CCalendar& owner_;
  int field_;
};
