/*
 * Presents one chart as a tree of titled entries with the text of the selected entry beside it,
 * and under that text the planet formula of the entry's moment when it has one. Fill builds the
 * CInfoItem tree in root_ and mirrors it into the tree widget; the Id shared by both leads from a
 * selected item back to its node in OnSelectionChanged, which refreshes the text, the formula and
 * the layout. ShowPlanet and SelectPlanet reach a body's entry through bodyIds_, which Fill sets.
 * SaveText writes the whole tree to a text file.
 */
#include "ui/windows/IInfoWnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFileInfo>
#include <QMenuBar>
#include <QResizeEvent>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>

#include "astro/chart/AstroIds.h"
#include "astro/chart/CChart.h"
#include "astro/sky/CenturyTableRange.h"
#include "astro/sky/SkyCenturies.h"
#include "core/WaitCursor.h"
#include "core/files/FileSave.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "platform/ShellOpen.h"
#include "ui/app/CMainFrame.h"
#include "ui/app/PrintFlags.h"
#include "ui/app/ProgramSettings.h"
#include "ui/app/StoredPlacement.h"
#include "ui/dialogs/ChooserFolders.h"
#include "ui/dialogs/DialogProvider.h"
#include "ui/drawing/Drawing.h"
#include "ui/windows/CSimpleEdit.h"

namespace {

constexpr char16_t kDefaultPlacement[] = u"110|25|900|600";
constexpr int kIdRole = Qt::UserRole;

QFont FontOfSetting(CRegFont& setting) {
  return MakeFont(setting.Face().Get(), setting.Size().Get(), 0, false);
}

// The text as UTF-16 little-endian bytes after a byte-order mark.
std::vector<uint8_t> Utf16LeWithMark(std::u16string_view text) {
  std::vector<uint8_t> bytes;
  bytes.reserve(2 * text.size() + 2);
  // The mark U+FEFF goes through the same loop and comes out as FF FE; U+0416 becomes 16 04.
  std::u16string marked(1, u'\xFEFF');
  marked.append(text);
  for (const char16_t c : marked) {
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  return bytes;
}

// QFileInfo::absolutePath gives no trailing slash, so the stored folder loses its own before the
// two are compared. A lone "/" is kept.
std::u16string WithoutTrailingSlash(std::u16string folder) {
  while (folder.size() > 1 && folder.back() == u'/') folder.pop_back();
  return folder;
}

}  // namespace

IInfoWnd::IInfoWnd(const CChart& chart, QWidget* parent)
    : QDialog(parent, Qt::Window),
      chart_(chart),
      fontSetting_(kRegInfoView, u"Tahoma"),
      load_(ArchiveInfoTextLoader()) {
  setObjectName(QStringLiteral("32823"));
  setWindowTitle(QStringLiteral("Окно информации"));
  setModal(false);
  menuBar_ = new QMenuBar(this);
  QAction* fontAction = menuBar_->addAction(QStringLiteral("Шрифт..."));
  fontAction->setData(kCmdFont);
  connect(fontAction, &QAction::triggered, this, [this] { OnFontCommand(); });
  client_ = new QWidget(this);
  // client_ is a plain widget, so its resizes are caught in eventFilter, which calls Layout.
  client_->installEventFilter(this);
  edit_ = new CSimpleEdit(client_);
  edit_->setObjectName(QString::number(kEditId));
  tree_ = new QTreeWidget(client_);
  tree_->setHeaderHidden(true);
  tree_->setRootIsDecorated(true);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  tree_->setFocusPolicy(Qt::StrongFocus);
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { OnSelectionChanged(); });
  formula_.SetDocument(&doc_);
  formula_.Create(client_);
  formula_.SetFormulaShown(false);
  font_ = FontOfSetting(fontSetting_);
  // Comes after the widgets are made, because it touches the editor, the tree, the menu bar and
  // the client area.
  ApplyFont(font_);
  setFocusProxy(tree_);
  tree_->setFocus();
}

IInfoWnd::~IInfoWnd() {
  RegWriteString(kRegInfoView, StoredPlacementText(*this));
  // Unhooks the strip from doc_ before the members are destroyed.
  formula_.SetDocument(nullptr);
}

