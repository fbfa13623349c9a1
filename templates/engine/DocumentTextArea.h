#pragma once

#include <string_view>

// The text area of an RTF document's page: the paper less the margins.
struct RtfTextArea {
  int width = 12240 - 2 * 1800;   // twips; RTF's default Letter paper and margins
  int height = 15840 - 2 * 1440;  // twips
};

// The text area `rtf` sets with its first "\paperw", "\paperh", "\margl", "\margr", "\margt"
// and "\margb"; RTF's defaults stand for the missing ones. Never below 1 twip a side.
RtfTextArea FindRtfTextArea(std::string_view rtf);

// The text area of the RTF document being filled; the default area outside an RTF fill.
RtfTextArea PublishedTextArea();

// Publishes a text area for its lifetime and restores the one before it. GUI thread only.
class ScopedTextArea {
 public:
  explicit ScopedTextArea(const RtfTextArea& area);
  ~ScopedTextArea();
  ScopedTextArea(const ScopedTextArea&) = delete;
  ScopedTextArea& operator=(const ScopedTextArea&) = delete;

 private:
  RtfTextArea previous_;
};
