#include "astro/records/ZetBase.h"

#include <sys/stat.h>

#include "astro/records/CPersonRecord.h"
#include "astro/records/CRecordBase.h"
#include "astro/records/RecordTexts.h"
#include "core/files/Cp1251Lines.h"
#include "core/text/CTextSplitter.h"
#include "core/text/CodePage1251.h"
#include "core/time/CoordinateTexts.h"
#include "core/time/DateTextDetail.h"
#include "core/text/Format.h"
#include "platform/OsPath.h"

namespace {

enum Field {
  kName = 1,
  kDate = 2,
  kTime = 3,
  kZone = 4,
  kLatitude = 5,
  kLongitude = 6,
  kPlace = 7,
  kSex = 9,
  kNotes = 24,
  kText1 = 25,
  kZoneMode = 28,
};

// One of the three texts: line breaks made "|", in double quotes unless empty.
std::u16string QuotedText(std::u16string_view text) {
  std::u16string field = LineFieldText(text, true);
  if (!field.empty()) {
    PrependChar(field, u'"');
    AppendChar(field, u'"');
  }
  return field;
}

bool FileExists(std::u16string_view path) {
  struct stat info {};
  return !path.empty() && ::stat(platform::ToOsPath(path).c_str(), &info) == 0;
}

}  // namespace

std::u16string FormatZetLine(const CPersonRecord& record, const CRecordBase& base,
                             bool withSeconds) {
  const CChart& chart = record.Chart;
  return FormatText(u"Натал;%s;%s ;%s;%s;%s;%s;%s;;%s;;;;;;;;;;;;;;Велмора;%s;%s;%s;%s;%d\n",
                    RecordFieldText(record.Name(base)), DateFieldText(chart.LocalMoment),
                    TimeFieldText(chart.LocalMoment, withSeconds), ZoneFieldText(chart.ZoneOffset),
                    record.LatitudeText(), record.LongitudeText(),
                    RecordFieldText(chart.Place), record.SexText(),
                    RecordFieldText(record.NotesText(base)), QuotedText(record.Text1),
                    QuotedText(record.Text2), QuotedText(record.Text3), chart.ZoneMode);
}

bool ParseZetLine(std::u16string_view line, CRecordBase& base, CPersonRecord& record) {
  const CTextSplitter fields(line, u';', true, true);
  if (fields.Count() <= 9 || fields.ItemView(kName).empty()) return false;

  CChart& chart = record.Chart;
  record.SetName(fields.ItemView(kName), base);
  CDateTime moment = chart.LocalMoment;
  ReadMomentFields(fields.ItemView(kDate), fields.ItemView(kTime), moment);
  chart.ZoneMode =
      fields.Count() > kZoneMode ? datetext_detail::LeadingInt(fields.ItemView(kZoneMode)) : 0;
  chart.SetMoment(moment, ZoneFieldOffset(fields.ItemView(kZone)));
  std::u16string coordinate = fields.GetItem(kLatitude);
  chart.Latitude = ParseLatLonText(coordinate);
  coordinate = fields.GetItem(kLongitude);
  chart.Longitude = ParseLatLonText(coordinate);
  chart.Place = fields.GetItem(kPlace);
  chart.Sex = SexFieldValue(fields.ItemView(kSex));
  if (fields.Count() > kNotes) {
    const std::u16string notes = NotesFieldText(fields.ItemView(kNotes));
    if (!notes.empty()) record.NotesIndex = base.AddNote(CRecordNote(notes));
  }
  record.Text1 = fields.GetItem(kText1);
  record.Text2 = fields.GetItem(kText1 + 1);
  record.Text3 = fields.GetItem(kText1 + 2);
  return true;
}

bool ImportZetBase(CRecordBase& base, std::u16string_view path, std::u16string_view alternative,
                   bool keep) {
  std::u16string file(path);
  std::u16string second(alternative);
  if (!FileExists(file)) {
    if (second.empty() || !FileExists(second)) {
      if (!keep) {
        base.SetPath(file);
        base.SetSecondPath(second);
      }
      return false;
    }
    file = std::move(second);
    second.clear();
  }
  if (!keep) {
    base.SetPath(file);
    base.SetSecondPath(second);
    base.Clear();
  }
  CTextSplitter lines;
  if (!ReadCp1251Lines(file, lines)) return false;
  for (int i = 0; i < lines.Count(); ++i) {
    CPersonRecord record;
    if (ParseZetLine(lines.ItemView(i), base, record) && !keep) {
      base.StoreRecord(base, false, false, false, std::move(record));
    }
  }
  base.SetModified(false);
  return true;
}

bool ImportZetBase(std::u16string_view path, std::u16string_view alternative, bool keep) {
  CRecordBase* base = CRecordBase::Global();
  return base != nullptr && ImportZetBase(*base, path, alternative, keep);
}
