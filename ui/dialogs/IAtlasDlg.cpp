#include "ui/dialogs/IAtlasDlg.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>

#include "astro/atlas/AtlasTables.h"
#include "astro/atlas/ZoneRules.h"
#include "core/settings/SettingNames.h"
#include "core/text/Format.h"
#include "core/text/LetterCase.h"
#include "core/time/CoordinateTexts.h"
#include "ui/app/StoredPlacement.h"
#include "ui/blocks/UpDownControl.h"
#include "ui/dialogs/NameSearch.h"
#include "ui/dialogs/ReportList.h"

namespace {

constexpr int kTextLimit = 99;
constexpr int kRecentRows = 10;
constexpr int kIdRole = Qt::UserRole;  // a tree item's region id, a row's town index

// The top row: each label and the width of the field after it, in pixels.
struct stFieldPlace {
  int labelId;
  const char16_t* label;
  int editWidth;
};
constexpr stFieldPlace kFieldPlaces[] = {
    {IAtlasDlg::kSearchLabel, u"Поиск:", 120},  {IAtlasDlg::kPlaceLabel, u"Выбор:", 250},
    {IAtlasDlg::kLatitudeLabel, u"Шир:", 56},   {IAtlasDlg::kLongitudeLabel, u"Дол:", 60},
    {IAtlasDlg::kZoneLabel, u"ЧП:", 50},
};
constexpr int kMargin = 4;       // pixels around the top row
constexpr int kGap = 6;          // pixels between one field and the next label
constexpr int kSpinWidth = 14;   // pixels of the zone's arrows
constexpr int kButtonGap = 4;    // pixels between and after the two buttons
constexpr int kButtonTop = 3;    // y of the two buttons
constexpr int kSplitterGap = 8;  // pixels between the search field's height and the splitter
constexpr int kPlaceLeast = 90;  // pixels the place field keeps in a narrow dialog

QString Text(std::u16string_view text) { return QStringView(text).toString(); }

QString IdName(int id) { return QString::number(id); }

std::u16string FieldText(const QLineEdit& edit) {
  return edit.text().left(kTextLimit).toStdU16String();
}

std::u16string LatitudeText(double degrees) { return FormatCoordinate(degrees, u'n', u's'); }

std::u16string LongitudeText(double degrees) { return FormatCoordinate(degrees, u'e', u'w'); }

}  // namespace

IAtlasDlg::IAtlasDlg(QWidget* parent)
    : InitOnShowDialog(parent),
      splitter_(new QSplitter(Qt::Horizontal, this)),
      tree_(new QTreeWidget(splitter_)),
      list_(new ReportList(splitter_)),
      search_(new QLineEdit(this)),
      placeEdit_(new QLineEdit(this)),
      latitude_(new QLineEdit(this)),
      longitude_(new QLineEdit(this)),
      zone_(new QLineEdit(this)),
      spin_(new UpDownControl(this)),
      ok_(new QPushButton(QStringLiteral("Да"), this)),
      close_(new QPushButton(QStringLiteral("Закрыть"), this)) {
  setObjectName(IdName(kDialog));
  setWindowTitle(QStringLiteral("Атлас городов"));
  setSizeGripEnabled(true);
  search_->setObjectName(IdName(kSearchEdit));
  placeEdit_->setObjectName(IdName(kPlaceEdit));
  latitude_->setObjectName(IdName(kLatitudeEdit));
  longitude_->setObjectName(IdName(kLongitudeEdit));
  zone_->setObjectName(IdName(kZoneEdit));
  spin_->setObjectName(IdName(kZoneSpin));
  ok_->setObjectName(IdName(kOk));
  close_->setObjectName(IdName(kClose));
  ok_->setDefault(true);
  for (const stFieldPlace& field : kFieldPlaces) {
    auto* label = new QLabel(Text(field.label), this);
    label->setObjectName(IdName(field.labelId));
  }

  tree_->setHeaderHidden(true);
  tree_->setRootIsDecorated(true);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->SetGridLines(true);
  splitter_->setChildrenCollapsible(false);

  connect(ok_, &QPushButton::clicked, this, [this] { OnCommand(kOk); });
  connect(close_, &QPushButton::clicked, this, [this] { OnCommand(kClose); });
  connect(tree_, &QTreeWidget::itemSelectionChanged, this, [this] { OnRegionSelected(); });
  connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { OnTownSelected(); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { OnTownActivated(); });
  connect(search_, &QLineEdit::textChanged, this, [this] { OnSearch(); });
  connect(placeEdit_, &QLineEdit::textChanged, this, [this] { OnPlaceEdited(); });
  connect(latitude_, &QLineEdit::textChanged, this, [this] { OnLatitudeEdited(); });
  connect(longitude_, &QLineEdit::textChanged, this, [this] { OnLongitudeEdited(); });
  connect(zone_, &QLineEdit::textChanged, this, [this] { OnZoneEdited(); });
  spin_->SetDeltaHandler([this](int delta) { OnZoneSpin(delta); });

  // In a narrow dialog the place field gives up its width, so that it fits small screens.
  const int natural = PlaceFields(0);
  setMinimumSize(PlaceFields(natural), 240);
  naturalWidth_ = natural;
  PlaceFields(0);
  resize(std::max(natural, 860), 460);
  // Shrunk where the screen is smaller, so that it shows whole with its frame.
  CentreOnOwner(*this);
}

