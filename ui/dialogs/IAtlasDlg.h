#pragma once

#include "ui/dialogs/InitOnShowDialog.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "astro/atlas/stTownUse.h"
#include "core/time/CDateTime.h"
#include "ui/views/PlaceChooser.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class ReportList;
class UpDownControl;

// The city atlas "Атлас городов": a record's place picked from the atlas (countries and regions
// in a tree, their towns in a list, a town search), or coordinates and a zone typed by hand.
// The caller sets the place, runs the dialog modally and reads the place back when Chosen().
class IAtlasDlg : public InitOnShowDialog {
 public:
  // The dialog's controls and commands; each control's objectName is its id.
  enum Id : int {
    kDialog = 32841,
    kSearchLabel = 1021,
    kPlaceLabel = 1022,
    kLatitudeLabel = 1023,
    kLongitudeLabel = 1024,
    kZoneLabel = 32848,
    kSearchEdit = 32843,
    kPlaceEdit = 32844,
    kLatitudeEdit = 32845,
    kLongitudeEdit = 32846,
    kZoneEdit = 32847,
    kZoneSpin = 1016,
    kOk = 1,
    kClose = 2,
    kTogglePanes = 32816,
    kPaneClose = 57682,
  };

  explicit IAtlasDlg(QWidget* parent = nullptr);
  // Writes the list's column widths to "ATColumns".
  ~IAtlasDlg() override;

  // The place to start from, and the record's local moment that the zone is shown for.
  void SetPlace(const ChosenPlace& place, const CDateTime& moment);
  // The place as the dialog left it.
  const ChosenPlace& Place() const { return place_; }
  // Whether the user chose the place ("Да" or a double click on a town); not after a search
  // emptied the fields of a town it no longer lists, until a town or a field is chosen again.
  bool Chosen() const { return chosen_; }
  // Index of the town last selected in the list, -1 when none was.
  int64_t ChosenTown() const { return townIndex_; }

  // Message handlers, under the names the rest of the program knows them by.
  void OnInitDialog() override;
  void FillRegionsAndRecent();
  void OnRegionSelected();
  void OnTownSelected();
  void OnTownActivated();
  void OnSearch();
  void OnPlaceEdited();
  void OnLatitudeEdited();
  void OnLongitudeEdited();
  void OnZoneEdited();
  // `delta`: -1 for the up arrow, +1 for the down arrow.
  void OnZoneSpin(int delta);
  // Places the splitter and the buttons in a client of `width` × `height` pixels.
  void OnSize(int width, int height);
  // Commands 1, 2, 32816 and 57682; false for others.
  bool OnCommand(int id);
  // Counts the last town selected in this run.
  void NoteTownUse();
  // The tally's file read into the tally; true when there was one.
  bool LoadTownUse();
  // The tally written to its file; true when it was.
  bool SaveTownUse();

  // The search's two patterns for the typed `text`, blind to letter case and to «е» for «ё»:
  // the towns starting with it, and those holding it after their first letter; none for fewer
  // than three letters once "[", "]" and "?" are left out.
  static std::optional<std::pair<std::u16string, std::u16string>> SearchPatterns(
      std::u16string_view text);

  // The region tree, the town list, the splitter that holds both, and the tally.
  QTreeWidget& Tree() const { return *tree_; }
  ReportList& List() const { return *list_; }
  QSplitter& Splitter() const { return *splitter_; }
  const std::vector<stTownUse>& Tally() const { return tally_; }

  void reject() override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The town as the next row of `rows`.
  static QTreeWidgetItem* TownRow(uint32_t town);
  // Shows `towns` in the list and selects the first.
  void ShowTowns(const std::vector<uint32_t>& towns, bool selectFirst);
  // After the town shown in the fields left the list's selection: the fields emptied, the
  // given place back and no town counted.
  void DropChoice();
  // The zone of the place in the zone field, without starting its handler.
  void ShowZone();
  // The zone mode, with the zone field's colours following it.
  void SetZoneMode(int32_t mode);
  // Sets `edit`'s text without starting its handler.
  void SetQuietly(QLineEdit& edit, const std::u16string& text);
  // Places the top row of labels and fields, the place field `shrink` pixels narrower than its
  // own width (down to a least width); gives the width the row and the buttons take.
  int PlaceFields(int shrink);
  void End(bool chosen, int result);

  std::vector<stTownUse> tally_;
  bool townUseUnreadable_ = false;  // "TimeCorr.ini" exists but could not be read: never written
  bool updating_ = false;
  bool chosen_ = false;
  bool cleared_ = false;
  int naturalWidth_ = 0;  // pixels of the row and buttons at the fields' own widths
  QSplitter* splitter_;
  QTreeWidget* tree_;
  ReportList* list_;
  ChosenPlace place_;
  ChosenPlace given_;
  CDateTime moment_;
  int64_t townIndex_ = -1;
  QLineEdit* search_;
  QLineEdit* placeEdit_;
  QLineEdit* latitude_;
  QLineEdit* longitude_;
  QLineEdit* zone_;
  UpDownControl* spin_;
  QPushButton* ok_;
  QPushButton* close_;
};
