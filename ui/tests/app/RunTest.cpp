// The program run in-process: settings, program folder, leftover files, the archive check,
// the start of messaging, ephemeris and century files, the shown frame and the shut-down order.
#include <gtest/gtest.h>
#include <swephexp.h>

#include <QApplication>
#include <QFontInfo>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "astro/ephemeris/DataFileLookup.h"
#include "astro/sky/SkyCenturies.h"
#include "astro/aspects/VoidMoonCenturies.h"
#include "astro/archive/SxPaths.h"
#include "astro/archive/tests/SxFixture.h"
#include "core/DownloadHook.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "messaging/channel/MessagingRuntime.h"
#include "platform/KnownFolders.h"
#include "platform/Utf.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedPresenter.h"
#include "ui/app/CMainFrame.h"
#include "ui/app/CommandTable.h"
#include "ui/app/PrintFlags.h"
#include "ui/app/ProgramSettings.h"
#include "ui/app/Run.h"
#include "ui/app/FrameUpdateHooks.h"
#include "ui/app/RuntimeMessagingHooks.h"
#include "ui/tests/StartupFixture.h"
#include "ui/tests/support/UiHarness.h"

namespace {

using namespace startuptest;
using sxfixture::Item;

// Gives the raw content of one ephemeris file from the folder named at build time, so the tests
// pack real data and not a made-up file.
filetest::Bytes EphemerisBytes(const char* name) {
  return filetest::ReadBytes(fs::path(VELMORA_EPHE_DIR) / name);
}

// Hears the ephemeris lookups.
class EphemerisTries : public DataFileObserver {
 public:
  // Only paths that begin with "EPHE" are kept, so century files never show up in the list. An
  // entry joins path, place and outcome, such as "EPHE\sepl_18.se1 disk missing", in the order of
  // the lookups. A place other than kDisk is written as "archive".
  void Tried(std::string_view path, DataFilePlace place, bool found) override {
    if (!path.starts_with("EPHE")) return;
    tries.push_back(std::string(path) + (place == DataFilePlace::kDisk ? " disk" : " archive") +
                    (found ? " found" : " missing"));
  }
  std::vector<std::string> tries;
};

// Tests adjust context_, then call RunProgram, which calls ::Run in this process and drives the
// frame from a timer. Both the messaging double and the run's observer write to log_, so a single
// list shows the order of their steps against each other.
class RunTest : public testing::Test {
 protected:
  // Each run names its own program file; the process's own comes back afterwards.
  void TearDown() override { SetModuleFilePath(u""); }
  void SetUp() override {
    ResetUserFolders();
    folder_ = testsupport::MakeScratchFolder("run");
    // The messaging double gets its own share of this log, while the observer below reads log_
    // through the fixture. A test that replaces log_ must therefore make a new RecordingMessaging
    // too, or the steps end up in two different lists.
    log_ = std::make_shared<HookLog>();
    context_.hooks.messaging = std::make_shared<RecordingMessaging>(log_);
    context_.printers = std::make_shared<NoPrinters>();
    // Capturing the fixture and not its fields lets a test set onShown_ after SetUp: the hook is
    // looked up when the step arrives.
    context_.observer = [this](RunStep step) {
      if (step == RunStep::kFrameShown) {
        if (onShown_) onShown_();
      } else {
        // Any step besides kFrameShown and kEphemerisClosed is logged as "frame destroyed", so a
        // new RunStep needs its own text here before the order tests can tell it apart.
        log_->Add(step == RunStep::kEphemerisClosed ? "ephemeris closed" : "frame destroyed");
      }
    };
  }

