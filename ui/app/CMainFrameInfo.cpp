// The frame's information-window commands.
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "platform/MessageBox.h"
#include "ui/app/CMainFrame.h"
#include "ui/app/RecordFileName.h"
#include "ui/views/CQFView.h"
#include "ui/views/OpenViews.h"
#include "ui/windows/IInfoWnd.h"

// Both commands work on the active record view: one opens its information window through the
// view's item menu, the other saves the text that window already holds.
void CMainFrame::OnInfoWindow() {
  if (CQFView* view = CurrentView()) view->OnItemMenu(CQFView::kNoMenuPlanet);
}

void CMainFrame::OnSaveInfoText() {
  if (!RegReadBool(kRegInfoSave, false)) return;
  CQFView* view = CurrentView();
  IInfoWnd* window = view == nullptr ? nullptr : view->InfoWindow();
  // No view, no window and an empty window all end in the same message, because the text is not
  // prepared here.
  if (window == nullptr || !window->HasText()) {
    platform::ShowMessageBox(
        u"Информация не подготовлена!\nПеред сохранением откройте окно информации.", u"Velmora",
        platform::MB_OK | platform::MB_ICONSTOP);
    return;
  }
  window->SaveText(RecordFileName(view->Document().Chart, u"txt"));
}
