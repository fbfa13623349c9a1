/*
 * Stores a set of words as a letter tree and finds them by exact steps or by wildcard pattern.
 * Node 0 is the root, and a word ends in a child carrying letter 0, whose node index is the word's
 * id. tree_ holds letter, child count, child start and parent of each node; the child start points
 * to a run in pool_ that lists the children in order of their letter field. Pack shrinks the
 * fields and may replace letters by table positions, and adding a new node first goes back to the
 * wide form. Loading replaces the whole state and then checks the tree.
 */
#include "core/bits/CWordDict.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/bits/BitLength.h"
#include "core/bits/BlockIo.h"
#include "core/bits/CStdioByteReader.h"
#include "core/bits/CStdioByteWriter.h"
#include "core/text/CodePage1251.h"

namespace {

constexpr uint32_t kLetterBits = 65536;  // one bit per UTF-16 unit
// Up to this many used letters Pack builds a table; above it the nodes keep plain UTF-16 units.
constexpr uint32_t kMaxTableLetters = 0x8000;
constexpr uint32_t kWideLink = 32;
constexpr uint32_t kWideLetter = 16;
constexpr uint32_t kVersion = 2;

uint32_t NodeBytes(uint32_t linkWidth, uint32_t letterWidth) {
  // Child start and parent take the link width, letter and child count the letter width. Widths 32
  // and 16 give (64 + 32 + 7) / 8 = 12 bytes, widths 10 and 5 give 4.
  return uint32_t((2 * uint64_t(linkWidth) + 2 * uint64_t(letterWidth) + 7) / 8);
}

uint32_t Saturated(uint64_t hits) { return uint32_t(std::min<uint64_t>(hits, 0xFFFFFFFFu)); }

// The pattern up to its first NUL.
std::u16string_view UpToNul(std::u16string_view text) {
  // When there is no NUL, find gives npos, and the smaller value is the full size.
  return text.substr(0, std::min(text.size(), text.find(u'\0')));
}

// End of the class that opens at `open` (a "["): the index of its "]", or the pattern's end.
size_t ClassEnd(std::u16string_view pattern, size_t open) {
  const size_t close = pattern.find(u']', open + 1);
  return close == std::u16string_view::npos ? pattern.size() : close;
}

}  // namespace

CWordDict::CWordDict() { ResetToDefault(); }

CWordDict::~CWordDict() = default;

// Goes back to an empty dictionary in the wide form. Loading calls it before reading and again
// after a failure.
void CWordDict::ResetToDefault() {
  letters_ = CBitArray();
  letters_.Grow(kLetterBits);
  tree_ = std::make_unique<CArrLett>(kWideLink, kWideLetter);
  pool_ = std::make_unique<CPoolBits>(kWideLink, 0);
  longest_ = count_ = 0;
  wordBuffer_ = {};
  InstallTable({}, false);
  linkWidth_ = kWideLink;
  letterWidth_ = kWideLetter;
  nodeSize_ = NodeBytes(kWideLink, kWideLetter);
  linkSize_ = 4;
}

void CWordDict::Free() { ResetToDefault(); }

// Empties the dictionary but keeps the current widths, unlike Free. After a Pack the next new word
// therefore passes through Widen.
void CWordDict::Clear() {
  tree_ = std::make_unique<CArrLett>(linkWidth_, letterWidth_);
  pool_->Clear();
  count_ = longest_ = 0;
  letters_.Fill(0);
  InstallTable({}, false);
}

// Sets the table and its inverse together, so that a letter is turned into a field by one array
// access. Letters not in the table map to kNoLetter.
void CWordDict::InstallTable(std::vector<char16_t> table, bool use) {
  table_ = std::move(table);
  useTable_ = use;
  tablePosition_.clear();
  tablePosition_.shrink_to_fit();
  if (use) {
    tablePosition_.assign(kLetterBits, kNoLetter);
    for (uint32_t i = 0; i < table_.size(); ++i) tablePosition_[table_[i]] = i;
  }
  // This must come last, since LetterIndex reads the members set above. The cached field lets the
  // walks spot end markers without a lookup.
  endField_ = LetterIndex(0);
}

