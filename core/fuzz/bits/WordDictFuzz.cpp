// Fuzz target for the block readers: the whole input goes to every reader ("DT<", "AR<",
// "BI<", "BA<", "FR<"). A failed read must leave the object empty; a dictionary that loads
// must stay searchable, take new words, and come back the same after Pack, Save and Load.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/bits/CArrLett.h"
#include "core/bits/CBitArray.h"
#include "core/bits/CMemoryByteReader.h"
#include "core/bits/CPoolBits.h"
#include "core/bits/CWordDict.h"
#include "core/bits/cRec.h"
#include "core/tests/BlockTestSupport.h"
#include "tests/support/FuzzSupport.h"

namespace {

using testsupport::Require;

// Saves into memory, so that two dictionaries can be compared by their saved bytes.
std::vector<uint8_t> Saved(const CWordDict& dict) {
  blocktest::VectorWriter out;
  Require(dict.Save(out), "save failed");
  return out.bytes;
}

// Searches and saves the loaded dictionary first and changes it only afterwards, because the first
// comparison needs it as it was loaded. The caller's dictionary ends up with one more word and
// packed.
void Exercise(CWordDict& dict) {
  for (uint32_t id = 0; id < dict.NodeCount(); ++id) {
    Require(dict.GetWord(id).size() < dict.Longest() + 1, "word longer than the longest");
  }
  std::u16string first;
  // A word from the dictionary itself gives patterns that random text would hardly hit. A count of
  // 1 is what an empty dictionary has, so then `first` stays empty.
  if (dict.NodeCount() > 1) first = std::u16string(dict.GetWord(dict.NodeCount() - 1));
  CBitArray result;
  for (const std::u16string& pattern :
       {std::u16string(u"*"), std::u16string(u"?*"), std::u16string(u"*?а*"),
        std::u16string(u"[аб]*"), std::u16string(u"*a"), first, first + u"*",
        u"*?" + first.substr(first.empty() ? 0 : 1)}) {
    const uint32_t hits = dict.Match(pattern, result);
    Require((hits == 0) == (result.Count() == 0), "hit count and result set disagree");
  }
  const std::vector<uint8_t> before = Saved(dict);
  CWordDict copy;
  CMemoryByteReader in(before);
  Require(copy.LoadDataBlob(in), "a saved dictionary does not load");
  // Comparing the second save with the first covers all that the format stores, without walking
  // the two dictionaries.
  Require(Saved(copy) == before, "save, load, save differs");

  // The id is kept across Pack, Save and Load: the checks below require that it still names this
  // word, so renumbering would show up here.
  const WordId fresh = dict.AddWord(u"Жуков-2");
  Require(dict.GetWord(fresh) == u"Жуков-2", "a new word does not read back");
  dict.Pack();
  const std::vector<uint8_t> packed = Saved(dict);
  CMemoryByteReader packedIn(packed);
  // `copy` already holds the earlier dictionary, so this also tests loading over existing content.
  Require(copy.LoadDataBlob(packedIn), "a packed dictionary does not load");
  Require(copy.GetWord(fresh) == u"Жуков-2", "a packed word does not read back");
}

}  // namespace

// Each reader gets its own scope and a new byte reader, so all of them start at the first input
// byte and none sees what another consumed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  {
    CWordDict dict;
    CMemoryByteReader in(bytes);
    if (dict.LoadDataBlob(in)) {
      Exercise(dict);
    } else {
      // The empty state is one node, the widths 32 and 16, and no pool or letters; anything else
      // would be a leftover of the partial read.
      Require(dict.NodeCount() == 1 && dict.LinkWidth() == 32 && dict.LetterWidth() == 16 &&
                  dict.Pool().Count() == 0 && dict.Letters().Count() == 0,
              "a failed load left something");
    }
  }
  {
    CArrLett tree(32, 16);
    CMemoryByteReader in(bytes);
    if (tree.ReadBlock(in)) {
      for (uint32_t i = 0; i < tree.Count(); ++i) {
        // The values are not used: reading the fields of every loaded record is the test, as it
        // shows whether accepted data leads outside the tree.
        for (uint32_t f = 0; f < 4; ++f) tree.GetField(i, f);
      }
    } else {
      Require(tree.Count() == 0 && tree.Layout().FieldCount() == 0, "a failed tree read");
    }
  }
  {
    CPoolBits pool(32);
    CMemoryByteReader in(bytes);
    if (pool.ReadBlock(in)) {
      for (uint32_t i = 0; i < pool.Count(); ++i) pool.Get(i);
      blocktest::VectorWriter out;
      Require(pool.WriteBlock(out), "pool write failed");
      // An accepted pool must not grow when written back, so its block has to fit in the input it
      // came from.
      Require(out.bytes.size() <= size, "pool written longer than read");
    } else {
      Require(pool.Count() == 0 && pool.FreeRuns().empty(), "a failed pool read");
    }
  }
  {
    CBitArray letters;
    CMemoryByteReader in(bytes);
    // Only failure has a condition to check here; a successful read is tested by running it.
    if (!letters.ReadBlock(in)) Require(letters.ByteCount() == 0, "a failed letter set read");
  }
  {
    cRec layout;
    CMemoryByteReader in(bytes);
    if (!layout.Read(in)) Require(layout.FieldCount() == 0, "a failed layout read");
  }
  return 0;
}
