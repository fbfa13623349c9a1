/*
 * Builds and copies person records and gives the chart's sex and coordinates as text, while
 * whatever needs the record's base is left to its other methods.
 */
#include "astro/records/CPersonRecord.h"

#include "core/time/CoordinateTexts.h"

// The chart is made in place: a record is 2.9 KB, and bases make tens of thousands of them.
CPersonRecord::CPersonRecord() : NameIndex(-1), TextIndex(-1), PictureIndex(-1), NotesIndex(-1) {}

CPersonRecord::CPersonRecord(const CChart& chart)
    : NameIndex(-1), TextIndex(-1), PictureIndex(-1), NotesIndex(-1), Chart(chart) {}

// The cached name is not copied. Name() compares the base and index it was cached under, so a
// changed NameIndex makes it read the name again.
void CPersonRecord::Assign(const CPersonRecord& other) {
  if (this == &other) return;
  Text1 = other.Text1;
  Text2 = other.Text2;
  Text3 = other.Text3;
  NameIndex = other.NameIndex;
  TextIndex = other.TextIndex;
  PictureIndex = other.PictureIndex;
  NotesIndex = other.NotesIndex;
  Chart.Assign(other.Chart);
}

std::u16string_view CPersonRecord::SexText() const {
  switch (Chart.Sex) {
    case 1:
      return u"М";
    case 2:
      return u"Ж";
    default:
      return u"-";
  }
}

std::u16string CPersonRecord::LatitudeText() const {
  return FormatCoordinate(Chart.Latitude, u'n', u's');
}

std::u16string CPersonRecord::LongitudeText() const {
  return FormatCoordinate(Chart.Longitude, u'e', u'w');
}
