#include "ui/windows/CCardWnd.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <algorithm>
#include <cstdint>

#include "astro/records/CPersonRecord.h"
#include "astro/records/CRecordBase.h"
#include "ui/drawing/Drawing.h"
#include "ui/drawing/RecordPictures.h"

namespace {

constexpr int kNotesMargin = 4;  // pixels left and right of the notes

}  // namespace

CCardWnd::CCardWnd(QWidget* parent) : QWidget(parent), notes_(new QPlainTextEdit(this)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  notes_->setReadOnly(true);
  notes_->document()->setDocumentMargin(kNotesMargin);
}

void CCardWnd::ShowRecord(const CPersonRecord& record, CRecordBase& base) {
  QString text = QString::fromStdU16String(record.NotesText(base));
  text.replace(QLatin1Char('|'), QLatin1Char('\n'));
  notes_->setPlainText(text);
  CRecordPicture* picture = record.PictureIndex >= 0 ? record.Picture(base) : nullptr;
  image_ = picture != nullptr ? RecordPictureImage(*picture) : nullptr;
  Layout();
  repaint();
}

void CCardWnd::Clear() {
  notes_->clear();
  image_ = nullptr;
  Layout();
  update();
}

void CCardWnd::Layout() {
  const int clientWidth = width();
  const int clientHeight = height();
  if (image_ == nullptr) {
    pictureRect_ = QRect();
    notes_->setGeometry(0, 0, clientWidth, clientHeight);
    return;
  }
  const int64_t pictureWidth = image_->width();
  const int64_t pictureHeight = image_->height();
  int64_t shown = pictureWidth;
  if (clientHeight < pictureHeight) shown = pictureWidth * clientHeight / pictureHeight;
  pictureRect_ = QRect(0, 0, int(shown), int(std::min<int64_t>(clientHeight, pictureHeight)));
  notes_->setGeometry(int(shown), 0, std::max(clientWidth - int(shown), 0), clientHeight);
}

void CCardWnd::resizeEvent(QResizeEvent*) { Layout(); }

void CCardWnd::paintEvent(QPaintEvent*) {
  if (image_ == nullptr) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(pictureRect_, *image_);
  if (pictureRect_.height() < height()) {
    painter.fillRect(QRect(0, pictureRect_.height(), pictureRect_.width(),
                           height() - pictureRect_.height()),
                     MenuColour());
  }
}
