// The velmora program: the entry that runs the program on the running executable.
#include <QApplication>
#include <clocale>
#include <future>
#include <memory>

#include "messaging/channel/MessagingRuntime.h"
#include "platform/HeapTuning.h"
#include "platform/PostedMessageBox.h"
#include "ui/app/DisplayStartGuard.h"
#include "ui/app/FrameUpdateHooks.h"
#include "ui/app/QtDialogSeams.h"
#include "ui/app/RecordPaintMark.h"
#include "ui/app/Run.h"
#include "ui/app/RuntimeMessagingHooks.h"
#include "ui/common/DialogPresenter.h"
#include "ui/common/ScriptedAnswers.h"
#include "ui/drawing/FontConfigLoad.h"
#include "ui/drawing/ImageFormatsLoad.h"
#include "ui/drawing/SymbolFonts.h"

namespace {

// The heap the start reserves at once: several times what this thread allocates up to the first
// record window painted (about 6 MiB).
constexpr size_t kStartHeapBytes = size_t(32) << 20;

// The application, its start guarded: without a display the program says so and exits 1.
std::unique_ptr<QApplication> StartApplication(int& argc, char** argv) {
  DisplayStartGuard guard;
  return std::make_unique<QApplication>(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  // Asked for by a start-up benchmark only; taken before the program opens a descriptor.
  const int firstPaintFd = TakeFirstPaintPipe();
  // Most of what the start allocates on this thread, the back buffers of the first window
  // among it, then faults in 2 MiB pages instead of 4 KiB ones.
  platform::ReserveHugePageHeap(kStartHeapBytes);
  // Read beside the application's own start: the first window measures with it.
  StartLoadingFontConfig();
  // Made beside the application's own start too: it needs nothing of the application.
  std::future<std::unique_ptr<MessagingRuntime>> makingMessaging =
      std::async(std::launch::async, [] { return std::make_unique<MessagingRuntime>(); });
  const std::unique_ptr<QApplication> app = StartApplication(argc, argv);
  // Scanned while the frame is built, before its menu bar reads the first image.
  StartLoadingImageFormats();
  // Added while the rest starts; the frame waits for them.
  StartLoadingSymbolFonts();
  // The boxes of the loads started below show on this thread.
  platform::SetMessageBoxPoster(platform::MakeQtMessageBoxPoster());
  const bool archiveOpened = StartReadingOwnArchive();
  const std::unique_ptr<FirstPaintMark> firstPaint = RecordPaintMark(firstPaintFd);
  InstallToolkitTranslations();
  std::setlocale(LC_NUMERIC, "C");
  InstallDialogSeams();
  const std::unique_ptr<MessagingRuntime> messagingRuntime = makingMessaging.get();
  MessagingRuntime& messaging = *messagingRuntime;
  // Made after the runtime, so that its hooks go before it.
  StartupContext context;
  context.archiveOpened = archiveOpened;
  context.hooks.messaging = std::make_shared<RuntimeMessagingHooks>(messaging);
  auto updates = std::make_shared<FrameUpdateHooks>(messaging);
  context.hooks.updateCheck = updates;
  context.presenter = ProgramPresenter(MakeDialogPresenter());
  const int status = ExitStatus(Run(context));
  // The scan ends before the application does.
  WaitForImageFormats();
  return status;
}
