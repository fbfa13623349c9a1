#pragma once

#include <QDialog>
#include <string>

#include "astro/records/CRecordBase.h"

class QLineEdit;
class QPushButton;
class QSplitter;
class ReportList;

// Matches the records of a second base with those of the reference base: the second base's
// records on the left, the reference records found by name on the right; "Да" moves the
// moment, zone, name, notes, place and sex of the left record to the right one. Closing writes
// the reference base to "DBase\QF-all.zbs" and the records left over to "DBase\QF-unused.zbs"
// of the data folder, and tells the user where.
class IRecordMatchDlg : public QDialog {
 public:
  // The dialog's caption, also of its boxes.
  static constexpr const char16_t* kCaption = u"Сопоставление записей";

  // The dialog's controls; each control's objectName is its id.
  enum Id : int {
    kDialog = 32841,
    kSearchEdit = 32843,
    kOk = 1,
    kClose = 2,
  };

  // The dialog over `reference` (kept, not owned) and `left` (taken over), a child of `parent`.
  IRecordMatchDlg(CRecordBase& reference, CRecordBase left, QWidget* parent = nullptr);

  // Fills the right list with the reference records whose names match the typed text, those
  // starting with it first (as the atlas's town search).
  void OnSearch();
  // Moves the selected left record's data to the selected right record and removes its row.
  void OnTransfer();
  // Writes both text bases (the left-over one only when records are left), names the written
  // files or the failure in a box, and ends the dialog.
  void OnClose();
  // Places the search field, the buttons and the splitter in `width` × `height` pixels.
  void OnSize(int width, int height);

  // The search field, the two lists and the held second base.
  QLineEdit& Search() const { return *search_; }
  ReportList& LeftList() const { return *left_; }
  ReportList& RightList() const { return *right_; }
  CRecordBase& LeftBase() { return leftBase_; }

  void reject() override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  CRecordBase& reference_;
  CRecordBase leftBase_;
  QLineEdit* search_;
  QSplitter* splitter_;
  ReportList* left_;
  ReportList* right_;
  QPushButton* ok_;
  QPushButton* close_;
};
