#include "ui/dialogs/IDbViewDlg.h"

#include <QAction>
#include <QMenuBar>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <vector>

#include "astro/ephemeris/ChartRefresh.h"
#include "astro/records/RecordTexts.h"
#include "astro/records/TreeBaseLoading.h"
#include "core/WaitCursor.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "ui/app/StoredPlacement.h"
#include "ui/dialogs/ChooserFolders.h"
#include "ui/dialogs/DialogProvider.h"
#include "ui/dialogs/PaneContainer.h"
#include "ui/dialogs/ReportList.h"
#include "ui/views/RecordHandOver.h"
#include "ui/windows/FormulaStrip.h"

namespace {

constexpr int kBaseRole = Qt::UserRole;  // a tree item's base index + 1, 0 for a folder

QString Text(std::u16string_view text) { return QStringView(text).toString(); }

}  // namespace

IDbViewDlg::IDbViewDlg(QWidget* parent)
    : SplitterButtonDialog(parent),
      fontSetting_(kRegDBView, u"Tahoma"),
      recordSplitter_(new QSplitter(Qt::Vertical)),
      pane_(new PaneContainer),
      tree_(new QTreeWidget(pane_)),
      list_(new ReportList(recordSplitter_)),
      menuBar_(new QMenuBar) {
  pane_->SetClient(tree_);
  pane_->SetCommandHandler([this](int id) { OnCommand(id); });
  Splitter().addWidget(pane_);
  Splitter().addWidget(recordSplitter_);
  tree_->setHeaderHidden(true);
  tree_->setRootIsDecorated(true);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  recordSplitter_->addWidget(list_);
  formula_.Create(recordSplitter_);
  recordSplitter_->addWidget(&formula_);
  recordSplitter_->setChildrenCollapsible(false);
  formula_.SetDocument(&doc_);
  formula_.SetFormulaShown(false);

  QAction* font = menuBar_->addAction(QStringLiteral("Шрифт..."));
  font->setObjectName(QString::number(kFont));
  connect(font, &QAction::triggered, this, [this] { OnCommand(kFont); });
  SetTopBar(menuBar_);

  connect(tree_, &QTreeWidget::itemSelectionChanged, this, [this] { OnBaseSelected(); });
  connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { OnRecordSelected(); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { OnOpenRecord(); });
}

IDbViewDlg::~IDbViewDlg() {
  OnDestroy();
  formula_.SetDocument(nullptr);
}

void IDbViewDlg::OnInitDialog() {
  ApplyFont();
  list_->SetColumns({u"Имя", u"Время", u"Место", u"Пол", u"Комментарий"}, kRegDBColumns,
                    u"165|125|140|26|340");
  hasRecords_ = false;
  OnSize(width(), height());
  const int across = Splitter().width();
  Splitter().setSizes({across * 2500 / 10000, across - across * 2500 / 10000});
  const int down = recordSplitter_->height();
  recordSplitter_->setSizes({down * 6000 / 10000, down - down * 6000 / 10000});
  const std::u16string folder = RegReadString(kRegZetBase, u"");
  if (!folder.empty()) {
    FillTree(folder);
  } else {
    OnChooseFolder();
  }
}

bool IDbViewDlg::OnCommand(int id) {
  switch (id) {
    case kFolderButton:
      OnChooseFolder();
      return true;
    case kImport:
      OnOpenRecord();
      return true;
    case kTogglePanes:
      pane_->setVisible(pane_->isHidden());
      return true;
    case kPaneClose:
      pane_->hide();
      return true;
    case kFont:
      OnFont();
      return true;
    default:
      return SplitterButtonDialog::OnCommand(id);
  }
}

void IDbViewDlg::OnChooseFolder() {
  const std::optional<std::u16string> folder =
      ChooseFolder(this, u"Выбор каталога базы данных ZET",
                   ChooserStartFolder(RegReadString(kRegZetBase, u"")));
  if (!folder) return;
  list_->ReplaceRows({});
  hasRecords_ = false;
  FillTree(*folder);
  RegWriteString(kRegZetBase, *folder);
}

void IDbViewDlg::FillTree(std::u16string_view folder) {
  bases_.Rescan(folder);
  selectedBase_ = -1;
  const QSignalBlocker quiet(tree_);
  tree_->clear();
  AddItems(bases_.Root(), nullptr);
}

