#include "ui/drawing/SymbolFonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <future>

// Registers the embedded font resources of this library (the macro needs the global namespace).
static void RegisterFontResources() { Q_INIT_RESOURCE(velmora_fonts); }

namespace {

constexpr const char* kFontFiles[] = {
    ":/fonts/DejaVuSans.ttf",
    ":/fonts/NotoSansSymbols-Regular.ttf",
    ":/fonts/NotoSansSymbols2-Regular.ttf",
};

bool AddEmbeddedFonts() {
  RegisterFontResources();
  bool all = true;
  for (const char* name : kFontFiles) {
    QFile file(QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly) ||
        QFontDatabase::addApplicationFontFromData(file.readAll()) < 0) {
      all = false;
    }
  }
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
  static const std::future<bool> loading = std::async(std::launch::async, LoadSymbolFonts);
}

QStringList SymbolFamilies() {
  return {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans Symbols"),
          QStringLiteral("Noto Sans Symbols2")};
}

void InstallFontSubstitutions() {
  QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
  QFont::insertSubstitution(QStringLiteral("MS Shell Dlg"), QStringLiteral("DejaVu Sans"));
  QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
}