uint32_t CWordDict::LetterIndex(char16_t letter) const {
  return useTable_ ? tablePosition_[letter] : letter;
}

char16_t CWordDict::LetterOf(uint32_t field) const {
  if (!useTable_) return char16_t(field);
  return field < table_.size() ? table_[field] : char16_t(0);
}

// Binary search in the child run, which must be sorted by letter field. A result of 0 means no
// child, as the root is never one. On a miss `position` gets the insert place: for fields 3, 7, 9
// and a search for 8 it is 2.
uint32_t CWordDict::FindChild(uint32_t node, uint32_t field, uint32_t* position) const {
  const uint32_t start = tree_->GetField(node, CArrLett::kChildStart);
  uint32_t low = 0;
  uint32_t high = tree_->GetField(node, CArrLett::kChildCount);
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    const uint32_t child = pool_->Get(start + middle);
    const uint32_t letter = tree_->GetField(child, CArrLett::kLetter);
    if (letter == field) return child;
    if (letter < field) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (position != nullptr) *position = low;
  return 0;
}

uint32_t CWordDict::ChildWithLetter(uint32_t node, char16_t letter) const {
  // The bit set rejects letters that occur nowhere before the tree is searched.
  if (!letters_.Has(letter)) return 0;
  const uint32_t field = LetterIndex(letter);
  return field == kNoLetter ? 0 : FindChild(node, field);
}

char16_t CWordDict::NodeLetter(uint32_t node) const {
  return LetterOf(tree_->GetField(node, CArrLett::kLetter));
}

uint32_t CWordDict::NodeParent(uint32_t node) const {
  return tree_->GetField(node, CArrLett::kParent);
}

// The caller must have made the dictionary wide, so that the field is the letter itself and fits.
uint32_t CWordDict::NewNode(char16_t letter, uint32_t parent) {
  const uint32_t node = tree_->Add();
  tree_->SetNode(node, LetterIndex(letter), parent);
  letters_.Set(letter);
  return node;
}

uint32_t CWordDict::FindOrAddChild(uint32_t node, char16_t letter, bool create, bool* created) {
  if (created != nullptr) *created = false;
  if (node >= NodeCount()) throw std::invalid_argument("CWordDict: node index out of range");
  if (!create) return ChildWithLetter(node, letter);
  uint32_t position = 0;
  const uint32_t field = LetterIndex(letter);
  if (field != kNoLetter) {
    // The search runs in the current form, so adding a word that is already there does not undo a
    // Pack.
    if (const uint32_t child = FindChild(node, field, &position)) return child;
  }
  // The root is left out because its letter field is no real letter and may equal endField_.
  if (node != 0 && tree_->GetField(node, CArrLett::kLetter) == endField_) {
    throw std::invalid_argument("CWordDict: an end marker has no children");
  }
  if (!IsWide()) {
    Widen();
    // Widening changes the fields from table positions to letters and may reorder the children, so
    // the place found above no longer holds.
    FindChild(node, letter, &position);
  }
  uint32_t count = tree_->GetField(node, CArrLett::kChildCount);
  // The child count is stored in letterWidth_ bits, so 16 bits allow 65535 children. Testing
  // before NewNode avoids leaving a node that no run refers to.
  if (count >= cRec::MaskOf(letterWidth_)) {
    throw std::length_error("CWordDict: too many letters after one node");
  }
  const uint32_t child = NewNode(letter, node);
  const uint32_t start =
      pool_->InsertAt(tree_->GetField(node, CArrLett::kChildStart), count, position, child);
  // InsertAt has raised `count` and may have moved the run, so count and start are written back
  // together.
  const uint32_t values[4] = {tree_->GetField(node, CArrLett::kLetter), count, start,
                              tree_->GetField(node, CArrLett::kParent)};
  tree_->Pack(node, values);
  if (created != nullptr) *created = true;
  return child;
}

// Walks down from the root, creating what is missing, and closes the word with letter 0. "ab"
// takes three nodes and counts as length 3; adding it again returns the same id and leaves count_
// alone. An empty text gets an end marker directly under the root.
WordId CWordDict::AddWord(std::u16string_view text) {
  text = UpToNul(text);
  uint32_t node = 0;
  for (char16_t letter : text) node = FindOrAddChild(node, letter, true);
  bool created = false;
  node = FindOrAddChild(node, 0, true, &created);
  const uint64_t length = uint64_t(text.size()) + 1;
  if (length > longest_) longest_ = Saturated(length);
  if (created) ++count_;
  return node;
}

