#include "templates/expressions/OutputMode.h"

namespace {

TemplateOutputMode& Published() {
  static TemplateOutputMode mode = TemplateOutputMode::kNone;
  return mode;
}

}  // namespace

TemplateOutputMode PublishedOutputMode() { return Published(); }

ScopedOutputMode::ScopedOutputMode(TemplateOutputMode mode) : previous_(Published()) {
  Published() = mode;
}

ScopedOutputMode::~ScopedOutputMode() { Published() = previous_; }
