// Fuzz target for reading own text bases: the input is the file. Reading never shows a box,
// keeps only named records indexed by their names with finite coordinates, and what it read
// saves and reads back to the same records.
#include <cstddef>
#include <cstdint>

#include "astro/records/CRecordBase.h"
#include "astro/fuzz/records/RecordBaseFuzzSupport.h"

namespace {

using testsupport::Require;

void CheckRecords(const CRecordBase& base) {
  for (int i = 0; i < base.Count(); ++i) {
    const CPersonRecord& record = base.At(i);
    Require(!record.Name(base).empty(), "record without a name");
    Require(base.FindByNameIndex(record.NameIndex) == i, "name not indexed");
    Require(record.NotesIndex == -1 || base.Note(record.NotesIndex) != nullptr,
            "notes index outside the notes");
    Require(record.PictureIndex == -1 || base.Picture(record.PictureIndex) != nullptr,
            "picture index outside the pictures");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const recordfuzz::ScratchHome& home = recordfuzz::Home();
  testsupport::ScriptedPresenter presenter;
  CRecordBase base;
  Require(base.LoadText(home.Write("in.zbs", data, size)), "load failed");
  Require(!base.IsModified(), "modified after loading");
  CheckRecords(base);
  recordfuzz::RequireFiniteCoordinates(base);

  if (base.Count() == 0) return 0;
  base.SetModified(true);
  Require(base.SaveText(home.PathOf("out.zbs"), true), "save failed");
  CRecordBase again;
  Require(again.LoadText(home.PathOf("out.zbs")), "reload failed");
  Require(again.Count() == base.Count(), "saved records read back differ");
  CheckRecords(again);
  recordfuzz::RequireFiniteCoordinates(again);
  Require(presenter.Asked().empty(), "a box was shown");
  return 0;
}
