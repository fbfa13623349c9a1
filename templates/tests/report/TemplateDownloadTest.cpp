/*
 * Drives OfferTemplateDownload through its message boxes and its download without a network. A
 * ScriptedPresenter supplies the button answers and records the boxes, while a FakeDownload takes
 * the place of the download hook and sets the address setting. Both must be in place before the
 * call; afterwards the tests compare the boxes, the recorded requests and the file in the data
 * folder. The hook, the setting and that folder are shared between tests, so what a test changes
 * there has to be undone before the next one.
 */
#include "templates/report/TemplateDownload.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/DownloadHook.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "platform/MessageBox.h"
#include "platform/OsPath.h"
#include "platform/SettingsStore.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

// One request made to the hook. The strings are owned copies because the hook receives views.
struct Call {
  std::u16string name;
  std::u16string target;
};

// A download hook that writes `body` into the target and records the call.
class FakeDownload {
 public:
  // With `address` the download address is set (the hook never reaches it).
  explicit FakeDownload(std::string body, bool address = true)
      : previous_(SetDownloadHook([this, body](std::u16string_view name,
                                               std::u16string_view target, uint32_t) {
          // The lambda holds `this`, so the object must stay at its address and outlive the time
          // its hook is installed.
          calls_.push_back({std::u16string(name), std::u16string(target)});
          // A stream does not create folders: the target's folder has to exist when the hook runs,
          // or nothing is written.
          std::ofstream(platform::ToOsPath(target), std::ios::binary) << body;
          return 0;
        })) {
    RegWriteString(kRegDownloadBaseUrl, address ? u"https://downloads.example/" : u"");
  }
  ~FakeDownload() {
    // Puts the earlier hook back before the members go away, since the installed one writes into
    // calls_.
    SetDownloadHook(previous_);
    RegWriteString(kRegDownloadBaseUrl, u"");
  }
  const std::vector<Call>& Calls() const { return calls_; }

 private:
  // Declared before previous_, whose initializer installs the hook, so the list already exists
  // when the first call can arrive.
  std::vector<Call> calls_;
  DownloadHook previous_;
};

// XDG_DATA_HOME must be set before this runs: getenv returns null otherwise, and a path cannot be
// built from null.
fs::path DataDot() { return fs::path(std::getenv("XDG_DATA_HOME")) / "Velmora/DOT"; }

TEST(TemplateDownload, NoAsksAndFetchesNothing) {
  testsupport::ScriptedPresenter presenter;
  presenter.Script({platform::IDNO});
  FakeDownload download("{\\rtf1}");
  EXPECT_FALSE(OfferTemplateDownload(u"Rec_Port"));
  ASSERT_EQ(presenter.Asked().size(), 1u);
  const testsupport::AskedBox box = presenter.Asked()[0];
  EXPECT_EQ(box.text, u"Шаблон Rec_Port.rtf не найден!\nЗагрузить его с сайта Velmora?");
  EXPECT_EQ(box.caption, u"Ошибка Formeta");
  EXPECT_EQ(box.flags, platform::MB_YESNO);
  EXPECT_TRUE(download.Calls().empty());
}

TEST(TemplateDownload, WithoutAnAddressNothingIsAskedAndABoxNamesTheSetting) {
  testsupport::ScriptedPresenter presenter;
  FakeDownload download("{\\rtf1}", false);
  // No answer is scripted, because the single box here is a notice with a stop icon and not a
  // question.
  EXPECT_FALSE(OfferTemplateDownload(u"Rec_Port"));
  ASSERT_EQ(presenter.Asked().size(), 1u);
  const testsupport::AskedBox box = presenter.Asked()[0];
  const std::u16string file = platform::SettingsStore().FilePath();
  // Checked separately because the path is also appended to the expected text, where an empty one
  // would still match.
  EXPECT_FALSE(file.empty());
  EXPECT_EQ(box.text, u"Шаблон Rec_Port.rtf не найден!\nАдрес не задан: впишите адрес https:// в "
                      u"настройку \"Download Base URL\" файла настроек\n" + file);
  EXPECT_EQ(box.flags, platform::MB_ICONSTOP);
  EXPECT_TRUE(download.Calls().empty());
}

TEST(TemplateDownload, YesFetchesIntoTheDataFolder) {
  testsupport::ScriptedPresenter presenter;
  presenter.Script({platform::IDYES});
  FakeDownload download("{\\rtf1 x}");
  EXPECT_TRUE(OfferTemplateDownload(u"List_Port"));
  ASSERT_EQ(download.Calls().size(), 1u);
  EXPECT_EQ(download.Calls()[0].name, u"List_Port.rtf");
  const fs::path target = DataDot() / "List_Port.rtf";
  EXPECT_EQ(download.Calls()[0].target, platform::FromOsPath(target.string()));
  EXPECT_TRUE(fs::exists(target));
  // Removed so that a later test in the same data folder does not find a template left over.
  fs::remove(target);
}

// The result is true although the file is gone: it tells that the user accepted the offer, not
// that a usable template arrived. Callers must look for the file themselves.
TEST(TemplateDownload, NonRtfDownloadIsDeleted) {
  for (const std::string body : {"<html>not found</html>", "{\\rt", ""}) {
    // Built anew for each body, so one scripted Yes and one recorded call belong to each round.
    testsupport::ScriptedPresenter presenter;
    presenter.Script({platform::IDYES});
    FakeDownload download(body);
    EXPECT_TRUE(OfferTemplateDownload(u"Rec_Land"));
    EXPECT_EQ(download.Calls().size(), 1u);
    EXPECT_FALSE(fs::exists(DataDot() / "Rec_Land.rtf")) << body;
  }
}

TEST(TemplateDownload, RefusedDownloadLeavesNothing) {
  testsupport::ScriptedPresenter presenter;
  presenter.Script({platform::IDYES});
  // Set by hand, as FakeDownload would install a working hook. Without an address the question
  // would not be asked and the missing hook not reached.
  RegWriteString(kRegDownloadBaseUrl, u"https://downloads.example/");
  const DownloadHook previous = SetDownloadHook(nullptr);
  EXPECT_TRUE(OfferTemplateDownload(u"Rec_Port"));
  EXPECT_FALSE(fs::exists(DataDot() / "Rec_Port.rtf"));
  SetDownloadHook(previous);
  RegWriteString(kRegDownloadBaseUrl, u"");
}

}  // namespace
