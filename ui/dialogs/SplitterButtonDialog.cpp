/*
 * Runs a modeless window with a splitter above a row of buttons. Button clicks, done and the close
 * event all lead to the virtual OnCommand, so a derived class can add commands or change closing
 * in one place. Positions are computed by hand in OnSize, which runs on each resize and when a top
 * bar is set.
 */
#include "ui/dialogs/SplitterButtonDialog.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSplitter>
#include <algorithm>

SplitterButtonDialog::SplitterButtonDialog(QWidget* parent)
    : QDialog(parent, Qt::Window),
      splitter_(new QSplitter(Qt::Horizontal, this)),
      folder_(new QPushButton(QStringLiteral("Открыть каталог базы"), this)),
      import_(new QPushButton(QStringLiteral("Импорт"), this)),
      close_(new QPushButton(QStringLiteral("Закрыть"), this)) {
  setObjectName(QString::number(kTemplateId));
  setWindowTitle(QStringLiteral("Импорт данных"));
  setModal(false);
  folder_->setObjectName(QString::number(kFolderButton));
  import_->setObjectName(QString::number(kImport));
  close_->setObjectName(QString::number(kClose));
  // Buttons in a QDialog are auto-default unless told otherwise, and Enter would then press one of
  // them.
  for (QPushButton* button : {folder_, import_, close_}) button->setAutoDefault(false);
  splitter_->setChildrenCollapsible(false);
  connect(folder_, &QPushButton::clicked, this, [this] { OnCommand(kFolderButton); });
  connect(import_, &QPushButton::clicked, this, [this] { OnCommand(kImport); });
  connect(close_, &QPushButton::clicked, this, [this] { OnCommand(kClose); });
}

bool SplitterButtonDialog::OnCommand(int id) {
  if (id != kClose) return false;
  hide();
  return true;
}

void SplitterButtonDialog::OnSize(int width, int height) {
  const QSize folderSize = folder_->sizeHint();
  const QSize importSize = import_->sizeHint();
  const QSize closeSize = close_->sizeHint();
  const int row = std::max({folderSize.height(), importSize.height(), closeSize.height()});
  const int top = topBar_ != nullptr ? topBar_->sizeHint().height() : 0;
  if (topBar_ != nullptr) topBar_->setGeometry(0, 0, width, top);
  // In a client 400 high with a 20-pixel bar and 25-pixel buttons the splitter gets 355; the limit
  // of 0 covers windows too low for both.
  splitter_->setGeometry(0, top, width, std::max(height - row - top, 0));
  folder_->setGeometry(0, height - folderSize.height(), folderSize.width(), folderSize.height());
  // The right-hand pair is placed from the edge inwards: at width 600 with buttons 80 and 70 wide,
  // x is 520 and then 450.
  const int closeX = width - closeSize.width();
  close_->setGeometry(closeX, height - closeSize.height(), closeSize.width(), closeSize.height());
  import_->setGeometry(closeX - importSize.width(), height - importSize.height(),
                       importSize.width(), importSize.height());
  for (QPushButton* button : {folder_, import_, close_}) button->repaint();
}

QPushButton* SplitterButtonDialog::Button(int id) const {
  switch (id) {
    case kFolderButton:
      return folder_;
    case kImport:
      return import_;
    case kClose:
      return close_;
    default:
      return nullptr;
  }
}

void SplitterButtonDialog::SetTopBar(QWidget* bar) {
  topBar_ = bar;
  bar->setParent(this);
  // Setting a bar does not resize the window, so no resize event would place it.
  OnSize(width(), height());
}

void SplitterButtonDialog::done(int result) {
  setResult(result);
  // QDialog::done is not called, so its finished signal is not emitted here.
  OnCommand(kClose);
}

void SplitterButtonDialog::showEvent(QShowEvent* event) {
  if (!initialised_) {
    // Set before the call, so a show event caused by OnInitDialog cannot run it again.
    initialised_ = true;
    OnInitDialog();
  }
  QDialog::showEvent(event);
}

void SplitterButtonDialog::resizeEvent(QResizeEvent* event) {
  OnSize(event->size().width(), event->size().height());
}

void SplitterButtonDialog::closeEvent(QCloseEvent* event) {
  OnCommand(kClose);
  event->accept();
}
