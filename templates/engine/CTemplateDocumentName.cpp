/*
 * Hands a document mask back unchanged, or converts it to 8-bit through ToCp1251.
 */
#include "templates/engine/CTemplate.h"

#include "core/text/CodePage1251.h"

std::u16string CTemplate::DocumentName(std::u16string mask) { return mask; }
std::string CTemplate::DocumentNameA(std::u16string mask) {
  return ToCp1251(DocumentName(std::move(mask)));
}
