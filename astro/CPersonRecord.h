#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "astro/CChart.h"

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

  std::u16string Text1;  // first free text of the record
  std::u16string Text2;  // second free text
  std::u16string Text3;  // third free text (may hold the seven-character digit code)
  int32_t NameIndex;     // index into the base's pool; -1 none
  int32_t TextIndex;     // index into the base's pool; -1 none
  int32_t PictureIndex;  // index into the base's pictures; -1 none
  int32_t NotesIndex;    // index into the base's notes; -1 none
  CChart Chart;          // the person's chart
};
