// The frame's picture commands and its about box.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include "platform/MessageBox.h"
#include "ui/app/CMainFrame.h"
#include "ui/dialogs/CAboutDlg.h"
#include "ui/dialogs/DialogProvider.h"
#include "ui/dialogs/PictureExport.h"
#include "ui/drawing/COstrelDC.h"
#include "ui/views/CQFView.h"
#include "ui/views/OpenViews.h"

// Exports the active record's pictures to files or puts its formula picture on the clipboard, all
// of it doing nothing without an open record view; the about box needs no record.
void CMainFrame::OnExportFormulaPicture() {
  if (CQFView* view = CurrentView()) ExportFormulaPicture(view->FormulaWindow());
}

void CMainFrame::OnExportCosmoPicture() {
  if (CQFView* view = CurrentView()) ExportCosmoPicture(view->Cosmogram());
}

void CMainFrame::OnCopyFormulaBitmap() {
  CQFView* view = CurrentView();
  if (view == nullptr) return;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) {
    platform::ShowMessageBox(u"Can't open clipboard to copy", u"Velmora", platform::MB_ICONSTOP);
    return;
  }
  const COstrelDC& buffer = view->FormulaWindow().BackBuffer();
  // Without a drawn image the clipboard is emptied before the message, so a later paste cannot
  // bring up older content as if it were the formula.
  if (!buffer.HasSurface() || buffer.ArgbImage().isNull()) {
    clipboard->clear();
    platform::ShowMessageBox(u"Can't copy bitmap", u"Velmora", platform::MB_ICONSTOP);
    return;
  }
  // The deep copy keeps the clipboard's picture apart from the back buffer, which may be drawn
  // again.
  clipboard->setImage(buffer.ArgbImage().copy());
}

void CMainFrame::OnAbout() {
  CAboutDlg dialog(this);
  RunModal(dialog);
}