void IDbViewDlg::AddItems(const CBaseTreeFolder& folder, QTreeWidgetItem* parent) {
  const auto add = [this, parent](std::u16string_view text) {
    return parent != nullptr ? new QTreeWidgetItem(parent, QStringList(Text(text)))
                             : new QTreeWidgetItem(tree_, QStringList(Text(text)));
  };
  const QIcon baseIcon = style()->standardIcon(QStyle::SP_FileIcon);
  const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
  for (size_t index : folder.Bases) {
    QTreeWidgetItem* item = add(bases_.Base(index).Title());
    item->setIcon(0, baseIcon);
    item->setData(0, kBaseRole, qulonglong(index + 1));
  }
  for (const CBaseTreeFolder& inner : folder.Folders) {
    QTreeWidgetItem* item = add(inner.Name);
    item->setIcon(0, folderIcon);
    QFont bold = item->font(0);
    bold.setBold(true);
    item->setFont(0, bold);
    item->setData(0, kBaseRole, qulonglong(0));
    AddItems(inner, item);
    item->setExpanded(true);
  }
}

CRecordBase* IDbViewDlg::SelectedBaseObject() {
  if (selectedBase_ < 0 || size_t(selectedBase_) >= bases_.BaseCount()) return nullptr;
  return &bases_.Base(size_t(selectedBase_));
}

void IDbViewDlg::OnBaseSelected() {
  list_->ReplaceRows({});
  const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
  const qulonglong data = selected.isEmpty() ? 0 : selected.front()->data(0, kBaseRole).toULongLong();
  selectedBase_ = data == 0 || data - 1 >= bases_.BaseCount() ? -1 : int(data - 1);
  CRecordBase* base = SelectedBaseObject();
  if (base == nullptr) {
    hasRecords_ = false;
    return;
  }
  if (base->Count() == 0) {
    CWaitCursor wait;
    LoadTreeBase(*base);
  }
  std::vector<QTreeWidgetItem*> rows;
  rows.reserve(size_t(base->Count()));
  for (int index = 0; index < base->Count(); ++index) {
    const CPersonRecord& record = base->At(index);
    rows.push_back(new QTreeWidgetItem(
        QStringList{Text(record.Name(*base)), Text(RecordTimeText(record.Chart)),
                    Text(record.Chart.Place), Text(record.SexText()),
                    Text(record.NotesText(*base))}));
  }
  list_->ReplaceRows(std::move(rows));
  hasRecords_ = list_->RowCount() > 0;
  if (hasRecords_) list_->SelectRow(0);
  formula_.repaint();
}

void IDbViewDlg::OnRecordSelected() {
  const int row = list_->SelectedRow();
  CRecordBase* base = SelectedBaseObject();
  bool shown = false;
  if (row >= 0 && base != nullptr && row < base->Count()) {
    const CChart& chart = base->At(row).Chart;
    if (InCenturyTables(chart)) {
      // Computed as the record window computes it, so that the buttons show their degrees.
      doc_.ResetFormula(true);
      doc_.Chart.Assign(chart);
      doc_.Chart.FormulaStart = CDateTime(0);
      doc_.Chart.FormulaEnd = CDateTime(0);
      ComputeChartAtMoment(doc_.Chart, chart.LocalMoment, false);
      doc_.BuildFormula();
      formula_.LayoutPlanets(true);
      formula_.Rescale(-1, -1, true);
      shown = true;
    }
  }
  formula_.SetFormulaShown(shown);
  formula_.repaint();
}

void IDbViewDlg::OnOpenRecord() {
  CRecordBase* base = SelectedBaseObject();
  const int row = list_->SelectedRow();
  if (base == nullptr || row < 0 || row >= base->Count()) return;
  OpenInNewRecordWindow(base->At(row), *base, handedOver_);
}

void IDbViewDlg::OnFont() {
  if (fontSetting_.Choose()) ApplyFont();
}

void IDbViewDlg::ApplyFont() {
  font_ = QFont(Text(fontSetting_.Face().Get()));
  font_.setPointSize(std::max(fontSetting_.Size().Get(), 1));
  tree_->setFont(font_);
  list_->setFont(font_);
}

void IDbViewDlg::OnDestroy() {
  list_->SaveColumnWidths();
  RegWriteString(kRegDBView, StoredPlacementText(*this));
}
