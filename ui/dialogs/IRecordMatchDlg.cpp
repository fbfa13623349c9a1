#include "ui/dialogs/IRecordMatchDlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSplitter>
#include <filesystem>
#include <vector>

#include "astro/records/RecordTexts.h"
#include "core/settings/AppFolders.h"
#include "core/settings/SettingNames.h"
#include "platform/MessageBox.h"
#include "platform/OsPath.h"
#include "ui/app/StoredPlacement.h"
#include "ui/dialogs/NameSearch.h"
#include "ui/dialogs/ReportList.h"

namespace {

constexpr int kIndexRole = Qt::UserRole;  // a row's record index in its base
constexpr int kButtonGap = 4;             // pixels between and after the two buttons
constexpr int kButtonTop = 3;             // y of the two buttons
constexpr int kSplitterGap = 8;           // pixels between the search field and the splitter
constexpr int kSearchWidth = 200;         // pixels of the search field

QString Text(std::u16string_view text) { return QStringView(text).toString(); }

QTreeWidgetItem* RecordRow(const CRecordBase& base, int index) {
  const CPersonRecord& record = base.At(index);
  auto* row = new QTreeWidgetItem(QStringList{Text(record.Name(base)),
                                              Text(DateFieldText(record.Chart.LocalMoment)),
                                              Text(record.Chart.Place)});
  row->setData(0, kIndexRole, index);
  return row;
}

// Writes `base` as own lines to `path`, its folder made first; true when it was written.
bool WriteBase(CRecordBase& base, const std::u16string& path) {
  std::error_code error;
  std::filesystem::create_directories(
      std::filesystem::path(platform::ToOsPath(path)).parent_path(), error);
  base.SetModified(true);
  return base.SaveText(path, true);
}

void SetUpList(ReportList& list) {
  list.SetColumns({u"Имя", u"Дата", u"Город"}, kRegCompColumns, u"139|54|58|215|92");
  list.SetGridLines(true);
  list.setFocusPolicy(Qt::StrongFocus);
}


}  // namespace

IRecordMatchDlg::IRecordMatchDlg(CRecordBase& reference, CRecordBase left, QWidget* parent)
    : QDialog(parent),
      reference_(reference),
      leftBase_(std::move(left)),
      search_(new QLineEdit(this)),
      splitter_(new QSplitter(Qt::Horizontal, this)),
      left_(new ReportList(splitter_)),
      right_(new ReportList(splitter_)),
      ok_(new QPushButton(QStringLiteral("Да"), this)),
      close_(new QPushButton(QStringLiteral("Закрыть"), this)) {
  setObjectName(QString::number(kDialog));
  setWindowTitle(QString::fromStdU16String(kCaption));
  search_->setObjectName(QString::number(kSearchEdit));
  ok_->setObjectName(QString::number(kOk));
  close_->setObjectName(QString::number(kClose));
  SetUpList(*left_);
  SetUpList(*right_);
  splitter_->setChildrenCollapsible(false);
  std::vector<QTreeWidgetItem*> rows;
  for (int index = 0; index < leftBase_.Count(); ++index) rows.push_back(RecordRow(leftBase_, index));
  left_->ReplaceRows(std::move(rows));
  connect(search_, &QLineEdit::textChanged, this, [this] { OnSearch(); });
  connect(ok_, &QPushButton::clicked, this, [this] { OnTransfer(); });
  connect(close_, &QPushButton::clicked, this, [this] { OnClose(); });
  splitter_->setStretchFactor(0, 1);
  splitter_->setStretchFactor(1, 1);
  resize(860, 460);
  // Shrunk where the screen is smaller, so that it shows whole with its frame.
  CentreOnOwner(*this);
}

