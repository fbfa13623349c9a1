#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "core/bits/CArrLett.h"
#include "core/bits/CBitArray.h"
#include "core/bits/CByteReader.h"
#include "core/bits/CByteWriter.h"
#include "core/bits/CPoolBits.h"

// Id of a word in a CWordDict: the index of its end-marker node.
using WordId = uint32_t;

// A set of UTF-16 words kept as a letter tree; every word has a small integer id, equal words
// the same one. Searched with "*", "?" and "[...]" patterns; written and read as the "DT<" block.
class CWordDict {
 public:
  // An empty dictionary: the root alone, links of 32 bits, letters of 16 bits.
  CWordDict();
  ~CWordDict();
  CWordDict(const CWordDict&) = delete;
  CWordDict& operator=(const CWordDict&) = delete;

  // Releases all storage; the dictionary is then as newly constructed.
  void Free();
  // Drops every word and the letter table; the widths stay as they are.
  void Clear();

  // Id of `text` (up to its first NUL), adding it when new.
  WordId AddWord(std::u16string_view text);
  // Text of the word `id` (for another node, the letters of the path to it); valid until the
  // next call. Empty for 0 and for an id that is not a node.
  std::u16string_view GetWord(WordId id);
  // The child of `node` that carries `letter`; 0 when none and `create` is off, else it is
  // added (`created` then becomes true; adding below an end marker throws
  // std::invalid_argument).
  uint32_t FindOrAddChild(uint32_t node, char16_t letter, bool create, bool* created = nullptr);
  // The child of `node` (below NodeCount()) that carries `letter`, as the word lookup finds
  // it; 0 when none.
  uint32_t ChildWithLetter(uint32_t node, char16_t letter) const;
  // The letter of `node` (below NodeCount()); 0 for an end marker.
  char16_t NodeLetter(uint32_t node) const;
  // The parent of `node` (below NodeCount()); 0 for the root and its children.
  uint32_t NodeParent(uint32_t node) const;

  // Marks in `result` (one bit per node, all cleared first) the end markers of the words that
  // match `pattern`: "?" one letter, "*" any letters, "[...]" one of the letters up to "]" or
  // the end; a final "*" matches any continuation. Gives 0 exactly when nothing matched.
  uint32_t Match(std::u16string_view pattern, CBitArray& result) const;
  // Matches `pattern` from `node` on, marking end markers in `result` (which holds a bit for
  // every node); with `prefix`, the words that continue past the pattern match too.
  uint32_t MatchFrom(std::u16string_view pattern, uint32_t node, bool prefix,
                     CBitArray& result) const;
  // Marks every word below `node` in `result`; gives their count.
  uint32_t MarkSubtree(uint32_t node, CBitArray& result) const;

  // Narrows node fields, links and letters to the fewest bits that hold the contents.
  void Pack();
  // Writes the "DT<" block to an open file (byte mode); false on a short write.
  bool Save(std::FILE* file) const;
  bool Save(CByteWriter& out) const;
  // Reads a "DT<" block from an open file (byte mode); on any damage gives false and leaves
  // the dictionary empty, as newly constructed.
  bool Load(std::FILE* file);
  // Reads a "DT<" block from `in`, as Load does.
  bool LoadDataBlob(CByteReader& in);

  // Nodes in the tree, the root included.
  uint32_t NodeCount() const { return tree_->Count(); }
  // Distinct words.
  uint32_t WordCount() const { return count_; }
  // Length of the longest word plus 1 (characters), 0 when empty.
  uint32_t Longest() const { return longest_; }
  // Bits of the child start and parent fields.
  uint32_t LinkWidth() const { return linkWidth_; }
  // Bits of the letter and child count fields.
  uint32_t LetterWidth() const { return letterWidth_; }
  // Bytes per node.
  uint32_t NodeSize() const { return nodeSize_; }
  // Bytes per link, as the narrowing last set it.
  uint32_t LinkSize() const { return linkSize_; }
  // Whether node letters are positions in LetterTable().
  bool UsesLetterTable() const { return useTable_; }
  // The letter table (empty when not used).
  const std::vector<char16_t>& LetterTable() const { return table_; }
  // One bit per UTF-16 unit that occurs in some word (bit 0: the end marker).
  const CBitArray& Letters() const { return letters_; }
  // The node array.
  const CArrLett& Tree() const { return *tree_; }
  // The pool of child links.
  const CPoolBits& Pool() const { return *pool_; }

 private:
  // The letter field for `letter`, or kNoLetter when the letter table lacks it.
  uint32_t LetterIndex(char16_t letter) const;
  // The letter of a letter field.
  char16_t LetterOf(uint32_t field) const;
  // The child of `node` whose letter field is `field`, or 0; `position` gets the place in the
  // child run where such a child would go.
  uint32_t FindChild(uint32_t node, uint32_t field, uint32_t* position = nullptr) const;
  // Appends a node and returns its index.
  uint32_t NewNode(char16_t letter, uint32_t parent);
  // Whether the tree is in its changeable form (32-bit links, letters themselves).
  bool IsWide() const;
  // Turns a packed dictionary back into the changeable form; ids are kept.
  void Widen();
  // Installs `table` (empty: none) and the letter -> position map.
  void InstallTable(std::vector<char16_t> table, bool use);
  // Back to the state after construction.
  void ResetToDefault();
  // Reads a "DT<" block into this (just reset) dictionary; false on damage.
  bool ReadDictionary(CByteReader& in);
  // Whether the loaded tree is sound: a tree from the root, links in range, no cycles.
  bool TreeIsSound() const;

  static constexpr uint32_t kNoLetter = 0xFFFFFFFFu;

  CBitArray letters_;
  std::unique_ptr<CArrLett> tree_;
  std::unique_ptr<CPoolBits> pool_;
  uint32_t longest_ = 0;
  uint32_t count_ = 0;
  std::vector<char16_t> wordBuffer_;
  std::vector<char16_t> table_;
  std::vector<uint32_t> tablePosition_;
  bool useTable_ = false;
  uint32_t endField_ = 0;
  uint32_t linkWidth_ = 32;
  uint32_t letterWidth_ = 16;
  uint32_t nodeSize_ = 12;
  uint32_t linkSize_ = 4;
};