IAtlasDlg::~IAtlasDlg() {
  // While the list still exists.
  list_->SaveColumnWidths();
}

void IAtlasDlg::SetPlace(const ChosenPlace& place, const CDateTime& moment) {
  place_ = place;
  given_ = place;
  moment_ = moment;
}

int IAtlasDlg::PlaceFields(int shrink) {
  const int editHeight = search_->sizeHint().height();
  QLineEdit* const edits[] = {search_, placeEdit_, latitude_, longitude_, zone_};
  int x = kMargin;
  for (size_t i = 0; i < std::size(kFieldPlaces); ++i) {
    auto* label = findChild<QLabel*>(IdName(kFieldPlaces[i].labelId));
    const int labelWidth = label->sizeHint().width();
    label->setGeometry(x, kMargin, labelWidth, editHeight);
    x += labelWidth + 2;
    int editWidth = kFieldPlaces[i].editWidth;
    if (edits[i] == placeEdit_) editWidth = std::max(editWidth - shrink, kPlaceLeast);
    edits[i]->setGeometry(x, kMargin, editWidth, editHeight);
    x += editWidth;
    if (edits[i] != zone_) x += kGap;
  }
  spin_->setGeometry(x, kMargin, kSpinWidth, editHeight);
  x += kSpinWidth + 2 * kGap;
  const int buttons = ok_->sizeHint().width() + close_->sizeHint().width() + 2 * kButtonGap;
  return x + buttons;
}

void IAtlasDlg::resizeEvent(QResizeEvent* event) {
  OnSize(event->size().width(), event->size().height());
}

void IAtlasDlg::OnInitDialog() {
  updating_ = true;
  list_->SetColumns({u"Название", u"Широта", u"Долгота", u"Регион", u"Страна"}, kRegATColumns,
                    u"139|54|58|215|92");
  OnSize(width(), height());
  const int both = std::max(splitter_->width(), 4);
  splitter_->setSizes({both / 4, both - both / 4});
  if (!place_.place.empty()) placeEdit_->setText(Text(place_.place));
  latitude_->setText(Text(LatitudeText(place_.latitude)));
  longitude_->setText(Text(LongitudeText(place_.longitude)));
  updating_ = false;
  FillRegionsAndRecent();
  SetZoneMode(place_.zoneMode);
  ShowZone();
  // Typed letters go to the search.
  setTabOrder(search_, placeEdit_);
  search_->setFocus(Qt::OtherFocusReason);
}

void IAtlasDlg::FillRegionsAndRecent() {
  const std::vector<CAtlasRegion>& regions = AtlasRegions();
  const QIcon countryIcon = style()->standardIcon(QStyle::SP_DriveHDIcon);
  const QIcon regionIcon = style()->standardIcon(QStyle::SP_DirIcon);
  tree_->setUpdatesEnabled(false);
  for (const CAtlasRegion& country : regions) {
    if (country.Parent != 0) continue;
    auto* item = new QTreeWidgetItem(tree_, QStringList(Text(country.GetName())));
    item->setIcon(0, countryIcon);
    QFont bold = item->font(0);
    bold.setBold(true);
    item->setFont(0, bold);
    item->setData(0, kIdRole, country.Id);
    std::vector<const CAtlasRegion*> inside;
    for (const CAtlasRegion& region : regions) {
      if (region.Parent == country.Id) InsertSortedText(inside, region);
    }
    for (const CAtlasRegion* region : inside) {
      auto* child = new QTreeWidgetItem(item, QStringList(Text(region->GetName())));
      child->setIcon(0, regionIcon);
      child->setData(0, kIdRole, region->Id);
    }
  }
  tree_->setUpdatesEnabled(true);
  LoadTownUse();
  ShowTowns(RecentTowns(tally_, AtlasTowns()), false);
}

