#include "templates/report/TemplateHeaders.h"

TemplateHeaders ReadTemplateHeaders(std::string_view, TemplateMode) { return {}; }
