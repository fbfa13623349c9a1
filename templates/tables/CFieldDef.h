#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/store/enS.h"
#include "templates/expressions/CExpression.h"

class CTableDef;

// The definition of one field of a table: how a member of a record is named, typed and
// computed. Copies are deep; a copy keeps pointing at the table of its original until that
// table's copy repoints it.
class CFieldDef {
 public:
  CFieldDef() = default;
  // A field of `key` with a caption, kind 's' and no expressions.
  explicit CFieldDef(uint32_t fieldKey, std::u16string fieldCaption = {})
      : caption(std::move(fieldCaption)), key(fieldKey) {}

  // The field's name as shown.
  std::u16string caption;
  // Kind letter of the field's values.
  uint8_t kind = 's';
  // Member key of the field in a record.
  uint32_t key = enS::kEmpty;
  // Compiled source expressions, one per "|" item of the source texts.
  std::vector<CExpression> sourceExpressions;
  // The table the field was prepared for; null before.
  const CTableDef* owningTable = nullptr;

  // The field has source expressions.
  bool HasSources() const { return !sourceExpressions.empty(); }
};