// Fills the buffer from its end while climbing to the root. With longest_ 5, the word "ab" puts
// NUL at 4, "b" at 3 and "a" at 2, and the view starts at 2. The view points into wordBuffer_, so
// the next call overwrites it. The id of an inner node gives the prefix that leads to it.
std::u16string_view CWordDict::GetWord(WordId id) {
  if (id == 0 || id >= NodeCount()) return {};
  if (wordBuffer_.size() < uint64_t(longest_) + 1) wordBuffer_.assign(uint64_t(longest_) + 1, 0);
  wordBuffer_[longest_] = 0;
  uint32_t position = longest_;
  for (uint32_t node = id; node != 0 && position > 0;
       node = tree_->GetField(node, CArrLett::kParent)) {
    wordBuffer_[--position] = LetterOf(tree_->GetField(node, CArrLett::kLetter));
  }
  std::u16string_view word(wordBuffer_.data() + position, longest_ - position);
  return UpToNul(word);
}

uint32_t CWordDict::MarkSubtree(uint32_t node, CBitArray& result) const {
  uint64_t hits = 0;
  // An explicit stack keeps long words from deepening the call stack.
  std::vector<uint32_t> pending{node};
  while (!pending.empty()) {
    const uint32_t current = pending.back();
    pending.pop_back();
    const uint32_t start = tree_->GetField(current, CArrLett::kChildStart);
    const uint32_t count = tree_->GetField(current, CArrLett::kChildCount);
    for (uint32_t k = 0; k < count; ++k) {
      const uint32_t child = pool_->Get(start + k);
      if (tree_->GetField(child, CArrLett::kLetter) == endField_) {
        result.Set(child);
        ++hits;
      } else {
        pending.push_back(child);
      }
    }
  }
  return Saturated(hits);
}

// Tries the pattern from `node` downward, with a stack of states still to explore. Bits are added
// to `result` without clearing it, so Match can call this for several start nodes. The return
// value counts successful paths; two paths may reach one word, whose bit is then set once.
uint32_t CWordDict::MatchFrom(std::u16string_view pattern, uint32_t node, bool prefix,
                              CBitArray& result) const {
  struct Step {
    uint32_t node;
    size_t at;  // characters of the pattern already matched
  };
  uint64_t hits = 0;
  std::vector<Step> pending{{node, 0}};
  auto pushChildren = [&](uint32_t from, size_t at) {
    const uint32_t start = tree_->GetField(from, CArrLett::kChildStart);
    const uint32_t count = tree_->GetField(from, CArrLett::kChildCount);
    // End markers are pushed too, but they have no children, so no match can go on from them.
    for (uint32_t k = 0; k < count; ++k) pending.push_back({pool_->Get(start + k), at});
  };
  while (!pending.empty()) {
    const Step step = pending.back();
    pending.pop_back();
    if (step.at == pattern.size()) {
      if (prefix) {
        hits += MarkSubtree(step.node, result);
      } else if (const uint32_t end = FindChild(step.node, endField_)) {
        result.Set(end);
        ++hits;
      }
      continue;
    }
    switch (const char16_t c = pattern[step.at]) {
      case u'?':
        pushChildren(step.node, step.at + 1);
        break;
      case u'*':
        // The star either ends here or takes one more letter and stays current. For "a*b" and the
        // word "acb" it takes "c" and then ends before "b".
        pending.push_back({step.node, step.at + 1});
        pushChildren(step.node, step.at);
        break;
      case u'[': {
        const size_t close = ClassEnd(pattern, step.at);
        // For "[ab]c" the class closes at 3 and matching goes on at 4. Without a "]" the class
        // reaches the pattern's end, and the limit keeps `after` equal to the size, which counts
        // as fully matched.
        const size_t after = std::min(close + 1, pattern.size());
        for (size_t k = step.at + 1; k < close; ++k) {
          if (const uint32_t child = ChildWithLetter(step.node, pattern[k])) {
            pending.push_back({child, after});
          }
        }
        break;
      }
      default:
        if (const uint32_t child = ChildWithLetter(step.node, c)) {
          pending.push_back({child, step.at + 1});
        }
        break;
    }
  }
  return Saturated(hits);
}

