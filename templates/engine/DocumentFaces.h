#pragma once

#include <array>
#include <string_view>

// The faces RTF documents carry glyphs in, as Unicode escapes.
enum class DocumentFace { kDejaVuSans = 0, kNotoSansSymbols = 1, kNotoSansSymbols2 = 2 };
// Number of document faces.
inline constexpr int kDocumentFaceCount = 3;

// The font name of `face` ("DejaVu Sans", "Noto Sans Symbols", "Noto Sans Symbols2").
std::string_view DocumentFaceName(DocumentFace face);

// The font number (the n of "\fn") of `face` in the RTF document being filled; -1 outside an
// RTF fill and for a template without a font table (no font switch then).
int PublishedFaceFont(DocumentFace face);
// Marks `face` used by the document being filled (nothing outside an RTF fill).
void MarkDocumentFaceUsed(DocumentFace face);

// Font numbers of the three faces; -1 for none.
using DocumentFaceFonts = std::array<int, kDocumentFaceCount>;

// Publishes font numbers for its lifetime and collects the faces marked used; the numbers
// before it come back at its end. GUI thread only.
class ScopedDocumentFaces {
 public:
  explicit ScopedDocumentFaces(const DocumentFaceFonts& fonts);
  ~ScopedDocumentFaces();
  ScopedDocumentFaces(const ScopedDocumentFaces&) = delete;
  ScopedDocumentFaces& operator=(const ScopedDocumentFaces&) = delete;

  // The faces marked used since it started.
  std::array<bool, kDocumentFaceCount> Used() const;

 private:
  DocumentFaceFonts previousFonts_;
  std::array<bool, kDocumentFaceCount> previousUsed_;
  bool previousActive_;
};

// True while an outermost fill publishes its faces.
bool DocumentFacesPublished();

// The font numbers of the faces in the RTF text `rtf`: the number of the "{\fonttbl" entry
// naming exactly the face (letter case ignored), else the next free numbers in face order;
// all -1 without a font table.
DocumentFaceFonts FindDocumentFaceFonts(std::string_view rtf);
// `rtf` with an entry "{\f<n>\fnil\fcharset0 <face>;}" appended to its font table for each
// `used` face whose number `fonts` holds and that the table lacks.
std::string AddDocumentFaceFonts(std::string_view rtf, const DocumentFaceFonts& fonts,
                                 const std::array<bool, kDocumentFaceCount>& used);
