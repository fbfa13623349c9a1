/*
 * Gives the document extension for a template mode, with "rtf" for whatever is neither HTML nor
 * text.
 */
#include "templates/report/TemplateMode.h"

std::u16string_view DocumentExtension(TemplateMode mode) {
  switch (mode) {
    case TemplateMode::kHtml:
      return u"htm";
    case TemplateMode::kText:
      return u"txt";
    default:
      return u"rtf";
  }
}
