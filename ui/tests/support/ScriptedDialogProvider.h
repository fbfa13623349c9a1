#pragma once

// A dialog provider for tests: shows each dialog (on the test's platform), runs the test's
// actions on it, and ends it with its own result or a scripted one; records every run.
// Installed for its own lifetime; test programs only.

#include <QDialog>
#include <QPrinter>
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

  // The answers of the next open-file questions, in order (nothing: cancelled); beyond them
  // every question is cancelled.
  void ScriptOpenFiles(std::vector<std::optional<std::u16string>> answers) {
    openAnswers_.insert(openAnswers_.end(), answers.begin(), answers.end());
  }

  std::optional<std::u16string> ChooseOpenFile(QWidget*,
                                               const stOpenFileQuestion& question) override {
    openQuestions_.push_back(question);
    if (openAnswers_.empty()) return std::nullopt;
    std::optional<std::u16string> answer = std::move(openAnswers_.front());
    openAnswers_.pop_front();
    return answer;
  }

  // Every open-file question so far, in order.
  const std::vector<stOpenFileQuestion>& OpenQuestions() const { return openQuestions_; }

  // What a test does with the printer of a print or page setup dialog; true confirms it.
  using PrinterAnswer = std::function<bool(QPrinter&)>;

  // The answers of the next print dialogs, in order; beyond them every one is cancelled.
  void ScriptPrintDialogs(std::vector<PrinterAnswer> answers) {
    printAnswers_.insert(printAnswers_.end(), answers.begin(), answers.end());
  }
  // The answers of the next page setup dialogs, in order; beyond them every one is cancelled.
  void ScriptPageSetups(std::vector<PrinterAnswer> answers) {
    pageAnswers_.insert(pageAnswers_.end(), answers.begin(), answers.end());
  }

  bool RunPrintDialog(QWidget*, QPrinter& printer) override {
    printerCalls_.push_back("print");
    return Answer(printAnswers_, printer);
  }
  bool RunPageSetupDialog(QWidget*, QPrinter& printer) override {
    printerCalls_.push_back("page setup");
    return Answer(pageAnswers_, printer);
  }

  // Every print ("print") and page setup ("page setup") dialog so far, in order.
  const std::vector<std::string>& PrinterCalls() const { return printerCalls_; }

  // The answers of the next folder questions, in order (nothing: cancelled); beyond them every
  // question is cancelled.
  void ScriptFolders(std::vector<std::optional<std::u16string>> answers) {
    folderAnswers_.insert(folderAnswers_.end(), answers.begin(), answers.end());
  }

  std::optional<std::u16string> ChooseFolder(QWidget*, std::u16string_view title,
                                             std::u16string_view folder) override {
    folderTitles_.emplace_back(title);
    folderStarts_.emplace_back(folder);
    if (folderAnswers_.empty()) return std::nullopt;
    std::optional<std::u16string> answer = std::move(folderAnswers_.front());
    folderAnswers_.pop_front();
    return answer;
  }

  // The title of every folder question so far, in order.
  const std::vector<std::u16string>& FolderTitles() const { return folderTitles_; }
  // The folder every folder question started in, in order.
  const std::vector<std::u16string>& FolderStarts() const { return folderStarts_; }

 private:
  struct Step {
    Actions actions;
    std::optional<int> result;
  };
  static bool Answer(std::deque<PrinterAnswer>& answers, QPrinter& printer) {
    if (answers.empty()) return false;
    PrinterAnswer answer = std::move(answers.front());
    answers.pop_front();
    return answer && answer(printer);
  }

  std::deque<Step> steps_;
  std::deque<PrinterAnswer> printAnswers_;
  std::deque<PrinterAnswer> pageAnswers_;
  std::vector<std::string> printerCalls_;
  std::vector<ModalRun> runs_;
  std::deque<std::optional<std::u16string>> saveAnswers_;
  std::vector<stSaveFileQuestion> saveQuestions_;
  std::deque<std::optional<std::u16string>> openAnswers_;
  std::vector<stOpenFileQuestion> openQuestions_;
  std::deque<std::optional<std::u16string>> folderAnswers_;
  std::vector<std::u16string> folderTitles_;
  std::vector<std::u16string> folderStarts_;
  std::shared_ptr<DialogProvider> previous_;
};

}  // namespace testsupport
