#include <gtest/gtest.h>

#include "platform/MessageBox.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

using namespace platform;

TEST(MessageBox, FlagBitsAndAnswerCodes) {
  EXPECT_EQ(MB_ICONERROR, 0x10u);
  EXPECT_EQ(MB_ICONQUESTION, 0x20u);
  EXPECT_EQ(MB_ICONWARNING, 0x30u);
  EXPECT_EQ(MB_ICONINFORMATION, 0x40u);
  EXPECT_EQ(MB_SYSTEMMODAL, 0x1000u);
  EXPECT_EQ(IDOK, 1);
  EXPECT_EQ(IDCANCEL, 2);
  EXPECT_EQ(IDYES, 6);
  EXPECT_EQ(IDNO, 7);
}

TEST(MessageBox, FirstButtonOfEachButtonSet) {
  struct Case {
    unsigned flags;
    int answer;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL | MB_ICONQUESTION, IDOK},
      {MB_ABORTRETRYIGNORE, IDABORT},
      {MB_YESNOCANCEL | MB_ICONWARNING, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDYES},
      {MB_RETRYCANCEL, IDRETRY},
      {MB_CANCELTRYCONTINUE, IDCANCEL},
      {MB_ICONERROR | MB_SYSTEMMODAL, IDOK},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstButtonOf(c.flags), c.answer) << c.flags;
}

TEST(MessageBox, WithoutPresenterGoesToStandardError) {
  testing::internal::CaptureStderr();
  int answer = ShowMessageBox(u"Файл не найден", u"Velmora", MB_YESNO | MB_ICONQUESTION);
  std::string written = testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, IDYES);
  EXPECT_EQ(written, "Velmora: Файл не найден\n");
}

TEST(MessageBox, ScriptedPresenterRecordsAndAnswersInOrder) {
  testsupport::ScriptedPresenter presenter;
  presenter.Script({IDNO, IDCANCEL});
  EXPECT_EQ(ShowMessageBox(u"Сохранить?", u"Velmora", MB_YESNOCANCEL), IDNO);
  EXPECT_EQ(ShowMessageBox(u"Точно?", u"Velmora", MB_OKCANCEL), IDCANCEL);
  // The script is used up: the first button answers.
  EXPECT_EQ(ShowMessageBox(u"Готово", u"Итог", MB_OK | MB_ICONINFORMATION), IDOK);
  auto asked = presenter.Asked();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].text, u"Сохранить?");
  EXPECT_EQ(asked[0].flags, MB_YESNOCANCEL);
  EXPECT_EQ(asked[2].caption, u"Итог");
  EXPECT_EQ(asked[2].Icon(), MB_ICONINFORMATION);
}

TEST(MessageBox, ScopedPresentersNestAndRestore) {
  testsupport::ScriptedPresenter outer;
  {
    testsupport::ScriptedPresenter inner;
    ShowMessageBox(u"a", u"c", MB_OK);
    EXPECT_EQ(inner.Asked().size(), 1u);
  }
  ShowMessageBox(u"b", u"c", MB_OK);
  ASSERT_EQ(outer.Asked().size(), 1u);
  EXPECT_EQ(outer.Asked()[0].text, u"b");
}

}  // namespace
