#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "astro/chart/CChart.h"

class CByteReader;
class CByteWriter;
class CRecordBase;
class CRecordPicture;

// One entry of a record base: a chart with the texts and pool indices the base keeps.
class CPersonRecord {
 public:
  // Three empty texts, the four indices -1, a default chart.
  CPersonRecord();
  // The same with a copy of `chart`.
  explicit CPersonRecord(const CChart& chart);

  // Copies texts, indices and chart; nothing on self.
  void Assign(const CPersonRecord& other);

  // "М" for sex 1, "Ж" for 2, "-" otherwise.
  std::u16string_view SexText() const;

  // The chart's latitude as a coordinate text with the letters n and s ("55n45").
  std::u16string LatitudeText() const;
  // The chart's longitude as a coordinate text with the letters e and w ("37e37").
  std::u16string LongitudeText() const;

  // Storage in a record base (astro/records/CPersonRecordStorage.cpp).

  // Longest chart line of a reference-base record, bytes.
  static constexpr uint32_t kMaxChartLine = 4096;

  // Writes the record as the reference base holds it: the four indices, the length of the
  // chart line in its base form (code page 1251) and the line. False on a short write.
  bool Write(CByteWriter& out) const;
  // Reads what Write wrote. An index that ends early becomes -1; a line longer than
  // kMaxChartLine or cut short gives false too. A line of length 0 leaves the chart as it is.
  bool Read(CByteReader& in);

  // The name in `base`'s pool; "" for none. Cached after the first call.
  const std::u16string& Name(const CRecordBase& base) const;
  // Takes `name` as the record's name, interning it in `base`'s pool.
  void SetName(std::u16string_view name, CRecordBase& base);
  // The notes text from `base`'s notes; "" for none.
  std::u16string NotesText(const CRecordBase& base) const;
  // The picture in `base`'s pictures; null for none.
  CRecordPicture* Picture(CRecordBase& base) const;
  // The file name of the picture in `base`; "" for none.
  std::u16string PictureName(const CRecordBase& base) const;
  // The record's text in `base`'s pool; "" for none.
  std::u16string Text(const CRecordBase& base) const;

  // Writes the record as one ZET line (time without seconds, code page 1251) to a new file at
  // `path`, names and notes taken from the global base. False when the file cannot be made or
  // written.
  bool ExportZetLine(std::u16string_view path) const;

  std::u16string Text1;  // first free text of the record
  std::u16string Text2;  // second free text
  std::u16string Text3;  // third free text (may hold the seven-character digit code)
  int32_t NameIndex;     // index into the base's pool; -1 none
  int32_t TextIndex;     // index into the base's pool; -1 none
  int32_t PictureIndex;  // index into the base's pictures; -1 none
  int32_t NotesIndex;    // index into the base's notes; -1 none
  CChart Chart;          // the person's chart

 private:
  mutable std::u16string cachedName_;                // the name as last read
  mutable const CRecordBase* cachedBase_ = nullptr;  // base the cached name came from
  mutable int32_t cachedIndex_ = -1;                 // name index it came from
};
