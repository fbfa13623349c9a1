#include "ui/drawing/ImageFormatsLoad.h"

#include <QImageReader>

#include "core/WorkerLoad.h"

namespace {

// The one load of the process.
WorkerLoad& Load() {
  static WorkerLoad load;
  return load;
}

}  // namespace

void StartLoadingImageFormats() {
  // The plug-ins' list is kept by the toolkit for every later reader.
  Load().StartOnce([] { QImageReader::supportedImageFormats(); });
}

void WaitForImageFormats() { Load().Wait(); }
