#include "templates/engine/DocumentFaces.h"

#include <string>

namespace {

struct Published {
  DocumentFaceFonts fonts{-1, -1, -1};
  std::array<bool, kDocumentFaceCount> used{false, false, false};
  bool active = false;
};

Published& State() {
  static Published state;
  return state;
}

}  // namespace

std::string_view DocumentFaceName(DocumentFace face) {
  switch (face) {
    case DocumentFace::kDejaVuSans:
      return "DejaVu Sans";
    case DocumentFace::kNotoSansSymbols:
      return "Noto Sans Symbols";
    case DocumentFace::kNotoSansSymbols2:
      return "Noto Sans Symbols2";
  }
  return {};
}

int PublishedFaceFont(DocumentFace face) { return State().fonts[int(face)]; }

void MarkDocumentFaceUsed(DocumentFace face) {
  if (State().active) State().used[int(face)] = true;
}

bool DocumentFacesPublished() { return State().active; }

ScopedDocumentFaces::ScopedDocumentFaces(const DocumentFaceFonts& fonts)
    : previousFonts_(State().fonts), previousUsed_(State().used), previousActive_(State().active) {
  State().fonts = fonts;
  State().used = {false, false, false};
  State().active = true;
}

ScopedDocumentFaces::~ScopedDocumentFaces() {
  State().fonts = previousFonts_;
  State().used = previousUsed_;
  State().active = previousActive_;
}

std::array<bool, kDocumentFaceCount> ScopedDocumentFaces::Used() const { return State().used; }

DocumentFaceFonts FindDocumentFaceFonts(std::string_view) { return {-1, -1, -1}; }

std::string AddDocumentFaceFonts(std::string_view rtf, const DocumentFaceFonts&,
                                 const std::array<bool, kDocumentFaceCount>&) {
  return std::string(rtf);
}