// Sets one bit per matching word, indexed by its id, so `result` needs room for as many bits as
// there are nodes. Cheap tests on letters_ come first, then the search starts from the root or,
// after a leading star, from many nodes.
uint32_t CWordDict::Match(std::u16string_view pattern, CBitArray& result) const {
  result.Grow(NodeCount());
  result.Fill(0);
  pattern = UpToNul(pattern);
  if (pattern.empty()) return 0;
  // Letters outside classes must all occur; a class needs one letter that occurs.
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char16_t c = pattern[i];
    if (c == u'[') {
      const size_t close = ClassEnd(pattern, i);
      bool any = false;
      for (size_t k = i + 1; k < close && !any; ++k) any = letters_.Has(pattern[k]);
      if (!any) return 0;
      i = close;
    } else if (c != u'*' && c != u'?' && c != u']' && !letters_.Has(c)) {
      return 0;
    }
  }
  if (pattern[0] == u'*' && pattern.find_first_not_of(u"*?") == std::u16string_view::npos) {
    // Patterns such as "*" set all bits, inner nodes included, and the result is the number of
    // nodes, not of words.
    result.Fill(0xFF);
    return NodeCount();
  }
  // A final "*" turns on prefix mode; runs of "*" match what one "*" matches.
  std::u16string copy;
  for (char16_t c : pattern) {
    if (c != u'*' || copy.empty() || copy.back() != u'*') copy.push_back(c);
  }
  const bool prefix = copy.back() == u'*';
  if (prefix) copy.pop_back();
  if (copy.empty() || copy[0] != u'*') return MatchFrom(copy, 0, prefix, result);

  // A leading run of "*" and "?": every node carrying the next letter (or a class letter)
  // starts a match from its parent; with a "?" in the run, not from the root.
  const size_t run = copy.find_first_not_of(u"*?");
  const bool nonEmpty = copy.find(u'?') < run;
  const std::u16string_view rest = std::u16string_view(copy).substr(run);
  std::vector<uint32_t> fields;
  const size_t classEnd = rest[0] == u'[' ? ClassEnd(rest, 0) : 1;
  // One loop serves both cases: a plain letter is taken from index 0 alone, a class from 1 up to
  // its "]".
  for (size_t k = rest[0] == u'[' ? 1 : 0; k < classEnd; ++k) {
    if (!letters_.Has(rest[k])) continue;
    const uint32_t field = LetterIndex(rest[k]);
    if (field != kNoLetter && std::find(fields.begin(), fields.end(), field) == fields.end()) {
      fields.push_back(field);
    }
  }
  uint64_t hits = 0;
  // Scanning the node list replaces a walk that would try the star at each depth. For "*ab" the
  // match restarts at the parent of each node that carries "a".
  for (uint32_t node = 1; node < NodeCount(); ++node) {
    const uint32_t field = tree_->GetField(node, CArrLett::kLetter);
    if (std::find(fields.begin(), fields.end(), field) == fields.end()) continue;
    const uint32_t parent = tree_->GetField(node, CArrLett::kParent);
    if (nonEmpty && parent == 0) continue;
    hits += MatchFrom(rest, parent, prefix, result);
  }
  return Saturated(hits);
}

// The form in which nodes can be added: plain letters as fields and links of full width in both
// tree and pool.
bool CWordDict::IsWide() const {
  return !useTable_ && linkWidth_ == kWideLink && letterWidth_ >= kWideLetter &&
         pool_->Width() == kWideLink;
}

