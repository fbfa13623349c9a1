/*
 * Passes what the user does in one text field of the date control on to that control: edits, key
 * presses without Shift, loss of focus and left clicks. The field itself admits digits alone, up
 * to its length, and leaves their meaning as a date to the owner.
 */
#include "ui/blocks/CCalendarDateEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpressionValidator>

CCalendar::CDateEdit::CDateEdit(CCalendar& owner, int field)
    : QLineEdit(&owner), owner_(owner), field_(field) {
  setFrame(false);
  setAlignment(Qt::AlignCenter);
  setFont(owner.ControlFont());
  const int digits = field == CCalendar::kYear ? 4 : 2;
  setMaxLength(digits);
  setTextMargins(0, 0, 0, 0);
  setContentsMargins(0, 0, 0, 0);
  setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits)), this));
  // Text written by the control itself also raises textChanged; the Updating check keeps it from
  // being taken for typing.
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (!owner_.Updating()) owner_.OnFieldEdited(field_);
  });
}

void CCalendar::CDateEdit::keyPressEvent(QKeyEvent* event) {
  if ((event->modifiers() & Qt::ShiftModifier) == 0 && owner_.OnFieldKey(field_, *event)) {
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void CCalendar::CDateEdit::focusOutEvent(QFocusEvent* event) {
  // The base class finishes the focus change first, since OnFieldLeft may rewrite the text.
  QLineEdit::focusOutEvent(event);
  if (!owner_.Updating()) owner_.OnFieldLeft(field_);
}

void CCalendar::CDateEdit::mousePressEvent(QMouseEvent* event) {
  QLineEdit::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) owner_.OnFieldClicked(field_);
}
