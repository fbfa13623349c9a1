#include "ui/windows/ICommonWnd.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

constexpr char16_t kCaption[] = u"Совместимость группы";

}  // namespace

ICommonWnd::ICommonWnd() : splitter_(Qt::Vertical) {}

ICommonWnd::~ICommonWnd() = default;

void ICommonWnd::Create(QWidget* frame) {
  setParent(frame, Qt::Window);
  setObjectName(QString::number(kTemplateId));
  setWindowTitle(QString::fromUtf16(kCaption));
  setModal(false);
  tabs_.setParent(this);
  tabs_.setObjectName(QString::number(kTabControl));
  splitter_.setParent(this);
  table_.Create(&splitter_);
  info_.Create(&splitter_);
  splitter_.addWidget(&table_);
  splitter_.addWidget(&info_);
  splitter_.setChildrenCollapsible(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(0);
  layout->addWidget(&tabs_);
  layout->addWidget(&splitter_, 1);
  table_.Table().SetOwner(this);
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

void ICommonWnd::OnItemMenu(QPoint, int) {}

void ICommonWnd::done(int result) { OnCommand(result == Accepted ? kIdOk : kIdCancel); }

void ICommonWnd::closeEvent(QCloseEvent* event) {
  OnCommand(kIdCancel);
  event->accept();
}

void ICommonWnd::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    OnCommand(kIdOk);
    return;
  }
  QDialog::keyPressEvent(event);
}
