/*
 * Turns a node of the value store and its subtree into "@" notation text, and saves changed
 * include content to files of its own. ValueTextWriteFile frames the document, then
 * ValueTextWriteNode and ValueTextWriteMembers call each other down the tree, writing a node's
 * labels, then its members, then its children. An include node shows up as its quoted file name
 * only; if it carries the dirty mark, a nested ValueTextSaveSub writes its content as a separate
 * document. Writing is therefore not read-only: such a save removes the mark and briefly changes
 * the node's kind in the store.
 */
#include "core/notation/ValueTextStoreForm.h"

#include <vector>

#include "core/WaitCursor.h"
#include "core/memory/ByteBuffer.h"
#include "core/memory/StoreLock.h"
#include "core/notation/TextQuoting.h"
#include "core/notation/ValueTextWriter.h"
#include "core/store/CJMemberCursor.h"
#include "core/store/CJValue.h"
#include "core/store/MemoryPools.h"
#include "core/store/NameId.h"
#include "core/store/enS.h"

namespace {

// Member key of an include node's file name.
constexpr uint32_t kIncludeNameKey = 0xC55365A0;
// Member key that marks an include's content as changed since it was read.
constexpr uint32_t kDirtyKey = 0xC4975F3E;
// Saved documents shorter than this hold no content.
constexpr uint32_t kMinimumDocument = 16;

// The letter a name's separator carries for kind (0: a plain separator).
char SeparatorLetter(uint8_t kind) {
  // Kinds without a letter of their own all give 0, so values of different plain kinds can share
  // one list or group.
  return kind == 'f' || kind == 'r' || kind == 'w' ? char(kind) : 0;
}

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

// The members that are written: not labels, and in dialect 99 not removed.
std::vector<int32_t> WrittenMembers(const CJMemberCursor& members, int dialect) {
  // Holds positions in the cursor, not values. Neighbours here may have skipped members between
  // them, so a run of one key is not broken by a skipped entry.
  std::vector<int32_t> written;
  written.reserve(size_t(members.Count()));
  for (int32_t i = 0; i < members.Count(); ++i) {
    const uint8_t kind = members.At(i).Kind();
    if (kind == 'r' || (dialect == 99 && kind == 'g')) continue;
    written.push_back(i);
  }
  return written;
}

// Members [begin, end) of one key as a list. A type letter after the list's name stays in force
// for the whole list, so the run is cut into lists of one letter each; lists of one key add up.
void WriteList(ValueTextWriter& writer, const CJMemberCursor& members,
               const std::vector<int32_t>& written, size_t begin, size_t end, int level) {
  // For example, one key with separator letters f, f, 0 gives two lists under the same name, the
  // first with two values and the second with one. The inner loop takes at least the member that
  // set the letter, so the outer loop always advances.
  size_t i = begin;
  while (i < end) {
    const CJValue& first = members.At(written[i]);
    const char letter = SeparatorLetter(first.Kind());
    writer.Indent(level + 1);
    writer.PutName(first.Key(), first.Kind());
    writer.PutLayout("[\r\n", "[");
    for (; i < end && SeparatorLetter(members.At(written[i]).Kind()) == letter; ++i) {
      const CJValue& value = members.At(written[i]);
      writer.Indent(level + 2);
      ValueTextWriteValue(writer, value, value.Kind());
      writer.EndLine();
    }
    writer.Indent(level + 1);
    writer.Put("]");
    writer.EndLine();
  }
}

// Only neighbouring members with equal keys form a run. Keys A, A, B give i=0, end=2, a list for
// A, then i=2, end=3, a single line for B.
void WriteMemberLines(ValueTextWriter& writer, const CJMemberCursor& members, int level) {
  const std::vector<int32_t> written = WrittenMembers(members, writer.Dialect());
  size_t i = 0;
  while (i < written.size()) {
    const uint32_t key = members.At(written[i]).Key();
    size_t end = i + 1;
    while (end < written.size() && enS::Equal(members.At(written[end]).Key(), key)) ++end;
    if (end - i == 1) {
      const CJValue& value = members.At(written[i]);
      writer.Indent(level + 1);
      writer.PutName(value.Key(), value.Kind());
      ValueTextWriteValue(writer, value, value.Kind());
      writer.EndLine();
    } else {
      WriteList(writer, members, written, i, end, level);
    }
    i = end;
  }
}

void WriteLabelBlock(ValueTextWriter& writer, const stNode& record, int level) {
  if (record.keyCount == 0) return;
  CMMValPool& pool = ValuePool();
  writer.Indent(level + 1);
  writer.Put("<");
  for (uint32_t i = 0; i < record.keyCount; ++i) {
    if (i > 0 && writer.Pretty()) writer.Put(" ");
    writer.PutKey(pool.FurtherKeyAt(record, i), true);
  }
  writer.Put(">");
  writer.EndLine();
}

// The open group of child nodes of one key.
struct ChildGroup {
  // The other fields count only while this is set; CloseGroup clears nothing else.
  bool open = false;
  uint32_t key = 0;
  char letter = 0;
  bool objects = false;  // "{" with ids, else "[" of bodies
};

// Does nothing when no group is open, so WriteChildren can call it before each new name and once
// more after the loop.
void CloseGroup(ValueTextWriter& writer, ChildGroup& group, int level) {
  if (!group.open) return;
  writer.Indent(level + 1);
  writer.Put(group.objects ? "}" : "]");
  writer.EndLine();
  group.open = false;
}

void WriteChildren(ValueTextWriter& writer, uint32_t node, int level) {
  CMMValPool& pool = ValuePool();
  const ChildSpan span = pool.ChildRange(node);
  ChildGroup group;
  for (int32_t i = span.first; i < span.end; ++i) {
    const uint32_t child = pool.ChildAt(i);
    const stNode* record = pool.NodePtr(child);
    // Skipped before any name is written, so an empty child neither leaves a bare name behind nor
    // opens or closes a group.
    if (!record || pool.IsNodeEmpty(child)) continue;
    const uint8_t kind = record->value.Kind();
    if (writer.Dialect() == 99 && kind == 'g') continue;
    const uint32_t key = record->Key();
    // A child with a name id gets a line of its own, one level below the parent. The open group
    // has to end first, or this name would land inside its brackets.
    if (IsNameId(record->id)) {
      CloseGroup(writer, group, level);
      writer.Indent(level + 1);
      writer.PutName(key, kind);
      ValueTextWriteNode(writer, child, level + 1);
      writer.EndLine();
      continue;
    }
    // A type letter after the group's name stays in force inside it: a new letter opens a new
    // group of the same key.
    const char letter = SeparatorLetter(kind);
    // Children with key and letter (K, 0), (K, 0), (K, f) give two groups named K: the first holds
    // two bodies, the second one.
    if (!group.open || !enS::Equal(group.key, key) || group.letter != letter) {
      CloseGroup(writer, group, level);
      group.open = true;
      group.key = key;
      group.letter = letter;
      group.objects = (key & enS::kKeyFormBit) != 0;
      writer.Indent(level + 1);
      writer.PutName(key, kind);
      writer.PutLayout(group.objects ? "{\r\n" : "[\r\n", group.objects ? "{" : "[");
    }
    writer.Indent(level + 2);
    // In the "{" form each body follows its own id key; in the "[" form the bodies stand alone and
    // the ids are not written.
    if (group.objects) {
      writer.PutKey(enS::FromNode(child));
      writer.PutSeparator(kind);
    }
    ValueTextWriteNode(writer, child, level + 2);
    writer.EndLine();
  }
  CloseGroup(writer, group, level);
}

// The content of a dirty include node goes to its own file; its mark goes only once that file
// is written.
void SaveInclude(ValueTextWriter& writer, uint32_t node, std::u16string_view name) {
  CMMValPool& pool = ValuePool();
  stNode* record = pool.NodePtr(node);
  bool found = false;
  const int32_t at = pool.FindMemberIndex(*record, kDirtyKey, found);
  if (!found) return;
  // Without a usable target the function leaves before touching the store, so the mark stays and a
  // later save can try again.
  const std::u16string target = IncludeSavePath(writer.BasePath(), name);
  if (target.empty()) return;
  // Keeps the mark's value so that it can be put back if the save fails. The mark is removed
  // before writing because it would otherwise be written as an ordinary member of the include's
  // file.
  CJValue dirty;
  dirty.Init(pool.MemberAt(*record, at));
  pool.RemoveMemberAt(*record, at);
  // As 'o' the node is written with its members. Left as 'w', the nested save would reach
  // WriteInclude again and write just the file name.
  record->value.SetKind('o');
  const bool saved =
      ValueTextSaveSub(target, node, writer.Pretty(), writer.Dialect(), target);
  // The nested save may itself edit the store through includes further down, so the record is
  // looked up again instead of reusing the earlier pointer.
  record = pool.NodePtr(node);
  record->value.SetKind('w');
  if (!saved) pool.SetMember(*record, dirty, false);
}

void WriteInclude(ValueTextWriter& writer, uint32_t node) {
  CMMValPool& pool = ValuePool();
  const stNode* record = pool.NodePtr(node);
  const CJValue* fileName = pool.FindMember(*record, kIncludeNameKey);
  // Without a name member nothing is written for the node, and its content is not saved either.
  if (!fileName) return;
  int32_t length = 0;
  const char16_t* text = fileName->GetTextPtr(length);
  const std::u16string name = text ? std::u16string(text, size_t(length)) : std::u16string();
  writer.Put("");
  ValueTextQuoteAt(writer.Buffer(), name.data(), int32_t(name.size()));
  SaveInclude(writer, node, name);
}

}  // namespace