  // A program file with one ephemeris file and one century of each table in its archive.
  fs::path SoundProgram() {
    // Static, so the file is read once for the whole test process and its bytes are shared by the
    // tests that pack it.
    static const filetest::Bytes kSepl = EphemerisBytes("sepl_18.se1");
    const fs::path source = fs::path(VELMORA_SOURCE_DIR) / "data";
    const fs::path packed = sxfixture::Pack(
        folder_,
        {Item{u"EPHE\\sepl_18.se1", kSepl, false},
         Item{u"QFC\\10000.qfc", filetest::ReadBytes(source / "QFC" / "10000.qfc"), true},
         Item{u"MDC\\10000.mdc", filetest::ReadBytes(source / "MDC" / "10000.mdc"), true}},
        4096, "velmora");
    // Leaves neither entry beside the program when it runs. Both calls accept an entry that is not
    // there.
    fs::remove_all(folder_ / "src");
    fs::remove(folder_ / "stub.bin");
    return packed;
  }

  // Runs the program on `program`; while the loop runs, `during` sees the frame and then the
  // frame is closed (by `close`, default its close box).
  int RunProgram(const fs::path& program, std::function<void(CMainFrame&)> during = {},
                 std::function<void(CMainFrame&)> close = {}) {
    // The context is kept between runs of a test: only the path is set here, and hooks, presenter
    // and flags stay as the test last left them.
    context_.executablePath = U16(program);
    // Both timers are started before Run and can fire only while events are processed. If start-up
    // gives up before that, they are destroyed unfired and sawFrame_ keeps its old value.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // After 60 seconds the event loop is told to end with -1, which differs from the 0 and 1 the
    // tests expect. A call that blocks without processing events is not interrupted by this.
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    watchdog.start(60000);
    QTimer step;
    step.setSingleShot(true);
    QObject::connect(&step, &QTimer::timeout, [&] {
      CMainFrame* frame = MainFrame();
      // Without a frame there is nothing to close, so the loop is ended here with -2, a value
      // distinct from the watchdog's -1.
      if (frame == nullptr) {
        QCoreApplication::exit(-2);
        return;
      }
      sawFrame_ = true;
      if (during) during(*frame);
      if (close) {
        close(*frame);
      } else {
        frame->close();
      }
    });
    // The 50 ms count from this line and not from the moment the frame is shown. A slower start-up
    // just finds the timer already due when events are next processed.
    step.start(50);
    return ::Run(context_);
  }