QTreeWidgetItem* IAtlasDlg::TownRow(uint32_t index) {
  CAtlasTown& town = AtlasTowns()[index];
  town.ResolveNames();
  auto* row = new QTreeWidgetItem(QStringList{
      Text(town.GetName()), Text(LatitudeText(town.Latitude)),
      Text(LongitudeText(town.Longitude)), Text(town.RegionName), Text(town.CountryName)});
  row->setData(0, kIdRole, index);
  return row;
}

void IAtlasDlg::ShowTowns(const std::vector<uint32_t>& towns, bool selectFirst) {
  std::vector<QTreeWidgetItem*> rows;
  rows.reserve(towns.size());
  for (uint32_t town : towns) rows.push_back(TownRow(town));
  list_->ReplaceRows(std::move(rows));
  if (selectFirst && list_->RowCount() > 0) list_->SelectRow(0);
  if (list_->SelectedRow() < 0) DropChoice();
}

void IAtlasDlg::DropChoice() {
  if (townIndex_ < 0) return;
  townIndex_ = -1;
  place_ = given_;
  cleared_ = true;
  for (QLineEdit* edit : {placeEdit_, latitude_, longitude_, zone_}) SetQuietly(*edit, {});
}

void IAtlasDlg::OnRegionSelected() {
  const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
  std::vector<uint32_t> towns;
  if (!selected.isEmpty()) {
    const uint32_t region = selected.front()->data(0, kIdRole).toUInt();
    const std::vector<CAtlasTown>& all = AtlasTowns();
    for (uint32_t index = 0; index < all.size(); ++index) {
      if (all[index].RegionId == region) towns.push_back(index);
    }
  }
  ShowTowns(towns, true);
}

void IAtlasDlg::OnTownSelected() {
  const int selected = list_->SelectedRow();
  if (selected < 0) {
    DropChoice();
    return;
  }
  const uint32_t index = list_->Row(selected)->data(0, kIdRole).toUInt();
  if (index >= AtlasTowns().size()) return;
  updating_ = true;
  townIndex_ = index;
  cleared_ = false;
  CAtlasTown& town = AtlasTowns()[index];
  town.ResolveNames();
  const std::u16string region = Text(town.RegionName).trimmed().toStdU16String();
  place_.place = region.empty()
                     ? FormatText(u"%s, %s", town.GetName(), town.CountryName)
                     : FormatText(u"%s, %s, %s", town.GetName(), region, town.CountryName);
  place_.latitude = town.Latitude;
  place_.longitude = town.Longitude;
  place_.zoneOffset = town.ZoneOffset;
  SetZoneMode(town.ZoneMode);
  latitude_->setText(Text(LatitudeText(place_.latitude)));
  longitude_->setText(Text(LongitudeText(place_.longitude)));
  placeEdit_->setText(Text(place_.place));
  ShowZone();
  updating_ = false;
}

void IAtlasDlg::OnTownActivated() {
  if (list_->SelectedRow() < 0) return;
  End(true, 0);
}

std::optional<std::pair<std::u16string, std::u16string>> IAtlasDlg::SearchPatterns(
    std::u16string_view typed) {
  std::u16string text(typed.substr(0, kTextLimit));
  std::erase_if(text, [](char16_t c) { return c == u'[' || c == u']' || c == u'?'; });
  if (text.size() < 3) return std::nullopt;
  // Each letter as a class of its two cases, so that a capital in any place is found; «е» and
  // «ё» stand for each other, as Russians write them.
  std::u16string blind;
  for (char16_t c : text) {
    const char16_t upper = UpperCaseChar(c);
    const char16_t lower = LowerCaseChar(c);
    if (lower == u'е' || lower == u'ё') {
      blind += u"[ЕеЁё]";
    } else if (upper == lower) {
      blind.push_back(c);
    } else {
      blind += {u'[', upper, lower, u']'};
    }
  }
  blind.push_back(u'*');
  return std::pair(blind, u"*?" + blind);
}

