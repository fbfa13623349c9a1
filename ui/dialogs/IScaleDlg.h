#pragma once

#include "ui/dialogs/InitOnShowDialog.h"


#include "ui/dialogs/PictureSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The picture size dialog "Разрешение:": the size of a picture (the window's own, or a width
// or a height with the other following the window's proportions), its JPEG quality, its labels
// and their font. The caller sets the window's size and the settings, runs the dialog modally
// and reads the settings back after OK.
class IScaleDlg : public InitOnShowDialog {
 public:
  // The dialog's controls; each control's objectName is its id.
  enum Id : int {
    kDialog = 207,
    kNaturalMode = 1031,
    kNaturalSize = 1034,
    kWidthMode = 1030,
    kWidthEdit = 1018,
    kHeightMode = 1029,
    kHeightEdit = 1032,
    kQuality = 1028,
    kShowName = 1035,
    kShowDate = 1036,
    kFont = 1037,
    kOk = 1,
    kCancel = 2,
  };

  explicit IScaleDlg(QWidget* parent = nullptr);

  // The window's picture size (pixels) and the settings to start from.
  void SetUp(int naturalWidth, int naturalHeight, const stPictureSettings& settings);
  // The settings as the dialog left them.
  const stPictureSettings& Settings() const { return settings_; }
  // Height over width of the window's picture; 1 when either is not above 0.
  double Ratio() const { return ratio_; }

  // Message handlers, under the names the rest of the program knows them by.
  void OnInitDialog() override;
  void OnNaturalSize();
  void OnWidthMode();
  void OnHeightMode();
  void OnWidthChanged();
  void OnHeightChanged();
  void OnQualityChanged();
  void OnFont();

  void reject() override;

 private:
  // Shows width and height in the edits (without starting their handlers) and makes only the
  // edit of the size mode editable.
  void ShowSize();
  int HeightOf(int width) const;
  int WidthOf(int height) const;

  int naturalWidth_ = 0;
  int naturalHeight_ = 0;
  double ratio_ = 1.0;
  stPictureSettings settings_;
  bool updating_ = false;
  QRadioButton* naturalMode_;
  QRadioButton* widthMode_;
  QRadioButton* heightMode_;
  QLabel* naturalSize_;
  QLineEdit* widthEdit_;
  QLineEdit* heightEdit_;
  QComboBox* quality_;
  QCheckBox* showName_;
  QCheckBox* showDate_;
};
