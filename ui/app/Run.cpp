#include "ui/app/Run.h"

#include <swephexp.h>
#include <unistd.h>

#include <QScreen>
#include <QApplication>
#include <QFont>
#include <clocale>
#include <optional>

#include "astro/archive/CSxArr.h"
#include "astro/archive/SxPaths.h"
#include "astro/ephemeris/EphemerisFiles.h"
#include "astro/records/CRecordBase.h"
#include "astro/sky/CenturyTablesLoad.h"
#include "core/DownloadHook.h"
#include "core/files/FileSave.h"
#include "core/settings/AppFolders.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "core/text/PathText.h"
#include "platform/KnownFolders.h"
#include "platform/MessageBox.h"
#include "platform/OsPath.h"
#include "ui/app/CMainFrame.h"
#include "ui/app/FrameIcons.h"
#include "ui/app/FrameReportHost.h"
#include "ui/app/PrintFlags.h"
#include "ui/app/ProgramSettings.h"
#include "ui/app/WaitCursorHook.h"
#include "ui/blocks/CosmogramPicture.h"
#include "ui/dialogs/DownloadWithProgress.h"
#include "ui/drawing/RecordPictures.h"
#include "ui/drawing/SymbolFonts.h"
#include "ui/views/ScopedChartFields.h"

namespace {

void StopMessaging(const StartupHooks& hooks) {
  if (!hooks.messaging) return;
  hooks.messaging->StopSecureChannel();
  hooks.messaging->Broadcast(1);
}

void Notify(const StartupContext& context, RunStep step) {
  if (context.observer) context.observer(step);
}

// Numbers in the "C" form for the whole run, the faces the windows name, the wait cursor, the
// download dialog of the lower layers, the report export's view of the frame.
void PrepareProcess() {
  std::setlocale(LC_NUMERIC, "C");
  InstallFontSubstitutions();
  QApplication::setFont(QFont(QStringLiteral("MS Shell Dlg"), 8));
  QApplication::setQuitOnLastWindowClosed(false);
  // Every window without an icon of its own shows the program's.
  QApplication::setWindowIcon(ProgramIcon());
  InstallWaitCursorHook();
  SetDownloadHook(DownloadWithProgress);
  InstallFrameReportHost();
}

// The record history of the run, installed as the global record base while it lives.
class ScopedHistory {
 public:
  ScopedHistory() { CRecordBase::SetGlobal(&base_); }
  ~ScopedHistory() { CRecordBase::SetGlobal(nullptr); }
  ScopedHistory(const ScopedHistory&) = delete;
  ScopedHistory& operator=(const ScopedHistory&) = delete;

 private:
  CRecordBase base_;
};

// Read while the rest starts and the windows are built; the first chart waits for the tables,
// the first wheel reads the picture wherever its reading got to.
void StartArchiveLoads() {
  StartLoadingCenturyTables();
  StartReadingCosmogramPicture();
}

}  // namespace

bool StartReadingOwnArchive() {
  const std::u16string executable = ModuleFilePath();
  platform::SetProgramFolder(ProgramFolderOf(executable));
  if (CSxArr::OpenOwnImage(executable) != CSxArr::kOk) return false;
  StartArchiveLoads();
  return true;
}

std::u16string ProgramFolderOf(std::u16string_view executablePath) {
  const size_t last = executablePath.find_last_of(u"/\\");
  if (last == std::u16string_view::npos || last == 0) return {};
  return std::u16string(executablePath.substr(0, last + 1));
}

std::array<std::u16string, 2> LeftoverFileNames(std::u16string_view folder) {
  return {FileInFolder(folder, u"Velmora.tmp"), FileInFolder(folder, u"Velmoran.tmp")};
}

void DeleteLeftoverFiles(std::u16string_view folder) {
  for (const std::u16string& path : LeftoverFileNames(folder)) {
    ::unlink(platform::ToOsPath(path).c_str());
  }
}

void RemoveStaleSaves() {
  std::u16string folder;
  if (GetAppDataFolder(folder, false)) {
    RemoveStaleSaveFiles(folder);
    RemoveStaleSaveFiles(GetPathFolder(DataBaseFilePath(u"x")));
  }
  if (GetAppDataFolder(folder, true)) RemoveStaleSaveFiles(folder);
  const std::u16string charts = RegReadString(kRegOvkDir, u"");
  if (!charts.empty()) RemoveStaleSaveFiles(charts);
}

int ExitStatus(int runResult) { return runResult == 0 ? 1 : 0; }

int Run(const StartupContext& context) {
  PrepareProcess();
  // The embedded fonts are added while the windows are built; the frame waits for them.
  if (!context.fonts) StartLoadingSymbolFonts();
  std::optional<platform::ScopedMessagePresenter> presenter;
  if (context.presenter) presenter.emplace(*context.presenter);

  ReadProgramSettings();
  LoadPrintFlags();
  InstallRecordPictureDecoder();

  if (!context.executablePath.empty()) SetModuleFilePath(context.executablePath);
  const std::u16string executable = ModuleFilePath();
  platform::SetProgramFolder(ProgramFolderOf(executable));

  // Without the data folder the fallback is the program folder, which is never written.
  std::u16string dataFolder;
  if (GetAppDataFolder(dataFolder, false)) DeleteLeftoverFiles(dataFolder);
  RemoveStaleSaves();

  if (!context.archiveOpened) {
    if (CSxArr::OpenOwnImage(executable) != CSxArr::kOk) {
      platform::ShowMessageBox(u"Executable file is corrupt!", u"Program Error",
                               platform::MB_ICONSTOP | platform::MB_SYSTEMMODAL);
      // The fonts' worker ends before the application does.
      WaitForSymbolFontsWorker();
      return 0;
    }
    StartArchiveLoads();
  }

  if (context.hooks.messaging) context.hooks.messaging->StartSecureChannel();
  SetUpEphemerisFiles();

  ScopedHistory history;
  ScopedChartFields chartFields;
  auto frame = std::make_unique<CMainFrame>(context.hooks, context.printers);
  if (context.failWindowCreation || !frame->Create(context.fonts)) {
    WaitForSymbolFontsWorker();
    WaitForCenturyTables();
    StopMessaging(context.hooks);
    frame.reset();
    Notify(context, RunStep::kFrameDestroyed);
    return 0;
  }
  SetMainFrame(frame.get());
  // Room for a whole record window: most of the screen, never beyond it.
  if (const QScreen* screen = frame->screen()) {
    const QRect room = screen->availableGeometry();
    frame->resize(room.size() * 7 / 8);
    frame->move(room.topLeft() + QPoint(room.width() / 16, room.height() / 32));
  }
  frame->show();
  Notify(context, RunStep::kFrameShown);
  const int result = QApplication::exec();

  WaitForSymbolFontsWorker();
  WaitForCenturyTables();
  StopMessaging(context.hooks);
  swe_close();
  Notify(context, RunStep::kEphemerisClosed);
  SetMainFrame(nullptr);
  frame.reset();
  Notify(context, RunStep::kFrameDestroyed);
  return result;
}
