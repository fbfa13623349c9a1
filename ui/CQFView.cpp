/*
 * Runs the window of one record: a row of input controls above child windows that show the
 * record's chart. The view owns the document, and the cosmogram and formula windows work on that
 * same document through a pointer. Create builds the controls, wires the child windows and takes
 * over whatever record the main frame has waiting. After that, tab changes, print mode and redraws
 * are passed on to the child windows. The view also keeps the frame's command checks and the list
 * of open views in step with itself.
 */
#include "ui/CQFView.h"

#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QResizeEvent>
#include <QTabBar>
#include <QToolButton>

#include "astro/CPersonRecord.h"
#include "core/Registry.h"
#include "core/SettingNames.h"
#include "ui/CMainFrame.h"
#include "ui/CommandTable.h"
#include "ui/OpenViews.h"
#include "ui/PrintFlags.h"
#include "ui/ProgramSettings.h"
#include "ui/UpDownControl.h"

namespace {

// Bits of the setting "Show Aspects".
constexpr int kMajorAspects = 1;
constexpr int kMinorAspects = 2;
constexpr int kLifePointAspects = 4;

QString IdName(int id) { return QString::number(id); }

QLabel* MakeLabel(QWidget* parent, int id, const char16_t* text, QRect place) {
  auto* label = new QLabel(QString::fromStdU16String(text), parent);
  label->setObjectName(IdName(id));
  label->setGeometry(place);
  return label;
}

int Check(bool on) { return on ? kChecked : kUnchecked; }

}  // namespace

CQFView::CQFView() {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
}

// Covers a view deleted without OnDestroy. After OnDestroy this is a second removal, so
// RemoveOpenView has to accept a view that is no longer listed.
CQFView::~CQFView() { RemoveOpenView(this); }

// The order matters: OnInitDialog fills the tab bar that BuildTemplate makes. Setting a parent
// hides a widget in Qt, so show comes last.
void CQFView::Create(QWidget* parent) {
  setParent(parent);
  BuildTemplate();
  OnInitDialog();
  show();
}

// The controls of dialog template 130.
void CQFView::BuildTemplate() {
  MakeLabel(this, kNameLabel, u"Имя:", {4, 6, 30, 16});
  nameCombo_ = new QComboBox(this);
  nameCombo_->setObjectName(IdName(kNameCombo));
  nameCombo_->setEditable(true);
  nameCombo_->setGeometry(36, 4, 200, 20);
  MakeLabel(this, kDateLabel, u"Дата:", {244, 6, 32, 16});
  atlasButton_ = new QToolButton(this);
  atlasButton_->setObjectName(IdName(kAtlasButton));
  atlasButton_->setGeometry(500, 4, 22, 20);
  MakeLabel(this, kSexLabel, u"Пол:", {528, 6, 28, 16});
  sexCombo_ = new QComboBox(this);
  sexCombo_->setObjectName(IdName(kSexCombo));
  sexCombo_->setEditable(false);
  sexCombo_->setGeometry(558, 4, 60, 20);
  tabBar_ = new QTabBar(this);
  tabBar_->setObjectName(IdName(kTabBar));
  tabBar_->setGeometry(4, 28, 480, 22);
  formulaStep_ = new UpDownControl(this);
  formulaStep_->setObjectName(IdName(kFormulaStep));
  formulaStep_->setToolTip(QString::fromStdU16String(u"Предыдущая/следующая формула"));
  formulaStep_->setGeometry(624, 4, 16, 20);

  connect(nameCombo_, &QComboBox::editTextChanged, this, [this] { OnNameEdited(); });
  // Qt emits activated only when the user picks an entry, so filling the list or setting the index
  // from code doesn't count as a choice.
  connect(nameCombo_, &QComboBox::activated, this, [this](int index) { OnNameSelected(index); });
  connect(sexCombo_, &QComboBox::activated, this, [this](int index) { OnSexChanged(index); });
  connect(atlasButton_, &QToolButton::clicked, this, [this] { OnCommand(kAtlasButton); });
  formulaStep_->SetDeltaHandler([this](int delta) {
    // The setting is read at each step, so switching it takes effect on a window that is already
    // open.
    if (Settings().fullCalc) OnFormulaStep(delta);
  });
}

