#include "ui/app/DisplayStartGuard.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<DisplayStartGuard*> g_guard = nullptr;

std::string VariableText(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::string(name) + " не задана";
  return std::string(name) + "=\"" + value + "\"";
}

}  // namespace

DisplayStartGuard::DisplayStartGuard() {
  g_guard.store(this);
  previous_ = qInstallMessageHandler(&DisplayStartGuard::Handle);
}

DisplayStartGuard::~DisplayStartGuard() {
  qInstallMessageHandler(previous_);
  g_guard.store(nullptr);
  for (const Held& message : held_) {
    const QMessageLogContext context(message.file.c_str(), message.line, message.function.c_str(),
                                     message.category.c_str());
    qt_message_output(message.type, context, message.text);
  }
}

std::string DisplayStartGuard::NoDisplayLine() {
  std::string variable = VariableText("DISPLAY");
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform != nullptr && *platform != '\0')
    variable = VariableText("QT_QPA_PLATFORM");
  else if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland != nullptr && *wayland)
    variable += ", " + VariableText("WAYLAND_DISPLAY");
  return "velmora: нужен графический дисплей, открыть его не удалось (" + variable + ")";
}

void DisplayStartGuard::Handle(QtMsgType type, const QMessageLogContext& context,
                               const QString& text) {
  DisplayStartGuard* guard = g_guard.load();
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "%s\n", NoDisplayLine().c_str());
    std::fflush(stderr);
    std::_Exit(1);
  }
  if (guard == nullptr) return;
  guard->held_.push_back({type, context.file ? context.file : "",
                          context.function ? context.function : "",
                          context.category ? context.category : "", context.line, text});
}