  fs::path folder_;
  std::shared_ptr<HookLog> log_;
  StartupContext context_;
  // Set by the step timer and never cleared by RunProgram, so a test with several runs must reset
  // it between them.
  bool sawFrame_ = false;
  std::function<void()> onShown_;  // runs once start-up is done
};

TEST(ProgramFolder, IsTheExecutablePathUpToItsLastSeparator) {
  EXPECT_EQ(ProgramFolderOf(u"/opt/v/bin/velmora"), u"/opt/v/bin/");
  // A separator in first place counts like none at all: the folder comes out empty and not as "/".
  EXPECT_EQ(ProgramFolderOf(u"/velmora"), u"");
  EXPECT_EQ(ProgramFolderOf(u"velmora"), u"");
  EXPECT_EQ(ProgramFolderOf(u""), u"");
}

// Run reports success as 1, whereas a process reports it as 0, so the two values swap: a good
// run's 1 becomes status 0 and a failed run's 0 becomes status 1.
TEST(ExitStatus, FollowsTheLinuxConvention) {
  EXPECT_EQ(ExitStatus(0), 1);
  EXPECT_EQ(ExitStatus(1), 0);
}

TEST(LeftoverFiles, AreJoinedWithOneSeparator) {
  EXPECT_EQ(LeftoverFileNames(u"/home/u/.local/share/Velmora"),
            (std::array<std::u16string, 2>{u"/home/u/.local/share/Velmora/Velmora.tmp",
                                           u"/home/u/.local/share/Velmora/Velmoran.tmp"}));
  // A folder that already ends in a separator gets no second one.
  EXPECT_EQ(LeftoverFileNames(u"/opt/v/"),
            (std::array<std::u16string, 2>{u"/opt/v/Velmora.tmp", u"/opt/v/Velmoran.tmp"}));
  // An empty folder gives bare names, which as paths would mean the current directory. The run
  // must therefore not delete by these names when it has no data folder, which a later test
  // checks.
  EXPECT_EQ(LeftoverFileNames(u""),
            (std::array<std::u16string, 2>{u"Velmora.tmp", u"Velmoran.tmp"}));
}

TEST_F(RunTest, WithoutSettingsTheDefaultsHoldAndNothingIsWritten) {
  testsupport::ScriptedPresenter presenter;
  // Values no default has are planted first, so the checks below pass only if start-up itself puts
  // the defaults in place, not because they were there already.
  Settings().formatCS = 99;
  PrintFlags().fill(false);
  // Starts as true so that the test fails if the hook never runs. The file is looked for once
  // start-up is done, before anything the closing frame does can matter.
  bool fileAfterStartUp = true;
  onShown_ = [&] { fileAfterStartUp = fs::exists(SettingsFile()); };
  ASSERT_EQ(RunProgram(SoundProgram()), 1);
  EXPECT_FALSE(fileAfterStartUp);
  const ProgramSettings& s = Settings();
  EXPECT_EQ(s.formatCS, 3);
  EXPECT_EQ(s.formatQF, 2);
  EXPECT_TRUE(s.showTables);
  EXPECT_EQ(s.showAspects, 0);
  EXPECT_TRUE(s.fullCalc);
  EXPECT_TRUE(s.syncMove);
  EXPECT_FALSE(s.solarTime);
  EXPECT_FALSE(s.dateAD);
  EXPECT_FALSE(s.moonRetro);
  EXPECT_FALSE(s.secondRuler);
  EXPECT_TRUE(s.transitTown);
  EXPECT_FALSE(s.consizeTable);
  EXPECT_FALSE(s.autoUpdate);
  for (bool flag : PrintFlags()) EXPECT_TRUE(flag);
  EXPECT_TRUE(presenter.Asked().empty());
}

TEST_F(RunTest, StoredSettingsAreReadAndLeftAsTheyWere) {
  platform::SettingsStore store;
  store.WriteInteger(kRegFormatCS, 0);
  store.WriteInteger(kRegMoonRetro, 2);
  store.WriteInteger(kRegFullCalc, 0);
  // Shorter than the full set on purpose: the first character turns flag 0 off, the second turns
  // flag 1 on, and the flags beyond the text must keep their default, on.
  store.WriteText(kRegPrintFlags, u"01");
  const filetest::Bytes before = filetest::ReadBytes(SettingsFile());
  filetest::Bytes afterStartUp;
  const fs::path copy = folder_ / "settings-after-start-up.conf";
  // The bytes and the copy are taken while the frame has just been shown, so what happens at
  // shut-down cannot blur what start-up did to the file.
  onShown_ = [&] {
    afterStartUp = filetest::ReadBytes(SettingsFile());
    fs::copy_file(SettingsFile(), copy);
  };
  ASSERT_EQ(RunProgram(SoundProgram()), 1);
  EXPECT_EQ(Settings().formatCS, 0);
  EXPECT_TRUE(Settings().moonRetro);  // a flag stored as 2 reads as on
  EXPECT_FALSE(Settings().fullCalc);
  EXPECT_FALSE(PrintFlags()[0]);
  for (int i = 1; i < kPrintFlagCount; ++i) EXPECT_TRUE(PrintFlags()[size_t(i)]) << i;
  EXPECT_EQ(afterStartUp, before);

  // Another reader finds the values under their names, unchanged by start-up.
  const testsupport::PeerRun peer = testsupport::RunPython(
      "import configparser, sys, urllib.parse\n"
      "c = configparser.ConfigParser(interpolation=None)\n"
      "c.optionxform = str\n"
      "c.read(sys.argv[1])\n"
      "for k, v in sorted(c['General'].items()):\n"
      "    print(urllib.parse.unquote(k) + '=' + v)\n",
      {copy.string()});
  ASSERT_EQ(peer.exitCode, 0) << peer.errors;
  // The script sorts the keys and undoes their percent escapes, so neither file order nor escaping
  // matters. "01" also shows that start-up did not fill the short flag text up to its full length.
  EXPECT_EQ(peer.output, "Format CS=0\nFull Calc=0\nMoon Retro=2\nPrint Flags=01\n");
}

TEST_F(RunTest, LeftoverFilesInTheDataFolderAreDeleted) {
  testsupport::ScriptedPresenter presenter;
  const fs::path data = FolderOf(platform::KnownFolder::kRoamingData) / "Velmora";
  fs::create_directories(data);
  filetest::WriteBytes(data / "Velmora.tmp", std::string_view("a"));
  filetest::WriteBytes(data / "Velmoran.tmp", std::string_view("b"));
  // This file holds no archive, so the run cannot count on reaching a frame. The leftovers have to
  // go even then, and the run's result is left unchecked.
  filetest::WriteBytes(folder_ / "velmora", std::string_view("not a program"));
  RunProgram(folder_ / "velmora");
  EXPECT_FALSE(fs::exists(data / "Velmora.tmp"));
  EXPECT_FALSE(fs::exists(data / "Velmoran.tmp"));
}

// Saves killed midway leave their temporary files; the next start removes those of ended
// processes from the folders the program writes, and nothing else.
TEST_F(RunTest, StaleTemporaryFilesOfSavesAreRemovedAtStart) {
  testsupport::ScriptedPresenter presenter;
  const fs::path charts = testsupport::MakeScratchFolder("charts");
  // Adds the chart folder, a place taken from the settings, to the two fixed data folders. The
  // setting has to be stored before the run, which reads it at start.
  RegWriteString(kRegOvkDir, charts.u16string());
  const fs::path folders[] = {FolderOf(platform::KnownFolder::kRoamingData) / "Velmora",
                              FolderOf(platform::KnownFolder::kLocalData) / "Velmora", charts};
  for (const fs::path& folder : folders) {
    fs::create_directories(folder);
    // The three names mark the rule: with the "velmora-" prefix both endings, .tmp and .old, are
    // removed, while a .tmp without the prefix stays although it looks alike.
    filetest::WriteBytes(folder / "velmora-4194305-Ab12Cd.tmp", std::string_view("stale"));
    filetest::WriteBytes(folder / "velmora-4194305-Ab12Cd.old", std::string_view("stale"));
    filetest::WriteBytes(folder / "Ab12Cd.tmp", std::string_view("another program's"));
  }
  filetest::WriteBytes(folder_ / "velmora", std::string_view("not a program"));
  RunProgram(folder_ / "velmora");
  for (const fs::path& folder : folders) {
    SCOPED_TRACE(folder.string());
    EXPECT_FALSE(fs::exists(folder / "velmora-4194305-Ab12Cd.tmp"));
    EXPECT_FALSE(fs::exists(folder / "velmora-4194305-Ab12Cd.old"));
    EXPECT_TRUE(fs::exists(folder / "Ab12Cd.tmp"));
  }
}

TEST_F(RunTest, WithoutADataFolderTheProgramFolderIsLeftAlone) {
  testsupport::ScriptedPresenter presenter;
  // A regular file stands where a parent folder is needed, so the data folder below it can neither
  // exist nor be created.
  const fs::path blocker = testsupport::MakeScratchFolder("blocked") / "file";
  filetest::WriteBytes(blocker, std::string_view("x"));
  testsupport::ScopedEnv data("XDG_DATA_HOME", (blocker / "data").string());
  filetest::WriteBytes(folder_ / "Velmora.tmp", std::string_view("a"));
  // One leftover name is a file and the other a folder with content, so a plain delete and a
  // recursive one would both be noticed if the run fell back to the program folder.
  fs::create_directories(folder_ / "Velmoran.tmp");
  filetest::WriteBytes(folder_ / "Velmoran.tmp" / "inside", std::string_view("b"));
  ASSERT_EQ(RunProgram(SoundProgram()), 1);
  EXPECT_EQ(filetest::ReadBytes(folder_ / "Velmora.tmp"), filetest::ToBytes("a"));
  EXPECT_TRUE(fs::exists(folder_ / "Velmoran.tmp" / "inside"));
  EXPECT_EQ(filetest::ReadBytes(blocker), filetest::ToBytes("x"));
  EXPECT_TRUE(sawFrame_);  // start-up went on
}

TEST_F(RunTest, AnExecutableWithoutASoundArchiveStopsWithOneBox) {
  const fs::path sound = SoundProgram();
  const filetest::Bytes packed = filetest::ReadBytes(sound);
  const sxfixture::Trailer trailer = sxfixture::ReadTrailer(packed);
  ASSERT_NE(trailer.t, 0u);
  // Keeps the first half of the file, so whatever the archive stores at its end is gone.
  filetest::Bytes truncated(packed.begin(), packed.begin() + ptrdiff_t(packed.size() / 2));
  filetest::Bytes damaged = packed;
  // Flips a single bit two bytes past the offset the trailer gives. The size stays the same, so
  // only a check of the content can notice it. The assertion above makes sure the offset was
  // found.
  damaged[trailer.t + 2] ^= 0x40;
  const std::pair<const char*, filetest::Bytes> kCases[] = {
      {"plain", filetest::RandomBytes(30000, 3)},
      {"truncated", truncated},
      {"damaged tag", damaged},
  };
  for (const auto& [name, bytes] : kCases) {
    SCOPED_TRACE(name);
    // Each case gets its own log, messaging double and presenter, so "no steps" and "one box" are
    // statements about this run and not sums over the cases before it.
    log_ = std::make_shared<HookLog>();
    context_.hooks.messaging = std::make_shared<RecordingMessaging>(log_);
    filetest::WriteBytes(folder_ / "broken", bytes);
    auto presenter = std::make_shared<testsupport::ScriptedPresenter>();
    context_.presenter = presenter;
    sawFrame_ = false;
    EXPECT_EQ(RunProgram(folder_ / "broken"), 0);
    EXPECT_EQ(ExitStatus(0), 1);
    const std::vector<testsupport::AskedBox> boxes = presenter->Asked();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"Executable file is corrupt!");
    EXPECT_EQ(boxes[0].caption, u"Program Error");
    EXPECT_EQ(boxes[0].flags, 0x1010u);
    EXPECT_TRUE(log_->Steps().empty());  // messaging not started
    EXPECT_EQ(MainFrame(), nullptr);
    EXPECT_FALSE(sawFrame_);
    // A null MainFrame() alone would not rule out a frame that was built and then left behind, so
    // the application's top-level widgets are searched as well.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      EXPECT_EQ(qobject_cast<CMainFrame*>(widget), nullptr);
    }
  }
}