// Builds the wide tree and pool beside the old ones and swaps them in at the end, so an exception
// while building leaves the dictionary unchanged. Nodes are copied in index order, which keeps
// word ids valid.
void CWordDict::Widen() {
  const uint32_t letterWidth = std::max(letterWidth_, kWideLetter);
  auto tree = std::make_unique<CArrLett>(kWideLink, letterWidth);
  tree->Reserve(NodeCount());
  for (uint32_t i = 0; i < NodeCount(); ++i) {
    uint32_t values[4];
    for (uint32_t f = 0; f < 4; ++f) values[f] = tree_->GetField(i, f);
    // LetterOf still reads the old table here, which is why InstallTable comes only after the
    // loop.
    if (i != 0) values[CArrLett::kLetter] = LetterOf(values[CArrLett::kLetter]);
    const uint32_t node = i == 0 ? 0 : tree->Add();
    tree->Pack(node, values);
  }
  // The copy keeps element positions and free runs, so the child starts in the tree stay right.
  auto pool = pool_->WithWidth(kWideLink);
  // Child runs ordered by table position are put in letter order.
  std::vector<uint32_t> run;
  for (uint32_t i = 0; i < NodeCount(); ++i) {
    const uint32_t start = tree->GetField(i, CArrLett::kChildStart);
    const uint32_t count = tree->GetField(i, CArrLett::kChildCount);
    run.clear();
    for (uint32_t k = 0; k < count; ++k) run.push_back(pool->Get(start + k));
    auto byLetter = [&](uint32_t a, uint32_t b) {
      return tree->GetField(a, CArrLett::kLetter) < tree->GetField(b, CArrLett::kLetter);
    };
    // A loaded table may list "b" before "a"; the children then stand as b, a and must become a, b
    // for the binary search on plain letters.
    if (std::is_sorted(run.begin(), run.end(), byLetter)) continue;
    std::sort(run.begin(), run.end(), byLetter);
    for (uint32_t k = 0; k < count; ++k) pool->Set(start + k, run[k]);
  }
  tree_ = std::move(tree);
  pool_ = std::move(pool);
  InstallTable({}, false);
  linkWidth_ = kWideLink;
  letterWidth_ = letterWidth;
  nodeSize_ = NodeBytes(linkWidth_, letterWidth_);
  linkSize_ = 4;
}

// Rebuilds the tree with the narrowest fields that fit and leaves everything as it is when a node
// would not get smaller in whole bytes. Node indexes, and so word ids, stay the same.
void CWordDict::Pack() {
  std::vector<char16_t> letters;
  for (uint32_t c = 0; c < kLetterBits; ++c) {
    // Letters are gathered in ascending order, so a higher letter gets a higher table position.
    if (letters_.Has(c)) letters.push_back(char16_t(c));
  }
  const uint32_t used = uint32_t(letters.size());
  if (used == 0) return;
  // Links must hold both node indexes and places in the pool, so the larger count decides.
  const uint32_t linkBits = BitLength(std::max(NodeCount(), pool_->Count()));
  // The width must hold `used` itself, not just the highest position, since a node may have that
  // many children. With 32 letters positions end at 31, yet 6 bits are needed.
  const uint32_t letterBits = BitLength(used);
  const uint32_t nodeSize = NodeBytes(linkBits, letterBits);
  const uint32_t linkSize = (linkBits + 7) / 8;
  if (nodeSize >= nodeSize_) return;

  const bool useTable = used <= kMaxTableLetters;
  std::vector<uint32_t> position;
  if (useTable) {
    position.assign(kLetterBits, 0);
    for (uint32_t i = 0; i < used; ++i) position[letters[i]] = i;
  }
  auto tree = std::make_unique<CArrLett>(linkBits, letterBits);
  tree->Reserve(NodeCount());
  for (uint32_t i = 0; i < NodeCount(); ++i) {
    uint32_t values[4];
    for (uint32_t f = 0; f < 4; ++f) values[f] = tree_->GetField(i, f);
    if (i != 0) {
      // The old field is decoded with the table still installed, then encoded with the new
      // positions.
      const char16_t letter = LetterOf(values[CArrLett::kLetter]);
      values[CArrLett::kLetter] = useTable ? position[letter] : letter;
    }
    const uint32_t node = i == 0 ? 0 : tree->Add();
    tree->Pack(node, values);
  }
  tree_ = std::move(tree);
  InstallTable(useTable ? std::move(letters) : std::vector<char16_t>{}, useTable);
  linkWidth_ = linkBits;
  letterWidth_ = letterBits;
  nodeSize_ = nodeSize;
  // The pool is rebuilt only when a link saves a whole byte, for example 10 bits, or 2 bytes,
  // instead of 4. If Narrow gives null, pool and linkSize_ stay as they were.
  if (linkSize < linkSize_) {
    if (auto narrow = pool_->Narrow()) {
      pool_ = std::move(narrow);
      linkSize_ = linkSize;
    }
  }
}

