#pragma once

#include <QRect>
#include <QWidget>

class CPersonRecord;
class CRecordBase;
class QImage;
class QPlainTextEdit;

// The card of a person: the record's picture on the left, scaled down to the window's height
// when taller, and its notes beside it in a read-only text field.
class CCardWnd : public QWidget {
 public:
  explicit CCardWnd(QWidget* parent = nullptr);

  // Shows the notes of `record` (each "|" a line break) and its picture in `base` (none when it
  // has none); the picture stays owned by the base, which must outlive what the card shows.
  void ShowRecord(const CPersonRecord& record, CRecordBase& base);
  // Shows no record: no text, no picture.
  void Clear();
  // Places the notes beside the picture: a picture iw × ih pixels in a client ch pixels high
  // takes the width iw, or iw × ch / ih when ch < ih; the notes take the rest.
  void Layout();

  // The notes field.
  QPlainTextEdit& Notes() const { return *notes_; }
  // The picture shown; null for none.
  const QImage* Picture() const { return image_; }
  // Where the picture is drawn, pixels.
  QRect PictureRect() const { return pictureRect_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QPlainTextEdit* notes_;
  const QImage* image_ = nullptr;
  QRect pictureRect_;
};