TEST_F(RunTest, AnArchiveOpenedAheadServesTheRunThatIsToldSo) {
  filetest::WriteBytes(folder_ / "broken", filetest::RandomBytes(30000, 3));
  SetModuleFilePath(U16(folder_ / "broken"));
  // Opening ahead reports failure for a file without an archive, and that failure must not keep
  // the later call for the sound file from succeeding.
  EXPECT_FALSE(StartReadingOwnArchive());
  const fs::path sound = SoundProgram();
  SetModuleFilePath(U16(sound));
  ASSERT_TRUE(StartReadingOwnArchive());
  // The file is replaced after it was opened: a run told so goes on with the archive opened
  // ahead and its loads, one that is not checks the file itself.
  fs::rename(folder_ / "broken", sound);
  auto presenter = std::make_shared<testsupport::ScriptedPresenter>();
  context_.presenter = presenter;
  // Counts just the corrupt-file boxes, so other messages do not disturb the result. The presenter
  // serves both runs, which makes the final 1 the second run's box, the first having added none.
  auto corrupt = [&presenter] {
    const std::vector<testsupport::AskedBox> boxes = presenter->Asked();
    return std::count_if(boxes.begin(), boxes.end(), [](const testsupport::AskedBox& box) {
      return box.text == u"Executable file is corrupt!";
    });
  };
  context_.archiveOpened = true;
  EXPECT_EQ(RunProgram(sound), 1);
  EXPECT_TRUE(sawFrame_);
  EXPECT_EQ(corrupt(), 0);
  // The file on disk now holds random bytes, so this century can only have come from the archive
  // that was opened before the swap.
  EXPECT_EQ(SkyCenturies().centuries.size(), 1u);
  EXPECT_EQ(LoadedVoidMoonCenturies().Count(), 1);
  context_.archiveOpened = false;
  sawFrame_ = false;
  EXPECT_EQ(RunProgram(sound), 0);
  EXPECT_FALSE(sawFrame_);
  EXPECT_EQ(corrupt(), 1);
}

