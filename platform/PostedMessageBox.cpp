#include "platform/PostedMessageBox.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <mutex>
#include <utility>

#include "platform/MessageBox.h"

namespace platform {
namespace {

std::mutex g_mutex;
std::shared_ptr<MessageBoxPoster> g_poster;

std::shared_ptr<MessageBoxPoster> CurrentPoster() {
  std::lock_guard lock(g_mutex);
  return g_poster;
}

class QtMessageBoxPoster : public MessageBoxPoster {
 public:
  void Post(std::function<void()> work) override {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
      work();
      return;
    }
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
  }
  bool OnBoxThread() const override {
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
  }
};

}  // namespace

void PostMessageBox(std::u16string text, std::u16string caption, unsigned flags,
                    MessageBoxCompletion completion) {
  auto show = [text = std::move(text), caption = std::move(caption), flags,
               completion = std::move(completion)] {
    const int answer = ShowMessageBox(text, caption, flags);
    if (completion) completion(answer);
  };
  if (std::shared_ptr<MessageBoxPoster> poster = CurrentPoster()) {
    poster->Post(std::move(show));
  } else {
    show();
  }
}

bool MustPostMessageBoxes() {
  std::shared_ptr<MessageBoxPoster> poster = CurrentPoster();
  return poster && !poster->OnBoxThread();
}

void SetMessageBoxPoster(std::shared_ptr<MessageBoxPoster> poster) {
  std::lock_guard lock(g_mutex);
  g_poster = std::move(poster);
}

std::shared_ptr<MessageBoxPoster> MakeQtMessageBoxPoster() {
  return std::make_shared<QtMessageBoxPoster>();
}

}  // namespace platform
