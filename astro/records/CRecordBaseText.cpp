// Text bases: own lines (".zbs") and ZET lines ("CHist.ini"), read and written whole.
#include <span>

#include "astro/records/BaseLine.h"
#include "astro/records/CRecordBase.h"
#include "astro/records/ZetBase.h"
#include "core/files/Cp1251Lines.h"
#include "core/text/CTextSplitter.h"
#include "core/text/CodePage1251.h"
#include "core/files/FileSave.h"
#include "core/memory/StoreLock.h"
#include "platform/MessageBox.h"

bool CRecordBase::LoadText(std::u16string_view path) {
  CTextSplitter lines;
  // Read before Clear, so a file that cannot be read leaves the old contents in place.
  if (path.empty() || !ReadCp1251Lines(path, lines)) return false;

  Clear();
  records_.reserve(size_t(lines.Count()));
  // Each record is read where it is kept: a copy of 2.9 KB for each costs more than the parsing.
  for (int i = 0; i < lines.Count(); ++i) {
    CPersonRecord& record = records_.emplace_back();
    if (ParseBaseLine(lines.ItemView(i), *this, record)) {
      SettleLastRecord(!record.Name(*this).empty());
    } else {
      // A line that does not parse is skipped; the rest of the file still loads.
      records_.pop_back();
    }
  }
  modified_ = false;
  return true;
}

std::string CRecordBase::TextBytes(bool ownForm) const {
  std::u16string text;
  for (const CPersonRecord& record : records_) {
    text += ownForm ? FormatBaseLine(record, *this) : FormatZetLine(record, *this, true);
  }
  return ToCp1251(text);
}

bool CRecordBase::WriteText(std::u16string_view target, bool ownForm) const {
  // Refusal covers the own files alone, so a copy to some other path is still written. Paths are
  // compared as text, letter for letter.
  const bool refused = !refusal_.empty() && (target == path_ || target == secondPath_);
  if (!target.empty() && !refused) {
    const std::string bytes = TextBytes(ownForm);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (SaveToFile(target, std::span<const uint8_t>(data, bytes.size()), false)) return true;
  }
  ShowMessageOutsideStoreLock(u"Сохранение записей невозможно!", u"Velmora",
                              platform::MB_OK | platform::MB_ICONERROR);
  return false;
}

bool CRecordBase::SaveText(std::u16string_view path, bool ownForm) {
  if (records_.empty() || !modified_) return true;
  bool saved = true;
  if (path.empty() && !secondPath_.empty()) saved = WriteText(secondPath_, ownForm);
  // WriteText stands before `&& saved` so that the base's file is tried even when the second one
  // failed.
  saved = WriteText(path.empty() ? std::u16string_view(path_) : path, ownForm) && saved;
  // After a failure the flag stays set, so a later save or the destructor tries again.
  if (saved) modified_ = false;
  return saved;
}
