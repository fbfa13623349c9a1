// The frame's update commands: the check for a newer version and the automatic check.
#include "core/DownloadAddress.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "platform/MessageBox.h"
#include "ui/app/CMainFrame.h"
#include "ui/app/CommandTable.h"
#include "ui/app/ProgramSettings.h"

void CMainFrame::OnAutoUpdate() {
  const bool on = !Settings().autoUpdate;
  Settings().autoUpdate = on;
  RegWriteBool(kRegAutoUpdate, on);
  SetCommandCheck(kCmdAutoUpdate, on ? kChecked : kUnchecked);
  SetCommandEnabled(kCmdCheckUpdates, !on);
  if (hooks_.updateCheck) hooks_.updateCheck->SetAutoUpdate(on);
}

void CMainFrame::OnCheckUpdates() {
  if (UpdateCheckPending()) return;
  // The user asked: without the address of the service there is nothing to check, and so says.
  if (!AddressIsSet(kRegUpdateAddressUrl)) {
    platform::ShowMessageBox(
        u"Проверка обновлений невозможна.\n" + AddressMissingText(kRegUpdateAddressUrl),
        u"Загрузка обновлений Velmora", platform::MB_ICONINFORMATION);
    return;
  }
  CheckForUpdates();
}

void CMainFrame::CheckForUpdates() {
  if (!hooks_.updateCheck) return;
  SetUpdateCheckPending(true);
  hooks_.updateCheck->ConnectUpdateService();
}
