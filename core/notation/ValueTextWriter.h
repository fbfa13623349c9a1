#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class ByteBuffer;
class CJValue;

// The state of one "@" notation document being written into a buffer: the layout, the dialect
// (100 texts written out, 101 texts as string-pool numbers, 99 deletions as small objects), the
// base path of the document (for include sub-documents) and the tokens of the notation.
class ValueTextWriter {
 public:
  ValueTextWriter(ByteBuffer& buffer, bool pretty, int dialect, std::u16string_view basePath);

  ByteBuffer& Buffer() { return buffer_; }
  // Pretty layout (indented lines) or compact.
  bool Pretty() const { return pretty_; }
  // 100, 101 or 99.
  int Dialect() const { return dialect_; }
  // Path of the document being written (empty: none).
  const std::u16string& BasePath() const { return basePath_; }

  // Literal text of the layout.
  void Put(std::string_view text);
  // Pretty text, or compact text.
  void PutLayout(std::string_view pretty, std::string_view compact) {
    Put(pretty_ ? pretty : compact);
  }
  // 2 x level blanks in the pretty layout, nothing in the compact one.
  void Indent(int level);
  // "\r\n" in the pretty layout.
  void EndLine();
  // The key in its text form: a node key as "%" (dialect 100) or "&" and the 32 hex digits of
  // its node's id, any other key as "@" and its packed letters. `inBlock`: the key stands in a
  // label block, where a following node key must not join it into one path.
  void PutKey(uint32_t key, bool inBlock = false);
  // The key and the separator for a value of kind.
  void PutName(uint32_t key, uint8_t kind);
  // The separator after a name for a value of kind: ": " or ":", ":f", ":r" or ":w".
  void PutSeparator(uint8_t kind);
  // The value by its kind (texts in dialect 100 quoted, else "=" and the pool number).
  void PutValue(const CJValue& value, uint8_t kind);
  // The deleted entry: "!", or the small object of dialect 99.
  void PutDeleted();

 private:
  // Before a token that starts with `first`: a blank when it would extend a path just written.
  void StartToken(char first);
  void PutHex(uint64_t value);

  ByteBuffer& buffer_;
  bool pretty_;
  int dialect_;
  std::u16string basePath_;
  // The last token was a path ("@" names), which a following "%" would extend.
  bool pathOpen_ = false;
};
