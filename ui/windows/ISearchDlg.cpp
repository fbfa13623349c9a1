/*
 * Keeps three stores in step by row number: the list, the copied records in results_ and the row
 * kept in each hit of hits_. AddResult extends them together, a selection change carries the row's
 * record to the card and the lower strip, and a double click hands it to a record window.
 * ClearResults empties them together. Two commands work on the reference base instead: one matches
 * it with a chosen record file, the other compares its date with a downloaded stamp and offers the
 * newer base.
 */
#include "ui/windows/ISearchDlg.h"

#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <filesystem>
#include <optional>

#include "astro/records/RecordTexts.h"
#include "astro/records/ReferenceStamp.h"
#include "core/DownloadAddress.h"
#include "astro/records/TreeBaseLoading.h"
#include "core/DownloadHook.h"
#include "core/settings/AppFolders.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "core/text/Format.h"
#include "platform/MessageBox.h"
#include "platform/OsPath.h"
#include "ui/app/StoredPlacement.h"
#include "ui/dialogs/ChooserFolders.h"
#include "ui/dialogs/DialogProvider.h"
#include "ui/dialogs/IRecordMatchDlg.h"
#include "ui/dialogs/ReportList.h"
#include "ui/views/RecordHandOver.h"
#include "ui/windows/CloseFormulaSearch.h"

namespace {

constexpr char16_t kUpdateCaption[] = u"Загрузка обновлений Velmora";

QString Text(std::u16string_view text) { return QStringView(text).toString(); }

// Pads to two digits: 7 gives "07", while 12 stays "12".
QString Score(int value) { return Text(FormatText(u"%02d", value)); }

}  // namespace

ISearchDlg::ISearchDlg(QWidget* parent)
    : SplitterButtonDialog(parent),
      listSplitter_(new QSplitter(Qt::Vertical)),
      stripSplitter_(new QSplitter(Qt::Vertical)),
      list_(new ReportList(listSplitter_)),
      menuBar_(new QMenuBar) {
  list_->SetGridLines(true);
  listSplitter_->addWidget(list_);
  // The card is a member and also a Qt child. Members are destroyed before the base class and its
  // children, so the card leaves the splitter by itself and is not deleted a second time; the
  // strips follow the same rule.
  card_.setParent(listSplitter_);
  listSplitter_->addWidget(&card_);
  currentStrip_.Create(stripSplitter_);
  hitStrip_.Create(stripSplitter_);
  stripSplitter_->addWidget(&currentStrip_);
  stripSplitter_->addWidget(&hitStrip_);
  for (QSplitter* splitter : {listSplitter_, stripSplitter_}) splitter->setChildrenCollapsible(false);
  Splitter().addWidget(stripSplitter_);
  Splitter().addWidget(listSplitter_);
  // busy_ is set while OnSelChanged runs, so a selection change raised from inside it does not
  // start it again.
  connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (!busy_) OnSelChanged();
  });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { OnOpenRecord(); });
  QAction* match = menuBar_->addAction(QStringLiteral("Сопоставить записи..."));
  match->setObjectName(QString::number(kMatchRecords));
  connect(match, &QAction::triggered, this, [this] { OnCommand(kMatchRecords); });
  SetTopBar(menuBar_);
}

// The destructor body runs while the list and the window still exist, which OnDestroy needs to
// read the column widths and the placement.
ISearchDlg::~ISearchDlg() {
  OnDestroy();
  card_.Clear();
}

void ISearchDlg::OnInitDialog() {
  list_->SetColumns({u"Цнт", u"Орб", u"Фкт", u"Имя", u"Дата"}, kRegSearchColumns,
                    u"32|32|36|177|220");
  // Laid out first, because the splitter sizes below are shares of the widths and heights this
  // sets.
  OnSize(width(), height());
  const int across = Splitter().width();
  // The strips get 30 percent and the lists the rest; subtracting keeps the rounding remainder, so
  // a width of 901 splits into 270 and 631.
  Splitter().setSizes({across * 3000 / 10000, across - across * 3000 / 10000});
  for (QSplitter* splitter : {listSplitter_, stripSplitter_}) {
    const int down = splitter->height();
    splitter->setSizes({down / 2, down - down / 2});
  }
  setWindowTitle(QStringLiteral("Поиск близких Формул"));
  // The base dialog's folder button serves the update check here; OnCommand routes its id to
  // OnCheckBaseUpdate.
  Button(kFolderButton)->setText(QStringLiteral("Проверить обновление"));
}

bool ISearchDlg::OnCommand(int id) {
  switch (id) {
    case kFolderButton:
      OnCheckBaseUpdate();
      return true;
    case kImport:
      OnOpenRecord();
      return true;
    case kMatchRecords:
      OnMatchRecords();
      return true;
    default:
      return SplitterButtonDialog::OnCommand(id);
  }
}

void ISearchDlg::AddResult(const CRecordBase& base, const CPersonRecord& record, int centre,
                           int orbit, int fict) {
  // Read before the item is added, so it equals the index the item gets: with three rows listed,
  // the new one is row 3.
  const int row = list_->RowCount();
  auto* item = new QTreeWidgetItem(QStringList{Score(centre), Score(orbit), Score(fict),
                                               Text(record.Name(base)),
                                               Text(RecordTimeText(record.Chart))});
  {
    // Rows arriving do not select anything yet.
    const QSignalBlocker quiet(list_);
    list_->addTopLevelItem(item);
  }
  results_.StoreRecord(base, false, false, false, record);
  // Rows stay in order of arrival while hits_ is ordered by score, so the hit carries its row
  // number to lead back to the list and the record.
  InsertByScore(hits_, {row, centre, orbit, fict, 0});
}

