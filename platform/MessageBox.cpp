#include "platform/MessageBox.h"

#include <cstdio>
#include <mutex>
#include <new>
#include <string>
#include <utility>

#include "platform/Utf.h"

namespace platform {
namespace {

// The installed presenter (none: standard error). Never destroyed, so that boxes raised by late
// destructors of other globals still find it.
struct PresenterSlot {
  std::mutex mutex;
  std::shared_ptr<MessagePresenter> presenter;
};

PresenterSlot& Slot() {
  alignas(PresenterSlot) static unsigned char storage[sizeof(PresenterSlot)];
  static PresenterSlot* slot = new (storage) PresenterSlot();
  return *slot;
}

std::shared_ptr<MessagePresenter> Exchange(std::shared_ptr<MessagePresenter> next) {
  std::lock_guard lock(Slot().mutex);
  return std::exchange(Slot().presenter, std::move(next));
}

int ShowOnStandardError(std::u16string_view text, std::u16string_view caption, unsigned flags) {
  std::string line = Utf16ToUtf8(caption) + ": " + Utf16ToUtf8(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  return FirstButtonOf(flags);
}

}  // namespace

int FirstButtonOf(unsigned flags) {
  switch (flags & MB_TYPEMASK) {
    case MB_ABORTRETRYIGNORE:
      return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO:
      return IDYES;
    case MB_RETRYCANCEL:
      return IDRETRY;
    case MB_CANCELTRYCONTINUE:
      return IDCANCEL;
    default:
      return IDOK;
  }
}

int ShowMessageBox(std::u16string_view text, std::u16string_view caption, unsigned flags) {
  std::shared_ptr<MessagePresenter> presenter;
  {
    std::lock_guard lock(Slot().mutex);
    presenter = Slot().presenter;
  }
  return presenter ? presenter->Show(text, caption, flags)
                   : ShowOnStandardError(text, caption, flags);
}

void SetMessagePresenter(std::shared_ptr<MessagePresenter> presenter) {
  Exchange(std::move(presenter));
}

ScopedMessagePresenter::ScopedMessagePresenter(MessagePresenter& presenter)
    : previous_(Exchange(std::shared_ptr<MessagePresenter>(&presenter, [](MessagePresenter*) {}))) {
}

ScopedMessagePresenter::~ScopedMessagePresenter() { Exchange(std::move(previous_)); }

}  // namespace platform
