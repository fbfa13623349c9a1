/*
 * Reads the "@" notation in one pass and turns each value at once into a change of the store or,
 * when there is a writer, into a stream item. Parse finds the header and then calls ReadValue
 * until the outermost container closes or the input ends. A name sets the key in force, which
 * serves the following values until a comma or a bracket clears it. frame_ describes the container
 * being filled and stack_ the enclosing ones; a named container stays pending until its content
 * needs it.
 */
#include "core/notation/ValueTextParser.h"

#include <cstring>

#include "core/memory/StoreLock.h"
#include "core/notation/IncludeChain.h"
#include "core/notation/IncludePath.h"
#include "core/notation/NotationChars.h"
#include "core/notation/ValueTextLoad.h"
#include "core/store/CJValue.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeBuilders.h"
#include "core/store/NodeIds.h"
#include "core/store/NodeOperations.h"
#include "core/store/enS.h"
#include "core/stream/CValStreamReader.h"
#include "core/stream/CValStreamWriter.h"
#include "core/stream/ValTypeCode.h"
#include "platform/OsPath.h"

namespace {

constexpr uint32_t kEmptyKey = enS::kEmpty;
// The header name "100", the deletion name "1", the source name "1M" and the include file name
// "FNAME", bit 30 cleared where they are compared.
constexpr uint32_t kHeaderName = 0x84108000;
constexpr uint32_t kDeletionName = 0x84000000;
constexpr uint32_t kSourceName = 0x85200000;
constexpr uint32_t kFileNameKey = 0xC55365A0;

// Zero is no blank, because a zero byte ends the input.
bool IsBlank(uint8_t c) { return c >= 1 && c <= 32; }
bool IsNameChar(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
}  // namespace

ValueTextParser::ValueTextParser(ValueTextSource& source, uint32_t& root,
                                 std::u16string_view basePath, CValStreamWriter* writer,
                                 IncludeChain& chain)
    : source_(source), root_(root), basePath_(basePath), writer_(writer), chain_(chain) {}

bool ValueTextParser::Parse(const uint8_t* bytes, size_t length) {
  if (length > (UINT32_MAX - 20) / 2) return false;
  // Sized for the worst case: n bytes of a string give at most n UTF-16 units, or 2n bytes.
  // ReadString and ReadHex rely on this and do not check for room.
  if (!buffer_.Allocate(static_cast<uint32_t>(2 * length + 20), true)) return false;
  p_ = bytes;
  end_ = bytes + length;
  // An included document goes on counting from the depth of its include, so the nesting limit
  // covers the whole chain.
  nestingBase_ = chain_.Nesting();
  if (!ReadHeader()) return true;
  frame_ = ValueTextFrame{};
  frame_.node = root_;
  // Kind 0 means a root without a kind yet, which lets a first "[" make it an array. An existing
  // root brings its own kind.
  frame_.kind = 0;
  frame_.owns = 1;
  if (!writer_ && root_ != 0) {
    StoreLockGuard lock;
    if (const stNode* node = ValuePool().NodePtr(root_)) frame_.kind = node->value.Kind();
  }
  while (!done_ && !AtEnd()) ReadValue();
  return true;
}

// Skips to "@100:" and its "{"; false when the input ends first.
bool ValueTextParser::ReadHeader() {
  while (!AtEnd()) {
    // Everything before the header is passed over. A failed try goes on from where its letters
    // stopped, so in "@@100:{" the second "@" is still found.
    if (*p_++ != '@') continue;
    uint32_t key = kEmptyKey;
    ReadLetters(key);
    if (AtEnd() || *p_ != ':' || !enS::Equal(key, kHeaderName)) continue;
    ++p_;
    while (!AtEnd() && IsBlank(*p_)) ++p_;
    if (!AtEnd() && *p_ == '{') {
      ++p_;
      dialect_ = 100;
      return true;
    }
  }
  return false;
}

int ValueTextParser::ReadLetters(uint32_t& key) {
  const uint8_t* start = p_;
  while (!AtEnd() && IsNameChar(*p_)) ++p_;
  const int count = static_cast<int>(p_ - start);
  // Only the first six letters form the key, but all are consumed and counted: "ABCDEFGH" gives
  // the key of "ABCDEF" and 8.
  key = enS::FromTextA(reinterpret_cast<const char*>(start), count < 6 ? count : 6);
  return count;
}

// Collects the digits both as a number and as bytes, because only their count tells the caller
// which of the two is meant. The bytes lie in the shared buffer until the next read overwrites
// them.
int ValueTextParser::ReadHex(uint64_t& number, int& byteCount) {
  uint8_t* bytes = Buffer();
  int digits = 0;
  number = 0;
  while (!AtEnd()) {
    const int nibble = HexNibble(*p_);
    if (nibble == 255) break;
    // Digits after the sixteenth reach the bytes only.
    if (digits < 16) number = number << 4 | uint64_t(nibble);
    // The first digit of a pair is the high half, so an odd run ends in a zero half: "ABC" gives
    // the bytes AB C0 but the number 0xABC.
    if (digits % 2 == 0) {
      bytes[digits / 2] = static_cast<uint8_t>(nibble << 4);
    } else {
      bytes[digits / 2] |= static_cast<uint8_t>(nibble);
    }
    ++digits;
    ++p_;
  }
  byteCount = (digits + 1) / 2;
  return digits;
}

int ValueTextParser::Nesting() const { return nestingBase_ + static_cast<int>(stack_.size()); }

// An id name takes precedence over a plain member name.
uint32_t ValueTextParser::KeyInForce() const {
  return enS::IsNodeKey(idKey_) ? idKey_ : memberKey_;
}

// Node 0 stands for the root, which is made here on first need; a document that stores nothing
// leaves the handle 0.
uint32_t ValueTextParser::Resolve(uint32_t node) {
  if (node != 0) return node;
  if (root_ == 0) {
    StoreLockGuard lock;
    ValuePool().SetNode(root_, kEmptyKey, kEmptyKey, 'o', 0);
  }
  return root_;
}

void ValueTextParser::Materialize() {
  if (!frame_.pending) return;
  const uint8_t code = frame_.kind == 'v' ? kValArr : kValObj;
  if (writer_) {
    // The group's value is the key its node hangs under, as for the children of a pending
    // container.
    frame_.group = writer_->BeginGroup(frame_.key, code, frame_.key);
  } else {
    uint32_t parent = Resolve(frame_.node);
    // Until now frame_.node was the enclosing node; from here on it is the container itself. A
    // child found under the key is taken over, so the document merges into it.
    frame_.node = ValuePool().FindOrAddChild(parent, frame_.key, frame_.key, frame_.kind, false);
    // Any group number from 0 up tells Close that this frame made its container.
    frame_.group = 0;
  }
  frame_.pending = 0;
}

uint32_t ValueTextParser::TargetNode() {
  nameOpen_ = false;
  // A list is not made for its values. While it is pending, frame_.node is the enclosing node, and
  // the values land there under the list's key.
  if (!InList()) Materialize();
  return writer_ ? 0 : Resolve(frame_.node);
}

void ValueTextParser::StoreMember(CJValue& member) {
  // Asked first, because TargetNode may change the frame by making its container.
  const bool list = InList();
  const uint32_t node = TargetNode();
  member.SetKey(list ? frame_.key : KeyInForce());
  StoreLockGuard lock;
  ValuePool().SetMemberIfLive(node, member, list);
}

// The stream counterpart of StoreMember: TargetNode opens a pending group before put writes the
// item, so that the item falls inside it.
template <class Put>
void ValueTextParser::PutItem(Put put) {
  const bool list = InList();
  TargetNode();
  // A list's values keep its key with bit 30 clear, which marks a list key in a stream.
  put(list ? frame_.key & ~enS::kKeyFormBit : KeyInForce());
}

// Takes one byte as the sigil and lets its case read the rest. Numbers that reach the end of the
// input are dropped, since they may be cut short.
void ValueTextParser::ReadValue() {
  const uint8_t c = *p_++;
  switch (c) {
    case '@':
      ReadName();
      return;
    case '%': {
      const uint8_t* start = p_;
      uint64_t number;
      int bytes;
      ReadHex(number, bytes);
      if (!AtEnd() && *p_ == ':') {
        // Goes back to the first digit, as ReadIdName reads the number again.
        p_ = start;
        ReadIdName();
        return;
      }
      if (AtEnd()) return;  // a value cut by the end of the input is dropped
      // Between "<" and ">" an id gives the current node a further key instead of a value; a
      // number of up to 4 bytes is ignored.
      if (keyBlock_) {
        if (bytes > 4) {
          const uint32_t node = NodeHandleForIdBytes(Buffer(), bytes);
          if (node != 0) AddFurtherKey(enS::FromHandle(node), node);
        }
        return;
      }
      // The length alone decides: fewer than 16 bytes are a date, so "%1F" is the date number 31,
      // and 32 digits are an id.
      if (bytes < 16) {
        if (writer_) {
          PutItem([&](uint32_t key) { writer_->PutDate(CDateTime(int64_t(number)), key); });
          return;
        }
        CJValue member = MemberValue(0, 'd');
        member.SetWord64(int64_t(number));
        StoreMember(member);
        return;
      }
      NodeId id;
      std::memcpy(id.data(), Buffer(), 16);
      if (writer_) {
        PutItem([&](uint32_t key) { writer_->PutUid(id, key); });
        return;
      }
      CJValue member = MemberValue(0, 'u');
      member.SetWord(0, NodeHandleForId(id));
      StoreMember(member);
      return;
    }
    case '&': case '$': case '#': {
      uint64_t number;
      int bytes;
      ReadHex(number, bytes);
      if (AtEnd()) return;
      const int64_t value = static_cast<int64_t>(number);
      double real;
      // The same 64 bits are read as a double for "#": 3FF0000000000000 is 1.0. Digits are
      // right-aligned, so a short "#3FF" is a tiny number and not 1.0.
      std::memcpy(&real, &number, 8);
      if (writer_) {
        PutItem([&](uint32_t key) {
          if (c == '&') {
            writer_->PutInt(value, key);
          } else if (c == '$') {
            writer_->PutCurrency(value, key);
          } else if (real != real) {
            // Only NaN differs from itself; the stream carries it as nil.
            writer_->PutEmpty(kValNil, key);
          } else {
            writer_->PutReal(real, key);
          }
        });
        return;
      }
      CJValue member = MemberValue(0, c == '&' ? 'i' : 'c');
      if (c == '#') {
        CJValue::FromDouble(member, real);
      } else {
        member.SetWord64(value);
      }
      StoreMember(member);
      return;
    }
    case '~': {
      uint64_t number;
      int bytes;
      const int digits = ReadHex(number, bytes);
      if (AtEnd()) return;
      // Half a byte at the end does not count: "~ABC" stores the single byte AB.
      const uint32_t length = static_cast<uint32_t>(digits / 2);
      if (writer_) {
        PutItem([&](uint32_t key) {
          int code = typeLetter_ ? ByteRunTypeCode(typeLetter_) : kValBin;
          // A letter whose code has a payload of another size would break the stream.
          const int size = code == 255 ? 0 : ValStreamPayloadSize(code);
          // A negative size accepts any length. In case of a mismatch the bytes are kept and only
          // their type falls back to binary.
          if (code == 255 || (size >= 0 && uint32_t(size) != length)) code = kValBin;
          if (uint8_t* item = writer_->PutItem(code, Buffer(), length, key)) writer_->AddItem(item);
        });
        return;
      }
      CJValue member = MemberValue(0, 'y');
      {
        StoreLockGuard lock;
        member.InitBytes(Buffer(), length);
      }
      StoreMember(member);
      return;
    }
    case '"': {
      std::u16string text;
      if (ReadString(text)) StoreText(text);
      return;
    }
    case '*': case '-': case '^':
      // Under an id name in the store the removal is a child node of its own, not a member.
      if (c == '^' && !writer_ && enS::IsNodeKey(idKey_)) {
        IdChild('g');
        return;
      }
      if (writer_) {
        const int code = c == '*' ? kValNil : (c == '-' ? kValFls : kValRmv);
        PutItem([&](uint32_t key) { writer_->PutEmpty(code, key); });
        return;
      } else {
        CJValue member = MemberValue(0, c == '*' ? 0 : (c == '-' ? 'b' : 'g'));
        StoreMember(member);
      }
      return;
    case '+':
      // Under the name "1" a "+" is no true value: it marks the container around it as deleted.
      if (!enS::IsNodeKey(idKey_) && enS::Equal(memberKey_, kDeletionName)) {
        MarkCurrentDeleted();
        return;
      }
      if (writer_) {
        PutItem([&](uint32_t key) { writer_->PutEmpty(kValTru, key); });
        return;
      } else {
        CJValue member = MemberValue(0, 'b');
        member.SetWord(0, 1);
        StoreMember(member);
      }
      return;
    case '!':
      if (enS::IsNodeKey(idKey_)) DeleteChildById();
      return;
    case ',':
      // The type letter is left alone, so the letter before a "[" goes on applying to the values
      // after each comma.
      memberKey_ = kEmptyKey;
      idKey_ = 0;
      nameOpen_ = false;
      return;
    case '<':
      keyBlock_ = true;
      return;
    case '>':
      keyBlock_ = false;
      return;
    case '{': case '[':
      Open(c == '[');
      return;
    case '}': case ']':
      Close(c == '}');
      return;
    default:  // blanks, characters without a class and the sigils without a value
      return;
  }
}

// Reads what follows "@": letters and a ":" name a member, anything else is an address of keys
// joined by "." with an optional id after "%". "@A:" is a name and "@A.B" an address of two keys.
void ValueTextParser::ReadName() {
  path_.Clear();
  int elements = 0;
  for (;;) {
    uint32_t key = kEmptyKey;
    ReadLetters(key);
    if (AtEnd()) return;  // a name cut by the end of the input is dropped
    const uint8_t c = *p_;
    // Only the first element can be a member name; a ":" after a longer path ends the address and
    // is left unread.
    if (c == ':' && elements == 0) {
      ++p_;
      EndMemberName(key);
      return;
    }
    path_.AddKey(key);
    ++elements;
    if (c == '.' || c == '%') {
      ++p_;
      // A "." before another key continues the path, while ".%" introduces an id just as "%" does.
      if (c == '.' && (AtEnd() || *p_ != '%')) continue;
      if (c == '.') ++p_;
      uint64_t number;
      int bytes;
      ReadHex(number, bytes);
      if (AtEnd()) return;
      // A short number is no id: it names no node.
      path_.handle = bytes > 4 ? NodeHandleForIdBytes(Buffer(), bytes) : 0;
      // Keys may follow the id; they are added to the same path.
      if (*p_ == '.') {
        ++p_;
        continue;
      }
    }
    break;
  }
  if (keyBlock_) {
    // In a key block each key of the path becomes a further key by itself, and an id in the path
    // is not used.
    for (uint32_t key : path_.keys) {
      if (!enS::IsEmptyName(key)) AddFurtherKey(key, 0);
    }
    path_.Clear();
    return;
  }
  const uint8_t letter = typeLetter_;
  if (writer_) {
    PutItem([&](uint32_t key) { writer_->PutAddress(path_.handle, path_.index, key, letter); });
  } else {
    CJValue member;
    member.InitAddress(path_);
    // Setting bit 0x20 folds the letter to lower case, the form in which kinds are kept: "N"
    // becomes 'n'.
    if (letter != 0) member.SetKind(static_cast<uint8_t>(letter | 0x20));
    StoreMember(member);
  }
  path_.Clear();
}

void ValueTextParser::AddFurtherKey(uint32_t key, uint32_t handle) {
  if (writer_) {
    TargetNode();
    // The stream gets the node's handle when there is one, the store only the key made from it.
    writer_->PutIdn(handle != 0 ? handle : key);
    return;
  }
  ValuePool().AddKey(TargetNode(), key);
}

void ValueTextParser::EndMemberName(uint32_t key) {
  memberKey_ = key;
  idKey_ = 0;
  typeLetter_ = 0;
  // Tells Open that a bracket coming next belongs to this name. Values and id names clear it.
  nameOpen_ = true;
  if (enS::Equal(key, kSourceName)) {
    source_.sourcePath = basePath_;
    source_.named = 1;
    // The name alone is enough for these notes, whatever value follows it; a depth above 1 means
    // an included document.
    if (chain_.Depth() > 1) source_.included = 1;
  }
  if (frame_.mode == 2) frame_.mode = 1;  // a named member turns a list into an object
  ReadTypeLetter();
}

void ValueTextParser::ReadTypeLetter() {
  while (!AtEnd() && IsBlank(*p_)) ++p_;
  // Values begin with a sigil, a quote or a bracket, so a letter or digit here can only be the
  // type, as the w in @A:w"x".
  if (!AtEnd() && IsNameChar(*p_)) typeLetter_ = *p_++;
}

void ValueTextParser::ReadIdName() {
  uint64_t number;
  int bytes;
  ReadHex(number, bytes);
  // ReadValue has already seen the ":" behind the digits.
  ++p_;  // the ":"
  if (bytes > 4) {
    idKey_ = enS::FromHandle(NodeHandleForIdBytes(Buffer(), bytes));
  } else {
    // A short number is kept as it is, but never as a node key: it names no node.
    idKey_ = static_cast<uint32_t>(number);
    if (enS::IsNodeKey(idKey_)) idKey_ = 0;
  }
  typeLetter_ = 0;
  nameOpen_ = false;
  ReadTypeLetter();
  // An id name turns a list into an object. For a pending container the new kind is enough, as
  // Materialize reads it; an open group or a node already made has to be changed as well.
  if (frame_.kind == 'v' || frame_.mode == 2) {
    frame_.kind = 'o';
    frame_.mode = 1;
    if (writer_) {
      CValStreamReader reader;
      if (frame_.group >= 0 && writer_->CurrentGroupItem(reader) && reader.Code() == kValArr) {
        reader.RewriteType(kValObj);
      }
    } else if (!frame_.pending) {
      uint32_t node = Resolve(frame_.node);
      SetNodeKind(node, 'o');
    }
  }
}

bool ValueTextParser::ReadString(std::u16string& text) {
  auto* units = reinterpret_cast<char16_t*>(Buffer());
  size_t n = 0;
  while (!AtEnd()) {
    const uint8_t c = *p_;
    if (c == '"') {
      ++p_;
      text.assign(units, n);
      return true;
    }
    if (c == '\\') {
      // A backslash without a usable character after it leaves the loop and is handled like a
      // missing closing quote.
      if (end_ - p_ < 2 || p_[1] == 0) break;
      const uint8_t e = p_[1];
      p_ += 2;
      switch (e) {
        case 'b': units[n++] = 0x08; break;
        case 'f': units[n++] = 0x0C; break;
        case 'n': units[n++] = 0x0A; break;
        case 'r': units[n++] = 0x0D; break;
        case 't': units[n++] = 0x09; break;
        case 'u':
          // Four digits and at least one byte after them.
          if (end_ - p_ >= 5) {
            units[n++] = Hex4Value(p_);
            p_ += 4;
          }
          break;
        // Any other escaped byte stands for itself, which covers the quote, the backslash and the
        // slash.
        default: units[n++] = e; break;
      }
      continue;
    }
    const uint8_t* last = p_;
    // last starts at p_, so a byte that yields no unit still moves the position on and the loop
    // cannot stall.
    n += size_t(Utf8DecodeChar(p_, end_, units + n, last));
    p_ = last + 1;
  }
  // Moving to the end also stops Parse: nothing after an unterminated string is read.
  p_ = end_;
  return false;  // an unterminated string is dropped
}

void ValueTextParser::StoreText(const std::u16string& text) {
  const uint8_t letter = typeLetter_ ? static_cast<uint8_t>(typeLetter_ | 0x20) : 0;
  // With the letter w the text is a file to include; any other letter becomes the kind of the
  // text, and none gives 's'.
  if (letter == 'w') {
    Include(text);
    return;
  }
  if (writer_) {
    PutItem([&](uint32_t key) { writer_->PutText(text, key, letter); });
    return;
  }
  CJValue member;
  member.InitTextKind(letter ? letter : 's', text);
  StoreMember(member);
}

void ValueTextParser::Include(const std::u16string& name) {
  // Under an id name the include is that child, as a "{" after the name would make it.
  const bool byId = enS::IsNodeKey(idKey_);
  uint32_t node = 0;
  if (writer_) {
    if (byId) {
      nameOpen_ = false;
      writer_->BeginGroup(idKey_, kValInc, ChildGroupValue());
    } else {
      const bool list = InList();
      TargetNode();
      const uint32_t key = list ? frame_.key & ~enS::kKeyFormBit : KeyInForce();
      writer_->BeginGroup(key, kValInc, key);
    }
    // The file name is recorded before the file is looked for, so the include keeps it even when
    // nothing can be loaded.
    writer_->PutLabel(name.data(), static_cast<uint32_t>(name.size()), kFileNameKey);
  } else {
    if (byId) {
      node = IdChild('w');
    } else {
      const bool list = InList();
      uint32_t holder = TargetNode();
      const uint32_t key = list ? frame_.key : KeyInForce();
      node = ValuePool().FindOrAddChild(holder, key, key, 'w', list);
    }
    SetNodeKind(node, 'w');
    SetNodeText(node, name.data(), static_cast<int32_t>(name.size()), kFileNameKey, 'r', false);
  }
  const std::string path = ResolveIncludePath(name, basePath_);
  if (!path.empty()) {
    const int nesting = chain_.Nesting();
    // The included parser takes this as its base depth; the old value is put back because later
    // includes of this document count from it again.
    chain_.SetNesting(Nesting() + 1);
    // The include's node serves as the root of the included document, so its content merges there.
    // A failed load does not stop this document.
    LoadValueFileIn(source_, platform::FromOsPath(path), node, writer_, chain_);
    chain_.SetNesting(nesting);
  }
  if (writer_) writer_->EndGroup();
}

void ValueTextParser::Open(bool list) {
  // A container beyond the limit is skipped together with its closing bracket, so the frames stay
  // in step.
  if (Nesting() >= kMaxNesting) {
    SkipNested();
    return;
  }
  const bool named = nameOpen_ && !enS::IsNodeKey(idKey_);
  nameOpen_ = false;
  if (named) {
    // The enclosing container has to exist before it can serve as the inner one's parent. A list
    // is exempt, as it is never made for its content here.
    if (!InList()) Materialize();
    ValueTextFrame inner;
    inner.node = frame_.node;
    inner.key = memberKey_;
    inner.kind = list ? 'v' : 'o';
    inner.mode = list ? 2 : 1;
    // Nothing is made yet, so an empty "@A:{}" leaves no trace in the store or the stream.
    inner.pending = 1;
    stack_.push_back(frame_);
    frame_ = inner;
    memberKey_ = kEmptyKey;
    idKey_ = 0;
    if (!list) typeLetter_ = 0;  // the letter before "[" applies to the list's values
    return;
  }
  if (list) {
    uint8_t rootKind = frame_.kind;
    if (!writer_ && root_ != 0) {
      StoreLockGuard lock;
      if (const stNode* node = ValuePool().NodePtr(root_)) rootKind = node->value.Kind();
    }
    if (stack_.empty() && rootKind == 0) {
      // "[" at a root without a kind makes it an array.
      if (!writer_) {
        // SetNodeKind works on a copy of the handle, which goes back into root_ only if there was
        // no root before.
        uint32_t root = root_;
        SetNodeKind(root, 'v');
        if (root_ == 0) root_ = root;
        frame_.node = root_;
      }
      frame_.kind = 'v';
      frame_.mode = 2;
    }
    // A "[" without a name opens no container: its values go where the current frame's go. Group
    // -1 keeps Close from ending the enclosing group at the "]".
    ValueTextFrame copy = frame_;
    copy.group = -1;
    copy.deleteOnClose = 0;
    stack_.push_back(frame_);
    frame_ = copy;
    frame_.owns = 0;
    return;
  }
  // "{" without a name: a child at once, under the pending container's key or in a list.
  ValueTextFrame child;
  child.key = ChildKey();
  child.kind = 'o';
  child.mode = 1;
  if (writer_) {
    // Without an id name the object gets a fresh handle as its identity in the stream.
    const uint32_t groupKey =
        enS::IsNodeKey(idKey_) ? idKey_ : enS::FromHandle(NewNodeHandle());
    child.group = writer_->BeginGroup(groupKey, kValObj, ChildGroupValue());
  } else if (enS::IsNodeKey(idKey_)) {
    child.node = IdChild('o');
  } else {
    // For a pending container this is the enclosing node, so the unnamed child hangs there under
    // the pending key and the container itself is not made.
    uint32_t parent = Resolve(frame_.node);
    StoreLockGuard lock;
    CMMValPool& store = ValuePool();
    if (frame_.mode == 2) {
      child.node = store.FindOrAddChild(parent, child.key, kEmptyKey, 'o', true);
    } else {
      // child.node is still 0, which asks for a new node and receives its handle.
      store.SetNode(child.node, child.key, 0, 'o', parent);
    }
  }
  stack_.push_back(frame_);
  frame_ = child;
  memberKey_ = kEmptyKey;
  idKey_ = 0;
  typeLetter_ = 0;
}

uint32_t ValueTextParser::ChildKey() const {
  // Children of a pending container or a list carry that container's key; others hang without a
  // name.
  return frame_.pending || frame_.mode == 2 ? frame_.key : kEmptyKey;
}

uint32_t ValueTextParser::ChildGroupValue() const {
  return frame_.mode == 2 ? ChildKey() & ~enS::kKeyFormBit : ChildKey();
}

uint32_t ValueTextParser::IdChild(uint8_t kind) {
  nameOpen_ = false;
  uint32_t parent = Resolve(frame_.node);
  StoreLockGuard lock;
  uint32_t child = 0;
  ValuePool().SetNode(child, ChildKey(), idKey_, kind, parent);
  return child;
}

void ValueTextParser::Close(bool brace) {
  if (!writer_ && brace && frame_.group >= 0 && frame_.kind == 'v') {
    uint32_t node = frame_.node;
    SetNodeKind(node, 'o');  // a list closed by "}" is an object, as in a stream
  }
  if (writer_ && frame_.group >= 0) {
    // The deletion waits until here because the mark may come before other items of the same
    // group.
    if (frame_.deleteOnClose) {
      writer_->DeleteGroup();
    } else if (brace) {
      CValStreamReader reader;
      // "[" opened the group as an array, but "}" closes it, so its type is rewritten before the
      // group ends.
      if (writer_->CurrentGroupItem(reader) && reader.Code() == kValArr) {
        reader.RewriteType(kValObj);
      }
    }
    writer_->EndGroup();
  }
  memberKey_ = kEmptyKey;
  idKey_ = 0;
  typeLetter_ = 0;
  nameOpen_ = false;
  // The outermost bracket ends the document; whatever follows it is not read.
  if (stack_.empty()) {
    done_ = true;
    return;
  }
  // top refers into the stack, so its fields are copied out before the pop.
  const ValueTextFrame& top = stack_.back();
  frame_.node = top.node;
  frame_.key = top.key;
  frame_.kind = top.kind;
  frame_.mode = top.mode;
  frame_.pending = top.pending;
  frame_.owns = 0;
  frame_.group = top.group;
  frame_.deleteOnClose = top.deleteOnClose;
  stack_.pop_back();
}

// Starts at depth 1 for the bracket Open has consumed. The kinds of brackets are not matched, and
// strings are jumped over so that brackets inside them do not count.
void ValueTextParser::SkipNested() {
  int depth = 1;
  while (!AtEnd() && depth > 0) {
    const uint8_t c = *p_++;
    if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      --depth;
    } else if (c == '"') {
      while (!AtEnd() && *p_ != '"') p_ += (*p_ == '\\' && end_ - p_ > 1) ? 2 : 1;
      if (!AtEnd()) ++p_;
    }
  }
}

void ValueTextParser::MarkCurrentDeleted() {
  nameOpen_ = false;
  // A pending container is made first, since there must be a node or group to carry the deletion.
  Materialize();
  if (writer_) {
    // Only noted here; Close deletes the group.
    frame_.deleteOnClose = 1;
    return;
  }
  uint32_t node = Resolve(frame_.node);
  StoreLockGuard lock;
  if (stNode* record = ValuePool().NodePtr(node)) record->value.SetKind('x');
}

void ValueTextParser::DeleteChildById() {
  if (writer_) {
    // A deletion group opened and closed at once: a merge takes every DEL item as a group.
    nameOpen_ = false;
    writer_->BeginGroup(idKey_, kValDel, ChildGroupValue());
    writer_->EndGroup();
    return;
  }
  const uint32_t child = IdChild('x');
  StoreLockGuard lock;
  if (stNode* record = ValuePool().NodePtr(child)) record->value.SetKind('x');
}
