/*
 * Finds where an RTF group or an HTML tag ends by counting nesting depth from its opening
 * character.
 */
#include "templates/engine/TemplateText.h"

std::size_t RtfGroupEnd(std::string_view rtf, std::size_t open) {
  int depth = 0;
  for (std::size_t i = open; i < rtf.size(); ++i) {
    // Skipping the next byte keeps "\{", "\}" and "\\" from changing the depth.
    if (rtf[i] == '\\') {
      ++i;
    } else if (rtf[i] == '{') {
      ++depth;
    } else if (rtf[i] == '}' && --depth == 0) {
      return i;
    }
  }
  return std::string_view::npos;
}

std::size_t HtmlTagEnd(std::string_view html, std::size_t open) {
  int depth = 0;
  for (std::size_t i = open; i < html.size(); ++i) {
    if (html[i] == '<') {
      ++depth;
    } else if (html[i] == '>' && --depth == 0) {
      return i;
    }
  }
  return html.size() - 1;
}