void IInfoWnd::Place(QPoint menuPoint) {
  const QRect screen = AvailableScreenArea(*this);
  const QMargins frame = WindowFrameMargins(*this);
  QRect place = FitStoredPlacement(
      ParseRectText(RegReadString(kRegInfoView, kDefaultPlacement)), screen, frame);
  // An x of 0 means no menu point and keeps the stored position. Otherwise the stored size moves
  // to the point and is fitted again, since it may now reach past the screen; right and bottom are
  // passed as left + width and top + height, one more than QRect's own edges.
  if (menuPoint.x() != 0) {
    place.moveTopLeft(menuPoint);
    place = FitStoredPlacement(
        {place.left(), place.top(), place.left() + place.width(), place.top() + place.height()},
        screen, frame);
  }
  move(place.topLeft());
  resize(place.size());
}

void IInfoWnd::ApplyFont(const QFont& font) {
  font_ = font;
  edit_->setFont(font);
  tree_->setFont(font);
  setFont(font);
  // The menu bar keeps the menus' own font.
  menuBar_->setFont(QApplication::font(menuBar_));
  // The bar's height comes from its size hint, so the client area is placed anew after a font
  // change.
  PlaceMenuBar(size());
}

void IInfoWnd::OnFontCommand() {
  if (!fontSetting_.Choose()) return;
  ApplyFont(FontOfSetting(fontSetting_));
}

bool IInfoWnd::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_ && event->type() == QEvent::Resize) {
    Layout(client_->width(), client_->height());
  }
  return QDialog::eventFilter(watched, event);
}

void IInfoWnd::focusInEvent(QFocusEvent*) { tree_->setFocus(); }

// Resizing runs in two steps: this sets the menu bar and client_, and the resize of client_ then
// triggers Layout through the event filter.
void IInfoWnd::resizeEvent(QResizeEvent* event) { PlaceMenuBar(event->size()); }

void IInfoWnd::PlaceMenuBar(QSize size) {
  const int bar = menuBar_->sizeHint().height();
  menuBar_->setGeometry(0, 0, size.width(), bar);
  client_->setGeometry(0, bar, size.width(), std::max(0, size.height() - bar));
}

void IInfoWnd::Layout(int width, int height) {
  tree_->setGeometry(0, 0, kTreeWidth, height);
  if (showsFormula_) {
    edit_->setGeometry(kTreeWidth, 0, width - kTreeWidth, kStripHeight);
    formula_.MoveTo(QRect(kTreeWidth, kStripHeight, width - kTreeWidth, height - kStripHeight));
    formula_.show();
  } else {
    edit_->setGeometry(kTreeWidth, 0, width - kTreeWidth, height);
    formula_.hide();
  }
}

void IInfoWnd::done(int result) {
  shown_ = false;
  QDialog::done(result);
}

void IInfoWnd::ShowWindow() {
  if (!shown_ || !isVisible()) {
    shown_ = true;
    show();
  }
  raise();
  activateWindow();
  tree_->setFocus();
}

void IInfoWnd::Clear() {
  root_.Clear();
  // Emptying the tree must not signal while the lists are half cleared; the call at the end
  // updates the text and the formula once.
  const QSignalBlocker quiet(tree_);
  tree_->clear();
  items_.clear();
  bodyIds_.fill(0);
  OnSelectionChanged();
}

bool IInfoWnd::HasText() const { return tree_->topLevelItemCount() > 0; }

// Numbers the nodes in depth-first order by their slot in items_. Fill takes slot 0 beforehand, so
// A with child A1, then B, get 1, 2 and 3, and 0 is left to mean no node.
void IInfoWnd::AddTreeItems(CInfoItem& node, QTreeWidgetItem* parent) {
  for (const std::unique_ptr<CInfoItem>& child : node.Children) {
    auto* item = parent == nullptr ? new QTreeWidgetItem(tree_) : new QTreeWidgetItem(parent);
    child->Id = static_cast<int32_t>(items_.size());
    items_.push_back(item);
    item->setText(0, QString::fromStdU16String(child->Title));
    item->setData(0, kIdRole, child->Id);
    AddTreeItems(*child, item);
  }
}

