/*
 * Brings a document from a file or from memory to ValueTextParser: it reads the bytes, inflates
 * gzip data, refuses wide encodings and then parses. The functions ending in In work inside an
 * include chain handed to them, and the others start a chain of their own. The parser comes back
 * here for included files, so one chain and one source record serve a document and all it
 * includes.
 */
#include "core/notation/ValueTextLoad.h"

#include <algorithm>
#include <vector>

#include "core/files/CBinaryFile.h"
#include "core/files/CGzipMemReader.h"
#include "core/notation/IncludeChain.h"
#include "core/notation/ValueTextParser.h"
#include "core/store/MemoryPools.h"
#include "platform/OsPath.h"

namespace {

// The largest text whose buffer of 2 x length + 20 bytes keeps a 32-bit size.
constexpr size_t kMaxText = (UINT32_MAX - 20) / 2;

// A chain holding the document at path, when there is one.
void EnterDocument(IncludeChain& chain, std::u16string_view path) {
  // Without a path the chain stays at depth 0, which ValueTextParseIn treats like depth 1, the
  // outermost document.
  if (!path.empty()) chain.Enter(platform::ToOsPath(path));
}

}  // namespace

bool LoadValueFileIn(ValueTextSource& source, std::u16string_view path, uint32_t& root,
                     CValStreamWriter* writer, IncludeChain& chain) {
  std::vector<uint8_t> bytes;
  {
    // The inner block closes the file before parsing, so it is not held open while included files
    // are loaded.
    CBinaryFile file;
    if (!file.Open(path, true, false)) return false;
    size_t size = 0;
    bytes = file.ReadAll(size);
    if (size == 0 || bytes.size() != size) return false;
  }
  // A refused Enter returns without Leave; after a granted one Leave runs whatever the parser
  // answers.
  if (!chain.Enter(platform::ToOsPath(path))) return false;
  const bool loaded = ValueTextLoadIn(source, bytes.data(), bytes.size(), root, path, writer, chain);
  chain.Leave();
  return loaded;
}

bool LoadValueFile(ValueTextSource& source, std::u16string_view path, uint32_t& root,
                   CValStreamWriter* writer) {
  IncludeChain chain;
  return LoadValueFileIn(source, path, root, writer, chain);
}

bool LoadValueFile(std::u16string_view path, uint32_t& root) {
  ValueTextSource source;
  if (!LoadValueFile(source, path, root, nullptr)) return false;
  // Set only after success, so a failed load keeps the current root node.
  ValuePool().SetRootNode(root);
  return true;
}

int DetectTextEncoding(const uint8_t*& bytes, size_t& length) {
  if (length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    bytes += 3;
    length -= 3;
    return 0;
  }
  // Must come before the two-byte marks: FF FE 00 00 also begins with the UTF-16 mark FF FE.
  if (length >= 4 && bytes[0] == 0xFF && bytes[1] == 0xFE && bytes[2] == 0 && bytes[3] == 0) {
    return 3;
  }
  if (length >= 4 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0xFE && bytes[3] == 0xFF) {
    return 4;
  }
  if (length >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return 1;
  if (length >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return 2;
  if (length < 3) return 0;
  // Without a mark the first character is taken to be ASCII, and its zero bytes show width and
  // order: 41 00 42 gives 1, 41 00 00 gives 3, 00 41 gives 2 and 00 00 gives 4.
  if (bytes[0] != 0) {
    if (bytes[1] != 0) return 0;
    return bytes[2] != 0 ? 1 : 3;
  }
  return bytes[1] != 0 ? 2 : 4;
}

bool IsGzipData(const uint8_t* bytes, size_t length) {
  return length > 1 && bytes[0] == 0x1F && bytes[1] == 0x8B;
}

namespace {

// Refuses UTF-16 and UTF-32 text from 4 bytes on, skips a UTF-8 mark and parses the rest.
bool ParseText(ValueTextSource& source, const uint8_t* bytes, size_t length, uint32_t& root,
               std::u16string_view basePath, CValStreamWriter* writer, IncludeChain& chain) {
  // The call moves this function's own bytes and length past a UTF-8 mark, so the parser starts
  // behind it.
  if (length >= 4 && DetectTextEncoding(bytes, length) != 0) return false;
  return ValueTextParseIn(source, bytes, length, root, basePath, writer, chain);
}

}  // namespace

bool ValueTextLoadIn(ValueTextSource& source, const uint8_t* bytes, size_t length, uint32_t& root,
                     std::u16string_view basePath, CValStreamWriter* writer, IncludeChain& chain) {
  if (!IsGzipData(bytes, length)) return ParseText(source, bytes, length, root, basePath, writer, chain);
  // The limit of 2147483637 bytes is the largest length Parse accepts. The inflated data belongs
  // to this object, which has to outlive the parsing.
  const CGzipMemReader inflated(bytes, length, kMaxText);
  if (inflated.Status() != GzipStatus::kOk) return false;
  return ParseText(source, inflated.Data(), inflated.Size(), root, basePath, writer, chain);
}

bool ValueTextLoad(ValueTextSource& source, const uint8_t* bytes, size_t length, uint32_t& root,
                   std::u16string_view basePath, CValStreamWriter* writer) {
  IncludeChain chain;
  EnterDocument(chain, basePath);
  return ValueTextLoadIn(source, bytes, length, root, basePath, writer, chain);
}

bool ValueTextParseIn(ValueTextSource& source, const uint8_t* bytes, size_t length, uint32_t& root,
                      std::u16string_view basePath, CValStreamWriter* writer, IncludeChain& chain) {
  // Only the outermost document resets the flags; an included one would otherwise wipe what was
  // noted before it.
  if (chain.Depth() <= 1) {
    source.included = 0;
    source.named = 0;
  }
  ValueTextParser parser(source, root, basePath, writer, chain);
  return parser.Parse(bytes, length);
}

bool ValueTextParse(ValueTextSource& source, const uint8_t* bytes, size_t length, uint32_t& root,
                    std::u16string_view basePath, CValStreamWriter* writer) {
  IncludeChain chain;
  EnterDocument(chain, basePath);
  return ValueTextParseIn(source, bytes, length, root, basePath, writer, chain);
}