// With base "docs/main.txt" and name "sub\a.txt", cut stops at 5, just after the slash, and the
// result is "docs/sub/a.txt". A base path without a separator gives cut 0, so the name alone is
// returned.
std::u16string IncludeSavePath(std::u16string_view basePath, std::u16string_view name) {
  if (basePath.empty() || name.empty()) return {};
  if (IsSeparator(name[0]) || (name.size() > 1 && name[1] == u':')) return {};
  size_t start = 0;
  // The bound includes name.size() so that a trailing separator is noticed: for "sub/" the last
  // round starts at 4 with an empty part and is refused. An empty part in the middle, as in
  // "a//b", is accepted.
  while (start <= name.size()) {
    size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    const std::u16string_view part = name.substr(start, end - start);
    if (part == u"..") return {};
    if (end == name.size() && part.empty()) return {};  // a folder, not a file
    start = end + 1;
  }
  size_t cut = basePath.size();
  while (cut > 0 && !IsSeparator(basePath[cut - 1])) --cut;
  std::u16string path(basePath.substr(0, cut));
  for (char16_t c : name) path.push_back(c == u'\\' ? u'/' : c);
  return path;
}

void ValueTextWriteValue(ValueTextWriter& writer, const CJValue& value, uint8_t kind) {
  writer.PutValue(value, kind);
}

