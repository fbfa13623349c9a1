#pragma once

// A dialog provider for tests: shows each dialog (on the test's platform), runs the test's
// actions on it, and ends it with its own result or a scripted one; records every run.
// Installed for its own lifetime; test programs only.

#include <QDialog>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/dialogs/DialogProvider.h"

namespace testsupport {

// One modal run that the code under test asked for.
struct ModalRun {
  QString objectName;  // the dialog's objectName
  int result = 0;      // the code it ended with
};

class ScriptedDialogProvider : public DialogProvider {
 public:
  // What a test does with the open dialog (key clicks, selections, button clicks).
  using Actions = std::function<void(QDialog&)>;

  ScriptedDialogProvider()
      : previous_(SetDialogProvider(std::shared_ptr<DialogProvider>(this, [](DialogProvider*) {}))) {}
  ~ScriptedDialogProvider() override { SetDialogProvider(previous_); }
  ScriptedDialogProvider(const ScriptedDialogProvider&) = delete;
  ScriptedDialogProvider& operator=(const ScriptedDialogProvider&) = delete;

  // The next run: `actions` on the shown dialog; when the dialog is still open afterwards, it
  // ends with `result` (none: kDialogCancelled). Runs beyond the script end at once, cancelled.
  void Script(Actions actions, std::optional<int> result = std::nullopt) {
    steps_.push_back({std::move(actions), result});
  }

  int RunModal(QDialog& dialog) override {
    Step step;
    if (!steps_.empty()) {
      step = std::move(steps_.front());
      steps_.pop_front();
    }
    bool ended = false;
    const QMetaObject::Connection watch =
        QObject::connect(&dialog, &QDialog::finished, [&ended] { ended = true; });
    dialog.show();
    if (step.actions) step.actions(dialog);
    if (!ended) dialog.done(step.result.value_or(kDialogCancelled));
    QObject::disconnect(watch);
    runs_.push_back({dialog.objectName(), dialog.result()});
    return dialog.result();
  }

  // Every run so far, in order.
  const std::vector<ModalRun>& Runs() const { return runs_; }

  // The answers of the next save-file questions, in order (nothing: cancelled); beyond them
  // every question is cancelled.
  void ScriptSaveFiles(std::vector<std::optional<std::u16string>> answers) {
    saveAnswers_.insert(saveAnswers_.end(), answers.begin(), answers.end());
  }

  std::optional<std::u16string> ChooseSaveFile(QWidget*,
                                               const stSaveFileQuestion& question) override {
    saveQuestions_.push_back(question);
    if (saveAnswers_.empty()) return std::nullopt;
    std::optional<std::u16string> answer = std::move(saveAnswers_.front());
    saveAnswers_.pop_front();
    return answer;
  }

  // Every save-file question so far, in order.
  const std::vector<stSaveFileQuestion>& SaveQuestions() const { return saveQuestions_; }

  // The answers of the next folder questions, in order (nothing: cancelled); beyond them every
  // question is cancelled.
  void ScriptFolders(std::vector<std::optional<std::u16string>> answers) {
    folderAnswers_.insert(folderAnswers_.end(), answers.begin(), answers.end());
  }

  std::optional<std::u16string> ChooseFolder(QWidget*, std::u16string_view title) override {
    folderTitles_.emplace_back(title);
    if (folderAnswers_.empty()) return std::nullopt;
    std::optional<std::u16string> answer = std::move(folderAnswers_.front());
    folderAnswers_.pop_front();
    return answer;
  }

  // The title of every folder question so far, in order.
  const std::vector<std::u16string>& FolderTitles() const { return folderTitles_; }

 private:
  struct Step {
    Actions actions;
    std::optional<int> result;
  };
  std::deque<Step> steps_;
  std::vector<ModalRun> runs_;
  std::deque<std::optional<std::u16string>> saveAnswers_;
  std::vector<stSaveFileQuestion> saveQuestions_;
  std::deque<std::optional<std::u16string>> folderAnswers_;
  std::vector<std::u16string> folderTitles_;
  std::shared_ptr<DialogProvider> previous_;
};

}  // namespace testsupport
