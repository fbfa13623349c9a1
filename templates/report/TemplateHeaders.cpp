/*
 * Collects the header values that a template's list entry needs, choosing the HTML or the RTF
 * reader by mode. Values are matched to fields by their position in the key table.
 */
#include "templates/report/TemplateHeaders.h"

#include <array>
#include <span>

#include "templates/headers/HeaderValueList.h"
#include "templates/headers/HeaderValues.h"

TemplateHeaders ReadTemplateHeaders(std::string_view text, TemplateMode mode, bool withShare) {
  // "RGS" is read along with the others and not kept.
  static constexpr std::array<std::string_view, 6> kAllKeys = {"Type|30", "Ctg|30",    "Mask|30",
                                                               "RGS|30",  "Report|11", "Share|30"};
  // "Share|30" must stay last, as the span leaves it out by being one shorter: 5 keys without it,
  // 6 with it.
  const std::span<const std::string_view> keys(kAllKeys.data(),
                                               withShare ? kAllKeys.size() : kAllKeys.size() - 1);
  HeaderValueList values;
  if (mode == TemplateMode::kHtml) {
    ReadHtmlHeaderValues(keys, values, text);
  } else {
    ReadHeaderValues(keys, values, text);
  }
  TemplateHeaders headers;
  // Too few values give empty headers, and the scan drops a template with an empty type.
  if (values.Count() < static_cast<int>(keys.size())) return headers;
  headers.type = values[0];
  headers.category = values[1];
  headers.mask = values[2];
  // Index 3 is "RGS", so the report flag is at 4.
  headers.report = values[4];
  if (withShare) headers.share = values[5];
  return headers;
}
