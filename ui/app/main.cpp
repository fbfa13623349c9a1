// The velmora program: the entry that runs the program on the running executable.
#include <QApplication>
#include <clocale>
#include <filesystem>
#include <memory>
#include <system_error>

#include "messaging/channel/MessagingRuntime.h"
#include "platform/OsPath.h"
#include "platform/PostedMessageBox.h"
#include "ui/app/QtDialogSeams.h"
#include "ui/app/Run.h"
#include "ui/app/RuntimeMessagingHooks.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  InstallDialogSeams();
  platform::SetMessageBoxPoster(platform::MakeQtMessageBoxPoster());
  MessagingRuntime messaging;
  StartupContext context;
  context.hooks.messaging = std::make_shared<RuntimeMessagingHooks>(messaging);
  std::error_code error;
  context.executablePath =
      platform::FromOsPath(std::filesystem::read_symlink("/proc/self/exe", error).string());
  context.presenter = MakeDialogPresenter();
  return ExitStatus(Run(context));
}
