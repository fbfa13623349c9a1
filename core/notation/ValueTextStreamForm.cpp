#include "core/notation/ValueTextStreamForm.h"

#include <string>
#include <vector>

#include "core/WaitCursor.h"
#include "core/memory/ByteBuffer.h"
#include "core/memory/StoreLock.h"
#include "core/notation/TextQuoting.h"
#include "core/notation/ValueTextStoreForm.h"
#include "core/notation/ValueTextWriter.h"
#include "core/store/CJValue.h"
#include "core/store/enS.h"
#include "core/stream/CValStreamReader.h"
#include "core/stream/CValStreamWriter.h"
#include "core/stream/ValTypeCode.h"

namespace {

constexpr uint32_t kMinimumDocument = 16;

// One open entry of the document.
struct OpenEntry {
  enum Type { kGroup, kOuter, kList };
  Type type;
  // Closed with "]" (array groups, value lists, list containers), else "}".
  bool bracket;
  // The group's own key (groups), the collection key (outer containers), the key (lists).
  uint32_t key;
  // The type letter a list's name carries.
  char letter;
};

char SeparatorLetter(uint8_t kind) {
  return kind == 'f' || kind == 'r' || kind == 'w' ? char(kind) : 0;
}

// Keys whose low 30 bits are 0 name nothing.
bool IsNoKey(uint32_t key) { return (key & 0x3FFFFFFF) == 0; }

bool IsGroupCode(int code) { return code >= kValObj && code <= kValInc; }

bool HasKey(const CValStreamReader& item) {
  return (item.Form() & (CValStreamReader::kForm4ByteKey | CValStreamReader::kForm16ByteKey)) != 0;
}

class StreamDocument {
 public:
  StreamDocument(ValueTextWriter& writer, const CValStreamWriter& stream)
      : writer_(writer), stream_(stream) {}

  void Write() {
    const int32_t count = stream_.ItemCount();
    for (int32_t n = 0; n < count; ++n) {
      CValStreamReader item;
      if (!stream_.ItemAt(n, item)) continue;
      const int code = item.Code();
      if (code == kValEnd) {
        End(item);
      } else if (code == kValInc) {
        n = Include(n, item);
      } else if (IsGroupCode(code)) {
        Group(item);
      } else {
        Value(n, item);
      }
    }
    while (!open_.empty()) Close();
    writer_.Put("}");
  }

 private:
  int Level() const { return int(open_.size()) + 1; }

  void Close() {
    const OpenEntry entry = open_.back();
    open_.pop_back();
    writer_.Indent(Level());
    writer_.Put(entry.bracket ? "]" : "}");
    writer_.EndLine();
  }

  void CloseList() {
    if (!open_.empty() && open_.back().type == OpenEntry::kList) Close();
  }

  // A value after a keyed collection of groups belongs to the node around it: the collection's
  // container closes first.
  void CloseOuter() {
    if (!open_.empty() && open_.back().type == OpenEntry::kOuter) Close();
  }

  // The value of a value item in kind terms: false for items that write nothing.
  bool Decode(const CValStreamReader& item, CJValue& value, uint8_t& kind) {
    switch (item.Code()) {
      case kValTru: value.Init(); kind = 'b'; value.SetWord(0, 1); return true;
      case kValFls: value.Init(); kind = 'b'; return true;
      case kValNil: value.Init(); kind = 0; return true;
      case kValRmv: value.Init(); kind = 'g'; return writer_.Dialect() != 99;
      case kValDel: value.Init(); kind = 'x'; return true;
      default:
        item.ReadValue(value);
        kind = value.Kind();
        return kind != 'r';
    }
  }

  uint32_t KeyOf(const CValStreamReader& item) {
    uint32_t key = enS::kEmpty;
    item.ReadKey(key);
    return key;
  }

  // Whether item n + 1 is a value item of key that writes something.
  bool NextContinues(int32_t n, uint32_t key) {
    CValStreamReader next;
    if (!stream_.ItemAt(n + 1, next)) return false;
    if (next.Code() == kValEnd || IsGroupCode(next.Code()) || !HasKey(next)) return false;
    if (next.Code() == kValIdn) return false;
    if (!enS::Equal(KeyOf(next), key)) return false;
    CJValue value;
    uint8_t kind = 0;
    return Decode(next, value, kind);
  }

  void Value(int32_t n, const CValStreamReader& item) {
    uint32_t collection = enS::kEmpty;
    if (item.Code() == kValDel && InCollectionOfItsOwn(item, collection)) {
      CloseList();
      EnterCollection(collection, false);
    } else if (item.Code() != kValDel) {
      CloseOuter();
    }
    if (item.Code() == kValIdn) {
      // A further key of the enclosing node.
      writer_.Indent(Level());
      writer_.Put("<");
      writer_.PutKey(item.ReadU32(), true);
      writer_.Put(">");
      writer_.EndLine();
      return;
    }
    CJValue value;
    uint8_t kind = 0;
    if (!Decode(item, value, kind)) return;
    const char letter = SeparatorLetter(kind);
    if (!HasKey(item)) {
      CloseList();
      writer_.Indent(Level());
      ValueTextWriteValue(writer_, value, kind);
      writer_.EndLine();
      return;
    }
    const uint32_t key = KeyOf(item);
    // A run of one key is a list; a letter after the list's name stays in force for the whole
    // list, so a new letter goes on with the run in a list of its own (lists of one key add up).
    const bool inRun = !open_.empty() && open_.back().type == OpenEntry::kList &&
                       enS::Equal(open_.back().key, key);
    const bool inList = inRun && open_.back().letter == letter;
    if (!inList) {
      CloseList();
      writer_.Indent(Level());
      writer_.PutName(key, kind);
      if (inRun || NextContinues(n, key)) {
        writer_.PutLayout("[\r\n", "[");
        open_.push_back({OpenEntry::kList, true, key, letter});
        writer_.Indent(Level());
      }
    } else {
      writer_.Indent(Level());
    }
    ValueTextWriteValue(writer_, value, kind);
    writer_.EndLine();
  }

