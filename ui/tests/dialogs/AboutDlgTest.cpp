// The about box: its texts, the build date read from the compiler's form, and the two
// addresses it opens.
#include <gtest/gtest.h>

#include <QDate>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <string>
#include <vector>

#include "core/settings/Registry.h"
#include "tests/support/RecordingShellOpener.h"
#include "tests/support/ScriptedPresenter.h"
#include "ui/dialogs/CAboutDlg.h"
#include "ui/dialogs/DialogProvider.h"
#include "ui/tests/StartupFixture.h"
#include "ui/tests/support/ScriptedDialogProvider.h"
#include "ui/tests/support/UiHarness.h"

namespace {

// Controls carry their numeric id as the object name. No match for both id and type gives null, so
// a caller that uses the result directly relies on the control being there.
template <typename Widget = QWidget>
Widget* Child(QWidget& dialog, int id) {
  return dialog.findChild<Widget*>(QString::number(id));
}

TEST(AboutDlgTest, TheBoxShowsTheVersionTheCreditAndTheAddresses) {
  startuptest::ResetUserFolders();
  QWidget parent;
  parent.setGeometry(50, 50, 900, 700);
  parent.show();
  CAboutDlg dialog(&parent);
  testsupport::ScriptedDialogProvider provider;
  // The actions run while RunModal below is waiting, so the box is open and `parent`, held by
  // reference, is still alive.
  provider.Script([&parent](QDialog& open) {
    EXPECT_EQ(open.windowTitle(), QStringLiteral("О программе"));
    const QStringList lines = Child<QLabel>(open, 1017)->text().split(u'\n');
    // A failed ASSERT leaves just this lambda, not the test; the Escape at its end is then not
    // sent.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("Велмора"));
    EXPECT_EQ(lines[1], QStringLiteral("Версия 1.4.0  сборка 038"));
    // The dialog was compiled the day this test was, or a day apart in a build across midnight.
    const QDate built = QLocale::c().toDate(QString::fromLatin1(__DATE__).simplified(),
                                            QStringLiteral("MMM d yyyy"));
    QStringList days;
    for (int apart : {0, -1, 1}) {
      days << QStringLiteral("от ") + built.addDays(apart).toString(QStringLiteral("dd.MM.yy"));
    }
    EXPECT_TRUE(days.contains(lines[2])) << lines[2].toStdString();
    bool credit = false;
    for (const QLabel* label : open.findChildren<QLabel*>()) {
      credit |= label->text() == QStringLiteral(
                                     "Атлас городов: GeoNames (geonames.org), лицензия CC BY 4.0");
    }
    EXPECT_TRUE(credit);
    // No address is set: neither button shows.
    EXPECT_FALSE(Child<QPushButton>(open, 1040)->isVisible());
    EXPECT_FALSE(Child<QPushButton>(open, 1041)->isVisible());
    // The box opens centred over its parent; four pixels in all, across and down together, are
    // allowed for rounding.
    EXPECT_LE((open.frameGeometry().center() - parent.frameGeometry().center()).manhattanLength(), 4);
    QTest::keyClick(&open, Qt::Key_Escape);
  });
  RunModal(dialog);
  ASSERT_EQ(provider.Runs().size(), 1u);
  EXPECT_EQ(provider.Runs()[0].objectName, QStringLiteral("100"));
  EXPECT_FALSE(dialog.isVisible());
}

TEST(AboutDlgTest, TheSetAddressesShowAndOpenAndAFailedOpenNamesTheAddress) {
  startuptest::ResetUserFolders();
  RegWriteString(u"Site Address", u"https://astro.example/velmora");
  RegWriteString(u"Mail Address", u"astro@astro.example");
  // The same two clicks are made with an opener that succeeds and with one that fails. The
  // presenter and opener are made anew in each pass, so their records start empty.
  for (bool works : {true, false}) {
    testsupport::ScriptedPresenter presenter;
    testsupport::RecordingShellOpener opener(works);
    CAboutDlg dialog;
    dialog.show();
    EXPECT_EQ(Child<QPushButton>(dialog, 1040)->text(),
              QStringLiteral("Сайт: https://astro.example/velmora"));
    EXPECT_EQ(Child<QPushButton>(dialog, 1041)->text(), QStringLiteral("Почта: astro@astro.example"));
    QTest::mouseClick(Child<QPushButton>(dialog, 1040), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(dialog, 1041), Qt::LeftButton);
    // The mail button shows the bare address, but what is opened has mailto: in front; the failure
    // message names the opened form.
    EXPECT_EQ(opener.Urls(), (std::vector<std::u16string>{u"https://astro.example/velmora",
                                                          u"mailto:astro@astro.example"}));
    if (works) {
      EXPECT_TRUE(presenter.Asked().empty());
    } else {
      ASSERT_EQ(presenter.Asked().size(), 2u);
      EXPECT_EQ(presenter.Asked()[0].text,
                u"Не удалось открыть адрес\nhttps://astro.example/velmora");
      EXPECT_EQ(presenter.Asked()[1].text, u"Не удалось открыть адрес\nmailto:astro@astro.example");
    }
    // Opening an address, even without success, leaves the box up. Button 1 is what closes it.
    EXPECT_TRUE(dialog.isVisible());
    QTest::mouseClick(Child<QPushButton>(dialog, 1), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
  }
}

TEST(AboutDlgTest, AnAddressOfAnyLengthKeepsTheBoxWithinTheScreen) {
  startuptest::ResetUserFolders();
  // Far wider than a screen, so the button cannot show it whole.
  const std::u16string site = u"https://astro.example/" + std::u16string(20000, u'ж');
  RegWriteString(u"Site Address", site);
  RegWriteString(u"Mail Address", std::u16string(20000, u'm') + u"@astro.example");
  testsupport::RecordingShellOpener opener(true);
  CAboutDlg dialog;
  dialog.show();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_LE(dialog.frameGeometry().width(), screen.width());
  EXPECT_GT(dialog.width(), 0);
  const QString shown = Child<QPushButton>(dialog, 1040)->text();
  EXPECT_TRUE(shown.startsWith(QStringLiteral("Сайт: https://"))) << shown.size();
  // U+2026 is the ellipsis that stands for the part left out of the caption. The click must still
  // open the full address, not the shortened caption.
  EXPECT_TRUE(shown.contains(QChar(0x2026)));
  QTest::mouseClick(Child<QPushButton>(dialog, 1040), Qt::LeftButton);
  EXPECT_EQ(opener.Urls(), std::vector<std::u16string>{site});
}

TEST(BuildDateTest, TheCompilersDateBecomesDigits) {
  struct Case {
    const char16_t* built;
    const char16_t* shown;
  };
  // The compiler pads a one-digit day with a space, so runs of blanks, and a tab too, count as one
  // separator. A month name that is not known reads as January: Xyz 12 2012 gives 12.01.12.
  const Case cases[] = {
      {u"Dec 11 2019", u"11.12.19"}, {u"Jun  5 2020", u"05.06.20"}, {u"Jan\t1 2021", u"01.01.21"},
      {u"Feb 28 1999", u"28.02.99"}, {u"Mar 3 2003", u"03.03.03"},  {u"Apr 4 2004", u"04.04.04"},
      {u"May 5 2005", u"05.05.05"},  {u"Jul 7 2007", u"07.07.07"},  {u"Aug 8 2008", u"08.08.08"},
      {u"Sep 9 2009", u"09.09.09"},  {u"Oct 10 2010", u"10.10.10"}, {u"Nov 11 2011", u"11.11.11"},
      {u"Xyz 12 2012", u"12.01.12"},
  };
  for (const Case& c : cases) EXPECT_EQ(BuildDateText(c.built), c.shown);
  EXPECT_EQ(VersionText(u"11.12.19"), u"Велмора\nВерсия 1.4.0  сборка 038\nот 11.12.19");
}

TEST(BuildDateTest, EveryDayOfAYearAsDateWritesIt) {
  // The system's date program serves as an independent reference. %e pads the day with a space as
  // __DATE__ does, and LC_ALL=C keeps the month names English.
  const testsupport::PeerRun peer = testsupport::RunProgram(
      "/bin/sh", {"-c",
                  "for i in $(seq 0 365); do echo \"2024-01-01 +$i day\"; done | "
                  "LC_ALL=C date -f - '+%b %e %Y|%d.%m.%y'"});
  ASSERT_EQ(peer.exitCode, 0) << peer.errors;
  int days = 0;
  for (const QString& line : QString::fromStdString(peer.output).split(u'\n', Qt::SkipEmptyParts)) {
    const QStringList parts = line.split(u'|');
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(BuildDateText(parts[0].toStdU16String()), parts[1].toStdU16String()) << line.toStdString();
    ++days;
  }
  // 2024 is a leap year, so offsets 0 to 365 cover it exactly. The count also catches output that
  // ended early, which the loop alone would pass.
  EXPECT_EQ(days, 366);
}

}  // namespace
