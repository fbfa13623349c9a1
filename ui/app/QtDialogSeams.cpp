/*
 * Supplies the Qt dialogs and desktop services behind the program's file, print, font, link and
 * screen resolution interfaces. InstallDialogSeams hands an object or function to each interface,
 * and later requests reach the classes here through it. The file and folder choosers share one
 * path: each dialog gets the Russian locale and file columns, is set up from its arguments, and
 * ends in ChosenFile, which turns cancelling into an empty optional.
 */
#include "ui/app/QtDialogSeams.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QFontInfo>
#include <QGuiApplication>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/FontChooser.h"
#include "platform/ScreenDpi.h"
#include "platform/ShellOpen.h"
#include "ui/dialogs/AtlasPlaceChooser.h"
#include "ui/dialogs/DialogProvider.h"
#include "ui/views/PlaceChooser.h"

namespace {

class DialogFontChooser : public platform::FontChooser {
 public:
  std::optional<platform::FontChoice> Choose(const platform::FontChoice& initial) override {
    bool accepted = false;
    QFont start(QStringView(initial.face).toString(), initial.points);
    start.setBold(initial.bold);
    start.setItalic(initial.italic);
    // The dialog finds its style by the style's name, which it translates; under a translated
    // toolkit "Bold Italic" matches nothing and the dialog falls back to a plain style. The
    // installed face's own style name always matches.
    const QFontInfo installed(start);
    // QFontInfo describes the font really found. When another family is substituted for a missing
    // face, its style name need not exist in the requested one, so it is not applied.
    if (installed.family().compare(start.family(), Qt::CaseInsensitive) == 0)
      start.setStyleName(installed.styleName());
    const QFont font = QFontDialog::getFont(&accepted, start);
    if (!accepted) return std::nullopt;
    // The choice is given in whole points: 10.5 is rounded to 11.
    return platform::FontChoice{font.family().toStdU16String(),
                                int(std::lround(font.pointSizeF())), font.bold(), font.italic()};
  }
};

QLocale RussianLocale() { return QLocale(QLocale::Russian, QLocale::Russia); }

// A size in bytes the Russian way: "512 байт", "65,9 КБ", "1,2 МБ".
QString RussianDataSize(qint64 bytes) {
  if (bytes < 1024) return QString::number(bytes) + QStringLiteral(" байт");
  static const char16_t* const kUnits[] = {u"КБ", u"МБ", u"ГБ", u"ТБ"};
  double value = double(bytes);
  int unit = -1;
  // The first division is unconditional and moves `unit` from -1 to 0, the index of "КБ". 1258291
  // bytes become about 1228.8, then 1.2 at index 1, giving "1,2 МБ". The units end at index 3, so
  // beyond "ТБ" only the number grows.
  do {
    value /= 1024;
    ++unit;
  } while (value >= 1024 && unit < 3);
  return RussianLocale().toString(value, 'f', 1) + u' ' + QString::fromUtf16(kUnits[unit]);
}

// The file list of a chooser in Russian: the file model writes sizes, dates and kinds in the
// system's locale and in the toolkit's untranslated words.
class RussianFileColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    // The name in column 0 and the other roles, such as icons, pass through unchanged; only the
    // shown text of size, kind and date is replaced.
    if (role != Qt::DisplayRole || files == nullptr || index.column() < 1 || index.column() > 3)
      return QIdentityProxyModel::data(index, role);
    // `index` belongs to this proxy, while the file model works with its own indexes, so it is
    // mapped back first.
    const QFileInfo info = files->fileInfo(mapToSource(index));
    switch (index.column()) {
      case 1:
        return info.isDir() ? QString() : RussianDataSize(info.size());
      case 2:
        if (info.isDir()) return QStringLiteral("Папка");
        // Only the part after the last dot counts: "a.tar.gz" shows as "Файл GZ".
        return info.suffix().isEmpty() ? QStringLiteral("Файл")
                                       : QStringLiteral("Файл ") + info.suffix().toUpper();
      default:
        return RussianLocale().toString(info.lastModified(), QLocale::ShortFormat);
    }
  }
};

// A chooser with the Russian locale and file list.
void MakeRussian(QFileDialog& dialog) {
  dialog.setLocale(RussianLocale());
  // The dialog is the proxy's parent and deletes it with itself.
  dialog.setProxyModel(new RussianFileColumns(&dialog));
}

