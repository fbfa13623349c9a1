/*
 * Creates the process's single log object on the first call.
 */
#include "updater/app/CLogFile.h"

CLogFile& TheLogFile() {
  static CLogFile file;
  return file;
}
