// The velmora program: the entry that runs the program on the running executable.
#include <QApplication>
#include <clocale>

#include "ui/app/QtDialogSeams.h"
#include "ui/app/Run.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  InstallDialogSeams();
  StartupContext context;
  context.presenter = MakeDialogPresenter();
  return ExitStatus(Run(context));
}
