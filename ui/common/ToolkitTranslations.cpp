/*
 * Loads a Qt translation catalogue and hands it to the running application.
 */
#include "ui/common/ToolkitTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

bool InstallToolkitTranslations() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return false;
  // Until release() the unique_ptr owns the translator, so a failed load deletes it instead of
  // leaving it to its parent.
  auto translator = std::make_unique<QTranslator>(app);
  if (!translator->load(QStringLiteral("qtbase_ru"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    return false;
  }
  // The application owns the translator from here on.
  return QCoreApplication::installTranslator(translator.release());
}
