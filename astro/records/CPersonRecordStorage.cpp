// The parts of a person record kept by its record base: pool, notes and pictures, and the
// record's form in the reference base and in a ZET file.
#include <span>
#include <string>

#include "astro/records/CPersonRecord.h"
#include "astro/records/CRecordBase.h"
#include "astro/records/ZetBase.h"
#include "core/bits/BlockIo.h"
#include "core/files/FileSave.h"
#include "core/text/CodePage1251.h"

namespace {

// The chart as a chart line in the base form (no prefix, no name).
std::string ChartLineBytes(const CChart& chart) { return ToCp1251(chart.EncodeText(true)); }

}  // namespace

bool CPersonRecord::Write(CByteWriter& out) const {
  const std::string line = ChartLineBytes(Chart);
  if (line.size() > kMaxChartLine) return false;
  for (int32_t index : {NameIndex, TextIndex, PictureIndex, NotesIndex}) {
    if (!WriteU32(out, uint32_t(index))) return false;
  }
  return WriteU32(out, uint32_t(line.size())) && WriteBytes(out, line.data(), line.size());
}

bool CPersonRecord::Read(CByteReader& in) {
  cachedBase_ = nullptr;
  for (int32_t* index : {&NameIndex, &TextIndex, &PictureIndex, &NotesIndex}) {
    uint32_t value = 0;
    if (!ReadU32(in, value)) {
      *index = -1;
      return false;
    }
    *index = int32_t(value);
  }
  uint32_t length = 0;
  if (!ReadU32(in, length) || length > kMaxChartLine) return false;
  if (length == 0) return true;
  // The line is read and widened on the stack: a record costs no allocation of its own here.
  char line[kMaxChartLine];
  if (!ReadBytes(in, line, length)) return false;
  char16_t units[kMaxChartLine];
  Chart.DecodeText(WideFromCp1251Into(std::string_view(line, length), units), true);
  return true;
}

const std::u16string& CPersonRecord::Name(const CRecordBase& base) const {
  if (cachedBase_ != &base || cachedIndex_ != NameIndex) {
    cachedName_ = base.Word(NameIndex);
    cachedBase_ = &base;
    cachedIndex_ = NameIndex;
  }
  return cachedName_;
}

void CPersonRecord::SetName(std::u16string_view name, CRecordBase& base) {
  NameIndex = base.InternWord(name);
  cachedName_ = name;
  cachedBase_ = &base;
  cachedIndex_ = NameIndex;
}

std::u16string CPersonRecord::NotesText(const CRecordBase& base) const {
  const CRecordNote* note = base.Note(NotesIndex);
  return note != nullptr ? note->Text() : std::u16string();
}

CRecordPicture* CPersonRecord::Picture(CRecordBase& base) const {
  return base.Picture(PictureIndex);
}

std::u16string CPersonRecord::PictureName(const CRecordBase& base) const {
  const CRecordPicture* picture = base.Picture(PictureIndex);
  return picture != nullptr ? picture->SourceName() : std::u16string();
}

std::u16string CPersonRecord::Text(const CRecordBase& base) const {
  return TextIndex == -1 ? std::u16string() : base.Word(TextIndex);
}

bool CPersonRecord::ExportZetLine(std::u16string_view path) const {
  const CRecordBase* base = CRecordBase::Global();
  if (base == nullptr || path.empty()) return false;
  const std::string bytes = ToCp1251(FormatZetLine(*this, *base, false));
  return SaveToFile(path, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                    false, SaveBackup::kNone);
}
