#include "ui/dialogs/IScaleDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cmath>

#include "core/text/Format.h"
#include "core/text/NumberReaders.h"
#include "platform/FontChooser.h"

namespace {

constexpr int kEditLimit = 100;  // characters of an edit that are read

QString IdName(int id) { return QString::number(id); }

// A pixel count of `value`, truncated, within 0 … INT_MAX.
int TruncatedPixels(double value) {
  if (!(value > 0)) return 0;
  return value >= double(INT_MAX) ? INT_MAX : int(value);
}

int EditNumber(const QLineEdit& edit) {
  size_t end = 0;
  const int64_t value = ParseIntW(edit.text().left(kEditLimit).toStdU16String(), end);
  return int(std::clamp<int64_t>(value, 0, INT_MAX));
}

}  // namespace

IScaleDlg::IScaleDlg(QWidget* parent)
    : InitOnShowDialog(parent),
      naturalMode_(new QRadioButton(QStringLiteral("Оригинал:"), this)),
      widthMode_(new QRadioButton(QStringLiteral("Ширина:"), this)),
      heightMode_(new QRadioButton(QStringLiteral("Высота:"), this)),
      naturalSize_(new QLabel(this)),
      widthEdit_(new QLineEdit(this)),
      heightEdit_(new QLineEdit(this)),
      quality_(new QComboBox(this)),
      showName_(new QCheckBox(QStringLiteral("Имя"), this)),
      showDate_(new QCheckBox(QStringLiteral("Дату"), this)) {
  setObjectName(IdName(kDialog));
  setWindowTitle(QStringLiteral("Разрешение:"));
  naturalMode_->setObjectName(IdName(kNaturalMode));
  widthMode_->setObjectName(IdName(kWidthMode));
  heightMode_->setObjectName(IdName(kHeightMode));
  naturalSize_->setObjectName(IdName(kNaturalSize));
  widthEdit_->setObjectName(IdName(kWidthEdit));
  heightEdit_->setObjectName(IdName(kHeightEdit));
  quality_->setObjectName(IdName(kQuality));
  showName_->setObjectName(IdName(kShowName));
  showDate_->setObjectName(IdName(kShowDate));
  for (QLineEdit* edit : {widthEdit_, heightEdit_}) {
    edit->setValidator(new QIntValidator(0, INT_MAX, edit));
  }

  auto* sizes = new QGridLayout;
  sizes->addWidget(naturalMode_, 0, 0);
  sizes->addWidget(naturalSize_, 0, 1);
  sizes->addWidget(new QLabel(QStringLiteral("пикселей"), this), 0, 2);
  sizes->addWidget(widthMode_, 1, 0);
  sizes->addWidget(widthEdit_, 1, 1);
  sizes->addWidget(new QLabel(QStringLiteral("пикселей"), this), 1, 2);
  sizes->addWidget(heightMode_, 2, 0);
  sizes->addWidget(heightEdit_, 2, 1);
  sizes->addWidget(new QLabel(QStringLiteral("пикселей"), this), 2, 2);
  sizes->addWidget(new QLabel(QStringLiteral("Качество (JPEG):"), this), 3, 0);
  sizes->addWidget(quality_, 3, 1);
  sizes->addWidget(new QLabel(QStringLiteral("%"), this), 3, 2);

  auto* labels = new QGroupBox(QStringLiteral("Отображать надписи:"), this);
  auto* font = new QPushButton(QStringLiteral("Шрифт"), labels);
  font->setObjectName(IdName(kFont));
  font->setAutoDefault(false);
  auto* labelRow = new QHBoxLayout(labels);
  labelRow->addWidget(showName_);
  labelRow->addWidget(showDate_);
  labelRow->addStretch();
  labelRow->addWidget(font);
  showName_->setParent(labels);
  showDate_->setParent(labels);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  // The toolkit's own cancel button, in the toolkit's language («Отмена» in Russian).
  QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
  ok->setObjectName(IdName(kOk));
  cancel->setObjectName(IdName(kCancel));
  ok->setDefault(true);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(sizes);
  layout->addWidget(labels);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(ok, &QPushButton::clicked, this, [this] { done(kOk); });
  connect(cancel, &QPushButton::clicked, this, [this] { done(kCancel); });
  connect(naturalMode_, &QRadioButton::clicked, this, [this] { OnNaturalSize(); });
  connect(widthMode_, &QRadioButton::clicked, this, [this] { OnWidthMode(); });
  connect(heightMode_, &QRadioButton::clicked, this, [this] { OnHeightMode(); });
  connect(widthEdit_, &QLineEdit::textChanged, this, [this] { OnWidthChanged(); });
  connect(heightEdit_, &QLineEdit::textChanged, this, [this] { OnHeightChanged(); });
  connect(quality_, &QComboBox::currentIndexChanged, this, [this] { OnQualityChanged(); });
  connect(showName_, &QCheckBox::clicked, this, [this] {
    if (!updating_) settings_.showName = showName_->isChecked();
  });
  connect(showDate_, &QCheckBox::clicked, this, [this] {
    if (!updating_) settings_.showDate = showDate_->isChecked();
  });
  connect(font, &QPushButton::clicked, this, [this] { OnFont(); });
}

