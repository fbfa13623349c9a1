#include "astro/records/ZetBase.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "astro/codec/ChartLineCodec.h"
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

// Fields of a ZET line as the writer gives it.
constexpr size_t kZetFields = kZoneMode + 1;

// The fields of a ZET line, split at ";". A field that opens with a double quote whose next
// double quote stands right before a ";" or the line's end is the text between them, and a ";"
// inside does not split, as long as the line keeps the fields of a ZET line: the ";" that quotes
// may hold are only those past the line's 28. Any other double quote is plain text, so that a
// stray one shifts no field. A ";" that ends the line makes no empty field after it.
class ZetFields {
 public:
  explicit ZetFields(std::u16string_view line) {
    size_t spare = SpareSeparators(line);
    size_t at = 0;
    while (at < line.size()) {
      size_t end = line.find(u';', at);
      if (line[at] == u'"') {
        const size_t close = line.find(u'"', at + 1);
        if (close != std::u16string_view::npos &&
            (close + 1 == line.size() || line[close + 1] == u';')) {
          const std::u16string_view text = line.substr(at + 1, close - at - 1);
          const size_t held = size_t(std::count(text.begin(), text.end(), u';'));
          if (held <= spare) {
            spare -= held;
            fields_.push_back(text);
            at = close + 2;
            continue;
          }
        }
      }
      if (end == std::u16string_view::npos) end = line.size();
      fields_.push_back(line.substr(at, end - at));
      at = end + 1;
    }
  }

  // Number of fields.
  int Count() const { return int(fields_.size()); }
  // Field `index`; empty outside the fields.
  std::u16string_view ItemView(int index) const {
    return index >= 0 && index < Count() ? fields_[size_t(index)] : std::u16string_view();
  }
  std::u16string GetItem(int index) const { return std::u16string(ItemView(index)); }

 private:
  // The ";" of `line` beyond those that part the fields of a ZET line.
  static size_t SpareSeparators(std::u16string_view line) {
    size_t separators = size_t(std::count(line.begin(), line.end(), u';'));
    if (!line.empty() && line.back() == u';') --separators;
    return separators > kZetFields - 1 ? separators - (kZetFields - 1) : 0;
  }

  std::vector<std::u16string_view> fields_;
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

// The user's text for a file that exists but could not be read.
std::u16string ReadFailureText(std::u16string_view path, int error) {
  return FormatText(u"Файл %s не удалось прочитать: %s.", path,
                    platform::FromOsPath(std::strerror(error)));
}

// Whether the texts of `record`, read from `line`, all have code page 1251 bytes: those it keeps
// and writes back, and its notes, which it keeps in that code page.
bool RecordFitsCp1251(std::u16string_view line, const CPersonRecord& record,
                      const CRecordBase& base) {
  const ZetFields fields(line);
  return FitsCp1251(NotesFieldText(fields.ItemView(kNotes))) &&
         FitsCp1251(FormatZetLine(record, base, true));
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
  // A text line holds no NUL: one that does is of another encoding (UTF-16) or no text at all.
  if (line.find(u'\0') != std::u16string_view::npos) return false;
  const ZetFields fields(line);
  if (fields.Count() <= 9 || fields.ItemView(kName).empty()) return false;
  CChart& chart = record.Chart;
  // A line without a date is no record: it would be one of 30.12.1899.
  CDateTime moment = chart.LocalMoment;
  if (!ReadMomentFields(fields.ItemView(kDate), fields.ItemView(kTime), moment)) return false;

  // The texts are bounded as a chart line keeps them.
  record.SetName(fields.ItemView(kName).substr(0, kLineTextLimit), base);
  chart.ZoneMode =
      fields.Count() > kZoneMode ? datetext_detail::LeadingInt(fields.ItemView(kZoneMode)) : 0;
  chart.SetMoment(moment, ZoneFieldOffset(fields.ItemView(kZone)));
  std::u16string coordinate = fields.GetItem(kLatitude);
  chart.Latitude = ParseLatLonText(coordinate);
  coordinate = fields.GetItem(kLongitude);
  chart.Longitude = ParseLatLonText(coordinate);
  chart.Place = fields.GetItem(kPlace).substr(0, kLinePlaceLimit);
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
                   bool keep, stZetLineCounts* counts) {
  std::u16string file(path);
  std::u16string second(alternative);
  if (!FileExists(file)) {
    if (second.empty() || !FileExists(second)) {
      if (!keep) {
        base.SetPath(file);
        base.SetSecondPath(second);
        // A file that is not there yet may be written.
        base.RefuseWrites({});
      }
      return false;
    }
    file = std::move(second);
    second.clear();
  }
  // The file is read before the base takes its path: a file that exists but cannot be read is
  // never written over.
  CTextSplitter lines;
  int error = 0;
  stZetLineCounts tally;
  const bool read = ReadCp1251Lines(file, lines, &error, &tally.utf8);
  if (!keep) {
    base.SetPath(file);
    base.SetSecondPath(second);
    base.Clear();
    base.RefuseWrites(read ? std::u16string() : ReadFailureText(file, error));
  }
  if (!read) return false;
  for (int i = 0; i < lines.Count(); ++i) {
    CPersonRecord record;
    const std::u16string_view line = lines.ItemView(i);
    if (!ParseZetLine(line, base, record)) {
      ++tally.skipped;
      continue;
    }
    ++tally.records;
    if (tally.utf8 && !FitsCp1251(line) && !RecordFitsCp1251(line, record, base)) {
      tally.uncoded.push_back(record.Name(base));
    }
    if (!keep) base.StoreRecord(base, false, false, false, std::move(record));
  }
  if (counts != nullptr) *counts = tally;
  base.SetModified(false);
  return true;
}

bool ImportZetBase(std::u16string_view path, std::u16string_view alternative, bool keep) {
  CRecordBase* base = CRecordBase::Global();
  return base != nullptr && ImportZetBase(*base, path, alternative, keep);
}
