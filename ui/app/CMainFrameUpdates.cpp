// The frame's update commands: the check for a newer version and the automatic check.
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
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
  if (!UpdateCheckPending()) CheckForUpdates();
}

void CMainFrame::CheckForUpdates() {
  if (!hooks_.updateCheck) return;
  SetUpdateCheckPending(true);
  hooks_.updateCheck->ConnectUpdateService();
}