TEST_F(RunTest, ASoundArchiveStartsEverythingAndShowsTheFrame) {
  testsupport::ScriptedPresenter presenter;
  auto tries = std::make_shared<EphemerisTries>();
  // The setter hands back the observer that was in place, which is restored right after the run so
  // that later tests do not report into this list.
  std::shared_ptr<DataFileObserver> previous = SetDataFileObserver(tries);
  int sunFlags = 0;
  double sunLongitude = 0;
  std::vector<std::string> stepsWhileRunning;
  bool shown = false;
  QString title;
  QFont font;
  // Everything here is sampled while the loop runs, because the frame and the open ephemeris are
  // gone by the time RunProgram returns.
  const int result = RunProgram(SoundProgram(), [&](CMainFrame& frame) {
    stepsWhileRunning = log_->Steps();
    shown = frame.isVisible();
    title = frame.windowTitle();
    font = QApplication::font();
    double position[6] = {};
    char error[256] = {};
    // 2451545.0 is the Julian day of noon on 1 January 2000, when the Sun stands near 280.37
    // degrees.
    sunFlags = swe_calc_ut(2451545.0, SE_SUN, SEFLG_SWIEPH | SEFLG_SPEED, position, error);
    sunLongitude = position[0];
  });
  SetDataFileObserver(previous);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(ExitStatus(result), 0);
  EXPECT_EQ(stepsWhileRunning, std::vector<std::string>{"start"});
  EXPECT_TRUE(shown);
  EXPECT_EQ(title, QStringLiteral("Velmora"));
  EXPECT_EQ(font.family(), QStringLiteral("MS Shell Dlg"));
  EXPECT_EQ(font.pointSize(), 8);
  EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("DejaVu Sans"));
  // The returned flags name the ephemeris really used. The library can fall back to its built-in
  // formulas when a file is missing, and those come close enough to pass the longitude check, so
  // this flag is what proves the packed file was read.
  EXPECT_TRUE(sunFlags & SEFLG_SWIEPH) << sunFlags;
  EXPECT_NEAR(sunLongitude, 280.3689, 1e-3);
  // Together with the two lookups below: the disk had no such file, the archive did, and it was
  // served without being unpacked beside the program.
  EXPECT_FALSE(fs::exists(folder_ / "EPHE"));
  EXPECT_NE(std::ranges::find(tries->tries, "EPHE\\sepl_18.se1 disk missing"), tries->tries.end());
  EXPECT_NE(std::ranges::find(tries->tries, "EPHE\\sepl_18.se1 archive found"), tries->tries.end());
  EXPECT_EQ(SkyCenturies().lowest, 10000);
  EXPECT_EQ(SkyCenturies().highest, 10000);
  EXPECT_EQ(LoadedVoidMoonCenturies().lowest, 10000);
  EXPECT_EQ(LoadedVoidMoonCenturies().highest, 10000);
  EXPECT_EQ(ModuleFilePath(), U16(folder_ / "velmora"));
  EXPECT_EQ(platform::ProgramFolder(), U16(folder_) + u"/");
  EXPECT_TRUE(presenter.Asked().empty());
}

