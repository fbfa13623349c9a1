#include "ui/dialogs/PaneContainer.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

PaneContainer::PaneContainer(QWidget* parent)
    : QWidget(parent), layout_(new QVBoxLayout(this)), closeButton_(new QToolButton(this)) {
  closeButton_->setObjectName(QString::number(kPaneClose));
  closeButton_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  closeButton_->setAutoRaise(true);
  closeButton_->setFixedSize(16, 16);
  auto* header = new QHBoxLayout;
  header->setContentsMargins(0, 0, 0, 0);
  header->addStretch(1);
  header->addWidget(closeButton_);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(1);
  layout_->addLayout(header);
  connect(closeButton_, &QToolButton::clicked, this, [this] {
    if (handler_) handler_(kPaneClose);
  });
}

void PaneContainer::SetClient(QWidget* client) { layout_->addWidget(client, 1); }
