#include "templates/report/TemplateHeaders.h"

#include <array>

#include "templates/headers/HeaderValueList.h"
#include "templates/headers/HeaderValues.h"

TemplateHeaders ReadTemplateHeaders(std::string_view text, TemplateMode mode) {
  // "RGS" is read along with the others and not kept.
  static constexpr std::array<std::string_view, 5> kKeys = {"Type|30", "Ctg|30", "Mask|30",
                                                            "RGS|30", "Report|11"};
  HeaderValueList values;
  if (mode == TemplateMode::kHtml) {
    ReadHtmlHeaderValues(kKeys, values, text);
  } else {
    ReadHeaderValues(kKeys, values, text);
  }
  TemplateHeaders headers;
  if (values.Count() < static_cast<int>(kKeys.size())) return headers;
  headers.type = values[0];
  headers.category = values[1];
  headers.mask = values[2];
  headers.report = values[4];
  return headers;
}
