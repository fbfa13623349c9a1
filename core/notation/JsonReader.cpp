/*
 * Reads JSON in one pass and stores values in the node store as it goes. Read() looks at one byte
 * at a time and hands strings, numbers and literals to their readers. A string waits in pending_
 * until the next mark tells what it is: a colon makes it the key, while a comma, bracket, number
 * or literal stores it. Open containers form a stack of frames whose top receives the members, and
 * TakeAppend() tells whether a member goes in by name or is appended. The key stays set until a
 * comma or bracket clears it.
 */
#include "core/notation/JsonReader.h"

#include <algorithm>
#include <string_view>

#include "core/memory/StoreLock.h"
#include "core/notation/NotationChars.h"
#include "core/store/CJPath.h"
#include "core/store/CJValue.h"
#include "core/store/JsonLiteral.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeBuilders.h"
#include "core/store/NodeIds.h"
#include "core/store/enS.h"
#include "core/text/Currency.h"
#include "core/text/NumberReaders.h"
#include "core/time/CDateTime.h"

namespace {

// Digits of text[at, at + n) as a number; -1 when one is no digit.
int Digits(std::u16string_view text, size_t at, size_t n) {
  if (at + n > text.size()) return -1;
  int value = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (text[i] < u'0' || text[i] > u'9') return -1;
    value = value * 10 + (text[i] - u'0');
  }
  return value;
}

// The writer's own date form YYYY-MM-DD[BC][ HH:MM:SS]; false for any other text.
bool ParseOwnDate(std::u16string_view text, CDateTime& date) {
  const int year = Digits(text, 0, 4);
  const int month = Digits(text, 5, 2);
  const int day = Digits(text, 8, 2);
  // A text shorter than 10 characters makes day -1, so text[4] and text[7] are read only when they
  // exist.
  if (year < 1 || month < 1 || day < 1 || text[4] != u'-' || text[7] != u'-') return false;
  size_t at = 10;
  bool ad = true;
  if (text.substr(at, 2) == u"BC") {
    ad = false;
    at += 2;
  }
  int hour = 0, minute = 0, second = 0;
  if (at < text.size()) {
    // The time part is exactly 9 characters: "2024-05-01BC 10:20:30" has at = 12 and size 21.
    if (text.size() != at + 9 || text[at] != u' ' || text[at + 3] != u':' ||
        text[at + 6] != u':') {
      return false;
    }
    hour = Digits(text, at + 1, 2);
    minute = Digits(text, at + 4, 2);
    second = Digits(text, at + 7, 2);
    if (hour < 0 || minute < 0 || second < 0) return false;
  }
  return date.Set(year, month, day, hour, minute, second, ad, true);
}

}  // namespace

// Holds a reference to the caller's handle and the pointer to the name map, so both must outlive
// the reader. A handle of 0 is filled in by Current() when the first value or container needs a
// node.
JsonReader::JsonReader(uint32_t& node, const JsonNameMap* names, bool typed)
    : node_(node), names_(names), typed_(typed), key_(enS::kEmpty) {}

bool JsonReader::InArray() const {
  if (frames_.empty()) return false;
  const stNode* record = ValuePool().NodePtr(frames_.back().node);
  return record && record->value.Kind() == 'v';
}

// Has a side effect: the first call for a name records it and returns false, the next returns
// true. Call it once per stored member, or a first occurrence would be taken for a repeat.
bool JsonReader::TakeAppend() {
  if (InArray()) return true;
  if (frames_.empty()) return false;
  std::vector<uint32_t>& names = frames_.back().names;
  const uint32_t name = key_ & ~enS::kKeyFormBit;
  if (std::find(names.begin(), names.end(), name) != names.end()) return true;
  names.push_back(name);
  return false;
}

uint32_t JsonReader::Current() {
  if (node_ == 0) ValuePool().SetNode(node_, enS::kEmpty, enS::kEmpty, 'o', 0);
  // The bottom frame is the start node; Close() keeps it, so the stack never becomes empty again.
  if (frames_.empty()) frames_.push_back({node_, {}});
  return frames_.back().node;
}

void JsonReader::ClearKey() {
  key_ = enS::kEmpty;
  hasKey_ = false;
}

uint32_t JsonReader::Child(uint32_t parent, uint8_t kind) {
  // A packed name names its child; any other key gets a new child each time.
  const bool packed = enS::IsPackedName(key_);
  // TakeAppend() stands first so that the name is recorded even when the key is not packed.
  const bool append = TakeAppend() || !packed;
  return ValuePool().FindOrAddChild(parent, key_, packed ? key_ : enS::kEmpty, kind, append);
}

