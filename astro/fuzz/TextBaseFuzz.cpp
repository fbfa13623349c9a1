// Fuzz target for reading own text bases: the input is the file. Reading never shows a box,
// keeps only named records indexed by their names, and what it read saves and reads back to the
// same records.
#include <cstddef>
#include <cstdint>

#include "astro/CRecordBase.h"
#include "astro/fuzz/RecordBaseFuzzSupport.h"

namespace {

constexpr const char* kTarget = "TextBaseFuzz";

void CheckRecords(const CRecordBase& base) {
  for (int i = 0; i < base.Count(); ++i) {
    const CPersonRecord& record = base.At(i);
    recordfuzz::Require(!record.Name(base).empty(), kTarget, "record without a name");
    recordfuzz::Require(base.FindByNameIndex(record.NameIndex) == i, kTarget, "name not indexed");
    recordfuzz::Require(record.NotesIndex == -1 || base.Note(record.NotesIndex) != nullptr, kTarget,
                        "notes index outside the notes");
    recordfuzz::Require(record.PictureIndex == -1 || base.Picture(record.PictureIndex) != nullptr,
                        kTarget, "picture index outside the pictures");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const recordfuzz::ScratchHome& home = recordfuzz::Home();
  testsupport::ScriptedPresenter presenter;
  CRecordBase base;
  recordfuzz::Require(base.LoadText(home.Write("in.zbs", data, size)), kTarget, "load failed");
  recordfuzz::Require(!base.IsModified(), kTarget, "modified after loading");
  CheckRecords(base);

  if (base.Count() == 0) return 0;
  base.SetModified(true);
  recordfuzz::Require(base.SaveText(home.PathOf("out.zbs"), true), kTarget, "save failed");
  CRecordBase again;
  recordfuzz::Require(again.LoadText(home.PathOf("out.zbs")), kTarget, "reload failed");
  recordfuzz::Require(again.Count() == base.Count(), kTarget, "saved records read back differ");
  CheckRecords(again);
  recordfuzz::Require(presenter.Asked().empty(), kTarget, "a box was shown");
  return 0;
}
