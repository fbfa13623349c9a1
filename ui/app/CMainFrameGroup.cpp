// The frame's group window: group compatibility and the transit of the year.
#include <array>

#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "ui/app/CMainFrame.h"
#include "ui/app/PrintFlags.h"
#include "ui/app/StoredPlacement.h"
#include "ui/views/OpenViews.h"
#include "ui/windows/ICommonWnd.h"

namespace {

// Opens the frame's group window (made and placed by "CommonView" on first use), shows it and
// fills it.
void OpenGroupWindow(CMainFrame& frame, bool transit) {
  ICommonWnd* window = frame.GroupWindow();
  if (window == nullptr) {
    auto* made = new ICommonWnd;  // a Qt child of the frame, deleted with it
    made->Create(&frame);
    PlaceStoredWindow(*made, ParseRectText(RegReadString(kRegCommonView, u"110|25|900|600")));
    frame.SetGroupWindow(made, made, made);
    window = made;
  }
  if (!window->Shown()) {
    window->SetShown(true);
    window->show();
  }
  window->Fill(transit);
  window->raise();
  window->activateWindow();
  window->setFocus();
}

}  // namespace

void CMainFrame::OnGroupCompatibility() { OpenGroupWindow(*this, false); }

void CMainFrame::OnTransitCurrentYear() {
  if (CurrentView() == nullptr) return;
  OpenGroupWindow(*this, true);
}

void CMainFrame::RefreshGroupWindow() {
  if (groupWindow_ != nullptr && groupWidget_) groupWindow_->Fill(false);
}
