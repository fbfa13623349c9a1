#pragma once

#include <QDialog>
#include <QFont>
#include <array>
#include <string>
#include <vector>

#include "astro/formula/CChartDoc.h"
#include "astro/viewdata/CInfoItem.h"
#include "astro/viewdata/InfoTexts.h"
#include "core/settings/CRegFont.h"
#include "ui/blocks/CQFWnd.h"

class CChart;
class CSimpleEdit;
class QMenuBar;
class QTreeWidget;
class QTreeWidgetItem;

// The information window of a record view: the bodies of its ownership formula in a tree with
// their status and interpretation texts on the left, the selected node's text on the right,
// and for a famous person's birthday the formula of that day below a text strip. A modeless
// tool window, hidden (not destroyed) when closed.
class IInfoWnd : public QDialog {
 public:
  // Id of the text field; the font command of the menu bar.
  static constexpr int kEditId = 1009;
  static constexpr int kCmdFont = 32873;
  // No body.
  static constexpr int kNoPlanet = 127;
  // Width of the tree and height of the text strip above a formula, pixels.
  static constexpr int kTreeWidth = 300;
  static constexpr int kStripHeight = 32;

  // The window over the view's `chart` (not owned; it outlives the window), a tool window of
  // `parent`, with its menu bar, tree, text field and formula window, in the "InfoView" font.
  IInfoWnd(const CChart& chart, QWidget* parent);
  // Writes "InfoView" with the window's rectangle (left, top, right, bottom).
  ~IInfoWnd() override;
  IInfoWnd(const IInfoWnd&) = delete;
  IInfoWnd& operator=(const IInfoWnd&) = delete;

  // Fills the tree when it is empty, remembers `planet` (kNoPlanet: keeps the remembered one)
  // and selects its node.
  void ShowPlanet(int planet);
  // For an ownership formula and a body other than kNoPlanet: remembers it and selects its
  // node (none for a body without one).
  void SelectPlanet(int planet);
  // Empties the tree.
  void Clear();
  // Builds the tree of the chart (ownership formula only), under a wait cursor.
  void Fill();
  // The tree is filled.
  bool HasText() const;
  // Writes the tree as a UTF-16 text file the user names (`name` proposed) and opens it; false
  // when nothing was written.
  bool SaveText(std::u16string_view name);

  // Places the window by "InfoView" (left, top, right, bottom; default 110|25|900|600), or
  // with that size at `menuPoint` (global pixels) when its x is not 0; fitted onto the screen
  // as FitStoredPlacement fits it.
  void Place(QPoint menuPoint);
  // Places the children for a client of `width` × `height` pixels below the menu bar.
  void Layout(int width, int height);
  // Sets the font on the text field, the tree and the window.
  void ApplyFont(const QFont& font);
  // "Шрифт...": the font dialog of "InfoView"; a chosen font is applied.
  void OnFontCommand();

  // The loader of the INFO texts (the archive's by default).
  void SetLoader(InfoTextLoader load) { load_ = std::move(load); }
  // The window was shown and not hidden since.
  bool Shown() const { return shown_; }
  // The selected node has a date.
  bool ShowsFormula() const { return showsFormula_; }
  // The body remembered (kNoPlanet: none).
  int Planet() const { return planet_; }
  CInfoItem& Root() { return root_; }
  QTreeWidget* Tree() const { return tree_; }
  CSimpleEdit* Edit() const { return edit_; }
  QMenuBar* MenuBar() const { return menuBar_; }
  CQFWnd& FormulaWindow() { return formula_; }
  // The area below the menu bar that holds the tree, the text and the formula.
  QWidget* Client() const { return client_; }
  const QFont& TextFont() const { return font_; }

  // Shows the window and gives the tree the focus.
  void ShowWindow();

  // OK and Cancel hide the window.
  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The menu bar across the top of a window of `size`, the client below it.
  void PlaceMenuBar(QSize size);
  void OnSelectionChanged();
  void SelectNode(int planet);
  void AddTreeItems(CInfoItem& node, QTreeWidgetItem* parent);

  const CChart& chart_;
  CInfoItem root_;
  std::array<int, 14> bodyIds_{};  // tree id of each body's node, 0 for none
  std::vector<QTreeWidgetItem*> items_;  // by tree id (index 0 unused)
  int planet_ = kNoPlanet;
  CRegFont fontSetting_;
  QFont font_;
  CChartDoc doc_;
  CQFWnd formula_;
  InfoTextLoader load_;
  bool showsFormula_ = false;
  bool shown_ = false;
  QMenuBar* menuBar_ = nullptr;
  QWidget* client_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  CSimpleEdit* edit_ = nullptr;
};
