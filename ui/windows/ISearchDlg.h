#pragma once

#include <vector>

#include "astro/records/CPersonRecord.h"
#include "astro/records/CRecordBase.h"
#include "core/text/SearchHits.h"
#include "ui/dialogs/SplitterButtonDialog.h"
#include "ui/windows/CCardWnd.h"
#include "ui/windows/CQFWndInfo.h"

class QMenuBar;
class ReportList;

// The results of the close-formula search "Поиск близких Формул": the hits of the reference
// base with their three scores, the card of the selected hit, and two formula strips (top: the
// record searched for; bottom: the selected hit). A modeless tool window of the main frame,
// reused by every search; "Закрыть" and Escape hide it.
class ISearchDlg : public SplitterButtonDialog {
 public:
  // Most hits a search lists.
  static constexpr size_t kMaxResults = 100;
  // The menu command «Сопоставить записи...»; the action's objectName is its id.
  static constexpr int kMatchRecords = 32890;

  // The window with its list, card and strips, a child of `parent`; not shown.
  explicit ISearchDlg(QWidget* parent);
  // Writes the column widths and the placement (OnDestroy).
  ~ISearchDlg() override;

  // Message handlers, under the names the rest of the program knows them by.
  void OnInitDialog() override;
  bool OnCommand(int id) override;
  // Appends a row for `record` of `base` with its scores, and keeps a copy of the record.
  void AddResult(const CRecordBase& base, const CPersonRecord& record, int centre, int orbit,
                 int fict);
  void OnSelChanged();
  void OnOpenRecord();
  void OnCheckBaseUpdate();
  // Asks for a text base (".zbs", own or ZET lines) and matches its records with the reference
  // base's in the record-matching dialog.
  void OnMatchRecords();
  void OnDestroy();
  // Empties the list, the hit store, the hit count and the shown flag before a new search.
  void ClearResults();
  // The record searched for: the first record of the top strip.
  void SetCurrentRecord(const CPersonRecord& record);

  // The list, the card, the strips (the selected hit's and the current record's) and their
  // splitters.
  ReportList& List() const { return *list_; }
  QMenuBar& MenuBar() const { return *menuBar_; }
  CCardWnd& Card() { return card_; }
  CQFWndInfo& HitStrip() { return hitStrip_; }
  CQFWndInfo& CurrentStrip() { return currentStrip_; }
  QSplitter& ListSplitter() const { return *listSplitter_; }
  QSplitter& StripSplitter() const { return *stripSplitter_; }
  // Copies of the listed records, row i as record i.
  CRecordBase& Results() { return results_; }
  // The hit store: the hits of the rows, in ascending order of their scores.
  std::vector<SearchHit>& Hits() { return hits_; }
  int HitCount() const { return int(hits_.size()); }
  // The results are on screen.
  bool ResultsShown() const { return shown_; }
  void SetResultsShown(bool on) { shown_ = on; }

 private:
  bool busy_ = false;
  QSplitter* listSplitter_;
  QSplitter* stripSplitter_;
  // The card and the strips are Qt children of the splitters, so the splitters go after them.
  CRecordBase results_;
  CCardWnd card_;
  ReportList* list_;
  QMenuBar* menuBar_;
  std::vector<SearchHit> hits_;
  CQFWndInfo hitStrip_;
  CQFWndInfo currentStrip_;
  bool shown_ = false;
  CPersonRecord handedOver_;  // the record a new record window takes over
};