  // The collection key is the key a group's node hangs under in the node around it: a keyed
  // run of groups is written in a container of that name, opened here unless it is open. An
  // enclosing group of the same key is the node the group hangs in, not its container; a group
  // named by its own key is no member of a container either.
  void EnterCollection(uint32_t collection, bool named) {
    if (!open_.empty() && open_.back().type == OpenEntry::kOuter &&
        (named || !enS::Equal(open_.back().key, collection))) {
      Close();
    }
    const bool inCollection = !open_.empty() && open_.back().type == OpenEntry::kOuter &&
                              enS::Equal(open_.back().key, collection);
    if (IsNoKey(collection) || inCollection || named) return;
    const bool objects = (collection & enS::kKeyFormBit) != 0;
    writer_.Indent(Level());
    writer_.PutName(collection, 0);
    writer_.PutLayout(objects ? "{\r\n" : "[\r\n", objects ? "{" : "[");
    open_.push_back({OpenEntry::kOuter, !objects, collection, 0});
  }

  // Whether an include or deletion item names a child of its own in a collection: a node key
  // and a collection key that names something else.
  bool InCollectionOfItsOwn(const CValStreamReader& item, uint32_t& collection) {
    if (!HasKey(item) || item.PayloadLength() < 4 || !enS::IsNodeKey(KeyOf(item))) return false;
    collection = item.ReadU32();
    return !IsNoKey(collection) && !enS::Equal(collection, KeyOf(item));
  }

  void Group(const CValStreamReader& item) {
    CloseList();
    int code = item.Code();
    uint32_t collection = enS::kEmpty;
    if (code == kValObq) {
      NodeId ownId, parentId;
      uint32_t nodeKey = enS::kEmpty;
      const int group = item.ReadQualified(ownId, parentId, nodeKey);
      if (group != 255) code = group;
      collection = nodeKey;
    } else if (code != kValWrp) {
      collection = item.ReadU32();
    }
    const uint32_t key = HasKey(item) ? KeyOf(item) : enS::kEmpty;
    // A node hung under its own name: the group itself is the named container.
    const bool named = !IsNoKey(key) && enS::Equal(key, collection);
    EnterCollection(collection, named);
    writer_.Indent(Level());
    if (!IsNoKey(key) && (named || (collection & enS::kKeyFormBit) != 0)) writer_.PutName(key, 0);
    const bool array = code == kValArr;
    writer_.PutLayout(array ? "[\r\n" : "{\r\n", array ? "[" : "{");
    open_.push_back({OpenEntry::kGroup, array, key, 0});
  }

  // An include group is written as its file name, which reads its content again; the items of
  // the included document are passed over. The number of the group's last item.
  int32_t Include(int32_t n, const CValStreamReader& item) {
    uint32_t collection = enS::kEmpty;
    if (InCollectionOfItsOwn(item, collection)) {
      CloseList();
      EnterCollection(collection, false);
    } else {
      CloseOuter();
      CloseList();
    }
    CValStreamReader name;
    if (stream_.ItemAt(n + 1, name) && name.Code() == kValLbl) {
      const std::u16string text(reinterpret_cast<const char16_t*>(name.PayloadPtr()),
                                size_t(name.PayloadLength()) / 2);
      writer_.Indent(Level());
      writer_.PutName(HasKey(item) ? KeyOf(item) : enS::kEmpty, 'w');
      writer_.Put("");
      ValueTextQuoteAt(writer_.Buffer(), text.data(), int32_t(text.size()));
      writer_.EndLine();
    }
    int depth = 1;
    const int32_t count = stream_.ItemCount();
    while (n + 1 < count && depth > 0) {
      CValStreamReader next;
      if (!stream_.ItemAt(++n, next)) continue;
      if (next.Code() == kValEnd) --depth;
      else if (IsGroupCode(next.Code())) ++depth;
    }
    return n;
  }

  void End(const CValStreamReader& item) {
    const uint32_t key = HasKey(item) ? KeyOf(item) : enS::kEmpty;
    size_t at = open_.size();
    while (at > 0 &&
           !(open_[at - 1].type == OpenEntry::kGroup && enS::Equal(open_[at - 1].key, key))) {
      --at;
    }
    if (at == 0) {
      CloseList();
      return;  // no open group of that key
    }
    while (open_.size() >= at) Close();
  }

  ValueTextWriter& writer_;
  const CValStreamWriter& stream_;
  std::vector<OpenEntry> open_;
};

}  // namespace

bool ValueTextWriteDoc(ByteBuffer& buffer, const CValStreamWriter& stream, bool pretty,
                       int dialect) {
  if (stream.ItemCount() == 0 || dialect > 100) return false;
  StoreLockGuard lock;
  CWaitCursor wait;
  buffer.Free();
  ValueTextWriter writer(buffer, pretty, dialect, {});
  writer.Put("\xEF\xBB\xBF@");
  writer.Put(std::to_string(dialect));
  writer.PutLayout(": {\r\n", ":{");
  StreamDocument(writer, stream).Write();
  return true;
}

bool ValueTextSave(std::u16string_view path, const CValStreamWriter& stream, bool pretty,
                   int dialect) {
  ByteBuffer buffer(u"j-_");
  ValueTextWriteDoc(buffer, stream, pretty, dialect);
  return buffer.Length() >= kMinimumDocument && buffer.SaveToFile(path);
}