// The filters of a file chooser as the file dialog takes them.
QStringList FilterList(const std::vector<std::u16string>& filters) {
  QStringList list;
  for (const std::u16string& filter : filters) list << QString::fromStdU16String(filter);
  return list;
}

// Runs `dialog`; the first chosen file, nothing when cancelled.
std::optional<std::u16string> ChosenFile(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdU16String();
}

// Every modal dialog as QDialog::exec, the common dialogs as QFileDialog.
class ExecDialogProvider : public DialogProvider {
 public:
  int RunModal(QDialog& dialog) override { return dialog.exec(); }

  std::optional<std::u16string> ChooseSaveFile(QWidget* parent,
                                               const stSaveFileQuestion& question) override {
    QFileDialog dialog(parent);
    MakeRussian(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(FilterList(question.filters));
    dialog.setDefaultSuffix(QString::fromStdU16String(question.defaultSuffix));
    // The option is the inverse of the question: a wanted overwrite prompt turns
    // DontConfirmOverwrite off.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !question.overwritePrompt);
    // The folder goes first because a relative file name is looked up in the dialog's current
    // directory.
    if (!question.folder.empty()) dialog.setDirectory(QString::fromStdU16String(question.folder));
    if (!question.fileName.empty()) dialog.selectFile(QString::fromStdU16String(question.fileName));
    return ChosenFile(dialog);
  }

  std::optional<std::u16string> ChooseOpenFile(QWidget* parent,
                                               const stOpenFileQuestion& question) override {
    QFileDialog dialog(parent);
    MakeRussian(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(FilterList(question.filters));
    if (!question.folder.empty()) dialog.setDirectory(QString::fromStdU16String(question.folder));
    return ChosenFile(dialog);
  }

  // The dialog works on `printer` itself, so accepted choices are found there and only acceptance
  // is returned. The job is offered as a single page, with range, selection and current page
  // switched off.
  bool RunPrintDialog(QWidget* parent, QPrinter& printer) override {
    QPrintDialog dialog(&printer, parent);
    dialog.setLocale(RussianLocale());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setMinMax(1, 1);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    return dialog.exec() == QDialog::Accepted;
  }

  bool RunPageSetupDialog(QWidget* parent, QPrinter& printer) override {
    QPageSetupDialog dialog(&printer, parent);
    dialog.setLocale(RussianLocale());
    return dialog.exec() == QDialog::Accepted;
  }

  std::optional<std::u16string> ChooseFolder(QWidget* parent, std::u16string_view title,
                                             std::u16string_view start) override {
    QFileDialog dialog(parent, QStringView(title).toString(), QStringView(start).toString());
    MakeRussian(dialog);
    // In this mode the selected entry is the folder itself, so ChosenFile serves here too.
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    return ChosenFile(dialog);
  }
};

// Addresses opened by the desktop's handlers; a plain absolute path is a local file.
class DesktopShellOpener : public platform::ShellOpener {
 public:
  bool Open(std::u16string_view url) override {
    const QString text = QStringView(url).toString();
    // QUrl would leave a bare path without a scheme and read text after "#" as a fragment;
    // fromLocalFile adds the file scheme and keeps "/tmp/a#1.txt" whole.
    return QDesktopServices::openUrl(text.startsWith(u'/') ? QUrl::fromLocalFile(text)
                                                           : QUrl(text));
  }
};

}  // namespace

void InstallDialogSeams() {
  SetDialogProvider(std::make_shared<ExecDialogProvider>());
  SetPlaceChooser(std::make_shared<AtlasPlaceChooser>());
  platform::SetShellOpener(std::make_shared<DesktopShellOpener>());
  platform::SetFontChooser(std::make_shared<DialogFontChooser>());
  // The screen is looked up when the source is called, not at installation; with no primary screen
  // the defaults of ScreenDpi are returned.
  platform::SetScreenDpiSource([] {
    platform::ScreenDpi dpi;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      dpi.x = int(std::lround(screen->logicalDotsPerInchX()));
      dpi.y = int(std::lround(screen->logicalDotsPerInchY()));
    }
    return dpi;
  });
}
