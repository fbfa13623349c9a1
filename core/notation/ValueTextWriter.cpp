/*
 * Turns keys, values and layout pieces into notation text appended to the caller's buffer. The
 * methods share one flag, pathOpen_: it is raised after an "@" path that a following "%" would
 * extend, and StartToken looks at it before a key or id token and lowers it again. Output that
 * goes straight to the buffer has to keep the flag right by itself. The dialect decides how texts,
 * node keys and deletions look, and the pretty setting decides between indented lines and compact
 * text.
 */
#include "core/notation/ValueTextWriter.h"

#include <cstring>

#include "core/memory/ByteBuffer.h"
#include "core/memory/ByteBufferText.h"
#include "core/notation/TextQuoting.h"
#include "core/store/CJPath.h"
#include "core/store/CJValue.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeIds.h"
#include "core/store/enS.h"

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

}  // namespace

ValueTextWriter::ValueTextWriter(ByteBuffer& buffer, bool pretty, int dialect,
                                 std::u16string_view basePath)
    : buffer_(buffer), pretty_(pretty), dialect_(dialect), basePath_(basePath) {}

// Even an empty text lowers the flag, so Put("") prepares for text that a caller then appends
// directly to Buffer().
void ValueTextWriter::Put(std::string_view text) {
  pathOpen_ = false;
  buffer_.Append(text.data(), int64_t(text.size()));
}

void ValueTextWriter::Indent(int level) {
  // The compact layout returns before touching the flag: nothing was written, so a path before
  // this point can still be extended by the next token.
  if (!pretty_) return;
  pathOpen_ = false;
  PutIndent(buffer_, level);
}

void ValueTextWriter::EndLine() {
  if (pretty_) Put("\r\n");
}

void ValueTextWriter::StartToken(char first) {
  // After "@ab", an id token gives "@ab %…". Without the blank the two would read as one path with
  // a node, the form that kind 'a' writes on purpose.
  if (pathOpen_ && first == '%') buffer_.PutChar(' ');
  pathOpen_ = false;
}

void ValueTextWriter::PutHex(uint64_t value) { PutHex64(buffer_, value); }

void ValueTextWriter::PutKey(uint32_t key, bool inBlock) {
  const bool nodeKey = enS::IsNodeKey(key);
  StartToken(nodeKey ? '%' : '@');
  enS::WriteKeyText(key, buffer_, dialect_);
  // The path stays open only for a letter key in a label block. In a name the separator follows
  // and ends the path anyway.
  pathOpen_ = inBlock && !nodeKey;
}

void ValueTextWriter::PutSeparator(uint8_t kind) {
  pathOpen_ = false;
  PutNameSeparator(buffer_, char(kind), pretty_);
}

void ValueTextWriter::PutName(uint32_t key, uint8_t kind) {
  PutKey(key);
  PutSeparator(kind);
}

void ValueTextWriter::PutDeleted() {
  if (dialect_ == 99) {
    PutLayout("{@1: +}", "{@1:+}");
  } else {
    Put("!");
  }
}

// The `kind` argument picks the form; the value's own kind is not consulted. A kind without a case
// writes nothing.
void ValueTextWriter::PutValue(const CJValue& value, uint8_t kind) {
  switch (kind) {
    case 0:
      Put("*");
      return;
    case 'b':
      Put(value.Word(0) != 0 || value.Word(1) != 0 ? "+" : "-");
      return;
    case 'c':
      Put("$");
      PutHex(uint64_t(value.Word64()));
      return;
    case 'd':
      StartToken('%');
      buffer_.PutChar('%');
      PutHex(uint64_t(value.Word64()));
      return;
    case 'i':
      Put("&");
      PutHex(uint64_t(value.Word64()));
      return;
    case 'l':
      Put("#");
      // The cast hands a negative number on as its two's complement pattern: -1 becomes
      // 0xffffffffffffffff.
      PutHex(uint64_t(value.Word64()));
      return;
    case 's':
    case 'f':
    case 'w': {
      // The quoting and PutChar bypass Put, so the flag is lowered by hand.
      pathOpen_ = false;
      if (dialect_ == 100) {
        int32_t length = 0;
        const char16_t* text = value.GetTextPtr(length);
        ValueTextQuoteAt(buffer_, text, length);
      } else {
        buffer_.PutChar('=');
        PutHex(value.Word(0));
      }
      return;
    }
    case 'u': {
      StartToken('%');
      NodeId id;
      if (NodeIdOf(value.Word(0), id)) {
        PutHexId(buffer_, id, 100);
      } else {
        // A node whose id cannot be found still leaves a bare "%", so the entry keeps a value.
        buffer_.PutChar('%');
      }
      return;
    }
    case 'n': {
      NodeId id;
      // A node handle in word 0 takes precedence; the key in word 1 counts only when word 0 is 0.
      if (value.Word(0) != 0) {
        StartToken('%');
        if (NodeIdOf(value.Word(0), id)) {
          PutHexId(buffer_, id, 100);
        } else {
          buffer_.PutChar('%');
        }
      } else {
        PutKey(value.Word(1));
        // PutKey was called without `inBlock` and left the flag down, but nothing closes a label
        // value, so a letter key has to reopen the path here.
        pathOpen_ = !enS::IsNodeKey(value.Word(1));
      }
      return;
    }
    case 'a': {
      CJPath path;
      path.FromValue(value);
      StartToken(path.IsEmpty() ? '%' : '@');
      if (!path.IsEmpty()) {
        buffer_.PutChar('@');
        // Names run up to the first slot that is empty or not a packed name, four at most, joined
        // by dots: "ab" and "cd" give "@ab.cd".
        for (int i = 0; i < 4 && enS::IsPackedName(path.keys[i]) &&
                        !enS::IsEmptyName(path.keys[i]);
             ++i) {
          char letters[33];
          const int n = enS::ToText8(path.keys[i], letters);
          if (i > 0) buffer_.PutChar('.');
          buffer_.Append(letters, n);
        }
      }
      NodeId id;
      // The id follows the names without a blank, which makes it part of the same path. A handle
      // of 0, or one without an id, adds nothing.
      if (path.handle != 0 && NodeIdOf(path.handle, id)) PutHexId(buffer_, id, 100);
      pathOpen_ = true;
      return;
    }
    case 'g':
      if (dialect_ != 99) Put("^");
      return;
    case 'x':
      PutDeleted();
      return;
    case 'y': {
      Put("~");
      uint32_t length = 0;
      const uint8_t* bytes = value.GetBytes(length);
      // Empty bytes stay as a lone "~", and so do bytes for which no room can be reserved.
      if (!bytes || length == 0) return;
      uint8_t* at = buffer_.Reserve(length * 2, nullptr, true);
      if (!at) return;
      // Two digits for each byte, high half first: 0x3f becomes "3f".
      for (uint32_t i = 0; i < length; ++i) {
        *at++ = uint8_t(kHexDigits[bytes[i] >> 4]);
        *at++ = uint8_t(kHexDigits[bytes[i] & 15]);
      }
      return;
    }
    default:
      return;
  }
}