TEST_F(RunTest, ShutDownRunsInOrderAndClearsTheFramePointerFirst) {
  testsupport::ScriptedPresenter presenter;
  // A made-up address that is never dereferenced. It separates "the handler did not run" from the
  // null pointer the test expects to find.
  const CMainFrame* pointerWhenDestroyed = reinterpret_cast<const CMainFrame*>(1);
  const int result = RunProgram(SoundProgram(), [&](CMainFrame& frame) {
    QObject::connect(&frame, &QObject::destroyed, [&] { pointerWhenDestroyed = MainFrame(); });
  });
  EXPECT_EQ(result, 1);
  // Messaging is stopped and its broadcast sent before the ephemeris closes, and the frame goes
  // last.
  EXPECT_EQ(log_->Steps(), (std::vector<std::string>{"start", "stop", "broadcast 1",
                                                     "ephemeris closed", "frame destroyed"}));
  EXPECT_EQ(pointerWhenDestroyed, nullptr);
  EXPECT_EQ(MainFrame(), nullptr);
}

TEST_F(RunTest, ExitEndsTheRunWithOneAndWritesTheHistory) {
  testsupport::ScriptedPresenter presenter;
  const fs::path program = SoundProgram();
  // The old history lies beside the program, but the result is read back from the local folder:
  // the run takes the entry over and writes the joined list there.
  WriteHistory(folder_ / "CHist.ini", {u"Анна"});
  const int result = RunProgram(
      program,
      [](CMainFrame&) {
        CRecordBase& base = *CRecordBase::Global();
        CPersonRecord added;
        added.SetName(u"Глеб", base);
        base.StoreRecord(base, true, false, true, added);
      },
      [](CMainFrame& frame) { frame.Dispatch(kCmdExit); });
  EXPECT_EQ(result, 1);
  CRecordBase reread;
  ASSERT_TRUE(ImportZetBase(reread, U16(LocalFolder() / "CHist.ini"), u"", false));
  EXPECT_EQ(NamesOf(reread), (std::vector<std::u16string>{u"Анна", u"Глеб"}));
  // The shared base exists only during the run: the callback above could use it, and afterwards
  // the pointer is null again.
  EXPECT_EQ(CRecordBase::Global(), nullptr);
}