void JsonReader::OpenObject() {
  const uint32_t current = Current();
  stNode* record = ValuePool().NodePtr(current);
  const uint8_t kind = record->value.Kind();
  // No frame is pushed here.
  if (kind != 'o' && kind != 'v') {
    // No container yet: the node itself is the object.
    if (kind != 'x') record->value.SetKind('o');
    ClearKey();
    return;
  }
  // The first "{" of a new document comes here: Current() has just made an 'o' node and no name
  // was read, so the stack holds that node twice and the matching "}" removes one.
  if (kind == 'o' && !hasKey_) {
    // Braces without a name inside an object: the same node (kept balanced).
    frames_.push_back({current, {}});
    return;
  }
  frames_.push_back({Child(current, 'o'), {}});
  ClearKey();
}

void JsonReader::OpenArray() {
  const uint32_t current = Current();
  stNode* record = ValuePool().NodePtr(current);
  if (record->value.Kind() != 'o' && record->value.Kind() != 'v' &&
      record->value.Kind() != 'x') {
    record->value.SetKind('o');
  }
  // An outermost "[" also gets a child of the start node; the start node itself does not become
  // the array.
  const uint32_t child = Child(current, 'v');
  if (stNode* made = ValuePool().NodePtr(child); made && made->value.Kind() != 'x') {
    made->value.SetKind('v');
  }
  frames_.push_back({child, {}});
  ClearKey();
}

void JsonReader::Close(bool brace) {
  // The last value has no comma after it, so it must be stored before its frame is popped.
  StorePending();
  ClearKey();
  if (frames_.empty()) return;
  if (brace) {
    stNode* record = ValuePool().NodePtr(frames_.back().node);
    const uint8_t kind = record ? record->value.Kind() : 0;
    // The closing mark decides the kind: "[1}" ends as 'o'.
    if (kind == 'v' || kind == 'w') record->value.SetKind('o');
  }
  if (frames_.size() > 1) frames_.pop_back();  // never above the start node
}

void JsonReader::TakeKey() {
  if (!hasPending_) return;
  hasPending_ = false;
  const std::u16string_view text = pending_;
  // Kept apart from key_, since a name can leave key_ empty: an empty name, an id without a node,
  // or one the map does not take. OpenObject() still opens a child for such a name.
  hasKey_ = true;
  if (text.empty()) {
    key_ = enS::kEmpty;
  } else if (text[0] == u'@') {
    key_ = enS::FromText(text.substr(1));
  } else if (text[0] == u'%') {
    const uint32_t node = NodeHandleForIdText(text.substr(1));
    key_ = node != 0 ? enS::FromNode(node) : enS::kEmpty;
    hasKey_ = true;
    return;
  } else if (names_ && *names_) {
    uint32_t mapped = key_;
    if ((*names_)(text, mapped)) key_ = mapped;
  } else {
    key_ = enS::FromText(text);
  }
}

void JsonReader::StoreText(std::u16string_view text) {
  CJValue value;
  value.InitTextKind('s', text);
  value.SetKey(key_);
  const bool append = TakeAppend();
  ValuePool().SetMemberIfLive(Current(), value, append);
}

// The character after "~" picks the type. With an unknown one only the "~" is dropped, so "~~a" is
// stored as the text "~a".
void JsonReader::StoreTyped(std::u16string_view text) {
  uint32_t node = Current();
  const std::u16string_view rest = text.substr(2);
  switch (text[1]) {
    case u'$':
      SetCurrencyMember(node, CurrencyFromText(rest), key_, TakeAppend());
      return;
    case u'#': {
      CDateTime date(0);
      // The general date parser is tried only when the text is not in the writer's own form.
      if (!ParseOwnDate(rest, date)) date.ParseText(rest);
      SetDateMember(node, date, key_, TakeAppend());
      return;
    }
    case u'@': {
      CJPath path;
      path.Parse(rest);
      SetAddressMember(node, path, key_, 0, TakeAppend());
      return;
    }
    case u'%':
      SetIdMember(node, NodeHandleForIdText(rest), key_, TakeAppend());
      return;
    case u'!': {
      const uint32_t child = Child(node, 'x');
      // A child found by name may have another kind, so the kind is set again.
      if (stNode* record = ValuePool().NodePtr(child)) record->value.SetKind('x');
      return;
    }
    case u'^':
      // Called only to record the name, so that a later member of the same name in this object is
      // appended.
      TakeAppend();
      SetRemovedMember(node, key_);
      return;
    default:
      StoreText(text.substr(1));
      return;
  }
}

void JsonReader::StorePending() {
  if (!hasPending_) return;
  hasPending_ = false;
  const std::u16string_view text = pending_;
  if (typed_ && text.size() >= 2 && text[0] == u'~') {
    StoreTyped(text);
  } else {
    StoreText(text);
  }
}

