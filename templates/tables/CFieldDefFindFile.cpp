/*
 * Turns a field's default text into the path of an existing file. The text is split into name and
 * extension, the name is filled as a template and cleaned, and a name that does not start with "/"
 * is put below the open base's first folder text. The finished path is looked up on disk, and no
 * match gives empty text.
 */
#include <string>

#include "core/files/CMyFileFind.h"
#include "core/text/CodePage1251.h"
#include "core/text/PathText.h"
#include "templates/engine/CTemplate.h"
#include "templates/rtf/ReplaceAll.h"
#include "templates/tables/CFieldDef.h"
#include "templates/tables/CFieldSet.h"

namespace {

void FoldBackslashes(std::string& text) { ReplaceAll(text, "\\\\", "\\"); }

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::u16string CFieldDef::FindFile() const {
  if (defaultText.empty()) return {};
  std::string name = ToCp1251(defaultText);
  std::string extension;
  // The extension's dot lies in the file name, not in a folder.
  const std::size_t dot = name.rfind('.');
  const std::size_t mark = name.find_last_of("/\\");
  // In "docs/act.pdf" the dot at 8 lies after the slash at 4, so ".pdf" is set aside and escapes
  // template filling and dot removal. The dots of "../x", at 0 and 1, are too early to count.
  if (dot != std::string::npos && dot > 1 && (mark == std::string::npos || dot > mark)) {
    extension = name.substr(dot);
    name.resize(dot);
  }

  CTemplate nameTemplate;
  nameTemplate.Run(name, TemplateMode::kText);
  // Record values never choose a folder.
  nameTemplate.SetFieldTextFilter([](std::string& value) {
    for (char& c : value) {
      if (c == '/' || c == '\\' || c == ':') c = '_';
    }
  });
  name = nameTemplate.FillPlain();
  FoldBackslashes(name);
  name = Trimmed(name);
  std::erase(name, '"');
  // Decided before the dots go, so that "../x" stays below the folder.
  const bool absolute = !name.empty() && name.front() == '/';
  name = RemoveNameDots(name);

  if (!absolute) {
    // Without its colon "C:/x" becomes "C/x" and so lands below the base folder too.
    std::erase(name, ':');
    std::string folder = ToCp1251(GlobalFieldSet().openBase.folderTexts[0]);
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '/';
    name = folder + name;
  }
  FoldBackslashes(name);
  name += extension;
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  CMyFileFind find;
  if (!find.FindFile(FromCp1251(name))) return {};
  find.FindNextFile();
  return find.GetFilePath();
}