TEST_F(RunTest, AFailedFrameCreationStopsTheMessagingAndReturnsZero) {
  testsupport::ScriptedPresenter presenter;
  context_.failWindowCreation = true;
  const int result = RunProgram(SoundProgram());
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ExitStatus(result), 1);
  EXPECT_FALSE(sawFrame_);
  // Compared with a full run, only "ephemeris closed" is absent. Messaging was already started
  // when the window failed, so it still has to be stopped.
  EXPECT_EQ(log_->Steps(),
            (std::vector<std::string>{"start", "stop", "broadcast 1", "frame destroyed"}));
  EXPECT_EQ(MainFrame(), nullptr);
}

TEST_F(RunTest, WithoutMessagingHooksTheRunSkipsThoseSteps) {
  testsupport::ScriptedPresenter presenter;
  // Empties all hooks, yet log_ still fills, because the observer is a separate part of the
  // context and goes on reporting its two steps.
  context_.hooks = {};
  EXPECT_EQ(RunProgram(SoundProgram()), 1);
  EXPECT_EQ(log_->Steps(), (std::vector<std::string>{"ephemeris closed", "frame destroyed"}));
}

TEST_F(RunTest, TheStartUpInstallsTheDownloadDialogForTheLowerLayers) {
  testsupport::ScriptedPresenter presenter;
  // An earlier run in this process may have installed a hook, so it is taken out first and put
  // back at the end. Otherwise the refusal checked below would depend on test order.
  const DownloadHook previous = SetDownloadHook({});
  const std::u16string target = U16(folder_ / "QF.qfb");
  EXPECT_EQ(DownloadFile(u"QF.qfb", target, 0), 1);  // refused before the start-up
  int pending = -1, idle = -1;
  ASSERT_EQ(RunProgram(SoundProgram(), [&](CMainFrame& frame) {
              // Without a download address the downloader itself gives 0 and says which setting
              // is missing; while a check is pending it refuses.
              idle = DownloadFile(u"QF.qfb", target, 0);
              frame.SetUpdateCheckPending(true);
              pending = DownloadFile(u"QF.qfb", target, 0);
              frame.SetUpdateCheckPending(false);
            }),
            1);
  EXPECT_EQ(idle, 0);
  EXPECT_EQ(pending, 1);
  // Three downloads were asked for but just one box appears, from the idle call. Both refusals,
  // before start-up and during the pending check, are silent.
  ASSERT_EQ(presenter.Asked().size(), 1u);
  EXPECT_TRUE(presenter.Asked()[0].text.starts_with(
      u"Загрузка файла QF.qfb невозможна.\nАдрес не задан"));
  EXPECT_FALSE(fs::exists(folder_ / "QF.qfb"));
  SetDownloadHook(previous);
}

