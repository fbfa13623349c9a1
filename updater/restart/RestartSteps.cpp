/*
 * Connects the download's last steps to the question and the replacement; the watch comes first
 * because ReplaceProgramFile relies on it to see the main program end.
 */
#include "updater/restart/RestartSteps.h"

#include <unistd.h>

#include "updater/download/DownloadCompletion.h"
#include "updater/restart/MainProgramWatch.h"
#include "updater/restart/ProgramReplacement.h"
#include "updater/restart/RestartQuestion.h"

void InstallRestartSteps() {
  WatchMainProgram(getppid());
  SetRestartQuestion(PostRestartQuestion);
  SetFinishStep(ReplaceProgramFile);
}
