/*
 * Keeps hover rectangles with their texts in one list and finds the text that belongs under a
 * point. Searches run from the front, so the earlier of two overlapping tools hides the later. Ids
 * may repeat: SetTool changes just the first match, while SetRect and SetText go through them all.
 * Show joins the point search to Qt's tooltip for a help event.
 */
#include "ui/blocks/ToolTipRegions.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>
#include <algorithm>

void ToolTipRegions::SetTool(int id, const QRect& rect, const QString& text) {
  for (Tool& tool : tools_) {
    if (tool.Id == id) {
      tool.Rect = rect;
      tool.Text = text;
      return;
    }
  }
  AddTool(id, rect, text);
}

void ToolTipRegions::AddTool(int id, const QRect& rect, const QString& text) {
  tools_.push_back({id, rect, text});
}

bool ToolTipRegions::SetRect(int id, const QRect& rect) {
  bool found = false;
  for (Tool& tool : tools_) {
    if (tool.Id != id) continue;
    tool.Rect = rect;
    found = true;
  }
  return found;
}

bool ToolTipRegions::SetText(int id, const QString& text) {
  bool found = false;
  for (Tool& tool : tools_) {
    if (tool.Id != id) continue;
    tool.Text = text;
    found = true;
  }
  return found;
}

void ToolTipRegions::Remove(int id) { RemoveRange(id, id); }

void ToolTipRegions::RemoveRange(int first, int last) {
  // Both ends are included, and first > last removes nothing; the remaining tools keep their order
  // and so their precedence.
  std::erase_if(tools_, [&](const Tool& tool) { return tool.Id >= first && tool.Id <= last; });
}

const ToolTipRegions::Tool* ToolTipRegions::Find(int id) const {
  auto it = std::find_if(tools_.begin(), tools_.end(), [&](const Tool& t) { return t.Id == id; });
  // Points into the vector, so adding or removing tools may invalidate it.
  return it != tools_.end() ? &*it : nullptr;
}

const ToolTipRegions::Tool* ToolTipRegions::At(QPoint point) const {
  auto it = std::find_if(tools_.begin(), tools_.end(),
                         [&](const Tool& t) { return t.Rect.contains(point); });
  return it != tools_.end() ? &*it : nullptr;
}

std::optional<QString> ToolTipRegions::TextAt(QPoint point) const {
  const Tool* tool = At(point);
  if (tool == nullptr) return std::nullopt;
  return tool->Text;
}

bool ToolTipRegions::Show(const QHelpEvent& event, QWidget& window) const {
  const Tool* tool = At(event.pos());
  if (tool == nullptr) {
    QToolTip::hideText();
    return false;
  }
  // Given the rectangle, Qt hides the tip once the pointer leaves it.
  QToolTip::showText(event.globalPos(), tool->Text, &window, tool->Rect);
  return true;
}
