/*
 * Shows a flat table on top of QTreeWidget, with stored column widths and optional grid lines.
 * SetColumns remembers the setting name that SaveColumnWidths writes to later, so it has to run
 * first. The list and its delegate share one flag: SetGridLines changes it and asks for a repaint,
 * and paint reads it.
 */
#include "ui/dialogs/ReportList.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include "core/settings/Registry.h"
#include "ui/app/PrintFlags.h"
#include "ui/app/StoredPlacement.h"

// Paints the cells, and their right and bottom edges when the grid is on.
class ReportGridDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  bool grid = false;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // The cell is painted first, so the lines lie over its background and selection colour.
    QStyledItemDelegate::paint(painter, option, index);
    if (!grid) return;
    painter->save();
    painter->setPen(option.palette.color(QPalette::Midlight));
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
  }
};

ReportList::ReportList(QWidget* parent)
    : QTreeWidget(parent), grid_(new ReportGridDelegate(this)) {
  // A view does not own its delegate; the parent passed in the initializer list deletes it.
  setItemDelegate(grid_);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  // Lets Qt skip measuring each row, which holds only while the rows are equally high.
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setAllColumnsShowFocus(true);
  // A stretched last column would have its stretched width stored as if the user had chosen it.
  header()->setStretchLastSection(false);
  // The setting holds widths without an order, so a moved column could not be put back.
  header()->setSectionsMovable(false);
  // The stored widths hold, however narrow.
  header()->setMinimumSectionSize(0);
}

void ReportList::SetColumns(std::initializer_list<const char16_t*> headers,
                            std::u16string_view name, std::u16string_view defaultText) {
  settingName_ = name;
  QStringList labels;
  for (const char16_t* text : headers) labels << QString::fromStdU16String(text);
  setColumnCount(int(labels.size()));
  setHeaderLabels(labels);
  // No column wider than the screen: hand-edited widths leave the other columns in view.
  const std::vector<int> widths = ParseNumberListWithin(
      RegReadString(name, defaultText), labels.size(), 0, AvailableScreenArea(*this).width());
  for (int column = 0; column < int(widths.size()); ++column) {
    setColumnWidth(column, widths[size_t(column)]);
  }
}

void ReportList::SaveColumnWidths() const {
  // Before SetColumns there is no setting to write to.
  if (settingName_.empty()) return;
  std::vector<int> widths;
  for (int column = 0; column < columnCount(); ++column) widths.push_back(columnWidth(column));
  RegWriteString(settingName_, FormatNumberListText(widths));
}

void ReportList::SetGridLines(bool on) {
  grid_->grid = on;
  viewport()->update();
}

void ReportList::ReplaceRows(std::vector<QTreeWidgetItem*> rows) {
  setUpdatesEnabled(false);
  // clear() deletes the old items, so row pointers taken earlier become invalid; the list then
  // owns the new ones.
  clear();
  QList<QTreeWidgetItem*> items(rows.begin(), rows.end());
  addTopLevelItems(items);
  setUpdatesEnabled(true);
}

int ReportList::SelectedRow() const {
  const QList<QTreeWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.front());
}

void ReportList::SelectRow(int index) {
  QTreeWidgetItem* row = topLevelItem(index);
  // An index out of range ends here, including the -1 that SelectedRow returns for no selection.
  if (row == nullptr) return;
  setCurrentItem(row);
  row->setSelected(true);
  scrollToItem(row);
}
