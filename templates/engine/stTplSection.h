#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "templates/expressions/CExpression.h"

class CTemplate;

// One stretch of a split template: plain text, a field or a repeat block.
struct stTplSection {
  // Kinds of a section.
  static constexpr int kText = 0;
  static constexpr int kField = 1;
  static constexpr int kBlock = 2;

  stTplSection();
  stTplSection(std::size_t startPos, std::size_t endPos, int sectionKind);
  stTplSection(stTplSection&&) noexcept;
  stTplSection& operator=(stTplSection&&) noexcept;
  ~stTplSection();

  // First and last position in the template text (the last inclusive), in bytes.
  std::size_t start = 0;
  std::size_t end = 0;
  // kText, kField or kBlock.
  int kind = kText;
  // The template a block repeats; null for other kinds.
  std::unique_ptr<CTemplate> nested;
  // The compiled field; null for other kinds and for a field that did not compile.
  std::unique_ptr<CExpression> expression;
};
