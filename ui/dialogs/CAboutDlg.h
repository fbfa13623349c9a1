#pragma once

#include "ui/dialogs/InitOnShowDialog.h"

#include <string>
#include <string_view>

// The about box "О программе": the product's picture, version and build date, the atlas's
// credit, and two buttons that open the maker's site and a mail to the maker, each shown only
// when its address is set.
class CAboutDlg : public InitOnShowDialog {
 public:
  // The dialog's controls; each control's objectName is its id.
  enum Id : int {
    kDialog = 100,
    kOk = 1,
    kVersion = 1017,
    kSite = 1040,
    kMail = 1041,
  };

  explicit CAboutDlg(QWidget* parent = nullptr);

  // Sets the version text and centres the box on its parent.
  void OnInitDialog() override;
  // Opens the "Site Address" setting.
  void OnSiteLink();
  // Opens "mailto:" and the "Mail Address" setting.
  void OnMailLink();

 private:
  // Opens `address`; when nothing takes it, a box names it.
  static void OpenAddress(const std::u16string& address);
};

// The maker's site: the "Site Address" setting; empty when not set.
std::u16string SiteAddress();
// The maker's mail address: the "Mail Address" setting; empty when not set.
std::u16string MailAddress();

// "dd.mm.yy" of a build date as the compiler writes it ("Dec 11 2019", "Jun  5 2020").
std::u16string BuildDateText(std::u16string_view buildDate);
// The three lines of the version text for the build date text `date`.
std::u16string VersionText(std::u16string_view date);
