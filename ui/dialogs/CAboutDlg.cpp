/*
 * Builds the about box and the texts it shows. The constructor lays out the controls and labels
 * the link buttons from the settings; the version text follows in OnInitDialog, where the compile
 * date passes through BuildDateText and VersionText. The link buttons read their setting again
 * when clicked, and both end in OpenAddress.
 */
#include "ui/dialogs/CAboutDlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ProgramVersion.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "core/text/CTextSplitter.h"
#include "core/text/Format.h"
#include "core/text/LetterCase.h"
#include "core/text/NumberReaders.h"
#include "platform/ShellOpen.h"
#include "ui/app/FrameIcons.h"
#include "ui/app/StoredPlacement.h"

namespace {

QString IdName(int id) { return QString::number(id); }

QString Text(std::u16string_view text) { return QStringView(text).toString(); }

// Tells English month names apart by as few letters as it can: the first, then the third for A and
// M, and for J the second before the third. "Jun" has no "a" second and no "l" third, so it gives
// 6. An empty or unknown name counts as January.
int MonthOf(std::u16string_view name) {
  auto letter = [name](size_t index) { return index < name.size() ? name[index] : u'\0'; };
  switch (UpperCaseChar(letter(0))) {
    case u'A':
      return letter(2) == u'g' ? 8 : 4;
    case u'M':
      return letter(2) == u'r' ? 3 : 5;
    case u'D':
      return 12;
    case u'F':
      return 2;
    case u'J':
      if (letter(1) == u'a') return 1;
      return letter(2) == u'l' ? 7 : 6;
    case u'N':
      return 11;
    case u'O':
      return 10;
    case u'S':
      return 9;
    default:
      return 1;
  }
}

// The remainder keeps at most six digits, so the narrowing to int cannot overflow.
int NumberOf(std::u16string_view text) {
  size_t end = 0;
  return int(ParseIntW(text, end) % 1000000);
}

}  // namespace

std::u16string SiteAddress() { return RegReadString(kRegSiteAddress, u""); }

std::u16string MailAddress() { return RegReadString(kRegMailAddress, u""); }

std::u16string BuildDateText(std::u16string_view buildDate) {
  // Items are taken by position: month, day, year. A one-digit day is padded with a second space,
  // so these positions hold only if the splitter treats a run of spaces as one separator.
  const CTextSplitter items(buildDate, u' ', false, false);
  const int day = NumberOf(items.ItemView(1));
  const std::u16string_view year = items.ItemView(2);
  // Keeps the last two characters of the year, so "Dec 11 2019" ends as "11.12.19"; a shorter year
  // is used whole.
  const int shortYear = NumberOf(year.substr(year.size() > 2 ? year.size() - 2 : 0));
  return FormatText(u"%02d.%02d.%02d", day, MonthOf(items.ItemView(0)), shortYear);
}

std::u16string VersionText(std::u16string_view date) {
  return FormatText(u"Велмора\nВерсия %d.%d.%d  сборка %03d\nот %s", kProgramVersionMajor,
                    kProgramVersionMinor, kProgramVersionRelease, kProgramVersionBuild, date);
}

CAboutDlg::CAboutDlg(QWidget* parent) : InitOnShowDialog(parent) {
  setObjectName(IdName(kDialog));
  setWindowTitle(QStringLiteral("О программе"));
  auto* picture = new QLabel(this);
  picture->setPixmap(ProgramIcon().pixmap(48, 48));
  auto* version = new QLabel(this);
  version->setObjectName(IdName(kVersion));
  version->setAlignment(Qt::AlignCenter);
  auto* credit = new QLabel(QStringLiteral("Атлас городов: GeoNames (geonames.org), лицензия CC BY 4.0"),
                            this);
  credit->setAlignment(Qt::AlignCenter);
  // A hand-edited address of any length leaves the box narrower than the screen; the whole
  // address is still the one opened.
  const int widest = AvailableScreenArea(*this).width() / 2;
  // Cutting in the middle keeps both the label's leading word and the end of the address readable.
  const auto label = [this, widest](const QString& text) {
    return fontMetrics().elidedText(text, Qt::ElideMiddle, widest);
  };
  auto* site = new QPushButton(label(QStringLiteral("Сайт: ") + Text(SiteAddress())), this);
  site->setObjectName(IdName(kSite));
  auto* mail = new QPushButton(label(QStringLiteral("Почта: ") + Text(MailAddress())), this);
  mail->setObjectName(IdName(kMail));
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(IdName(kOk));
  ok->setDefault(true);
  // Push buttons in a QDialog are auto-default, so a link button with the focus would otherwise
  // take the Enter key from OK.
  for (QPushButton* button : {site, mail}) button->setAutoDefault(false);

  auto* frame = new QGroupBox(this);
  auto* content = new QVBoxLayout(frame);
  auto* top = new QHBoxLayout;
  top->addWidget(picture, 0, Qt::AlignTop);
  top->addWidget(version, 1);
  content->addLayout(top);
  content->addWidget(credit);
  // An address that is not set is not shown.
  if (SiteAddress().empty()) site->hide();
  if (MailAddress().empty()) mail->hide();
  content->addWidget(site);
  content->addWidget(mail);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  // Ties the box to its layout's size hint: the user cannot resize it, and it follows the version
  // text, which is still empty here.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // kOk is 1, the same value as QDialog::Accepted, so callers may test for either.
  connect(ok, &QPushButton::clicked, this, [this] { done(kOk); });
  connect(site, &QPushButton::clicked, this, [this] { OnSiteLink(); });
  connect(mail, &QPushButton::clicked, this, [this] { OnMailLink(); });
}

void CAboutDlg::OnInitDialog() {
  auto* version = findChild<QLabel*>(IdName(kVersion));
  // __DATE__ is the day this source file was compiled, so an incremental build that skips it keeps
  // the older date.
  version->setText(Text(VersionText(BuildDateText(QString::fromLatin1(__DATE__).toStdU16String()))));
  // Has to follow setText, because the text changes the size that is being centred.
  CentreOnParent();
}

void CAboutDlg::OnSiteLink() { OpenAddress(SiteAddress()); }

void CAboutDlg::OnMailLink() { OpenAddress(u"mailto:" + MailAddress()); }

void CAboutDlg::OpenAddress(const std::u16string& address) {
  platform::ShellOpenOrSay(address, FormatText(u"Не удалось открыть адрес\n%s", address));
}