bool CWordDict::Save(std::FILE* file) const {
  CStdioByteWriter out(file);
  return Save(out);
}

// The order of the fields and blocks here is the order ReadDictionary expects, so both must change
// together. A false result can leave part of the data written.
bool CWordDict::Save(CByteWriter& out) const {
  if (!WriteOpenTag(out, "DT") || !WriteU8(out, 'U') || !WriteU32(out, kVersion)) return false;
  for (uint32_t value : {longest_, count_, linkWidth_, nodeSize_, letterWidth_, linkSize_}) {
    if (!WriteU32(out, value)) return false;
  }
  if (!tree_->WriteBlock(out) || !pool_->WriteBlock(out) || !letters_.WriteBlock(out) ||
      !WriteU8(out, useTable_ ? 1 : 0)) {
    return false;
  }
  if (useTable_) {
    if (!WriteU32(out, uint32_t(table_.size()))) return false;
    if (!table_.empty()) {
      // The table size is written a second time inside the block, and the reader refuses the data
      // when the two differ.
      if (!WriteOpenTag(out, "SA") || !WriteU32(out, uint32_t(table_.size()))) return false;
      for (char16_t letter : table_) {
        if (!WriteU16(out, letter)) return false;
      }
      if (!WriteCloseTag(out, "SA")) return false;
    }
  }
  return WriteCloseTag(out, "DT");
}

bool CWordDict::Load(std::FILE* file) {
  CStdioByteReader in(file);
  return LoadDataBlob(in);
}

// The second reset matters because ReadDictionary may already have installed the new state when
// its last check fails.
bool CWordDict::LoadDataBlob(CByteReader& in) {
  ResetToDefault();
  if (ReadDictionary(in)) return true;
  ResetToDefault();
  return false;
}

// Parses into locals and replaces the members only after the closing tag. Kind 'U' has two-byte
// letters and a fixed version; kind 'A' has one-byte letters in code page 1251, and its version is
// read but not compared.
bool CWordDict::ReadDictionary(CByteReader& in) {
  uint8_t kind = 0;
  uint32_t version = 0;
  uint32_t numbers[6];
  if (!ReadOpenTag(in, "DT") || !ReadU8(in, kind) || (kind != 'U' && kind != 'A') ||
      !ReadU32(in, version) || (kind == 'U' && version != kVersion)) {
    return false;
  }
  for (uint32_t& number : numbers) {
    if (!ReadU32(in, number)) return false;
  }
  const auto [longest, count, linkWidth, nodeSize, letterWidth, linkSize] = numbers;
  if (linkWidth == 0 || linkWidth > 32 || letterWidth == 0 || letterWidth > 32 ||
      nodeSize != NodeBytes(linkWidth, letterWidth) || linkSize == 0 || linkSize > 4) {
    return false;
  }
  auto tree = std::make_unique<CArrLett>(linkWidth, letterWidth);
  // The starting width does not matter, as ReadBlock takes the width from the block.
  auto pool = std::make_unique<CPoolBits>(1, 0);
  CBitArray letters;
  uint8_t flag = 0;
  if (!tree->ReadBlock(in) || tree->LinkWidth() != linkWidth ||
      tree->LetterWidth() != letterWidth || tree->Count() == 0 || !pool->ReadBlock(in) ||
      !letters.ReadBlock(in) || !ReadU8(in, flag) || flag > 1) {
    return false;
  }
  std::vector<char16_t> table;
  if (flag == 1) {
    uint32_t tableCount = 0;
    if (!ReadU32(in, tableCount)) return false;
    if (tableCount > 0) {
      uint32_t stored = 0;
      std::vector<uint8_t> bytes;
      const uint32_t unit = kind == 'U' ? 2 : 1;
      // The limit on tableCount is tested before ReadBlob, so a damaged count cannot ask for more
      // than 131072 bytes.
      if (!ReadOpenTag(in, "SA") || !ReadU32(in, stored) || stored != tableCount ||
          tableCount > kLetterBits || !ReadBlob(in, uint64_t(tableCount) * unit, bytes) ||
          !ReadCloseTag(in, "SA")) {
        return false;
      }
      if (kind == 'U') {
        table.resize(tableCount);
        for (uint32_t i = 0; i < tableCount; ++i) {
          // Low byte first: 0x30 followed by 0x04 gives 0x0430.
          table[i] = char16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        }
      } else {
        std::u16string wide;
        WideFromCp1251(reinterpret_cast<const char*>(bytes.data()), std::ptrdiff_t(bytes.size()),
                       wide);
        table.assign(wide.begin(), wide.end());
        // The stored letter set is replaced by one built from the converted table, so that it
        // matches the UTF-16 letters.
        letters = CBitArray();
        letters.Grow(kLetterBits);
        for (char16_t letter : table) letters.Set(letter);
      }
    }
  }
  if (!ReadCloseTag(in, "DT")) return false;
  // A table names each letter once.
  std::vector<bool> seen(kLetterBits, false);
  for (char16_t letter : table) {
    if (seen[letter]) return false;
    seen[letter] = true;
  }
  // Later additions may set a bit for any UTF-16 unit, so the set needs its full size even when
  // the stored one was shorter.
  letters.Grow(kLetterBits);

  tree_ = std::move(tree);
  pool_ = std::move(pool);
  letters_ = std::move(letters);
  longest_ = longest;
  count_ = count;
  linkWidth_ = linkWidth;
  letterWidth_ = letterWidth;
  nodeSize_ = nodeSize;
  linkSize_ = linkSize;
  InstallTable(std::move(table), flag == 1);
  return TreeIsSound();
}

