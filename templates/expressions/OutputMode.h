#pragma once

// What the template being filled writes; kNone outside a fill. Process-wide, GUI thread only.
enum class TemplateOutputMode { kRtf = 0, kHtml = 1, kText = 2, kNone = 3 };

// The mode of the fill that runs now.
TemplateOutputMode PublishedOutputMode();

// Publishes a mode for its lifetime and restores the one before it.
class ScopedOutputMode {
 public:
  explicit ScopedOutputMode(TemplateOutputMode mode);
  ~ScopedOutputMode();
  ScopedOutputMode(const ScopedOutputMode&) = delete;
  ScopedOutputMode& operator=(const ScopedOutputMode&) = delete;

 private:
  TemplateOutputMode previous_;
};
