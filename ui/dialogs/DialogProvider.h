#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QDialog;
class QPrinter;
class QWidget;

// What a save-file chooser asks.
struct stSaveFileQuestion {
  std::vector<std::u16string> filters;  // "JPEG Files (*.jpg)", … in the order offered
  std::u16string defaultSuffix;         // added to a name typed without one ("jpg")
  bool overwritePrompt = true;          // an existing file is replaced only when confirmed
  std::u16string folder;                // the folder shown first (empty: the chooser's own)
  std::u16string fileName;              // the name proposed (empty: none)
};

// What an open-file chooser asks; the chosen file exists.
struct stOpenFileQuestion {
  std::vector<std::u16string> filters;  // "Velmora Files (*.ovk)", … in the order offered
  std::u16string folder;                // the folder shown first (empty: the chooser's own)
};

// The one way the program shows a modal dialog: the program installs the Qt form, the tests a
// scripted one that drives the dialog and records what it was asked.
class DialogProvider {
 public:
  virtual ~DialogProvider() = default;
  // Runs `dialog` modally; gives the code it ended with.
  virtual int RunModal(QDialog& dialog) = 0;
  // The file the user names to save into, over `parent`; nothing when cancelled.
  virtual std::optional<std::u16string> ChooseSaveFile(QWidget* parent,
                                                       const stSaveFileQuestion& question) = 0;
  // The existing file the user picks to open, over `parent`; nothing when cancelled. Without
  // one: cancelled.
  virtual std::optional<std::u16string> ChooseOpenFile(QWidget* parent,
                                                       const stOpenFileQuestion& question);
  // The print dialog over `parent` for `printer` (all pages, page 1 to 1, no selection and no
  // current page); true when confirmed, with the choices in `printer`. Without one: cancelled.
  virtual bool RunPrintDialog(QWidget* parent, QPrinter& printer);
  // The page setup dialog over `parent` for `printer` (paper, orientation, margins); true when
  // confirmed, with the choices in `printer`. Without one: cancelled.
  virtual bool RunPageSetupDialog(QWidget* parent, QPrinter& printer);
  // The folder the user picks (folders only) under the title `title`, over `parent`, starting
  // in `folder` (empty: the chooser's own), as the OS names it; nothing when cancelled.
  virtual std::optional<std::u16string> ChooseFolder(QWidget* parent, std::u16string_view title,
                                                     std::u16string_view folder) = 0;
};

// The code of a dialog that was not shown: every dialog counts as cancelled (IDCANCEL).
inline constexpr int kDialogCancelled = 2;

// Installs the provider for the whole process (null: none) and returns the previous one.
std::shared_ptr<DialogProvider> SetDialogProvider(std::shared_ptr<DialogProvider> provider);

// Runs `dialog` through the installed provider; without one it is not shown and the result is
// kDialogCancelled.
int RunModal(QDialog& dialog);

// Asks the installed provider for a file to save into; without one nothing is asked and the
// answer is a cancel.
std::optional<std::u16string> ChooseSaveFile(QWidget* parent, const stSaveFileQuestion& question);

// Asks the installed provider for a file to open; without one nothing is asked and the answer
// is a cancel.
std::optional<std::u16string> ChooseOpenFile(QWidget* parent, const stOpenFileQuestion& question);

// Runs the print dialog through the installed provider; without one the answer is a cancel.
bool RunPrintDialog(QWidget* parent, QPrinter& printer);

// Runs the page setup dialog through the installed provider; without one the answer is a
// cancel.
bool RunPageSetupDialog(QWidget* parent, QPrinter& printer);

// Asks the installed provider for a folder, starting in `folder`; without one nothing is asked
// and the answer is a cancel.
std::optional<std::u16string> ChooseFolder(QWidget* parent, std::u16string_view title,
                                           std::u16string_view folder = {});
