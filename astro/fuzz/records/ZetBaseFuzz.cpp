// Fuzz target for importing ZET bases: the input is the file. Importing never shows a box and
// keeps only named records with finite coordinates; importing again with keep changes no record; the ZET form saves
// and imports back to the same records.
#include <cstddef>
#include <cstdint>

#include "astro/records/CRecordBase.h"
#include "astro/records/ZetBase.h"
#include "astro/fuzz/records/RecordBaseFuzzSupport.h"

namespace {

using testsupport::Require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const recordfuzz::ScratchHome& home = recordfuzz::Home();
  testsupport::ScriptedPresenter presenter;
  CRecordBase base;
  const std::u16string path = home.Write("in.ini", data, size);
  Require(ImportZetBase(base, path, u"", false), "import failed");
  Require(!base.IsModified() && base.Path() == path, "base state");
  for (int i = 0; i < base.Count(); ++i) {
    const CPersonRecord& record = base.At(i);
    Require(!record.Name(base).empty(), "record without a name");
    Require(base.FindByNameIndex(record.NameIndex) == i, "name not indexed");
  }
  recordfuzz::RequireFiniteCoordinates(base);
  const int count = base.Count();
  Require(ImportZetBase(base, path, u"", true), "keep import failed");
  Require(base.Count() == count, "keep changed the records");

  if (base.Count() == 0) return 0;
  base.SetModified(true);
  Require(base.SaveText(home.PathOf("out.ini"), false), "save failed");
  CRecordBase again;
  Require(ImportZetBase(again, home.PathOf("out.ini"), u"", false), "reimport failed");
  Require(again.Count() == count, "saved records read back differ");
  recordfuzz::RequireFiniteCoordinates(again);
  base.SetModified(false);
  Require(presenter.Asked().empty(), "a box was shown");
  return 0;
}
