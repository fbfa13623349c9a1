#include "ui/windows/CloseFormulaSearch.h"

#include <filesystem>
#include <memory>

#include "core/DownloadAddress.h"
#include "core/DownloadHook.h"
#include "core/WaitCursor.h"
#include "core/settings/AppFolders.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "core/text/Format.h"
#include "platform/MessageBox.h"
#include "platform/OsPath.h"
#include "ui/app/CMainFrame.h"
#include "ui/app/PrintFlags.h"
#include "ui/app/StoredPlacement.h"
#include "ui/views/CQFView.h"
#include "ui/windows/ISearchDlg.h"

namespace {


bool Exists(const std::u16string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(platform::ToOsPath(path), error);
}

// Reads the reference base on first use; false when it is missing and not obtained.
bool EnsureReferenceBase(stReferenceBase& reference) {
  if (reference.Loaded) return true;
  const std::u16string path = ReferenceBasePath();
  if (path.empty()) {
    ShowDataFolderNotWritable(false);
    return false;
  }
  if (!Exists(path)) {
    const std::u16string shown = platform::ShownPath(path);
    // Without a download address no download is offered: the box says how to get the base.
    if (!AddressIsSet(kRegDownloadBaseUrl)) {
      platform::ShowMessageBox(
          FormatText(u"База данных %s не найдена!\n", shown) +
              AddressMissingText(kRegDownloadBaseUrl) +
              u"\nБазу можно сделать из любой базы записей программой velmora-refbase.",
          u"Ошибка поиска близких Формул", platform::MB_ICONSTOP);
      return false;
    }
    const int answer = platform::ShowMessageBox(
        FormatText(u"База данных %s не найдена!\nЗагрузить его с сайта Velmora?", shown),
        u"Ошибка поиска близких Формул", platform::MB_YESNO | platform::MB_ICONQUESTION);
    if (answer != platform::IDYES) return false;
    std::error_code error;
    std::filesystem::create_directories(
        std::filesystem::path(platform::ToOsPath(path)).parent_path(), error);
    DownloadFile(u"QF.qfb", path, 0);
    if (!Exists(path)) return false;
  }
  CWaitCursor wait;
  // A base that cannot be read has said so in its own box.
  if (!reference.Base.LoadReference(path)) return false;
  reference.Keys = BuildFormulaKeys(reference.Base);
  reference.Loaded = true;
  return true;
}

}  // namespace

namespace {

std::unique_ptr<stReferenceBase>& HeldReference() {
  static std::unique_ptr<stReferenceBase> reference;
  return reference;
}

}  // namespace

stReferenceBase& ReferenceBase() {
  std::unique_ptr<stReferenceBase>& reference = HeldReference();
  if (!reference) reference = std::make_unique<stReferenceBase>();
  return *reference;
}

void ResetReferenceBase() { HeldReference().reset(); }

std::u16string ReferenceBasePath() { return DataBaseFilePath(u"QF.qfb"); }

std::u16string ReferenceStampPath() { return DataBaseFilePath(u"QF.qfc"); }

int FindCloseFormulas(CQFView& view) {
  stReferenceBase& reference = ReferenceBase();
  if (!EnsureReferenceBase(reference)) return -1;
  const CChart& chart = view.Document().Chart;
  const std::vector<SearchHit> hits =
      BestCloseFormulas(chart, reference.Keys, ISearchDlg::kMaxResults);
  CMainFrame* frame = MainFrame();
  if (frame == nullptr) return 0;
  if (hits.empty()) {
    platform::ShowMessageBox(u"Близких Формул в базе данных не найдено.", u"Поиск близких Формул",
                             platform::MB_ICONINFORMATION);
    return 0;
  }
  ISearchDlg* window = frame->SearchWindow();
  if (window == nullptr) {
    auto made = std::make_unique<ISearchDlg>(frame);
    PlaceStoredWindow(*made, ParseRectText(RegReadString(kRegSearchView, u"110|25|900|600")));
    window = made.get();
    frame->SetSearchWindow(std::move(made));
  } else {
    window->ClearResults();
  }
  window->SetCurrentRecord(CPersonRecord(chart));
  for (const SearchHit& hit : hits) {
    window->AddResult(reference.Base, reference.Base.At(hit[0]), hit[1], hit[2], hit[3]);
  }
  window->SetResultsShown(true);
  window->show();
  window->raise();
  window->activateWindow();
  return 0;
}