void ValueTextWriteNode(ValueTextWriter& writer, uint32_t node, int level) {
  // Taken again on each recursion while the outer calls still hold it, so the lock must allow
  // nested holds by one thread.
  StoreLockGuard lock;
  const stNode* record = ValuePool().NodePtr(node);
  if (!record) return;
  switch (record->value.Kind()) {
    case 'o':
    case 'v':  // an array's content is kept; it reads back as an object
      ValueTextWriteMembers(writer, node, level);
      return;
    case 'g':
      // WriteChildren already leaves such nodes out in dialect 99, so there this test matters only
      // for the node a document starts with.
      if (writer.Dialect() != 99) writer.Put("^");
      return;
    case 'x':
      writer.PutDeleted();
      return;
    case 'w':
      WriteInclude(writer, node);
      return;
    default:
      return;
  }
}

void ValueTextWriteMembers(ValueTextWriter& writer, uint32_t node, int level) {
  StoreLockGuard lock;
  CMMValPool& pool = ValuePool();
  const stNode* live = pool.NodePtr(node);
  if (!live) return;
  const stNode record = *live;
  CJMemberCursor members;
  members.Init(node);
  const ChildSpan span = pool.ChildRange(node);
  // Nothing is written here, not even braces, so labels alone do not make a body.
  if (members.Count() == 0 && span.count == 0) return;
  // At level 0 the braces of dialects 100 and 101 come from the header and end that
  // ValueTextWriteFile writes.
  if (level > 0) writer.PutLayout("{\r\n", "{");
  WriteLabelBlock(writer, record, level);
  WriteMemberLines(writer, members, level);
  WriteChildren(writer, node, level);
  if (level > 0) {
    writer.Indent(level);
    writer.Put("}");
  }
}

bool ValueTextWriteFile(ByteBuffer& buffer, uint32_t node, bool pretty, int dialect,
                        std::u16string_view basePath) {
  StoreLockGuard lock;
  // Tested before the buffer is freed, so on false the caller's buffer keeps its earlier content.
  if (ValuePool().IsNodeEmpty(node)) return false;
  CWaitCursor wait;
  buffer.Free();
  ValueTextWriter writer(buffer, pretty, dialect, basePath);
  writer.Put("\xEF\xBB\xBF");
  if (dialect == 100) writer.PutLayout("@100: {\r\n", "@100:{");
  if (dialect == 101) writer.PutLayout("@101: {\r\n", "@101:{");
  ValueTextWriteNode(writer, node, 0);
  writer.PutLayout("\r\n}", "}");
  return true;
}

bool ValueTextSaveSub(std::u16string_view path, uint32_t node, bool pretty, int dialect,
                      std::u16string_view basePath) {
  ByteBuffer buffer(u"j-_");
  ValueTextWriteFile(buffer, node, pretty, dialect, basePath);
  // The frame alone stays below the limit: in the pretty form 3 bytes of mark, 9 of header and 3
  // of end make 15. An empty node leaves the new buffer unfilled and fails the same test, which is
  // why the result of ValueTextWriteFile is not needed.
  return buffer.Length() >= kMinimumDocument && buffer.SaveToFile(path);
}
