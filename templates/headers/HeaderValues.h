#pragma once

#include <span>
#include <string>
#include <string_view>

#include "templates/headers/HeaderValueList.h"

// Header values of templates: short named texts a template carries about itself, either in a
// bracket group "[Name|value]" anywhere in its text or, in RTF templates, as a custom document
// property "{\propname Name}\proptype30{\staticval value}". Every text is 8-bit (code page 1251).
// A key is "Name|type", the type being the RTF property type ("30" text, "11" yes/no).

// One value per key of an RTF or plain-text template into `values` (empty when absent): the
// first bracket group (decoded from RTF) of each name wins, a later group filling a value an
// earlier one left empty; keys still empty then come from the document properties.
void ReadHeaderValues(std::span<const std::string_view> keys, HeaderValueList& values,
                      std::string_view text);

// The same for an HTML template: groups decoded from HTML, no document properties.
void ReadHtmlHeaderValues(std::span<const std::string_view> keys, HeaderValueList& values,
                          std::string_view text);

// The value of the first bracket group of `name` in a plain-text template, undecoded; empty
// when none.
std::string PlainHeaderValue(std::string_view name, std::string_view text);

// The same for an HTML template, each group decoded from HTML.
std::string HtmlHeaderValue(std::string_view name, std::string_view text);

// The same for an RTF template, each group decoded from RTF; without a group, the document
// property of `name` and `propertyType`.
std::string RtfHeaderValue(std::string_view name, std::string_view text, int propertyType);
