// The program's answers to the platform layer: message boxes, the font dialog and the screen
// resolution.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractProxyModel>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "platform/FontChooser.h"
#include "platform/MessageBox.h"
#include "platform/ScreenDpi.h"
#include "platform/ShellOpen.h"
#include "tests/support/TempHome.h"
#include "ui/app/QtDialogSeams.h"
#include "ui/common/DialogPresenter.h"
#include "ui/dialogs/AtlasPlaceChooser.h"
#include "ui/dialogs/DialogProvider.h"
#include "ui/dialogs/IScaleDlg.h"
#include "ui/views/PlaceChooser.h"

namespace {

// Runs `answer` on the first modal dialog that opens.
class ModalAnswer {
 public:
  // A modal dialog blocks the test inside its own event loop, so the answer has to come from
  // within that loop: the timer looks every 10 ms for an active modal widget. Make the object
  // before the call that opens the dialog and keep it alive until that call returns.
  explicit ModalAnswer(std::function<void(QWidget*)> answer) : answer_(std::move(answer)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        // Stopped before the answer runs, because an answer may process events itself, and a
        // further timeout would then answer the same dialog again.
        timer_.stop();
        answer_(modal);
      }
    });
    timer_.start(10);
  }

 private:
  std::function<void(QWidget*)> answer_;
  // A member, so polling ends with the object and the callback cannot outlive the `this` it
  // captures.
  QTimer timer_;
};

TEST(DialogPresenter, ShowsTheBoxOfTheFlagsAndGivesTheAnswerOfTheButton) {
  struct Case {
    unsigned flags;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton press;
    QMessageBox::StandardButton defaultButton;
    int answer;
  };
  // In three of the four cases the pressed button is not the default one, so a presenter that gave
  // the default's answer would fail. In the second case MB_DEFBUTTON2 makes No the default, Yes is
  // pressed, and IDYES has to come back.
  const Case kCases[] = {
      {platform::MB_ICONSTOP, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok,
       QMessageBox::Ok, platform::IDOK},
      {platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2,
       QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::No,
       platform::IDYES},
      {platform::MB_YESNOCANCEL | platform::MB_ICONWARNING, QMessageBox::Warning,
       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel,
       QMessageBox::Yes, platform::IDCANCEL},
      {platform::MB_OKCANCEL | platform::MB_ICONINFORMATION, QMessageBox::Information,
       QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, QMessageBox::Ok,
       platform::IDCANCEL},
  };
  std::shared_ptr<platform::MessagePresenter> presenter = MakeDialogPresenter();
  for (const Case& entry : kCases) {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    Qt::WindowModality modality = Qt::NonModal;
    // A marker that is never dereferenced: the null pointer expected below can then only have been
    // read from the box itself.
    QWidget* parent = reinterpret_cast<QWidget*>(1);
    // Reads everything while the box is open and clicks last, since the click ends Show; the
    // values are compared only after it has returned.
    ModalAnswer answer([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      title = box->windowTitle();
      text = box->text();
      icon = box->icon();
      buttons = box->standardButtons();
      // The box gives its default button as a pointer, which standardButton turns back into the
      // enumerator that the case names.
      defaultButton = box->standardButton(box->defaultButton());
      modality = box->windowModality();
      parent = box->parentWidget();
      box->button(entry.press)->click();
    });
    EXPECT_EQ(presenter->Show(u"Текст\nвторой строки", u"Velmora", entry.flags), entry.answer);
    EXPECT_EQ(title, QStringLiteral("Velmora"));
    EXPECT_EQ(text, QStringLiteral("Текст\nвторой строки"));
    EXPECT_EQ(icon, entry.icon);
    EXPECT_EQ(buttons, entry.buttons);
    EXPECT_EQ(defaultButton, entry.defaultButton);
    EXPECT_EQ(modality, Qt::ApplicationModal);
    EXPECT_EQ(parent, nullptr);
  }
}

