/*
 * Shows message-box requests, described by a word of flags, as application-modal Qt boxes and
 * returns the platform's answer code. The button, icon and default-button fields of the flags are
 * masked out and read separately. Show builds the box from a list of button and answer pairs,
 * blocks until it closes, then looks the result up in the same list.
 */
#include "ui/common/DialogPresenter.h"

#include <QMessageBox>
#include <vector>

#include "platform/MessageBox.h"

namespace {

using platform::IDABORT;
using platform::IDCANCEL;
using platform::IDCONTINUE;
using platform::IDIGNORE;
using platform::IDNO;
using platform::IDOK;
using platform::IDRETRY;
using platform::IDTRYAGAIN;
using platform::IDYES;

struct stButton {
  QMessageBox::StandardButton button;
  int answer;
};

// The order of each list matters: the default-button field of the flags counts into it from 0. An
// unlisted type gets a lone OK.
std::vector<stButton> ButtonsOf(unsigned flags) {
  switch (flags & platform::MB_TYPEMASK) {
    case platform::MB_OKCANCEL:
      return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case platform::MB_ABORTRETRYIGNORE:
      return {{QMessageBox::Abort, IDABORT},
              {QMessageBox::Retry, IDRETRY},
              {QMessageBox::Ignore, IDIGNORE}};
    case platform::MB_YESNOCANCEL:
      return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case platform::MB_YESNO:
      return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case platform::MB_RETRYCANCEL:
      return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    case platform::MB_CANCELTRYCONTINUE:
      // Qt has no standard Try Again or Continue button, so Retry and Ignore stand in for them;
      // the answers still differ from those of the abort, retry, ignore box.
      return {{QMessageBox::Cancel, IDCANCEL},
              {QMessageBox::Retry, IDTRYAGAIN},
              {QMessageBox::Ignore, IDCONTINUE}};
    default:
      return {{QMessageBox::Ok, IDOK}};
  }
}

// The icon field is one value, not a set of independent bits, so it is compared whole after
// masking.
QMessageBox::Icon IconOf(unsigned flags) {
  switch (flags & platform::MB_ICONMASK) {
    case platform::MB_ICONSTOP:
      return QMessageBox::Critical;
    case platform::MB_ICONQUESTION:
      return QMessageBox::Question;
    case platform::MB_ICONWARNING:
      return QMessageBox::Warning;
    case platform::MB_ICONINFORMATION:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

class DialogPresenter : public platform::MessagePresenter {
 public:
  int Show(std::u16string_view text, std::u16string_view caption, unsigned flags) override {
    // A box without a caption carries the product's name, not the executable's.
    const QString title =
        caption.empty() ? QStringLiteral("Velmora") : QStringView(caption).toString();
    QMessageBox box(IconOf(flags), title, QStringView(text).toString());
    box.setWindowModality(Qt::ApplicationModal);
    // A system-modal box stays above the other windows of the desktop.
    if (flags & platform::MB_SYSTEMMODAL) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    const std::vector<stButton> buttons = ButtonsOf(flags);
    for (const stButton& entry : buttons) box.addButton(entry.button);
    // The field starts at bit 8, so 0x100 becomes index 1, the second button. An index past the
    // list sets no default and leaves the choice to Qt.
    const size_t defaultIndex = (flags & platform::MB_DEFMASK) >> 8;
    if (defaultIndex < buttons.size()) box.setDefaultButton(buttons[defaultIndex].button);
    const auto chosen = QMessageBox::StandardButton(box.exec());
    for (const stButton& entry : buttons) {
      if (entry.button == chosen) return entry.answer;
    }
    // Reached when the result matches no listed button: a single-button box has just one possible
    // answer, any other counts as cancelled.
    return buttons.size() == 1 ? buttons.front().answer : IDCANCEL;
  }
};

}  // namespace

// Callers get only the interface; the presenter holds no state between boxes, so one instance can
// serve many.
std::shared_ptr<platform::MessagePresenter> MakeDialogPresenter() {
  return std::make_shared<DialogPresenter>();
}
