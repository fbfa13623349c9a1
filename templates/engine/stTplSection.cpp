/*
 * Defines the section's special members where CTemplate's header is included, since destroying the
 * owned nested template needs the complete class.
 */
#include "templates/engine/stTplSection.h"

#include "templates/engine/CTemplate.h"

stTplSection::stTplSection() = default;
stTplSection::stTplSection(std::size_t startPos, std::size_t endPos, int sectionKind)
    : start(startPos), end(endPos), kind(sectionKind) {}
stTplSection::stTplSection(stTplSection&&) noexcept = default;
stTplSection& stTplSection::operator=(stTplSection&&) noexcept = default;
stTplSection::~stTplSection() = default;