TEST(DialogPresenter, ASystemModalBoxStaysOnTop) {
  // The application modal round is the counterpart: the same box without the system modal flag
  // must not stay on top.
  for (unsigned modality : {platform::MB_APPLMODAL, platform::MB_SYSTEMMODAL}) {
    bool onTop = false;
    ModalAnswer answer([&](QWidget* modal) {
      onTop = modal->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
      qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(MakeDialogPresenter()->Show(u"Executable file is corrupt!", u"Program Error",
                                          modality | platform::MB_ICONERROR),
              platform::IDOK);
    EXPECT_EQ(onTop, modality == platform::MB_SYSTEMMODAL);
  }
}

TEST(DialogPresenter, ABoxWithoutACaptionIsCaptionedWithTheProductsName) {
  for (const std::u16string_view caption : {u"", u"Ошибка поиска близких Формул"}) {
    // A start value that neither round expects, so a title that was never read fails in both.
    QString title = QStringLiteral("unread");
    ModalAnswer answer([&](QWidget* modal) {
      title = modal->windowTitle();
      qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(MakeDialogPresenter()->Show(u"На компьютере не установлен принтер!", caption,
                                          platform::MB_OK),
              platform::IDOK);
    EXPECT_EQ(title, caption.empty() ? QStringLiteral("Velmora") : QStringView(caption).toString());
  }
}

TEST(DialogSeams, TheScreenGivesTheResolution) {
  InstallDialogSeams();
  platform::ResetScreenDpi();
  const platform::ScreenDpi dpi = platform::CurrentScreenDpi();
  EXPECT_EQ(dpi.x, 96);  // the offscreen platform's logical resolution
  EXPECT_EQ(dpi.y, 96);
  platform::ResetScreenDpi();
}

TEST(DialogSeams, TheFontDialogChoosesTheFont) {
  InstallDialogSeams();
  {
    // Each answer has a scope of its own, so its timer is gone before the next dialog is opened.
    ModalAnswer answer([](QWidget* modal) {
      auto* dialog = qobject_cast<QFontDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      dialog->accept();
    });
    const std::optional<platform::FontChoice> chosen = platform::ChooseFont({u"DejaVu Sans", 11});
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->face, u"DejaVu Sans");
    EXPECT_EQ(chosen->points, 11);
    EXPECT_FALSE(chosen->bold);
    EXPECT_FALSE(chosen->italic);
  }
  // Bold and italic go in and come out, also once the toolkit speaks Russian (its translated
  // style names once made the dialog offer the plain face).
  for (bool translated : {false, true}) {
    // The untranslated round comes first, because this test installs the translations and nothing
    // in it takes them out again.
    SCOPED_TRACE(translated ? "translated" : "untranslated");
    if (translated) {
      ASSERT_TRUE(InstallToolkitTranslations());
    }
    for (const char16_t* face : {u"DejaVu Sans", u"DejaVu Serif"}) {
      bool offeredBold = false, offeredItalic = false;
      ModalAnswer answer([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFontDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // Read before accepting: this shows what went into the dialog, while the result below
        // shows what came out, so a style lost on either way can be told apart.
        offeredBold = dialog->currentFont().bold();
        offeredItalic = dialog->currentFont().italic();
        dialog->accept();
      });
      const std::optional<platform::FontChoice> chosen =
          platform::ChooseFont({face, 12, true, true});
      ASSERT_TRUE(chosen.has_value());
      EXPECT_EQ(chosen->face, face);
      EXPECT_TRUE(offeredBold);
      EXPECT_TRUE(offeredItalic);
      EXPECT_TRUE(chosen->bold);
      EXPECT_TRUE(chosen->italic);
    }
  }
  {
    // Rejecting the dialog has to give an empty result and not the font that was passed in.
    ModalAnswer answer([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_FALSE(platform::ChooseFont({u"DejaVu Sans", 11}).has_value());
  }
  // Takes the installed chooser out again, so it does not stay behind for the tests that follow.
  platform::SetFontChooser(nullptr);
}

TEST(DialogPresenter, QuestionsReadRussianWithTheToolkitsTranslations) {
  ASSERT_TRUE(InstallToolkitTranslations());
  QStringList texts;
  ModalAnswer answer([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    // The ampersand only marks the access key and is removed, so the check does not depend on
    // which letter the translation picks.
    for (QMessageBox::StandardButton button : {QMessageBox::Yes, QMessageBox::No})
      texts << box->button(button)->text().remove(QLatin1Char('&'));
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(MakeDialogPresenter()->Show(u"Сохранить изменения?", u"Velmora",
                                        platform::MB_YESNO | platform::MB_ICONQUESTION),
            platform::IDNO);
  EXPECT_EQ(texts, QStringList({QStringLiteral("Да"), QStringLiteral("Нет")}));
}

// The scratch folder holds one subfolder and one file of three bytes. The answer reads the
// dialog's language, the two rows of its list and its cancel button, then rejects it, so
// ChooseSaveFile gives nothing and the comparisons follow after it has returned.
TEST(DialogSeams, TheChoosersAndThePictureSizeDialogSpeakRussian) {
  ASSERT_TRUE(InstallToolkitTranslations());
  // The provider in use is kept and put back at the end; with none in between, the dialog that
  // opens comes from InstallDialogSeams.
  std::shared_ptr<DialogProvider> previous = SetDialogProvider(nullptr);
  InstallDialogSeams();
  const QString folder = QString::fromStdString(testsupport::MakeScratchFolder("russian").string());
  QDir(folder).mkdir(QStringLiteral("карты"));
  QFile file(folder + QStringLiteral("/a.pdf"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("pdf");
  file.close();
  const QLocale russian(QLocale::Russian, QLocale::Russia);
  // Starts as the C locale, which differs from the expected Russian one, so a locale that was
  // never read fails.
  QLocale locale = QLocale::c();
  QStringList folderRow, fileRow;
  QString cancel;
  ModalAnswer answer([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    // Closed also when a check below ends the answer early.
    QTimer::singleShot(5000, dialog, [dialog] { dialog->reject(); });
    locale = dialog->locale();
    // The dialog shows its list through a proxy over the file system model: files are looked up in
    // the source model, but the texts are read through the proxy, as the list shows them.
    QAbstractProxyModel* list = dialog->proxyModel();
    ASSERT_NE(list, nullptr);
    auto* files = qobject_cast<QFileSystemModel*>(list->sourceModel());
    ASSERT_NE(files, nullptr);
    // The list is read on the model's own thread.
    for (int i = 0; i < 200 && files->rowCount(files->index(folder)) < 2; ++i) {
      // Lets the events in that bring the rows. With 200 rounds of about 10 ms at most, the wait
      // ends after some two seconds, before the five second timer rejects the dialog.
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Gives columns 1 to 3 of a row: size, type and date of change. Column 0, the name, is left
    // out because the lookup already goes by it.
    const auto row = [&](const QString& name) {
      const QModelIndex source = files->index(folder + u'/' + name);
      QStringList texts;
      for (int column = 1; column < 4; ++column) {
        texts << list->mapFromSource(source.siblingAtColumn(column)).data().toString();
      }
      return texts;
    };
    folderRow = row(QStringLiteral("карты"));
    fileRow = row(QStringLiteral("a.pdf"));
    if (auto* box = dialog->findChild<QDialogButtonBox*>()) {
      // Without a button box or a cancel button the text stays empty, and the comparison after the
      // dialog fails.
      if (QPushButton* button = box->button(QDialogButtonBox::Cancel)) cancel = button->text();
    }
    dialog->reject();
  });
  EXPECT_FALSE(ChooseSaveFile(nullptr, {{u"PDF Files (*.pdf)"}, u"pdf", true,
                                        (folder + u'/').toStdU16String(), {}})
                   .has_value());
  EXPECT_EQ(locale, russian);
  // The expected date is read from the file, as it changes with every run, and is written in the
  // Russian short format.
  const QString modified =
      russian.toString(QFileInfo(folder + QStringLiteral("/a.pdf")).lastModified(),
                       QLocale::ShortFormat);
  // Index 1 in the row is the type column, since the row starts at the size.
  EXPECT_EQ(folderRow.value(1), QStringLiteral("Папка"));
  EXPECT_EQ(fileRow, (QStringList{QStringLiteral("3 байт"), QStringLiteral("Файл PDF"), modified}));
  EXPECT_EQ(cancel.remove(u'&'), QStringLiteral("Отмена"));

  // The picture size dialog's cancel is the toolkit's standard one.
  IScaleDlg scale;
  auto* scaleCancel = scale.findChild<QPushButton*>(QStringLiteral("2"));
  ASSERT_NE(scaleCancel, nullptr);
  auto* scaleButtons = scale.findChild<QDialogButtonBox*>();
  ASSERT_NE(scaleButtons, nullptr);
  // The caption alone would not tell a hand-made button from the standard one, so the button box
  // is asked which role it gave this button.
  EXPECT_EQ(scaleButtons->standardButton(scaleCancel), QDialogButtonBox::Cancel);
  EXPECT_EQ(scaleCancel->text().remove(u'&'), QStringLiteral("Отмена"));
  EXPECT_EQ(scale.findChild<QPushButton*>(QStringLiteral("1"))->text(), QStringLiteral("OK"));
  // InstallDialogSeams also sets the place chooser and the shell opener, so these are taken out
  // too before the former provider returns.
  SetPlaceChooser(nullptr);
  platform::SetShellOpener(nullptr);
  SetDialogProvider(previous);
}

TEST(DialogSeams, DialogsRunModallyAndTheAtlasChoosesPlaces) {
  std::shared_ptr<DialogProvider> previous = SetDialogProvider(nullptr);
  InstallDialogSeams();
  EXPECT_NE(dynamic_cast<AtlasPlaceChooser*>(InstalledPlaceChooser()), nullptr);
  QDialog dialog;
  bool modal = false;
  ModalAnswer answer([&](QWidget* open) {
    // Compares addresses, so the flag is set only if the dialog passed to RunModal is itself the
    // active modal widget.
    modal = open == &dialog;
    // 5 is neither Accepted (1) nor Rejected (0), so RunModal has to hand on the dialog's own
    // result code.
    dialog.done(5);
  });
  EXPECT_EQ(RunModal(dialog), 5);
  EXPECT_TRUE(modal);
  SetPlaceChooser(nullptr);
  SetDialogProvider(previous);
}

TEST(DialogSeams, TheSaveFileChooserIsAFileDialog) {
  std::shared_ptr<DialogProvider> previous = SetDialogProvider(nullptr);
  // With no provider installed the question counts as cancelled: the result is empty and no dialog
  // has to be answered.
  EXPECT_FALSE(ChooseSaveFile(nullptr, {{u"PNG Files (*.png)"}, u"png", true, {}, {}}).has_value());
  InstallDialogSeams();
  const QString folder = QString::fromStdString(testsupport::MakeScratchFolder("save").string());
  QStringList filters;
  QString suffix;
  bool confirms = false;
  ModalAnswer answer([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    filters = dialog->nameFilters();
    suffix = dialog->defaultSuffix();
    // The option is a negative one, so overwriting is confirmed when it is not set.
    confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
    // The name is given without a suffix; the default suffix "jpg" has to turn "/picture" into
    // "/picture.jpg" in the result.
    dialog->selectFile(folder + QStringLiteral("/picture"));
    // QFileDialog makes accept protected while QDialog has it public. The call goes through the
    // base type and, being virtual, still runs the file dialog's own version.
    static_cast<QDialog*>(dialog)->accept();
  });
  const std::optional<std::u16string> chosen = ChooseSaveFile(
      nullptr, {{u"JPEG Files (*.jpg)", u"All Files (*)"}, u"jpg", true, {}, {}});
  EXPECT_EQ(filters, (QStringList{QStringLiteral("JPEG Files (*.jpg)"), QStringLiteral("All Files (*)")}));
  EXPECT_EQ(suffix, QStringLiteral("jpg"));
  EXPECT_TRUE(confirms);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(QString::fromStdU16String(*chosen), folder + QStringLiteral("/picture.jpg"));
  SetPlaceChooser(nullptr);
  platform::SetShellOpener(nullptr);
  SetDialogProvider(previous);
}

TEST(DialogSeams, TheOpenFileChooserIsAFileDialogForAnExistingFile) {
  std::shared_ptr<DialogProvider> previous = SetDialogProvider(nullptr);
  EXPECT_FALSE(ChooseOpenFile(nullptr, {{u"Velmora Files (*.ovk)"}, {}}).has_value());
  InstallDialogSeams();
  const QString folder = QString::fromStdString(testsupport::MakeScratchFolder("open").string());
  // The file has to be there before the dialog opens, since a dialog in ExistingFile mode does not
  // accept a name that does not exist.
  QFile(folder + QStringLiteral("/chart.ovk")).open(QIODevice::WriteOnly);
  QStringList filters;
  QString start;
  bool existing = false;
  bool opens = false;
  ModalAnswer answer([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    filters = dialog->nameFilters();
    // The folder is passed in with a slash at its end and absolutePath gives it without one, so
    // the result can be compared with `folder` directly.
    start = dialog->directory().absolutePath();
    existing = dialog->fileMode() == QFileDialog::ExistingFile;
    opens = dialog->acceptMode() == QFileDialog::AcceptOpen;
    dialog->selectFile(folder + QStringLiteral("/chart.ovk"));
    static_cast<QDialog*>(dialog)->accept();
  });
  const std::optional<std::u16string> chosen =
      ChooseOpenFile(nullptr, {{u"Velmora Files (*.ovk)", u"All Files (*)"},
                               (folder + QStringLiteral("/")).toStdU16String()});
  EXPECT_EQ(filters, (QStringList{QStringLiteral("Velmora Files (*.ovk)"),
                                  QStringLiteral("All Files (*)")}));
  EXPECT_EQ(start, folder);
  EXPECT_TRUE(existing);
  EXPECT_TRUE(opens);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(QString::fromStdU16String(*chosen), folder + QStringLiteral("/chart.ovk"));
  SetPlaceChooser(nullptr);
  platform::SetShellOpener(nullptr);
  SetDialogProvider(previous);
}

TEST(DialogSeams, TheDesktopOpensAddresses) {
  std::shared_ptr<platform::ShellOpener> previous = platform::SetShellOpener(nullptr);
  EXPECT_FALSE(platform::ShellOpen(u"https://velmora.example/"));
  InstallDialogSeams();
  // SetShellOpener returns the opener it replaces, so one call puts the former opener back and
  // yields the installed one. Only its presence is checked; no address is handed to the desktop.
  std::shared_ptr<platform::ShellOpener> installed = platform::SetShellOpener(previous);
  EXPECT_NE(installed, nullptr);
  SetPlaceChooser(nullptr);
}

}  // namespace
