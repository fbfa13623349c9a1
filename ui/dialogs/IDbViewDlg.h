#pragma once

#include <QFont>

#include "astro/formula/CChartDoc.h"
#include "astro/records/CBaseTree.h"
#include "astro/records/CPersonRecord.h"
#include "core/settings/CRegFont.h"
#include "ui/blocks/CQFWnd.h"
#include "ui/dialogs/SplitterButtonDialog.h"

class QMenuBar;
class QTreeWidget;
class QTreeWidgetItem;
class PaneContainer;
class ReportList;

// The record base dialog "Импорт данных": the text bases of a folder tree on the left, the
// records of the selected base in a list on the right above the formula of the selected record;
// the selected record opens in a new record window. A modeless tool window of the main frame.
class IDbViewDlg : public SplitterButtonDialog {
 public:
  // Commands beyond the buttons'.
  enum Command : int {
    kTogglePanes = 32816,
    kPaneClose = 57682,
    kFont = 32873,
  };

  // The window with its tree, list and formula window, a child of `parent`; not shown.
  explicit IDbViewDlg(QWidget* parent);
  // Writes the column widths and the placement (OnDestroy).
  ~IDbViewDlg() override;

  // Message handlers, under the names the rest of the program knows them by.
  void OnInitDialog() override;
  bool OnCommand(int id) override;
  void OnChooseFolder();
  void OnBaseSelected();
  void OnRecordSelected();
  void OnOpenRecord();
  void OnFont();
  void OnDestroy();

  // The base tree, the record list, the formula window and its chart document.
  QTreeWidget& Tree() const { return *tree_; }
  ReportList& List() const { return *list_; }
  CQFWnd& FormulaWindow() { return formula_; }
  CChartDoc& Document() { return doc_; }
  // The splitter of the list over the formula, and the pane of the tree.
  QSplitter& RecordSplitter() const { return *recordSplitter_; }
  PaneContainer& TreePane() const { return *pane_; }
  QMenuBar& MenuBar() const { return *menuBar_; }
  // The bases of the tree.
  CBaseTree& Bases() { return bases_; }
  // Index of the selected base; -1 for none.
  int SelectedBase() const { return selectedBase_; }
  // The list shows the records of a base.
  bool HasRecords() const { return hasRecords_; }
  // The font of the tree and the list ("DBView").
  const QFont& ListFont() const { return font_; }

 private:
  // Fills the tree from the bases below `folder`.
  void FillTree(std::u16string_view folder);
  void AddItems(const CBaseTreeFolder& folder, QTreeWidgetItem* parent);
  // Makes the font of the "DBView" setting and gives it to the tree and the list.
  void ApplyFont();
  // The selected base, or null.
  CRecordBase* SelectedBaseObject();

  CRegFont fontSetting_;
  QFont font_;
  QSplitter* recordSplitter_;
  PaneContainer* pane_;
  QTreeWidget* tree_;
  ReportList* list_;
  QMenuBar* menuBar_;
  CBaseTree bases_;
  int selectedBase_ = -1;
  // The document outlives the window that draws it.
  CChartDoc doc_;
  CQFWnd formula_;
  bool hasRecords_ = false;
  CPersonRecord handedOver_;  // the record a new record window takes over
};
