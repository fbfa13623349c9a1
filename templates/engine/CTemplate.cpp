#include "templates/engine/CTemplate.h"

CTemplate::CTemplate() = default;
CTemplate::CTemplate(int depth) : depth_(depth) {}
CTemplate::~CTemplate() { Clear(); }

void CTemplate::Run(std::string_view text, TemplateMode mode) {
  mode_ = mode;
  text_ = std::string(text);
  Split();
}
void CTemplate::Split() { Clear(); }
std::string CTemplate::Fill() { return FillSections(false); }
std::string CTemplate::FillPlain() { return FillSections(true); }
void CTemplate::Clear() {
  sections_.clear();
  markers_.clear();
  filters_.clear();
  fors_.clear();
  sorts_.clear();
}
void CTemplate::PushCondition(bool truth) { Conditions().PushCondition(truth); }
std::string CTemplate::PrepareRtfFields(std::string_view text) { return std::string(text); }
std::string CTemplate::PrepareHtmlFields(std::string_view text) { return std::string(text); }
void CTemplate::ScanRtfMarkers() {}
void CTemplate::ScanHtmlMarkers() {}
void CTemplate::WidenRtfTableBlock(std::size_t&, std::size_t&) const {}
void CTemplate::WidenHtmlTableBlock(std::size_t&, std::size_t&) const {}
void CTemplate::ParseBlock(std::string_view) {}
std::string CTemplate::FillSections(bool) { return text_; }
