#pragma once

// The empty base of the template and the field set: the RTF and HTML helpers are free
// functions (templates/rtf/RtfText.h, templates/rtf/HtmlText.h).
class CRtfHelper {
 public:
  virtual ~CRtfHelper() = default;
};
