// The marloupdate program: fetches a new program file for velmora and puts it in place.
#include <QApplication>
#include <clocale>
#include <string>
#include <vector>

#include "messaging/channel/MessagingRuntime.h"
#include "platform/Http.h"
#include "platform/MessageBox.h"
#include "platform/PostedMessageBox.h"
#include "ui/common/DialogPresenter.h"
#include "ui/common/ScriptedAnswers.h"
#include "ui/common/ToolkitTranslations.h"
#include "updater/app/RunUpdater.h"
#include "updater/app/UpdaterIdentity.h"
#include "updater/restart/RestartSteps.h"

int main(int argc, char** argv) {
  // Made first, gone last: every link and thread of the run lives inside it.
  MessagingRuntime runtime;
  int result = kUpdaterStopped;
  {
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    InstallUpdaterIdentity();
    // Standard buttons and dialogs in Russian, as velmora's.
    InstallToolkitTranslations();
    platform::HttpGlobalInit();
    platform::SetMessagePresenter(ProgramPresenter(MakeDialogPresenter()));
    platform::SetMessageBoxPoster(platform::MakeQtMessageBoxPoster());
    InstallRestartSteps();
    const std::vector<std::string> tokens(argv + 1, argv + argc);
    result = RunUpdater(tokens, runtime);
    platform::SetMessageBoxPoster(nullptr);
    platform::SetMessagePresenter(nullptr);
  }
  return result;
}
