/*
 * Keeps one provider for the whole process and forwards modal questions to it. The asking
 * functions first copy the shared pointer, then call the provider's method of the same name, and
 * answer with a cancel when none is installed. Access to the pointer is not locked, so installing
 * and asking belong on one thread.
 */
#include "ui/dialogs/DialogProvider.h"

#include <utility>

namespace {

std::shared_ptr<DialogProvider>& Installed() {
  static std::shared_ptr<DialogProvider> provider;
  return provider;
}

}  // namespace

std::shared_ptr<DialogProvider> SetDialogProvider(std::shared_ptr<DialogProvider> provider) {
  // Handing back the former provider lets a caller restore it afterwards.
  return std::exchange(Installed(), std::move(provider));
}

int RunModal(QDialog& dialog) {
  // A copy, so that a dialog that installs another provider keeps this one alive.
  const std::shared_ptr<DialogProvider> provider = Installed();
  return provider ? provider->RunModal(dialog) : kDialogCancelled;
}

std::optional<std::u16string> ChooseSaveFile(QWidget* parent, const stSaveFileQuestion& question) {
  const std::shared_ptr<DialogProvider> provider = Installed();
  if (!provider) return std::nullopt;
  return provider->ChooseSaveFile(parent, question);
}

std::optional<std::u16string> ChooseOpenFile(QWidget* parent, const stOpenFileQuestion& question) {
  const std::shared_ptr<DialogProvider> provider = Installed();
  if (!provider) return std::nullopt;
  return provider->ChooseOpenFile(parent, question);
}

// Has a body, unlike ChooseSaveFile, so a provider without an open-file chooser need not override
// it and simply cancels.
std::optional<std::u16string> DialogProvider::ChooseOpenFile(QWidget*, const stOpenFileQuestion&) {
  return std::nullopt;
}

bool DialogProvider::RunPrintDialog(QWidget*, QPrinter&) { return false; }

bool DialogProvider::RunPageSetupDialog(QWidget*, QPrinter&) { return false; }

bool RunPrintDialog(QWidget* parent, QPrinter& printer) {
  const std::shared_ptr<DialogProvider> provider = Installed();
  // False stands for no provider as well as for a cancelled dialog; callers cannot tell the two
  // apart.
  return provider && provider->RunPrintDialog(parent, printer);
}

bool RunPageSetupDialog(QWidget* parent, QPrinter& printer) {
  const std::shared_ptr<DialogProvider> provider = Installed();
  return provider && provider->RunPageSetupDialog(parent, printer);
}

std::optional<std::u16string> ChooseFolder(QWidget* parent, std::u16string_view title,
                                           std::u16string_view folder) {
  const std::shared_ptr<DialogProvider> provider = Installed();
  if (!provider) return std::nullopt;
  return provider->ChooseFolder(parent, title, folder);
}