// Walks the tree from the root and accepts it only if each node is reached exactly once, through a
// link that agrees with its parent field. The other methods follow links without such tests and
// rely on this.
bool CWordDict::TreeIsSound() const {
  const uint32_t nodes = NodeCount();
  // The longest word, end marker included, needs a node for each letter, so a larger value is
  // wrong; this also bounds the buffer in GetWord.
  if (longest_ > nodes) return false;
  if (useTable_ && nodes > 1 && endField_ == kNoLetter) return false;
  std::vector<uint32_t> depth(nodes, 0);
  std::vector<bool> reached(nodes, false);
  std::vector<bool> linked(pool_->Count(), false);
  std::vector<uint32_t> pending{0};
  reached[0] = true;
  uint32_t reachedCount = 1;
  while (!pending.empty()) {
    const uint32_t node = pending.back();
    pending.pop_back();
    const uint32_t start = tree_->GetField(node, CArrLett::kChildStart);
    const uint32_t count = tree_->GetField(node, CArrLett::kChildCount);
    if (count == 0) continue;
    if (uint64_t(start) + count > pool_->Count()) return false;
    if (node != 0 && tree_->GetField(node, CArrLett::kLetter) == endField_) return false;
    // Children lie one level deeper, so no path gets longer than longest_, the room GetWord has
    // for letters.
    if (depth[node] >= longest_) return false;
    for (uint32_t k = 0; k < count; ++k) {
      const uint32_t child = pool_->Get(start + k);
      // A child 0 would read as "none" in FindChild, and a node reached twice would mean a shared
      // child or a cycle.
      if (child == 0 || child >= nodes || reached[child]) return false;
      if (tree_->GetField(child, CArrLett::kParent) != node) return false;
      const uint32_t field = tree_->GetField(child, CArrLett::kLetter);
      if (useTable_ && field >= table_.size()) return false;
      if (!letters_.Has(LetterOf(field))) return false;
      reached[child] = true;
      linked[start + k] = true;
      depth[child] = depth[node] + 1;
      ++reachedCount;
      pending.push_back(child);
    }
  }
  if (reachedCount != nodes) return false;
  // Free runs hold no live link.
  for (const stRun& run : pool_->FreeRuns()) {
    for (uint64_t k = run.start; k < run.End(); ++k) {
      // The pool may hand out a free run for new children, which would overwrite a link still in
      // use.
      if (linked[k]) return false;
    }
  }
  return true;
}
