/*
 * Passes the identity constants to Qt's application object, where windows without an icon of their
 * own also find the program's.
 */
#include "updater/app/UpdaterIdentity.h"

#include <QApplication>

#include "ui/common/ProgramIcon.h"

void InstallUpdaterIdentity() {
  QCoreApplication::setOrganizationName(QString::fromLatin1(kUpdaterCompany));
  QCoreApplication::setApplicationName(QString::fromLatin1(kUpdaterName));
  QCoreApplication::setApplicationVersion(QString::fromLatin1(kUpdaterVersion));
  QApplication::setWindowIcon(ProgramIcon());
}
