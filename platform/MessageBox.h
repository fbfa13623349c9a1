#pragma once

#include <memory>
#include <string_view>

namespace platform {

// Button sets (the low four bits of the flags).
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_RETRYCANCEL = 0x5;
constexpr unsigned MB_CANCELTRYCONTINUE = 0x6;
constexpr unsigned MB_TYPEMASK = 0xF;

// Icons.
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONSTOP = MB_ICONERROR;
constexpr unsigned MB_ICONHAND = MB_ICONERROR;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_ICONASTERISK = MB_ICONINFORMATION;
constexpr unsigned MB_ICONMASK = 0xF0;

// Default button and modality.
constexpr unsigned MB_DEFBUTTON1 = 0x000;
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;
constexpr unsigned MB_DEFMASK = 0xF00;
constexpr unsigned MB_APPLMODAL = 0x0000;
constexpr unsigned MB_SYSTEMMODAL = 0x1000;
constexpr unsigned MB_TASKMODAL = 0x2000;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;

// Whatever shows a message box to the user: text, caption and flags in, the answer out.
class MessagePresenter {
 public:
  virtual ~MessagePresenter() = default;
  // Shows the box and returns the answer (IDOK, IDCANCEL, IDYES, IDNO, ...).
  virtual int Show(std::u16string_view text, std::u16string_view caption, unsigned flags) = 0;
};

// Shows a box through the installed presenter. With none installed the box is written to
// standard error and the answer is the first button of the flags.
int ShowMessageBox(std::u16string_view text, std::u16string_view caption, unsigned flags);

// The answer of the first button of the flags' button set (IDOK for MB_OK and MB_OKCANCEL).
int FirstButtonOf(unsigned flags);

// Installs the presenter of the whole process (the programs do this once at start-up);
// none goes back to standard error.
void SetMessagePresenter(std::shared_ptr<MessagePresenter> presenter);

// Installs a presenter for the lifetime of the object; the previous one comes back afterwards.
// The presenter must outlive this object.
class ScopedMessagePresenter {
 public:
  explicit ScopedMessagePresenter(MessagePresenter& presenter);
  ~ScopedMessagePresenter();
  ScopedMessagePresenter(const ScopedMessagePresenter&) = delete;
  ScopedMessagePresenter& operator=(const ScopedMessagePresenter&) = delete;

 private:
  std::shared_ptr<MessagePresenter> previous_;
};

}  // namespace platform