// The child windows are created first and then given the document, the listener and the owner.
// They keep a pointer to a member of this view, so they must not outlive it.
void CQFView::OnInitDialog() {
  calendar_.Create(this);
  cosmo_.Create(this);
  qfWnd_.Create(this);
  for (CTableWindow& table : tables_) table.Create(this);
  for (CTextWindow& text : texts_) text.Create(this);
  cosmo_.SetDocument(&doc_);
  qfWnd_.SetDocument(&doc_);
  cosmo_.SetListener(this);
  qfWnd_.SetListener(this);
  cosmo_.SetOwner(this);
  qfWnd_.SetOwner(this);
  for (CTableWindow& table : tables_) table.SetOwner(this);
  for (CTextWindow& text : texts_) text.SetOwner(this);

  for (const char16_t* tab :
       {u"Формула + Космограмма", u"Велмора", u"Космограмма", u"Макет страницы"}) {
    tabBar_->addTab(QString::fromStdU16String(tab));
  }
  // Connected after the tabs are added: the first addTab makes its tab current and emits
  // currentChanged, which would otherwise run OnTabChanged during the build.
  connect(tabBar_, &QTabBar::currentChanged, this, [this](int index) { OnTabChanged(index); });
  connect(&calendar_, &CCalendar::DateChanged, this, [this](int id) {
    if (id == kDateControl) OnDateChanged();
  });
  // Comes last, when the windows that show the document are already attached to it.
  TakePendingRecord();
}

// The main frame's pending line first, then its pending record; each is emptied when taken.
void CQFView::TakePendingRecord() {
  CMainFrame* frame = MainFrame();
  if (frame == nullptr) return;
  // Only one of the two is taken. If both are waiting, the record stays with the frame for the
  // next view that asks.
  if (!frame->PendingLine().empty()) {
    doc_.Chart.DecodeText(frame->PendingLine(), false);
    frame->PendingLine().clear();
  } else if (CPersonRecord* record = frame->PendingRecord()) {
    doc_.Chart.Assign(record->Chart);
    frame->SetPendingRecord(nullptr);
  }
}

// Passes the mode to the blocks and to the planet buttons in use. For chart types from
// kFormulaSeptener up, the buttons from kUranus to kPluto are left as they are. Switching off
// therefore has to happen with the same kind of chart as switching on, or those buttons keep the
// old mode.
void CQFView::SetPrintMode(bool on) {
  printMode_ = on;
  cosmo_.SetPrintMode(on);
  qfWnd_.SetPrintMode(on);
  for (CTableWindow& table : tables_) table.SetPrintMode(on);
  const bool septener = doc_.Chart.Type >= kFormulaSeptener;
  auto buttonInUse = [septener](int planet) {
    return !septener || planet < kUranus || planet > kPluto;
  };
  for (int planet = 0; planet < CCosmoWnd::kButtonCount; ++planet) {
    if (buttonInUse(planet)) cosmo_.Button(planet).SetPrintMode(on);
  }
  for (int planet = 0; planet < CQFWnd::kButtonCount; ++planet) {
    if (buttonInUse(planet)) qfWnd_.Button(planet).SetPrintMode(on);
  }
}

// Uses repaint, which draws before it returns, where update would wait for the event loop.
void CQFView::RedrawBlocks() {
  cosmo_.repaint();
  qfWnd_.repaint();
  for (CTableWindow& table : tables_) table.repaint();
  repaint();
}

// Returns false for an id that isn't handled here, so the caller can pass it on. The mark commands
// are tested as a range and must keep consecutive ids, with no other command's id among them.
bool CQFView::OnCommand(int id) {
  if (id == kCmdPlanetInfo) {
    OnInfoWindow();
  } else if (id >= kCmdMarkNone && id <= kCmdMarkMinusPlus) {
    OnPlanetChoice(id);
  } else if (id == kAtlasButton) {
    OnAtlas();
  } else {
    return false;
  }
  return true;
}

