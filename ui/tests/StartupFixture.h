#pragma once

// Fixtures of the start-up and main-frame tests: fresh user folders and settings, a scratch
// program folder, recording hooks, fake font and printer sources, and record histories.

#include <gtest/gtest.h>

#include <QPrinter>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "astro/records/CPersonRecord.h"
#include "astro/records/CRecordBase.h"
#include "astro/records/ZetBase.h"
#include "core/text/CodePage1251.h"
#include "core/tests/FileTestSupport.h"
#include "platform/KnownFolders.h"
#include "platform/OsPath.h"
#include "platform/SettingsStore.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TempHome.h"
#include "ui/app/PrinterProvider.h"
#include "ui/app/StartupHooks.h"
#include "ui/drawing/SymbolFontSource.h"

namespace startuptest {

namespace fs = std::filesystem;

inline std::u16string U16(const fs::path& path) { return platform::FromOsPath(path.string()); }

inline fs::path FolderOf(platform::KnownFolder folder) {
  return fs::path(platform::ToOsPath(platform::KnownFolderPath(folder)));
}

// The settings file of the program.
inline fs::path SettingsFile() {
  return FolderOf(platform::KnownFolder::kConfig) / "Ostrel" / "Velmora.conf";
}

// Every value of the settings file as Python's configparser reads it (names unquoted).
inline std::map<std::string, std::string> SettingsAsPythonReadsThem() {
  const testsupport::PeerRun run = testsupport::RunPython(
      "import configparser, sys, urllib.parse\n"
      "c = configparser.ConfigParser(interpolation=None)\n"
      "c.optionxform = str\n"
      "c.read(sys.argv[1], encoding='utf-8')\n"
      "for k, v in (c['General'].items() if c.has_section('General') else []):\n"
      "    print(urllib.parse.unquote(k) + '=' + v)\n",
      {SettingsFile().string()});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  std::map<std::string, std::string> values;
  size_t at = 0;
  while (at < run.output.size()) {
    const size_t end = run.output.find('\n', at);
    const std::string line = run.output.substr(at, end - at);
    const size_t equals = line.find('=');
    if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return values;
}

// Removes the settings file and the program's data and state folders.
inline void ResetUserFolders() {
  std::error_code error;
  fs::remove(SettingsFile(), error);
  fs::remove_all(FolderOf(platform::KnownFolder::kRoamingData) / "Velmora", error);
  fs::remove_all(FolderOf(platform::KnownFolder::kLocalData) / "Velmora", error);
}

// The local data folder where the history lives.
inline fs::path LocalFolder() { return FolderOf(platform::KnownFolder::kLocalData) / "Velmora"; }

// What the hooks were asked to do, in order.
class HookLog {
 public:
  void Add(std::string step) {
    std::lock_guard lock(mutex_);
    steps_.push_back(std::move(step));
  }
  std::vector<std::string> Steps() const {
    std::lock_guard lock(mutex_);
    return steps_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> steps_;
};

class RecordingMessaging : public MessagingHooks {
 public:
  explicit RecordingMessaging(std::shared_ptr<HookLog> log) : log_(std::move(log)) {}
  void StartSecureChannel() override { log_->Add("start"); }
  void StopSecureChannel() override { log_->Add("stop"); }
  void Broadcast(int command) override { log_->Add("broadcast " + std::to_string(command)); }

 private:
  std::shared_ptr<HookLog> log_;
};

class RecordingUpdateCheck : public UpdateCheckHook {
 public:
  void ConnectUpdateService() override { ++calls; }
  int calls = 0;
};

// A font source with fixed answers.
class FakeFonts : public SymbolFontSource {
 public:
  FakeFonts(bool embedded, bool installed) : embedded_(embedded), installed_(installed) {}
  bool LoadEmbedded() override { return embedded_; }
  bool InstalledFamiliesPresent() override { return installed_; }

 private:
  bool embedded_;
  bool installed_;
};

// No printer at all, not even the PDF printer.
class NoPrinters : public PrinterProvider {
 public:
  std::unique_ptr<QPrinter> DefaultPrinter() override { return nullptr; }
  std::unique_ptr<QPrinter> PdfPrinter() override { return nullptr; }
};

// No system printer: the PDF printer stands in.
class NoSystemPrinter : public PrinterProvider {
 public:
  std::unique_ptr<QPrinter> DefaultPrinter() override { return nullptr; }
};

// A PDF printer on A4 at 600 dots per inch that prints in colour (or grey).
class PdfPrinters : public PrinterProvider {
 public:
  explicit PdfPrinters(bool grey = false) : grey_(grey) {}
  std::unique_ptr<QPrinter> DefaultPrinter() override {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setResolution(600);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(
        QString::fromStdString((testsupport::MakeScratchFolder("pdf") / "out.pdf").string()));
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setColorMode(grey_ ? QPrinter::GrayScale : QPrinter::Color);
    return printer;
  }

 private:
  bool grey_;
};

// A record history of ZET lines in code page 1251, one record of each name.
inline void WriteHistory(const fs::path& path, const std::vector<std::u16string>& names) {
  CRecordBase base;
  std::u16string text;
  for (const std::u16string& name : names) {
    CPersonRecord record;
    record.SetName(name, base);
    text += FormatZetLine(record, base, false);
  }
  fs::create_directories(path.parent_path());
  filetest::WriteBytes(path, ToCp1251(text));
}

// The names of the records of `base`, in order.
inline std::vector<std::u16string> NamesOf(const CRecordBase& base) {
  std::vector<std::u16string> names;
  for (int i = 0; i < base.Count(); ++i) names.push_back(base.At(i).Name(base));
  return names;
}

}  // namespace startuptest
