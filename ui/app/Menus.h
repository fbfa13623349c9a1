#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;
class QWidget;
enum class MenuSet;

// The menus of the main frame, built from the frame's actions (one action per command id, shared
// by every menu that shows the command). The menus are children of `owner`.

// The action of a command id.
using ActionOf = std::function<QAction*(int id)>;

// Menu 128: "&Документ", "&Настройки", "&Помощь", shown while no record window is open.
std::vector<QMenu*> BuildFrameMenus(QWidget* owner, const ActionOf& action);

// Menu 129: "&Документ", "&Анализ данных", "&Настройки", "&Окно", "&Помощь", shown while a
// record window is active.
std::vector<QMenu*> BuildRecordMenus(QWidget* owner, const ActionOf& action);
// The place of "&Окно" among the menus BuildRecordMenus gives.
inline constexpr size_t kRecordWindowMenu = 3;

// The print preview's menu bar: "Окно" with "Печать..." and "Закрыть".
std::vector<QMenu*> BuildPreviewMenus(QWidget* owner, const ActionOf& action);

// The context menu of a body: "Инфо...", a separator and the eight mark items 32826..32833,
// which go into `marks` (an exclusive group).
QMenu* BuildPlanetMenu(QWidget* owner, const ActionOf& action, QActionGroup* marks);

// The item text of command `id` in the menus of `set` (empty for a command without an item).
std::u16string_view CommandText(int id, MenuSet set);