void IScaleDlg::reject() { done(kCancel); }

void IScaleDlg::SetUp(int naturalWidth, int naturalHeight, const stPictureSettings& settings) {
  naturalWidth_ = naturalWidth;
  naturalHeight_ = naturalHeight;
  settings_ = settings;
}

int IScaleDlg::HeightOf(int width) const { return TruncatedPixels(width * ratio_); }

int IScaleDlg::WidthOf(int height) const { return TruncatedPixels(height / ratio_); }

void IScaleDlg::OnInitDialog() {
  updating_ = true;
  // A window without a size keeps the picture's proportions square.
  ratio_ = naturalWidth_ > 0 && naturalHeight_ > 0 ? double(naturalHeight_) / naturalWidth_ : 1.0;
  if (settings_.sizeMode == 1) {
    settings_.height = HeightOf(settings_.width);
  } else if (settings_.sizeMode == 2) {
    settings_.width = WidthOf(settings_.height);
  } else {
    settings_.width = naturalWidth_;
    settings_.height = naturalHeight_;
  }
  CentreOnParent();
  naturalSize_->setText(QStringView(FormatText(u"%d x %d", naturalWidth_, naturalHeight_)).toString());
  ShowSize();
  quality_->clear();
  for (int value = 10; value <= 100; value += 10) quality_->addItem(QString::number(value), value);
  const int entry = quality_->findData(settings_.quality);
  quality_->setCurrentIndex(entry < 0 ? 0 : entry);
  showName_->setChecked(settings_.showName);
  showDate_->setChecked(settings_.showDate);
  updating_ = false;
}

void IScaleDlg::ShowSize() {
  const bool was = updating_;
  updating_ = true;
  widthEdit_->setText(QString::number(settings_.width));
  heightEdit_->setText(QString::number(settings_.height));
  widthEdit_->setReadOnly(settings_.sizeMode != 1);
  heightEdit_->setReadOnly(settings_.sizeMode != 2);
  naturalMode_->setChecked(settings_.sizeMode != 1 && settings_.sizeMode != 2);
  widthMode_->setChecked(settings_.sizeMode == 1);
  heightMode_->setChecked(settings_.sizeMode == 2);
  updating_ = was;
}

void IScaleDlg::OnNaturalSize() {
  if (updating_) return;
  settings_.sizeMode = 0;
  settings_.width = naturalWidth_;
  settings_.height = naturalHeight_;
  ShowSize();
}

void IScaleDlg::OnWidthMode() {
  if (updating_) return;
  settings_.sizeMode = 1;
  settings_.height = HeightOf(settings_.width);
  ShowSize();
}

void IScaleDlg::OnHeightMode() {
  if (updating_) return;
  settings_.sizeMode = 2;
  settings_.width = WidthOf(settings_.height);
  ShowSize();
}

void IScaleDlg::OnWidthChanged() {
  if (updating_) return;
  settings_.width = EditNumber(*widthEdit_);
  settings_.height = HeightOf(settings_.width);
  updating_ = true;
  heightEdit_->setText(QString::number(settings_.height));
  updating_ = false;
}

void IScaleDlg::OnHeightChanged() {
  if (updating_) return;
  settings_.height = EditNumber(*heightEdit_);
  settings_.width = WidthOf(settings_.height);
  updating_ = true;
  widthEdit_->setText(QString::number(settings_.width));
  updating_ = false;
}

void IScaleDlg::OnQualityChanged() {
  if (updating_ || quality_->currentIndex() < 0) return;
  settings_.quality = quality_->currentData().toInt();
}

void IScaleDlg::OnFont() {
  const std::optional<platform::FontChoice> chosen = platform::ChooseFont(
      {settings_.face, settings_.points, settings_.bold, settings_.italic});
  if (!chosen) return;
  settings_.face = chosen->face;
  settings_.points = chosen->points;
  settings_.bold = chosen->bold;
  settings_.italic = chosen->italic;
}