void IRecordMatchDlg::OnSearch() {
  std::vector<QTreeWidgetItem*> rows;
  const std::vector<uint32_t> found = SearchNames(
      reference_.Pool(), search_->text().toStdU16String(), uint32_t(reference_.Count()),
      [this](uint32_t index) { return int64_t(reference_.At(int(index)).NameIndex); });
  for (const uint32_t index : found) rows.push_back(RecordRow(reference_, int(index)));
  right_->ReplaceRows(std::move(rows));
  if (right_->RowCount() > 0) right_->SelectRow(0);
}

void IRecordMatchDlg::OnTransfer() {
  const int leftRow = left_->SelectedRow();
  const int rightRow = right_->SelectedRow();
  if (leftRow < 0 || rightRow < 0) return;
  const int leftIndex = left_->Row(leftRow)->data(0, kIndexRole).toInt();
  const int rightIndex = right_->Row(rightRow)->data(0, kIndexRole).toInt();
  if (leftIndex >= leftBase_.Count() || rightIndex >= reference_.Count()) return;
  const CPersonRecord& from = leftBase_.At(leftIndex);
  CPersonRecord& to = reference_.At(rightIndex);
  to.Chart.LocalMoment = from.Chart.LocalMoment;
  to.Chart.ZoneOffset = from.Chart.EffectiveZoneOffset();
  to.SetName(from.Name(leftBase_), reference_);
  to.NotesIndex = -1;
  if (const CRecordNote* note = leftBase_.Note(from.NotesIndex)) {
    to.NotesIndex = reference_.AddNote(*note);
  }
  to.Chart.Latitude = from.Chart.Latitude;
  to.Chart.Longitude = from.Chart.Longitude;
  to.Chart.Place = from.Chart.Place;
  to.Chart.Sex = from.Chart.Sex;
  to.Chart.UpdateJulianDay();
  right_->Row(rightRow)->setText(0, Text(to.Name(reference_)));
  delete left_->takeTopLevelItem(leftRow);
}

void IRecordMatchDlg::OnClose() {
  CRecordBase unused;
  for (int row = 0; row < left_->RowCount(); ++row) {
    const int index = left_->Row(row)->data(0, kIndexRole).toInt();
    if (index < leftBase_.Count()) unused.StoreRecord(leftBase_, false, false, false, leftBase_.At(index));
  }
  const std::u16string allPath = DataBaseFilePath(u"QF-all.zbs");
  const std::u16string unusedPath = DataBaseFilePath(u"QF-unused.zbs");
  // Never an empty path: that would write over the bases' own files.
  if (allPath.empty() || unusedPath.empty()) {
    ShowDataFolderNotWritable(false);
    done(kClose);
    return;
  }
  std::u16string written;
  if (WriteBase(reference_, allPath)) written += u"\n" + platform::ShownPath(allPath);
  if (unused.Count() > 0 && WriteBase(unused, unusedPath)) {
    written += u"\n" + platform::ShownPath(unusedPath);
  }
  // A failed write has shown its own box.
  if (!written.empty()) {
    platform::ShowMessageBox(u"Записи сохранены в файлы:" + written, kCaption,
                             platform::MB_ICONINFORMATION);
  }
  done(kClose);
}

void IRecordMatchDlg::reject() { OnClose(); }

void IRecordMatchDlg::OnSize(int width, int height) {
  const int fieldHeight = search_->sizeHint().height();
  search_->setGeometry(kButtonGap, kButtonTop, kSearchWidth, fieldHeight);
  const int top = fieldHeight + kSplitterGap;
  splitter_->setGeometry(0, top, width, std::max(height - top, 0));
  const QSize closeSize = close_->sizeHint();
  const QSize okSize = ok_->sizeHint();
  const int closeX = width - kButtonGap - closeSize.width();
  close_->setGeometry(closeX, kButtonTop, closeSize.width(), closeSize.height());
  ok_->setGeometry(closeX - kButtonGap - okSize.width(), kButtonTop, okSize.width(),
                   okSize.height());
}

void IRecordMatchDlg::resizeEvent(QResizeEvent* event) {
  OnSize(event->size().width(), event->size().height());
}
