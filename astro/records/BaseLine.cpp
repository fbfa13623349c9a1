/*
 * Turns a person record into one line of eleven fields separated by semicolons and back. Writing
 * resolves the record's pool indices through the base; reading goes the other way, adding name,
 * notes, picture and text to the base and storing the indices it returns. Both directions depend
 * on the same field order, which the enum fixes for reading and the format call for writing.
 */
#include "astro/records/BaseLine.h"

#include "astro/records/CPersonRecord.h"
#include "astro/records/CRecordBase.h"
#include "astro/records/RecordTexts.h"
#include "core/text/CTextSplitter.h"
#include "core/time/CoordinateTexts.h"
#include "core/time/DateTextDetail.h"
#include "core/text/Format.h"

namespace {

enum Field {
  kName,
  kDate,
  kTime,
  kZone,
  kPlace,
  kLatitude,
  kLongitude,
  kSex,
  kNotes,
  kPicture,
  kText,
};

}  // namespace

std::u16string FormatBaseLine(const CPersonRecord& record, const CRecordBase& base) {
  const CChart& chart = record.Chart;
  const CRecordPicture* picture = base.Picture(record.PictureIndex);
  return FormatText(
      u"%s;%s ;%s;%s;%s;%s;%s;%s;%s;%s;%s;\n", RecordFieldText(record.Name(base)),
      DateFieldText(chart.LocalMoment), TimeFieldText(chart.LocalMoment, true),
      ZoneFieldText(chart.ZoneOffset), RecordFieldText(chart.Place), record.LatitudeText(),
      record.LongitudeText(), record.SexText(), RecordFieldText(record.NotesText(base)),
      LineFieldText(picture != nullptr ? picture->SourceName() : u"", false),
      LineFieldText(record.Text(base), false));
}

bool ParseBaseLine(std::u16string_view line, CRecordBase& base, CPersonRecord& record) {
  // The splitter drops an empty first field, so a line that starts with ";" has no name.
  if (line.empty() || line.front() == u';') return false;
  const CTextSplitter fields(line, u';', true, false);
  // Nine fields are enough, which reaches kNotes at index 8; picture and text, 9 and 10, are not
  // demanded. Both rejections come before SetName, so a refused line leaves the base untouched.
  if (fields.Count() <= 8 || fields.ItemView(kName).empty()) return false;

  CChart& chart = record.Chart;
  record.SetName(fields.ItemView(kName), base);
  // Starts from the chart's present moment, which ReadMomentFields then updates from the two
  // texts.
  CDateTime moment = chart.LocalMoment;
  ReadMomentFields(fields.ItemView(kDate), fields.ItemView(kTime), moment, false);
  chart.ZoneMode = 0;
  chart.SetMoment(moment, ZoneFieldOffset(fields.ItemView(kZone)));
  chart.Place = fields.GetItem(kPlace);
  std::u16string coordinate = fields.GetItem(kLatitude);
  chart.Latitude = ParseLatLonText(coordinate);
  coordinate = fields.GetItem(kLongitude);
  chart.Longitude = ParseLatLonText(coordinate);
  chart.Sex = SexFieldValue(fields.ItemView(kSex));

  const std::u16string notes = NotesFieldText(fields.ItemView(kNotes));
  if (!notes.empty()) record.NotesIndex = base.AddNote(CRecordNote(notes));
  const std::u16string_view pictureName = fields.ItemView(kPicture);
  CRecordPicture picture;
  // A picture that cannot be loaded does not reject the line; PictureIndex just keeps the value it
  // had.
  if (!pictureName.empty() && CRecordPicture::LoadFromDataFolder(pictureName, picture)) {
    record.PictureIndex = base.AddPicture(std::move(picture));
  }
  const std::u16string_view text = datetext_detail::TrimmedView(fields.ItemView(kText));
  if (!text.empty()) record.TextIndex = base.InternWord(text);
  return true;
}
