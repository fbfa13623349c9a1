#include "ui/drawing/SymbolFontSource.h"

#include <QFontDatabase>

#include "ui/drawing/SymbolFonts.h"

namespace {

class EmbeddedFonts : public SymbolFontSource {
 public:
  bool LoadEmbedded() override { return LoadSymbolFonts(); }

  bool InstalledFamiliesPresent() override {
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : SymbolFamilies()) {
      if (!installed.contains(family)) return false;
    }
    return true;
  }
};

}  // namespace

std::shared_ptr<SymbolFontSource> EmbeddedSymbolFontSource() {
  return std::make_shared<EmbeddedFonts>();
}
