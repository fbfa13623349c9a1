#pragma once

#include <QDialog>

// A dialog that fills its controls when it is first shown, as a dialog initialises itself when
// it opens: the caller sets its data between construction and the modal run.
class InitOnShowDialog : public QDialog {
 public:
  using QDialog::QDialog;

  // Fills the controls from the dialog's data; runs once, before the dialog first shows.
  virtual void OnInitDialog() = 0;

 protected:
  void showEvent(QShowEvent* event) override;
  // Moves the dialog, at its layout's size, to the centre of its parent, whole with its frame
  // on the parent's screen (nothing without a parent).
  void CentreOnParent();

 private:
  bool initialised_ = false;
};
