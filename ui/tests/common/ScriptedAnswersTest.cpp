/*
 * Checks who answers a message box: the presenter handed to ProgramPresenter, or, in a build with
 * VELMORA_TEST_SEAMS, a script read from VELMORA_SCRIPTED_ANSWERS. The tests set the variables
 * first and then ask for a presenter; a 42 from FixedPresenter would show that a box went past the
 * script. When a log is named, the lines in it count the answers already used, so programs that
 * share the log go through one list together.
 */
#include "ui/common/ScriptedAnswers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/MessageBox.h"
#include "tests/support/ScopedEnv.h"

#ifdef VELMORA_TEST_SEAMS
#include "ui/common/seams/ScriptedAnswersPresenter.h"
#endif

namespace {

// Answers 42 to everything; stands for the program's own presenter.
class FixedPresenter : public platform::MessagePresenter {
 public:
  int Show(std::u16string_view, std::u16string_view, unsigned) override { return 42; }
};

TEST(ScriptedAnswers, WithoutTheVariableTheProgramsPresenterAnswers) {
  testsupport::ScopedEnv answers("VELMORA_SCRIPTED_ANSWERS", std::nullopt);
  const auto own = std::make_shared<FixedPresenter>();
  const auto presenter = ProgramPresenter(own);
  // Compares pointers: the program's own presenter comes back itself, not wrapped in another one.
  EXPECT_EQ(presenter, own);
}

#ifdef VELMORA_TEST_SEAMS

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ScriptedAnswers, ParsesTheList) {
  EXPECT_EQ(ParseScriptedAnswers("6,7"), (std::vector<int>{6, 7}));
  // Empty items are skipped, so this list gives two answers. An item that is not a number still
  // takes a place, as 0.
  EXPECT_EQ(ParseScriptedAnswers("6,,1,"), (std::vector<int>{6, 1}));
  EXPECT_EQ(ParseScriptedAnswers(""), (std::vector<int>{}));
  EXPECT_EQ(ParseScriptedAnswers("x"), (std::vector<int>{0}));
}

TEST(ScriptedAnswers, LogLineEscapesSeparators) {
  // Tabs part the flags, caption and text, and a newline ends the box. The same characters inside
  // the text, and the backslash, are therefore escaped, which keeps a box on one line.
  EXPECT_EQ(ScriptedLogLine(u"Выполнить\nперезапуск?\t\\", u"Загрузка", 0x1044),
            "0x1044\tЗагрузка\tВыполнить\\nперезапуск?\\t\\\\\n");
}

TEST(ScriptedAnswers, AnswersInOrderAndLogsEachBox) {
  const std::filesystem::path log = std::filesystem::temp_directory_path() / "answers-log.txt";
  // Lines left by an earlier run would count as used answers and shift the list.
  std::filesystem::remove(log);
  testsupport::ScopedEnv answers("VELMORA_SCRIPTED_ANSWERS", "7,6");
  testsupport::ScopedEnv logName("VELMORA_SCRIPTED_LOG", log.string());
  const auto presenter = ProgramPresenter(std::make_shared<FixedPresenter>());
  EXPECT_EQ(presenter->Show(u"один", u"А", platform::MB_YESNO), platform::IDNO);
  EXPECT_EQ(presenter->Show(u"два", u"Б", platform::MB_YESNO), platform::IDYES);
  // Both listed answers are spent, so the reply now suits the buttons: OK here, Yes for a Yes/No
  // box.
  EXPECT_EQ(presenter->Show(u"три", u"В", platform::MB_OKCANCEL), platform::IDOK);
  EXPECT_EQ(ReadAll(log), "0x4\tА\tодин\n0x4\tБ\tдва\n0x1\tВ\tтри\n");
}

TEST(ScriptedAnswers, ProgramsSharingALogShareTheOrder) {
  const std::filesystem::path log = std::filesystem::temp_directory_path() / "shared-log.txt";
  // The temporary stream closes at the end of the statement, so the line is on disk before the box
  // opens. It uses up the 6, and the 7 (IDNO) comes next.
  std::ofstream(log) << "0x4\tА\tone box of another program\n";
  testsupport::ScopedEnv answers("VELMORA_SCRIPTED_ANSWERS", "6,7");
  testsupport::ScopedEnv logName("VELMORA_SCRIPTED_LOG", log.string());
  const auto presenter = ProgramPresenter(std::make_shared<FixedPresenter>());
  EXPECT_EQ(presenter->Show(u"second", u"B", platform::MB_YESNO), platform::IDNO);
}

TEST(ScriptedAnswers, WithoutALogEachProgramStartsAtTheFirstAnswer) {
  testsupport::ScopedEnv answers("VELMORA_SCRIPTED_ANSWERS", "7");
  testsupport::ScopedEnv logName("VELMORA_SCRIPTED_LOG", std::nullopt);
  const auto presenter = ProgramPresenter(std::make_shared<FixedPresenter>());
  EXPECT_EQ(presenter->Show(u"a", u"b", platform::MB_YESNO), platform::IDNO);
  EXPECT_EQ(presenter->Show(u"a", u"b", platform::MB_YESNO), platform::IDYES);
}

#else

TEST(ScriptedAnswers, ABuildWithoutTheSeamsNeverScripts) {
  testsupport::ScopedEnv answers("VELMORA_SCRIPTED_ANSWERS", "7");
  const auto own = std::make_shared<FixedPresenter>();
  EXPECT_EQ(ProgramPresenter(own), own);
}

#endif

}  // namespace
