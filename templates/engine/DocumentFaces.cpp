/*
 * Gives the document faces font numbers in an RTF text and adds the font table entries that were
 * really needed. FindDocumentFaceFonts picks the numbers, and a ScopedDocumentFaces publishes them
 * in one shared state. While that scope lives, PublishedFaceFont hands the numbers out and
 * MarkDocumentFaceUsed records use. Used must be read before the scope ends; its result then tells
 * AddDocumentFaceFonts which entries to insert.
 */
#include "templates/engine/DocumentFaces.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "templates/engine/TemplateText.h"

namespace {

struct Published {
  DocumentFaceFonts fonts{-1, -1, -1};
  std::array<bool, kDocumentFaceCount> used{false, false, false};
  bool active = false;
};

// Built on first use and shared by the whole process, so scopes must end in the reverse order of
// their start.
Published& State() {
  static Published state;
  return state;
}

// The font table of an RTF text: where its group opens and closes and its entries.
struct FontTable {
  // Stays npos when the text has no font table or its group is not closed; callers test this
  // before using the rest.
  std::size_t open = std::string_view::npos;
  std::size_t close = std::string_view::npos;
  std::vector<std::pair<int, std::string>> entries;  // number, name
};

std::string Trimmed(std::string text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

FontTable ReadFontTable(std::string_view rtf) {
  FontTable table;
  table.open = rtf.find("{\\fonttbl");
  if (table.open == std::string_view::npos) return table;
  table.close = RtfGroupEnd(rtf, table.open);
  if (table.close == std::string_view::npos) {
    table.open = std::string_view::npos;
    return table;
  }
  int number = -1;
  std::string name;
  // Takes the number from "\f" and the plain text up to ";": "{\f3\fnil DejaVu Sans;}" gives 3 and
  // "DejaVu Sans".
  for (std::size_t i = table.open + 9; i < table.close; ++i) {
    const char c = rtf[i];
    if (c == '{' && rtf.substr(i + 1, 2) == "\\*") {
      const std::size_t end = RtfGroupEnd(rtf, i);
      if (end == std::string_view::npos || end > table.close) break;
      // Text in such a group would otherwise run into the font name.
      i = end;
    } else if (c == '\\') {
      std::size_t end = i + 1;
      while (end < table.close && std::islower(static_cast<unsigned char>(rtf[end]))) ++end;
      const std::string_view word = rtf.substr(i + 1, end - i - 1);
      const std::size_t digits = end;
      if (end < table.close && rtf[end] == '-') ++end;
      while (end < table.close && std::isdigit(static_cast<unsigned char>(rtf[end]))) ++end;
      // The whole word must match, so "\fnil" and "\fcharset0" leave the number alone.
      if (word == "f" && end > digits) {
        number = std::atoi(std::string(rtf.substr(digits, end - digits)).c_str());
        name.clear();
      }
      if (word.empty() && end == i + 1) {
        if (end < table.close && rtf[end] == '\'') end += 3;  // a hex escape: not an ASCII name
        else ++end;
      } else if (end < table.close && rtf[end] == ' ') {
        ++end;
      }
      i = end - 1;
    } else if (c == ';') {
      // An entry with no font number, or a negative one, is dropped.
      if (number >= 0) table.entries.emplace_back(number, Trimmed(name));
      number = -1;
      name.clear();
    } else if (c != '{' && c != '}' && c != '\r' && c != '\n') {
      name += c;
    }
  }
  return table;
}

// Lengths must agree, so Noto Sans Symbols is not taken for Noto Sans Symbols2.
bool SameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The number of the entry naming `face`; -1 when none does.
int EntryOf(const FontTable& table, DocumentFace face) {
  for (const auto& [number, name] : table.entries) {
    if (SameNoCase(name, DocumentFaceName(face))) return number;
  }
  return -1;
}

}  // namespace

// These names are both looked up in font tables and written to them, so a changed spelling would
// leave existing entries unrecognised.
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

// Gives -1 before any scope has published numbers, and for a face that has none.
int PublishedFaceFont(DocumentFace face) { return State().fonts[int(face)]; }

void MarkDocumentFaceUsed(DocumentFace face) {
  if (State().active) State().used[int(face)] = true;
}

bool DocumentFacesPublished() { return State().active; }

// The previous state is saved before it is replaced, so scopes can nest. The used flags start
// clear, so a scope does not report faces marked before it.
ScopedDocumentFaces::ScopedDocumentFaces(const DocumentFaceFonts& fonts)
    : previousFonts_(State().fonts), previousUsed_(State().used), previousActive_(State().active) {
  State().fonts = fonts;
  State().used = {false, false, false};
  State().active = true;
}

// Marks made in this scope are dropped here and do not pass to the outer one.
ScopedDocumentFaces::~ScopedDocumentFaces() {
  State().fonts = previousFonts_;
  State().used = previousUsed_;
  State().active = previousActive_;
}

// Reads the shared state, so it answers for this scope only while no inner one is alive.
std::array<bool, kDocumentFaceCount> ScopedDocumentFaces::Used() const { return State().used; }

DocumentFaceFonts FindDocumentFaceFonts(std::string_view rtf) {
  DocumentFaceFonts fonts{-1, -1, -1};
  const FontTable table = ReadFontTable(rtf);
  if (table.open == std::string_view::npos) return fonts;
  // New numbers start above the highest in the table: with fonts 0 and 5 and no document face
  // among them, the first face gets 6 and the next 7.
  int next = 0;
  for (const auto& entry : table.entries) next = std::max(next, entry.first + 1);
  for (int face = 0; face < kDocumentFaceCount; ++face) {
    fonts[face] = EntryOf(table, DocumentFace(face));
    if (fonts[face] < 0) fonts[face] = next++;
  }
  return fonts;
}

// The numbers must have been found for this same text, or a new entry could take one already in
// use.
std::string AddDocumentFaceFonts(std::string_view rtf, const DocumentFaceFonts& fonts,
                                 const std::array<bool, kDocumentFaceCount>& used) {
  const FontTable table = ReadFontTable(rtf);
  if (table.open == std::string_view::npos) return std::string(rtf);
  std::string entries;
  for (int face = 0; face < kDocumentFaceCount; ++face) {
    // Skips a face that was not used, has no number or is already listed, so no entry is doubled.
    if (!used[face] || fonts[face] < 0 || EntryOf(table, DocumentFace(face)) >= 0) continue;
    entries += "{\\f" + std::to_string(fonts[face]) + "\\fnil\\fcharset0 ";
    entries += DocumentFaceName(DocumentFace(face));
    entries += ";}";
  }
  std::string out(rtf);
  // The position was read from rtf and still holds in its copy; it is the table's closing brace,
  // so the new entries come last inside the table.
  out.insert(table.close, entries);
  return out;
}
