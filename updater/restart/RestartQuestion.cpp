/*
 * Asks the user whether the main program may restart, and carries the answer back to the thread
 * that owns the links. The target's name is copied under the store lock and the box is posted
 * without it; the reply is queued through PostToLinks, so AnswerRestartQuestion uses the socket on
 * the poll thread. Yes records the consent and tells the main program, and the replacement itself
 * waits for a later step.
 */
#include "updater/restart/RestartQuestion.h"

#include "core/memory/StoreLock.h"
#include "messaging/frames/CTypedMessage.h"
#include "messaging/protocol/UpdateProtocol.h"
#include "platform/MessageBox.h"
#include "platform/PostedMessageBox.h"
#include "updater/download/DownloadState.h"
#include "updater/links/UpdateLinks.h"

namespace up = update_protocol;

std::u16string RestartQuestionText(const std::u16string& targetName) {
  return u"Для завершения обновления требуется перезапустить программу " + targetName +
         u".\nВыполнить перезапуск?";
}

std::u16string RestartQuestionCaption(const std::u16string& targetName) {
  return u"Загрузка обновлений " + targetName;
}

void PostRestartQuestion() {
  std::u16string name;
  {
    StoreLockGuard lock;
    name = TheDownloadState().targetName;
  }
  platform::PostMessageBox(RestartQuestionText(name), RestartQuestionCaption(name),
                           platform::MB_YESNO | platform::MB_ICONINFORMATION |
                               platform::MB_SYSTEMMODAL,
                           [](int answer) {
                             // Without a poll thread (the run is over) the answer changes nothing.
                             PostToLinks([answer] { AnswerRestartQuestion(answer); });
                           });
}

void AnswerRestartQuestion(int answer) {
  StoreLockGuard lock;
  DownloadState& state = TheDownloadState();
  // An abort while the box was open has already ended the run, so a late answer must neither send
  // anything nor close the dialog.
  if (state.runEnded) return;
  UpdateLinks& links = TheUpdateLinks();
  if (answer == platform::IDYES) {
    // Set even when there is no link to send on; the replacement checks this flag before it
    // touches the target.
    state.restartAccepted = true;
    if (links.running && links.localSocket) {
      CTypedMessage message;
      message.AddGuid(links.sessionId);
      message.AddCode(up::kCmdRestartNow);
      message.Send(links.localSocket);
    }
    return;
  }
  SendBye();
  // The verified file stays; nothing of this run deletes it any more.
  if (state.tempFile.IsOpen()) state.tempFile.Close();
  state.tempPath.clear();
  state.runEnded = true;
  if (state.dialog) {
    state.dialog->StopWatchdog();
    state.dialog->EndDialog(0);
  }
}
