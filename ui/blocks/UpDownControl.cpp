/*
 * Stacks two arrow buttons without a gap and passes their clicks through Step to one replaceable
 * handler.
 */
#include "ui/blocks/UpDownControl.h"

#include <QToolButton>
#include <QVBoxLayout>

UpDownControl::UpDownControl(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (QToolButton* button : {up_, down_}) {
    // A held button keeps emitting clicked, so one long press reports many steps.
    button->setAutoRepeat(true);
    // A mouse control: the keyboard steps through the arrow keys of the control it serves.
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    layout->addWidget(button);
  }
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  connect(up_, &QToolButton::clicked, this, [this] { Step(-1); });
  connect(down_, &QToolButton::clicked, this, [this] { Step(1); });
}

void UpDownControl::Step(int delta) {
  // Clicks without a handler are dropped; calling an empty std::function would throw.
  if (handler_) handler_(delta);
}
