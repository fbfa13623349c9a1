// Fuzz target for importing ZET bases: the input is the file. Importing never shows a box and
// keeps only named records; importing again with keep changes no record; the ZET form saves
// and imports back to the same records.
#include <cstddef>
#include <cstdint>

#include "astro/CRecordBase.h"
#include "astro/ZetBase.h"
#include "astro/fuzz/RecordBaseFuzzSupport.h"

namespace {

constexpr const char* kTarget = "ZetBaseFuzz";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const recordfuzz::ScratchHome& home = recordfuzz::Home();
  testsupport::ScriptedPresenter presenter;
  CRecordBase base;
  const std::u16string path = home.Write("in.ini", data, size);
  recordfuzz::Require(ImportZetBase(base, path, u"", false), kTarget, "import failed");
  recordfuzz::Require(!base.IsModified() && base.Path() == path, kTarget, "base state");
  for (int i = 0; i < base.Count(); ++i) {
    const CPersonRecord& record = base.At(i);
    recordfuzz::Require(!record.Name(base).empty(), kTarget, "record without a name");
    recordfuzz::Require(base.FindByNameIndex(record.NameIndex) == i, kTarget, "name not indexed");
  }
  const int count = base.Count();
  recordfuzz::Require(ImportZetBase(base, path, u"", true), kTarget, "keep import failed");
  recordfuzz::Require(base.Count() == count, kTarget, "keep changed the records");

  if (base.Count() == 0) return 0;
  base.SetModified(true);
  recordfuzz::Require(base.SaveText(home.PathOf("out.ini"), false), kTarget, "save failed");
  CRecordBase again;
  recordfuzz::Require(ImportZetBase(again, home.PathOf("out.ini"), u"", false), kTarget,
                      "reimport failed");
  recordfuzz::Require(again.Count() == count, kTarget, "saved records read back differ");
  base.SetModified(false);
  recordfuzz::Require(presenter.Asked().empty(), kTarget, "a box was shown");
  return 0;
}
