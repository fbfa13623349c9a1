#pragma once

#include <QTreeWidget>
#include <initializer_list>
#include <string_view>
#include <vector>

// A list of rows in columns, as the atlas, the record base dialog and the search window show
// them: no root decoration, whole rows selected one at a time, grid lines when asked, column
// widths kept in a "%d|%d|…" setting.
class ReportGridDelegate;

class ReportList : public QTreeWidget {
 public:
  explicit ReportList(QWidget* parent = nullptr);

  // Sets the column headers, widths from the setting `name` (`defaultText` when missing; a
  // missing or unreadable width is 0 pixels; each within 0 and the screen's width).
  void SetColumns(std::initializer_list<const char16_t*> headers, std::u16string_view name,
                  std::u16string_view defaultText);
  // Writes the column widths (pixels) to the setting named in SetColumns.
  void SaveColumnWidths() const;
  // Draws lines between the cells.
  void SetGridLines(bool on);
  // Removes every row and adds `rows` in one batch, without drawing in between.
  void ReplaceRows(std::vector<QTreeWidgetItem*> rows);
  // Number of rows.
  int RowCount() const { return topLevelItemCount(); }
  // Row `index`, or null.
  QTreeWidgetItem* Row(int index) const { return topLevelItem(index); }
  // Index of the selected row, or -1.
  int SelectedRow() const;
  // Selects row `index`, makes it the current row and scrolls it into view.
  void SelectRow(int index);

 private:
  std::u16string settingName_;
  ReportGridDelegate* grid_;  // owned by the list
};
