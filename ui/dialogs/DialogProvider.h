#pragma once

#include <memory>

class QDialog;

// The one way the program shows a modal dialog: the program installs the Qt form, the tests a
// scripted one that drives the dialog and records what it was asked.
class DialogProvider {
 public:
  virtual ~DialogProvider() = default;
  // Runs `dialog` modally; gives the code it ended with.
  virtual int RunModal(QDialog& dialog) = 0;
};

// The code of a dialog that was not shown: every dialog counts as cancelled (IDCANCEL).
inline constexpr int kDialogCancelled = 2;

// Installs the provider for the whole process (null: none) and returns the previous one.
std::shared_ptr<DialogProvider> SetDialogProvider(std::shared_ptr<DialogProvider> provider);

// Runs `dialog` through the installed provider; without one it is not shown and the result is
// kDialogCancelled.
int RunModal(QDialog& dialog);
