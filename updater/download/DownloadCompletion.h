#pragma once

#include <functional>

struct DownloadState;

// What follows a verified download and the main program's finish: the restart question and
// the replacement of the program file. Both run on the poll thread with the store lock held
// and must not wait for the user (a question is posted). None installed: nothing happens.
using DownloadStep = std::function<void()>;

// Installs the step run once the whole file has passed its check; returns the previous one.
DownloadStep SetRestartQuestion(DownloadStep step);
// Installs the step run when the main program sends its finish; returns the previous one.
DownloadStep SetFinishStep(DownloadStep step);
// Runs the finish step when one is installed.
void RunFinishStep();

// Closes the temporary file; true when its path is set and its CRC-32 equals the announced
// one; false too when a Cancel stopped the reading. Takes the store lock.
bool CheckDownloadedFile(DownloadState& state);
// Once per transfer, when the end came and every chunk is in: checks the file, then asks the
// restart question, or aborts with the box when the check fails (a check that a Cancel stopped
// is left to the Cancel's abort). Takes the store lock.
void CompleteWhenDone(DownloadState& state);