void IAtlasDlg::OnSearch() {
  const std::vector<CAtlasTown>& towns = AtlasTowns();
  ShowTowns(SearchNames(AtlasDictionary(), FieldText(*search_), uint32_t(towns.size()),
                        [&towns](uint32_t index) { return int64_t(towns[index].NameIndex); }),
            true);
}

void IAtlasDlg::OnPlaceEdited() {
  if (updating_) return;
  place_.place = FieldText(*placeEdit_);
  cleared_ = false;
}

void IAtlasDlg::OnLatitudeEdited() {
  if (updating_) return;
  cleared_ = false;
  place_.latitude = ParseDegreesWithLetters(FieldText(*latitude_), u"nNсС.,", u"sSюЮ", 55.75);
}

void IAtlasDlg::OnLongitudeEdited() {
  if (updating_) return;
  cleared_ = false;
  place_.longitude =
      ParseDegreesWithLetters(FieldText(*longitude_), u"eEвВ.,", u"wWзЗ", 37.61666666666667);
  ShowZone();
}

void IAtlasDlg::OnZoneEdited() {
  if (updating_) return;
  cleared_ = false;
  place_.zoneOffset = TypedZoneOffset(FieldText(*zone_));
  SetZoneMode(0);
}

void IAtlasDlg::OnZoneSpin(int delta) {
  double offset = 0.0;
  if (!SteppedZoneOffset(FieldText(*zone_), delta, offset)) return;
  updating_ = true;
  cleared_ = false;
  place_.zoneOffset = offset;
  const bool selection = zone_->hasSelectedText();
  const int start = zone_->selectionStart();
  const int length = int(zone_->selectedText().size());
  const int caret = zone_->cursorPosition();
  zone_->setText(Text(FormatZoneText(offset)));
  if (selection) {
    zone_->setSelection(start, length);
  } else {
    zone_->setCursorPosition(caret);
  }
  SetZoneMode(0);
  updating_ = false;
}

void IAtlasDlg::OnSize(int width, int height) {
  PlaceFields(std::max(naturalWidth_ - width, 0));
  const int top = search_->height() + kSplitterGap;
  splitter_->setGeometry(0, top, width, std::max(height - top, 0));
  const QSize closeSize = close_->sizeHint();
  const QSize okSize = ok_->sizeHint();
  const int closeX = width - kButtonGap - closeSize.width();
  close_->setGeometry(closeX, kButtonTop, closeSize.width(), closeSize.height());
  ok_->setGeometry(closeX - kButtonGap - okSize.width(), kButtonTop, okSize.width(),
                   okSize.height());
  ok_->update();
  close_->update();
}

bool IAtlasDlg::OnCommand(int id) {
  switch (id) {
    case kOk:
      // Fields emptied by a search that lost its town choose nothing.
      End(!cleared_, 1);
      return true;
    case kClose:
      chosen_ = false;
      done(kClose);
      return true;
    case kTogglePanes:
      tree_->setVisible(tree_->isHidden());
      return true;
    case kPaneClose:
      return true;
    default:
      return false;
  }
}

void IAtlasDlg::reject() { OnCommand(kClose); }

void IAtlasDlg::End(bool chosen, int result) {
  chosen_ = chosen;
  done(result);
  NoteTownUse();
  SaveTownUse();
}

void IAtlasDlg::NoteTownUse() {
  if (townIndex_ < 0) return;
  ::NoteTownUse(tally_, uint32_t(townIndex_), place_.place);
}

bool IAtlasDlg::LoadTownUse() { return ::LoadTownUse(tally_, &townUseUnreadable_); }

bool IAtlasDlg::SaveTownUse() { return !townUseUnreadable_ && ::SaveTownUse(tally_); }

void IAtlasDlg::ShowZone() {
  const double offset =
      EffectiveZoneOffsetFor(place_.zoneMode, place_.zoneOffset, place_.longitude, moment_);
  SetQuietly(*zone_, FormatZoneText(offset));
}

void IAtlasDlg::SetZoneMode(int32_t mode) {
  place_.zoneMode = mode;
  QPalette palette = zone_->palette();
  palette.setColor(QPalette::Text, mode != 0 ? QColor(0, 0, 255) : QColor(255, 0, 0));
  palette.setColor(QPalette::Base, mode != 0 ? QColor(245, 245, 245) : QColor(255, 255, 255));
  zone_->setPalette(palette);
}

void IAtlasDlg::SetQuietly(QLineEdit& edit, const std::u16string& text) {
  const bool was = updating_;
  updating_ = true;
  edit.setText(Text(text));
  updating_ = was;
}
