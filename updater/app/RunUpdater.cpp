#include "updater/app/RunUpdater.h"

#include <cstdlib>
#include <optional>

#include "astro/archive/CSxArr.h"
#include "astro/archive/SxPaths.h"
#include "core/memory/StoreLock.h"
#include "core/text/CodePage1251.h"
#include "core/text/LetterCase.h"
#include "messaging/launch/UpdaterLaunch.h"
#include "messaging/update/ServiceAddress.h"
#include "platform/MessageBox.h"
#include "updater/app/UpdaterArguments.h"
#include "updater/dialogs/CMainDlg.h"
#include "updater/download/DownloadState.h"
#include "updater/links/OnLinkMessage.h"
#include "updater/links/UpdateLinks.h"

int RunUpdater(const std::vector<std::string>& tokens, MessagingRuntime& runtime) {
  {
    // The watchdog counts from the start: the address fetch and the archive check are part of
    // the wait for a header.
    StoreLockGuard lock;
    ResetDownloadState(TheDownloadState());
  }
  const UpdaterArguments arguments = WalkArguments(tokens);
  if (arguments.port == 0) return kUpdaterStopped;
  const std::optional<Guid> session = ReadSessionId(std::getenv(kLocalChannelVariable));
  if (!session) return kUpdaterStopped;
  // Only the service the maker's host publishes now.
  const std::string published = FetchServiceAddress();
  if (!EqualsNoCase(FromCp1251(published), FromCp1251(arguments.address))) return kUpdaterStopped;
  if (CSxArr::OpenOwnImage(ModuleFilePath()) != CSxArr::kOk) {
    platform::ShowMessageBox(u"Executable file is corrupt!", u"Program Error",
                             platform::MB_SYSTEMMODAL | platform::MB_ICONERROR);
    return kUpdaterStopped;
  }
  UpdateLinks& links = TheUpdateLinks();
  links.onLinkMessage = [](void* socket) { OnLinkMessage(socket); };
  links.onLinkLost = [] { OnLinkLost(); };
  // A link that cannot be made leaves the watchdog to end the dialog.
  StartUpdateLinks(runtime, arguments.port, arguments.address, *session);
  {
    CMainDlg dialog(u"");
    dialog.DoModal();
    links.running = false;
    StopPollThread();
    if (links.pollThread.joinable()) links.pollThread.join();
  }
  ShutdownNetwork();
  links.onLinkMessage = nullptr;
  links.onLinkLost = nullptr;
  return kUpdaterRan;
}
