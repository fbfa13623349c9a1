#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ui/app/StartupHooks.h"

namespace platform {
class MessagePresenter;
}
class PrinterProvider;
class SymbolFontSource;

// Steps of the run that a start-up context may watch.
enum class RunStep {
  kFrameShown,       // start-up is done: the frame is shown and the loop is about to run
  kEphemerisClosed,  // the ephemeris library closed its files
  kFrameDestroyed,   // the main frame object is gone
};

// What a run of the program is given: the production entry passes the message-box dialog and
// runs on its own file; tests run the program in-process on a file and with a box of their own.
struct StartupContext {
  std::u16string executablePath;                          // another program file; empty: this one
  std::shared_ptr<platform::MessagePresenter> presenter;  // null: the installed presenter
  StartupHooks hooks;                                     // messaging and update check
  std::shared_ptr<PrinterProvider> printers;              // null: the system's printers
  std::shared_ptr<SymbolFontSource> fonts;                // null: the embedded fonts
  std::function<void(RunStep)> observer;                  // told of the steps of the run
  bool failWindowCreation = false;                        // the frame's window is not made
  bool archiveOpened = false;  // StartReadingOwnArchive opened this program's own archive
};

// The program: reads the settings and print flags, notes the executable and its folder,
// removes leftover temporary files, checks the appended archive, starts the messaging, sets
// up the ephemeris and century files, creates and shows the main frame and runs the message
// loop; then shuts down in order. 0 when the archive check or the frame's creation failed,
// else the loop's result (1 after a normal close). Needs a QApplication.
int Run(const StartupContext& context);

// Opens the archive appended to this program and starts reading what the first record window
// takes from it (the century tables) and the wheel picture ahead of the rest of the start; true
// when it opened. A run told so goes on with them; any other opens the archive itself and says
// when it cannot. Needs the application and the message-box poster.
bool StartReadingOwnArchive();

// The process exit status of a run's result: 1 after a failed start-up (0), else 0.
int ExitStatus(int runResult);

// The folder of an executable path with its trailing "/"; empty when the only separator is the
// first character or there is none.
std::u16string ProgramFolderOf(std::u16string_view executablePath);

// "Velmora.tmp" and "Velmoran.tmp" in `folder`, joined with one "/" (none after a folder that
// ends with a separator).
std::array<std::u16string, 2> LeftoverFileNames(std::u16string_view folder);

// Deletes the two leftover files of `folder`; one that cannot be deleted stays.
void DeleteLeftoverFiles(std::u16string_view folder);

// Removes the temporary files that saves of ended copies of the program left in the folders it
// writes: the roaming and local data folders, the bases' folder and the folder of chart files.
void RemoveStaleSaves();
