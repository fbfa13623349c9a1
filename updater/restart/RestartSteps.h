#pragma once

// Installs the restart question and the replacement as the steps that follow a verified
// download and the main program's finish, and watches the process that started the updater
// (the main program) from now on.
void InstallRestartSteps();