bool JsonReader::ReadString() {
  pending_.clear();
  while (pos_ < end_) {
    const uint8_t byte = *pos_;
    if (byte == 0) return false;
    if (byte == '"') {
      ++pos_;
      hasPending_ = true;
      return true;
    }
    if (byte == '\\') {
      if (++pos_ >= end_) break;
      const uint8_t escaped = *pos_++;
      switch (escaped) {
        case 0: return false;
        case 'b': pending_ += u'\b'; break;
        case 'f': pending_ += u'\f'; break;
        case 'n': pending_ += u'\n'; break;
        case 'r': pending_ += u'\r'; break;
        case 't': pending_ += u'\t'; break;
        case 'u': {
          const uint8_t* digitsEnd = pos_ + std::min<ptrdiff_t>(end_ - pos_, 4);
          // A 0 byte ends the reading, also among the four digits.
          if (std::find(pos_, digitsEnd, uint8_t(0)) != digitsEnd) return false;
          if (digitsEnd - pos_ == 4) {
            // Each escape adds one UTF-16 unit, so a surrogate pair written as two escapes comes
            // out as one character.
            pending_ += char16_t(Hex4Value(pos_));
            pos_ += 4;
          } else {
            pending_ += u'u';
          }
          break;
        }
        default: pending_ += char16_t(escaped); break;
      }
      continue;
    }
    char16_t units[2];
    const uint8_t* last = pos_;
    const int n = Utf8DecodeChar(pos_, end_, units, last);
    pending_.append(units, size_t(n));
    pos_ = last + 1;
  }
  return true;  // cut off: the text is dropped
}

void JsonReader::ReadNumber() {
  StorePending();
  const std::string_view text(reinterpret_cast<const char*>(pos_), size_t(end_ - pos_));
  int64_t integer = 0;
  double real = 0;
  size_t used = 0;
  const int kind = ParseDecimalA(text, integer, real, used);
  // Moves on at least one byte, because Read() does not advance after this call and would loop
  // forever if the parser took nothing.
  pos_ += std::max<size_t>(used, 1);
  if (used == 0) return;
  uint32_t node = Current();
  const bool append = TakeAppend();
  if (kind == 2) {
    SetRealMember(node, real, key_, append);
  } else {
    SetIntMember(node, integer, key_, append);
  }
}

void JsonReader::ReadLiteral() {
  const std::string_view text(reinterpret_cast<const char*>(pos_), size_t(end_ - pos_));
  size_t last = 0;
  const int literal = MatchJsonLiteral(text, last);
  if (literal == 0) {
    ++pos_;
    return;
  }
  // last is the index of the literal's final byte, hence the 1.
  pos_ += last + 1;
  uint32_t node = Current();
  const bool append = TakeAppend();
  if (literal == 2) {
    SetNullMember(node, key_, append);
  } else {
    SetBoolMember(node, literal == 3 ? 1 : 0, key_, append);
  }
}

// Starts on the opening bracket, so depth is 1 after the first byte. Both bracket kinds share one
// count, and those inside strings are passed over: [{"a":"]"}] runs 1, 2, 1, 0.
bool JsonReader::SkipContainer() {
  int depth = 0;
  bool inString = false;
  for (; pos_ < end_; ++pos_) {
    const uint8_t byte = *pos_;
    if (byte == 0) return false;
    if (inString) {
      if (byte == '\\') {
        // Checked here because the step over the escaped byte would jump past a 0.
        if (pos_ + 1 < end_ && pos_[1] == 0) return false;
        ++pos_;
      } else if (byte == '"') {
        inString = false;
      }
    } else if (byte == '"') {
      inString = true;
    } else if (byte == '{' || byte == '[') {
      ++depth;
    } else if ((byte == '}' || byte == ']') && --depth == 0) {
      ++pos_;
      return true;
    }
  }
  return true;
}

// Holds the store lock for the whole document. Members stored before a 0 byte stops the reading
// stay in the node.
bool JsonReader::Read(const uint8_t* bytes, size_t length) {
  StoreLockGuard lock;
  pos_ = bytes;
  end_ = bytes + length;
  while (pos_ < end_) {
    const uint8_t byte = *pos_;
    switch (byte) {
      case 0:
        return false;
      case '"':
        ++pos_;
        if (!ReadString()) return false;
        // Cases that continue have already moved pos_ past what they read; those that break leave
        // their one byte to the step below the switch.
        continue;
      case ':':
        TakeKey();
        break;
      case ',':
        StorePending();
        ClearKey();
        break;
      case '{':
      case '[':
        StorePending();
        // The start node's frame counts towards the limit. The key of a skipped container is
        // dropped with it.
        if (int(frames_.size()) >= kMaxDepth) {
          if (!SkipContainer()) return false;
          ClearKey();
          continue;
        }
        if (byte == '{') {
          OpenObject();
        } else {
          OpenArray();
        }
        break;
      case '}':
      case ']':
        Close(byte == '}');
        break;
      case 't':
      case 'f':
      case 'n':
        StorePending();
        ReadLiteral();
        continue;
      default:
        if (byte == '-' || (byte >= '0' && byte <= '9')) {
          ReadNumber();
          continue;
        }
        // Other bytes, white space among them, are stepped over without an error.
        break;
    }
    ++pos_;
  }
  return true;
}
