#include "ui/app/FrameUpdateHooks.h"

#include <QMetaObject>
#include <QPointer>

#include "ui/app/CMainFrame.h"

void FrameUpdateHooks::AttachFrame(CMainFrame* frame, bool autoUpdate) {
  autoUpdate_ = autoUpdate;
  frame_ = frame;
}

void FrameUpdateHooks::DetachFrame(CMainFrame* frame) {
  CMainFrame* expected = frame;
  frame_.compare_exchange_strong(expected, nullptr);
}

bool FrameUpdateHooks::CheckPending() const {
  CMainFrame* frame = frame_.load();
  return frame != nullptr && frame->UpdateCheckPending();
}

void FrameUpdateHooks::SetCheckPending(bool pending) {
  if (CMainFrame* frame = frame_.load()) frame->SetUpdateCheckPending(pending);
}

void FrameUpdateHooks::CloseFrame() {
  CMainFrame* frame = frame_.load();
  if (frame == nullptr) return;
  // The close runs on the frame's thread, as its close box would.
  QPointer<CMainFrame> target(frame);
  QMetaObject::invokeMethod(
      frame, [target] { if (target) target->close(); }, Qt::QueuedConnection);
}