void IInfoWnd::Fill() {
  if (chart_.Type != kFormulaOwnership) return;
  CWaitCursor wait;
  const QSignalBlocker quiet(tree_);
  tree_->clear();
  items_.assign(1, nullptr);
  bodyIds_.fill(0);
  const InfoBodyNodes nodes = BuildInfoTree(root_, chart_, Settings().moonRetro, load_);
  AddTreeItems(root_, nullptr);
  // The Ids are final only after AddTreeItems; a body without a node keeps 0.
  for (size_t planet = 0; planet < nodes.size(); ++planet) {
    if (nodes[planet] != nullptr) bodyIds_[planet] = nodes[planet]->Id;
  }
  tree_->expandToDepth(1);
}

void IInfoWnd::SelectNode(int planet) {
  const int id = planet >= 0 && planet < static_cast<int>(bodyIds_.size())
                     ? bodyIds_[static_cast<size_t>(planet)]
                     : 0;
  QTreeWidgetItem* item = id > 0 && id < static_cast<int>(items_.size())
                              ? items_[static_cast<size_t>(id)]
                              : nullptr;
  // Setting a new current item runs OnSelectionChanged by signal. Without an item the current one
  // may already be null and no signal come, so it is called directly below.
  tree_->setCurrentItem(item);
  if (item == nullptr) {
    tree_->clearSelection();
    OnSelectionChanged();
    return;
  }
  tree_->scrollToItem(item);
}

// kNoPlanet selects the body remembered in planet_. The tree is built when it is empty, as at
// first and after Clear.
void IInfoWnd::ShowPlanet(int planet) {
  if (!HasText()) Fill();
  if (planet != kNoPlanet) planet_ = planet;
  SelectNode(planet_);
}

void IInfoWnd::SelectPlanet(int planet) {
  if (chart_.Type != kFormulaOwnership || planet == kNoPlanet) return;
  planet_ = planet;
  SelectNode(planet);
}

void IInfoWnd::OnSelectionChanged() {
  QTreeWidgetItem* item = tree_->currentItem();
  CInfoItem* node = item == nullptr ? nullptr : root_.FindById(item->data(0, kIdRole).toInt());
  if (node == nullptr || node == &root_) {
    edit_->clear();
    showsFormula_ = false;
  } else {
    edit_->setPlainText(QString::fromStdU16String(node->Text));
    showsFormula_ = node->HasDate != 0;
    if (showsFormula_) {
      int code = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
      node->Date.GetCode(code, month, day, hour, minute, second);
      // Outside the years of the century tables no sky is read: the strip keeps its place but
      // shows no formula.
      if (CenturyTablesHoldYear(code)) {
        SkyState state;
        CDateTime start(0);
        CDateTime end(0);
        CenturySkyStateAt(node->Date, state, start, end);
        doc_.ResetFormula(false);
        doc_.Chart.SetSkyState(state);
        doc_.BuildFormula();
        formula_.LayoutPlanets(true);
        formula_.Rescale(-1, -1, true);
        formula_.SetFormulaShown(true);
      } else {
        formula_.SetFormulaShown(false);
      }
      formula_.update();
    }
  }
  Layout(client_->width(), client_->height());
}

// Returns false when the user cancels or the write fails. The folder setting changes only after a
// successful write and only when the chosen folder differs from the stored one; the saved file is
// then opened through the shell.
bool IInfoWnd::SaveText(std::u16string_view name) {
  const std::u16string folder =
      RegReadString(kRegInfoDir, RegReadString(kRegOvkDir, u""));
  stSaveFileQuestion question;
  question.filters = {u"Text Files (*.txt)", u"All Files (*)"};
  question.defaultSuffix = u"txt";
  question.overwritePrompt = true;
  question.folder = ChooserStartFolder(folder);
  question.fileName = name;
  const std::optional<std::u16string> path = ChooseSaveFile(MainFrame(), question);
  if (!path) return false;
  std::u16string text;
  WriteInfoItem(root_, u"", text);
  const std::vector<uint8_t> bytes = Utf16LeWithMark(text);
  if (!SaveToFile(*path, bytes)) return false;
  const QString file = QString::fromStdU16String(*path);
  const std::u16string chosen = QFileInfo(file).absolutePath().toStdU16String();
  if (chosen != WithoutTrailingSlash(folder)) RegWriteString(kRegInfoDir, chosen);
  platform::ShellOpen(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded).toStdU16String());
  return true;
}
