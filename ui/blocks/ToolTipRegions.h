#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

class QHelpEvent;
class QWidget;

// The hover regions of one window: each tool is an id with a rectangle (window pixels) and a
// text. Tools keep the order they were added in; the first one that contains a point wins.
class ToolTipRegions {
 public:
  struct Tool {
    int Id;        // the tool's id
    QRect Rect;    // window pixels; an empty rectangle contains nothing
    QString Text;  // shown while the pointer rests inside Rect
  };

  // Adds the tool `id`, or replaces the rectangle and text of the first tool with that id.
  void SetTool(int id, const QRect& rect, const QString& text);
  // Adds one more tool with `id` even when the id is already there.
  void AddTool(int id, const QRect& rect, const QString& text);
  // Changes the rectangle of every tool `id`; false when there is none.
  bool SetRect(int id, const QRect& rect);
  // Changes the text of every tool `id`; false when there is none.
  bool SetText(int id, const QString& text);
  // Removes every tool `id`.
  void Remove(int id);
  // Removes every tool whose id lies in [first, last].
  void RemoveRange(int first, int last);
  // Removes every tool.
  void Clear() { tools_.clear(); }

  // The first tool with `id`; null when there is none.
  const Tool* Find(int id) const;
  // The first tool whose rectangle contains `point` (window pixels); null when none does.
  const Tool* At(QPoint point) const;
  // The text of At(point); nothing when no tool contains it.
  std::optional<QString> TextAt(QPoint point) const;

  // Shows the text of the tool under the event's position over `window`, or hides the tooltip
  // when there is none; true when a tool was found.
  bool Show(const QHelpEvent& event, QWidget& window) const;

  const std::vector<Tool>& Tools() const { return tools_; }

 private:
  std::vector<Tool> tools_;
};
