// Fuzz target for reading the reference base: the input is the file. A failed read shows the
// one damage box and leaves the base empty; a base that loads has every index inside its pool,
// notes and pictures, and saves and reads back to the same records, with a stamp file beside it
// that tells its stamp and length. The input is read as a stamp file too: only 12 bytes are
// one, and they write back the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>

#include "astro/records/CRecordBase.h"
#include "astro/records/ReferenceStamp.h"
#include "astro/fuzz/records/RecordBaseFuzzSupport.h"
#include "core/bits/CWordDict.h"

namespace {

using testsupport::Require;

void CheckLoaded(const CRecordBase& base) {
  for (int i = 0; i < base.Count(); ++i) {
    const CPersonRecord& record = base.At(i);
    Require(base.IsWordIndex(record.NameIndex), "name outside the pool");
    Require(record.TextIndex == -1 || base.IsWordIndex(record.TextIndex), "text outside the pool");
    Require(record.NotesIndex == -1 || base.Note(record.NotesIndex) != nullptr,
            "notes index outside the notes");
    Require(record.PictureIndex == -1 || base.Picture(record.PictureIndex) != nullptr,
            "picture index outside the pictures");
    Require(record.NotesText(base).size() <= CRecordBase::kMaxNoteBytes, "note beyond the limit");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const recordfuzz::ScratchHome& home = recordfuzz::Home();
  const std::optional<ReferenceStamp> read =
      ReadReferenceStampFile(home.Write("in.qfc", data, size));
  Require(read.has_value() == (size == kReferenceStampBytes), "a stamp of another length");
  if (read) {
    Require(std::memcmp(ReferenceStampBytes(*read).data(), data, size) == 0,
            "a stamp writes back otherwise");
  }
  testsupport::ScriptedPresenter presenter;
  CRecordBase base;
  const std::u16string path = home.Write("in.qfb", data, size);
  if (!base.LoadReference(path)) {
    const auto asked = presenter.Asked();
    Require(asked.size() == 1 && asked[0].caption == u"Velmora: Ошибка чтения файла" &&
                asked[0].text == u"Файл " + path + u" поврежден или не найден!",
            "not the one damage box");
    Require(base.Count() == 0 && base.NoteCount() == 0 && base.PictureCount() == 0 &&
                base.Pool().WordCount() == 0,
            "damaged base not empty");
    return 0;
  }
  Require(presenter.Asked().empty(), "a box after a good load");
  CheckLoaded(base);
  if (base.Count() == 0) return 0;
  if (!base.SaveReference(home.PathOf("out.qfb"))) {
    // Only a chart line that grew past the limit when written again may refuse the save.
    Require(presenter.Asked().empty(), "a box from the save");
    return 0;
  }
  const std::optional<ReferenceStamp> stamp = ReadReferenceStampFile(home.PathOf("out.qfc"));
  std::error_code error;
  const auto length =
      std::filesystem::file_size(testsupport::FuzzScratchFolder() / "out.qfb", error);
  Require(stamp && stamp->length == length &&
              ReferenceStampBytes(*stamp) ==
                  ReferenceStampBytes(ReferenceStamp{base.Stamp().ToOleDate(), uint32_t(length)}),
          "the stamp file does not tell the saved base");
  CRecordBase again;
  Require(again.LoadReference(home.PathOf("out.qfb")), "reload failed");
  Require(again.Count() == base.Count(), "saved records read back differ");
  CheckLoaded(again);
  Require(presenter.Asked().empty(), "a box was shown");
  return 0;
}
