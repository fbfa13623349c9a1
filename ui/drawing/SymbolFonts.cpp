#include "ui/drawing/SymbolFonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QResource>

#include "core/WorkerLoad.h"
#include "ui/drawing/FontConfigLoad.h"

// Registers the embedded font resources of this library (the macro needs the global namespace).
static void RegisterFontResources() { Q_INIT_RESOURCE(velmora_fonts); }

namespace {

constexpr const char* kFontFiles[] = {
    ":/fonts/DejaVuSans.ttf",
    ":/fonts/NotoSansSymbols-Regular.ttf",
    ":/fonts/NotoSansSymbols2-Regular.ttf",
};

// The bytes of a resource, read in place where it is stored uncompressed.
QByteArray ResourceBytes(const char* name) {
  const QResource resource(QString::fromLatin1(name));
  if (!resource.isValid()) return {};
  if (resource.compressionAlgorithm() != QResource::NoCompression) {
    return resource.uncompressedData();
  }
  return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                 qsizetype(resource.size()));
}

// Fills the font database (an addition before its first filling leaves it to be filled) and
// measures the program's font once over the scripts of its texts, so that the first window finds
// the database and its font's fallbacks ready.
void PrepareProgramFont() {
  QFontDatabase::families();
  QFontMetrics(QGuiApplication::font()).horizontalAdvance(QStringLiteral("Документ Velmora 09"));
}

// The worker of StartLoadingSymbolFonts, one a process.
WorkerLoad& FontsWorker() {
  static WorkerLoad load;
  return load;
}

bool AddEmbeddedFonts() {
  RegisterFontResources();
  WaitForFontConfig();
  bool all = true;
  for (const char* name : kFontFiles) {
    const QByteArray bytes = ResourceBytes(name);
    if (bytes.isEmpty() || QFontDatabase::addApplicationFontFromData(bytes) < 0) all = false;
  }
  PrepareProgramFont();
  return all;
}

}  // namespace

bool LoadSymbolFonts() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return false;
  static const bool loaded = AddEmbeddedFonts();
  return loaded;
}

void StartLoadingSymbolFonts() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return;
  FontsWorker().StartOnce([] { LoadSymbolFonts(); });
}

void WaitForSymbolFontsWorker() { FontsWorker().Wait(); }

QStringList SymbolFamilies() {
  return {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans Symbols"),
          QStringLiteral("Noto Sans Symbols2")};
}

void InstallFontSubstitutions() {
  QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
  QFont::insertSubstitution(QStringLiteral("MS Shell Dlg"), QStringLiteral("DejaVu Sans"));
  QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
}