void ISearchDlg::OnSelChanged() {
  busy_ = true;
  const int row = list_->SelectedRow();
  std::vector<CPersonRecord>& shown = hitStrip_.Records();
  // With no row selected, or a row without a stored record, the strip and the card are emptied
  // rather than left on the previous hit.
  if (row < 0 || row >= results_.Count()) {
    shown.clear();
    hitStrip_.SetFlag(false);
    card_.Clear();
  } else {
    const CPersonRecord& record = results_.At(row);
    // The strip shows a single record: the first selection adds it, later ones overwrite it in
    // place.
    if (shown.empty()) {
      shown.push_back(record);
    } else {
      shown.front() = record;
    }
    hitStrip_.SetBase(&results_);
    card_.ShowRecord(record, results_);
  }
  hitStrip_.OnSize(hitStrip_.width(), hitStrip_.height());
  // repaint draws before this method returns, unlike the update in SetCurrentRecord, which waits
  // for the event loop.
  hitStrip_.repaint();
  card_.repaint();
  busy_ = false;
}

void ISearchDlg::SetCurrentRecord(const CPersonRecord& record) {
  std::vector<CPersonRecord>& shown = currentStrip_.Records();
  if (shown.empty()) {
    shown.push_back(record);
  } else {
    shown.front() = record;
  }
  currentStrip_.OnSize(currentStrip_.width(), currentStrip_.height());
  currentStrip_.update();
}

void ISearchDlg::OnOpenRecord() {
  const int row = list_->SelectedRow();
  // The import command can arrive with nothing selected; it then does nothing.
  if (row < 0 || row >= results_.Count()) return;
  OpenInNewRecordWindow(results_.At(row), results_, handedOver_);
}

void ISearchDlg::ClearResults() {
  {
    // Clearing a list with a selected row would signal a selection change and run OnSelChanged
    // halfway through, so signals are held back and the card and strip are emptied directly below.
    const QSignalBlocker quiet(list_);
    list_->clear();
  }
  card_.Clear();
  hitStrip_.Records().clear();
  hitStrip_.SetFlag(false);
  results_.Clear();
  hits_.clear();
  shown_ = false;
}

void ISearchDlg::OnMatchRecords() {
  stReferenceBase& reference = ReferenceBase();
  // The loaded reference base is one side of the comparison, so this is settled before the user is
  // asked for a file.
  if (!reference.Loaded) {
    platform::ShowMessageBox(u"База данных близких Формул не загружена!",
                             IRecordMatchDlg::kCaption, platform::MB_ICONINFORMATION);
    return;
  }
  const std::optional<std::u16string> path =
      ChooseOpenFile(this, {{u"Базы записей (*.zbs)", u"All Files (*)"},
                            ChooserStartFolder(RegReadString(kRegZbsDir, u""))});
  if (!path) return;
  // Stored before loading, so the folder is remembered even when the file turns out to be
  // unreadable.
  RememberChooserFolder(kRegZbsDir, *path);
  CRecordBase left;
  left.SetPath(*path);
  if (!LoadTreeBase(left)) {
    const std::u16string shown = platform::ShownPath(*path);
    platform::ShowMessageBox(FormatText(u"Файл %s поврежден или не найден!", shown),
                             IRecordMatchDlg::kCaption, platform::MB_ICONSTOP);
    return;
  }
  IRecordMatchDlg dialog(reference.Base, std::move(left), this);
  RunModal(dialog);
}

void ISearchDlg::OnDestroy() {
  list_->SaveColumnWidths();
  RegWriteString(kRegSearchView, StoredPlacementText(*this));
}

void ISearchDlg::OnCheckBaseUpdate() {
  if (!AddressIsSet(kRegDownloadBaseUrl)) {
    platform::ShowMessageBox(u"Проверка новой версии Базы данных невозможна.\n" +
                                 AddressMissingText(kRegDownloadBaseUrl),
                             kUpdateCaption, platform::MB_ICONSTOP);
    return;
  }
  const std::u16string stampPath = ReferenceStampPath();
  if (stampPath.empty()) {
    ShowDataFolderNotWritable(false);
    return;
  }
  std::error_code error;
  std::filesystem::create_directories(
      std::filesystem::path(platform::ToOsPath(stampPath)).parent_path(), error);
  DownloadFile(u"QF.qfc", stampPath, 0);
  const std::optional<ReferenceStamp> stamp = ReadReferenceStampFile(stampPath);
  if (!stamp) return;
  stReferenceBase& reference = ReferenceBase();
  // An equal date counts as up to date; just a later stamp leads to the question.
  if (reference.Base.Stamp().ToOleDate() >= stamp->oleDate) {
    platform::ShowMessageBox(u"Новой версии Базы данных не обнаружено!", kUpdateCaption,
                             platform::MB_ICONINFORMATION);
    return;
  }
  const int answer = platform::ShowMessageBox(
      u"Доступна новая версия Базы данных!\nЗагрузить ее с сайта Velmora?", kUpdateCaption,
      platform::MB_YESNO | platform::MB_ICONQUESTION);
  if (answer != platform::IDYES) return;
  // The download goes to the path the base already has, or to the default path when it has none.
  const std::u16string target =
      reference.Base.Path().empty() ? ReferenceBasePath() : reference.Base.Path();
  DownloadFile(u"QF.qfb", target, stamp->length);
}
