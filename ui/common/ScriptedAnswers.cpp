/*
 * Chooses between the caller's presenter and, in builds with the test seams, a scripted one that
 * takes precedence.
 */
#include "ui/common/ScriptedAnswers.h"

#include "platform/MessageBox.h"

#ifdef VELMORA_TEST_SEAMS
#include "ui/common/seams/ScriptedAnswersPresenter.h"
#endif

std::shared_ptr<platform::MessagePresenter> ProgramPresenter(
    std::shared_ptr<platform::MessagePresenter> presenter) {
#ifdef VELMORA_TEST_SEAMS
  if (auto scripted = MakeScriptedAnswersPresenter()) return scripted;
#endif
  return presenter;
}
