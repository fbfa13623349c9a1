/*
 * Checks how a name mask becomes a document name, in each of the RTF, HTML and text modes. A test
 * first builds a RecordName, which installs itself as the field provider, then calls Name, which
 * runs a template and expands either the given mask or, when that is empty, the one found in the
 * template. The provider must outlive those calls, because fields in the mask are answered through
 * it.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/store/CJValue.h"
#include "core/text/CodePage1251.h"
#include "templates/engine/CTemplate.h"
#include "templates/expressions/CExprContext.h"
#include "templates/expressions/ExprFieldProvider.h"
#include "templates/expressions/ExprValues.h"
#include "templates/expressions/stFieldRef.h"

namespace {

// Answers FD.NAM with the current record's name; installed for its lifetime.
class RecordName : public ExprFieldProvider {
 public:
  explicit RecordName(std::u16string name) : name_(std::move(name)) { InstallFieldProvider(this); }
  ~RecordName() override { InstallFieldProvider(nullptr); }

  CJValue Provide(stFieldRef& ref, CExprContext&) override {
    CJValue value = EmptyValue();
    // Another path keeps the empty value, which is why the mask [FD.XYZ]x gives just x.
    if (ref.path.ToText() == u"FD.NAM") SetTextValue(value, name_);
    return value;
  }

 private:
  std::u16string name_;
};

// The document name of `mask` for a template `text` in `mode`.
std::u16string Name(std::string_view text, TemplateMode mode, std::u16string mask) {
  CTemplate document;
  document.Run(text, mode);
  return document.DocumentName(std::move(mask));
}

// With C++ escaping removed, the mask a\\b gives a\b and four backslashes give two, so each pair
// collapses to one.
TEST(DocumentName, GivenMasks) {
  RecordName record(u"Иванов Иван");
  const struct {
    std::u16string mask;
    std::u16string name;
  } cases[] = {
      {u"Отчёт", u"Отчёт"},
      {u"[FD.NAM]", u"Иванов Иван"},
      {u"Карта [FD.NAM] 2026", u"Карта Иванов Иван 2026"},
      {u"a\\\\b", u"a\\b"},
      {u"a\\\\\\\\b", u"a\\\\b"},
      {u"[FD.XYZ]x", u"x"},
  };
  // The template is empty here, so the name comes from the given mask alone and must not differ
  // between modes.
  for (TemplateMode mode : {TemplateMode::kRtf, TemplateMode::kHtml, TemplateMode::kText}) {
    for (const auto& c : cases) {
      EXPECT_EQ(Name("", mode, c.mask), c.name) << ToCp1251(c.mask) << " mode " << int(mode);
    }
  }
}

TEST(DocumentName, FieldValuesChooseNoFolder) {
  RecordName record(u"a/b\\c:d");
  EXPECT_EQ(Name("", TemplateMode::kRtf, u"[FD.NAM]"), u"a_b_c_d");
  // The template's own text keeps its separators.
  EXPECT_EQ(Name("", TemplateMode::kText, u"Карты/[FD.NAM]"), u"Карты/a_b_c_d");
  // The mask holds two backslashes, which collapse to one; its colon stays, while the colon inside
  // the field value becomes an underscore.
  EXPECT_EQ(Name("", TemplateMode::kText, u"C:\\\\[FD.NAM]"), u"C:\\a_b_c_d");
}

TEST(DocumentName, TheTemplatesOwnMaskByItsMode) {
  RecordName record(u"Иван");
  EXPECT_EQ(Name(ToCp1251(u"{\\rtf1 [Mask|Карта [FD.NAM]] text}"), TemplateMode::kRtf, u""),
            u"Карта Иван");
  // The hex escapes are code page 1251 bytes: ca is К and e0 is а.
  EXPECT_EQ(Name("{\\rtf1 [Mask|\\'ca\\'e0 [FD.NAM]]}", TemplateMode::kRtf, u""), u"Ка Иван");
  EXPECT_EQ(Name("{\\rtf1{\\*\\userprops {\\propname Mask}\\proptype30{\\staticval [FD.NAM] "
                 "\\'ca}}text}",
                 TemplateMode::kRtf, u""),
            u"Иван К");
  // Tags inside an HTML mask are dropped and entities decoded, so &amp;1 ends as &1.
  EXPECT_EQ(Name("<p>[Mask|<b>[FD.NAM]</b>&amp;1]</p>", TemplateMode::kHtml, u""), u"Иван&1");
  // HTML templates have no document properties.
  EXPECT_EQ(Name("{\\propname Mask}\\proptype30{\\staticval x}", TemplateMode::kHtml, u""), u"");
  // The bracket closing FD.NAM does not end the mask; .txt still belongs to it.
  EXPECT_EQ(Name("[Mask|[FD.NAM].txt]", TemplateMode::kText, u""), u"Иван.txt");
  // A given mask wins over the template's.
  EXPECT_EQ(Name("[Mask|template]", TemplateMode::kText, u"given"), u"given");
  CTemplate document;
  document.Run("[Mask|[FD.NAM].txt]", TemplateMode::kText);
  EXPECT_EQ(document.DocumentNameA(u""), ToCp1251(u"Иван.txt"));
}

}  // namespace