void CQFView::OnSetFocus() {
  CMainFrame* frame = MainFrame();
  if (frame == nullptr) return;
  const int index = FindOpenView(this);
  // FindOpenView gives a negative index for a view that isn't listed; the active index then stays
  // as it was.
  if (index >= 0) SetActiveViewIndex(index);
  SetFrameChecks(*frame, controlsShown_);
}

// Needs no view, so the frame can also call it at start-up. The aspect setting is a sum of bits: 6
// checks the minor and life point commands and leaves the major one unchecked.
void CQFView::SetFrameChecks(CMainFrame& frame, bool controlsShown) {
  const int aspects = Settings().showAspects;
  frame.SetCommandCheck(kCmdShowTables, Check(Settings().showTables));
  frame.SetCommandCheck(kCmdAspectsMajor, Check(aspects & kMajorAspects));
  frame.SetCommandCheck(kCmdAspectsMinor, Check(aspects & kMinorAspects));
  frame.SetCommandCheck(kCmdAspectsLifePoint, Check(aspects & kLifePointAspects));
  frame.SetCommandCheck(kCmdControls, Check(controlsShown));
}

void CQFView::OnDestroy() {
  // A second call does nothing.
  if (destroyed_) return;
  destroyed_ = true;
  RemoveOpenView(this);
}

QPoint CQFView::ScreenToClientPoint(QPoint screen) const { return mapFromGlobal(screen); }

QRect CQFView::ScreenToClientRect(const QRect& screen) const {
  // Only the corner needs mapping, because moving between screen and window coordinates doesn't
  // change the size.
  return QRect(mapFromGlobal(screen.topLeft()), screen.size());
}

QRect CQFView::OwnerClientRect() const { return rect(); }

void CQFView::OnBlockLayoutChanged() {
  CParentView::OnBlockLayoutChanged();
  if (CMainFrame* frame = MainFrame()) frame->SetRecordListChanged(true);
}

void CQFView::OnItemMenu(QPoint, int item) { menuPlanet_ = item; }

void CQFView::OnRefresh() {}

// Remembers the size of the surrounding MDI frame and ignores the view's own size passed in. A
// maximized window is stored as four times -1, a normal one as its width and height from a zero
// corner. A minimized one stores nothing, so the last useful size survives.
void CQFView::OnSize(int, int) {
  const auto* frame = qobject_cast<const QMdiSubWindow*>(parentWidget());
  if (frame == nullptr || frame->isMinimized()) return;
  if (frame->isMaximized()) {
    RegWriteString(kRegQFView, FormatRectText(-1, -1, -1, -1));
  } else {
    RegWriteString(kRegQFView, FormatRectText(0, 0, frame->width(), frame->height()));
  }
}

void CQFView::OnPaint() {}

void CQFView::OnDateChanged() {}

void CQFView::OnTimeChanged() {}

void CQFView::OnDaySpin(int) {}

void CQFView::OnFormulaStep(int) {}

// The tab's index is used directly as the mode, so the order of the tabs added in OnInitDialog
// must match the mode numbers. Blocks can be resized only in the page layout mode.
void CQFView::OnTabChanged(int index) {
  mode_ = index;
  const bool sizing = mode_ == kPageLayoutMode;
  cosmo_.SetSizingEnabled(sizing);
  qfWnd_.SetSizingEnabled(sizing);
  for (CTableWindow& table : tables_) table.SetSizingEnabled(sizing);
  for (CTextWindow& text : texts_) text.SetSizingEnabled(sizing);
}

void CQFView::OnNameEdited() {}

void CQFView::OnNameSelected(int) {}

void CQFView::OnInfoWindow() {}

void CQFView::OnPlanetChoice(int) {}

void CQFView::OnAtlas() {}

void CQFView::OnSexChanged(int) {}

void CQFView::paintEvent(QPaintEvent*) { OnPaint(); }

void CQFView::resizeEvent(QResizeEvent* event) {
  OnSize(event->size().width(), event->size().height());
}
