/*
 * Collects the result in a second string and assigns it at the end, so `from` and `to` may even
 * point into `text`.
 */
#include "templates/rtf/ReplaceAll.h"

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  size_t found = text.find(from);
  if (found == std::string::npos) return;
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  for (; found != std::string::npos; found = text.find(from, at)) {
    out.append(text, at, found - at);
    out += to;
    at = found + from.size();
  }
  out.append(text, at, std::string::npos);
  text = std::move(out);
}