TEST_F(RunTest, RealMessagingHooksStartTheListenerAndStopJoinsIt) {
  testsupport::ScriptedPresenter presenter;
  MessagingRuntime runtime;
  context_.hooks.messaging = std::make_shared<RuntimeMessagingHooks>(runtime);
  bool listening = false;
  // Asked inside the loop, since the listener is stopped before Run returns. After that the same
  // question must give false.
  EXPECT_EQ(RunProgram(SoundProgram(), [&](CMainFrame&) { listening = runtime.ListenerRunning(); }),
            1);
  EXPECT_TRUE(listening);
  EXPECT_FALSE(runtime.ListenerRunning());
  EXPECT_TRUE(std::filesystem::exists(
      std::filesystem::path(platform::Utf16ToUtf8(
          platform::KnownFolderPath(platform::KnownFolder::kCommonData))) / "QFCert" / "proxy.cert"));
}

TEST_F(RunTest, WithAutoUpdateOnTheStartCheckEndsSilentlyWithoutAnAddress) {
  testsupport::ScriptedPresenter presenter;
  platform::SettingsStore().WriteInteger(kRegAutoUpdate, 1);
  MessagingRuntime runtime;
  context_.hooks.messaging = std::make_shared<RuntimeMessagingHooks>(runtime);
  context_.hooks.updateCheck = std::make_shared<FrameUpdateHooks>(runtime);
  bool cleared = false;
  EXPECT_EQ(RunProgram(SoundProgram(),
                       [&](CMainFrame& frame) {
                         // Waits inside the step callback by processing events itself, for at most
                         // 20 seconds, well within RunProgram's 60. A cleared pending flag is the
                         // sign that the check has ended.
                         QElapsedTimer waited;
                         waited.start();
                         while (frame.UpdateCheckPending() && waited.elapsed() < 20000) {
                           QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                         }
                         cleared = !frame.UpdateCheckPending();
                       }),
            1);
  EXPECT_TRUE(cleared);
  EXPECT_TRUE(presenter.Asked().empty());
  // The fixture outlives this function's runtime, so the update hook is let go while the runtime
  // it was made with still exists.
  context_.hooks.updateCheck.reset();
}

TEST_F(RunTest, NumbersStayInTheCFormUnderACommaLocale) {
  const char* comma = nullptr;
  // The names are tried in turn, and the first one the system accepts stays in force for the
  // process, so the run starts under a decimal comma.
  for (const char* name :
       {"ru_RU.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.utf8", "de_DE.utf8"}) {
    if (std::setlocale(LC_ALL, name) != nullptr) {
      comma = name;
      break;
    }
  }
  if (comma == nullptr) GTEST_SKIP() << "no comma-decimal locale on this machine";
  // The environment names the same locale, so a start-up that adopts the environment's choice
  // meets the comma as well.
  testsupport::ScopedEnv all("LC_ALL", std::string(comma));
  testsupport::ScriptedPresenter presenter;
  ASSERT_EQ(RunProgram(SoundProgram()), 1);
  // strtod and snprintf follow the process locale: with a comma still in force, the first would
  // stop after "1" and give 1.0, and the second would print "1,5".
  EXPECT_EQ(std::strtod("1.5", nullptr), 1.5);
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", 1.5);
  EXPECT_STREQ(text, "1.5");
  // The locale belongs to the whole process, so later tests get the C form back.
  std::setlocale(LC_ALL, "C");
}

}  // namespace
