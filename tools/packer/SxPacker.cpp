/*
 * Appends an archive of the listed files to a copy of a program. PackSxProgram first has
 * ComposeSxDirectory check the paths and sources and build the entries and groups; WriteSxArchive
 * then reads the contents, fills in their offsets and sizes and writes the result. The layout is
 * program, marker, contents, directory sizes, compressed directory, zeroed record, trailer and
 * padding. The directory comes after the contents because it holds their offsets, and the trailer
 * comes last because it holds the positions of the parts before it.
 */
#include "tools/packer/SxPacker.h"

#include <sys/stat.h>

#include <cstdint>
#include <limits>

#include "astro/archive/CSxArr.h"
#include "astro/archive/CSxTargetFile.h"
#include "astro/archive/SxLayout.h"
#include "astro/archive/SxNames.h"
#include "astro/archive/SxRecordIo.h"
#include "core/files/CFileDescriptor.h"
#include "core/files/CGzipBuffer.h"
#include "platform/OsPath.h"

namespace {

// Positions and sizes are stored in 32 bits, so this is the largest value they can take.
constexpr uint64_t kMostPosition = std::numeric_limits<uint32_t>::max();

// The whole file of an OS path.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  CFileDescriptor file = CFileDescriptor::OpenForReading(platform::FromOsPath(path));
  struct stat info;
  if (!file.IsOpen() || ::fstat(file.Get(), &info) != 0) {
    error = "cannot read " + path;
    return false;
  }
  if (uint64_t(info.st_size) > kMostPosition) {
    error = path + " is too large for the archive";
    return false;
  }
  bytes.resize(size_t(info.st_size));
  ssize_t got = file.ReadUpTo(bytes.data(), bytes.size());
  // A file that shrank after its size was taken gives fewer bytes and counts as unreadable.
  if (got != ssize_t(bytes.size())) {
    error = "cannot read " + path;
    return false;
  }
  return true;
}

// Output of the layout, with the position it has reached.
class ArchiveWriter {
 public:
  explicit ArchiveWriter(CSxTargetFile& file) : file_(file) {}

  bool Put(const void* bytes, size_t n) {
    // The position moves on even when the write fails, so a caller must stop at the first false.
    position_ += n;
    return file_.Write(bytes, n);
  }
  bool Put(const std::vector<uint8_t>& bytes) { return Put(bytes.data(), bytes.size()); }
  bool PutZeros(size_t n) { return Put(std::vector<uint8_t>(n)); }
  uint64_t Position() const { return position_; }

 private:
  CSxTargetFile& file_;
  uint64_t position_ = 0;
};

bool Compress(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& member) {
  // An empty file still needs a whole gzip member; a null source would give none.
  static const uint8_t kNothing = 0;
  CGzipBuffer gzip(bytes.empty() ? &kNothing : bytes.data(), bytes.size());
  if (gzip.Status() != GzipStatus::kOk) return false;
  member.assign(gzip.Data(), gzip.Data() + gzip.Size());
  return true;
}

}  // namespace

bool ComposeSxDirectory(const std::vector<SxPackItem>& items, std::vector<stSxEntry>& entries,
                        std::vector<stSxGroup>& groups, std::string& error) {
  CSxArr composer;
  CSxArr::ClearEntries(entries);
  for (const SxPackItem& item : items) {
    std::string_view rest = item.archivePath;
    bool plain = !rest.empty();
    // Checks the path part by part: "A\B\x" passes if its three names do, while "A\\x" fails on
    // the empty part.
    while (plain && !rest.empty()) {
      size_t mark = rest.find('\\');
      std::string_view part = rest.substr(0, mark);
      plain = !part.empty() && IsSafeSxName(part);
      rest.remove_prefix(mark == std::string_view::npos ? rest.size() : mark + 1);
      // A backslash at the end leaves no file name after it, and the loop would otherwise end
      // without noticing.
      if (mark != std::string_view::npos && rest.empty()) plain = false;
    }
    if (!plain) {
      error = "unusable archive path \"" + item.archivePath + "\"";
      return false;
    }
    SxPathParts parts = SplitSxEntryPath(item.archivePath);
    uint32_t group = composer.ResolveGroupPath(parts.folder);
    // Names are compared within the same group only, so the same file name may stand in different
    // folders.
    for (const stSxEntry& earlier : entries) {
      if (earlier.group == group && SxNamesEqual(earlier.name, parts.name)) {
        error = "archive path \"" + item.archivePath + "\" named twice";
        return false;
      }
    }
    std::string source = platform::ToOsPath(item.source);
    struct stat info;
    if (::stat(source.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      error = "cannot read " + source;
      return false;
    }
    if (uint64_t(info.st_size) > kMostPosition) {
      error = source + " is too large for the archive";
      return false;
    }
    // The size recorded here is provisional; WriteSxArchive sets it again from the bytes it reads.
    CSxArr::AddSourceFile(entries, source, parts.name, group, uint32_t(info.st_size));
    entries.back().compressed = item.compressed ? 1 : 0;
  }
  groups = composer.Groups();
  return true;
}

bool WriteSxArchive(std::u16string_view program, std::vector<stSxEntry> entries,
                    const std::vector<stSxGroup>& groups, std::u16string_view output,
                    std::string& error) {
  auto fail = [&error](std::string message) {
    error = std::move(message);
    return false;
  };
  std::string programPath = platform::ToOsPath(program);
  std::vector<uint8_t> image;
  // The program is read whole and its mode taken before the output is created, because both may be
  // the same file.
  if (!ReadWholeFile(programPath, image, error)) return false;
  struct stat programInfo;
  if (::stat(programPath.c_str(), &programInfo) != 0) return fail("cannot read " + programPath);
  std::string outputPath = platform::ToOsPath(output);
  CSxTargetFile file;
  if (!file.Create(output)) return fail("cannot create a file beside " + outputPath);
  ArchiveWriter out(file);
  const std::string writeError = "cannot write " + outputPath;

  if (!out.Put(image)) return fail(writeError);
  uint64_t m = out.Position();
  if (!out.Put(kSxMarker.data(), kSxMarker.size())) return fail(writeError);
  for (stSxEntry& entry : entries) {
    std::vector<uint8_t> content;
    if (!ReadWholeFile(entry.sourcePath, content, error)) return false;
    // The cast may cut a position beyond 32 bits, but positions only grow, so the check of r below
    // rejects such an archive before it is committed.
    entry.offset = uint32_t(out.Position());
    entry.rawSize = uint32_t(content.size());
    // A raw entry keeps a stored size of 0; only a compressed one records the length of its gzip
    // member.
    entry.storedSize = 0;
    if (entry.compressed) {
      std::vector<uint8_t> member;
      if (!Compress(content, member)) return fail("cannot compress " + entry.sourcePath);
      entry.storedSize = uint32_t(member.size());
      content = std::move(member);
    }
    if (!out.Put(content)) return fail(writeError);
  }

  uint64_t d = out.Position();
  std::vector<uint8_t> directory;
  // Both lists are preceded by their counts. The order of the groups must stay as composed, since
  // entries refer to them by number.
  PutSxU32(directory, uint32_t(entries.size()));
  for (const stSxEntry& entry : entries) entry.Serialize(directory);
  PutSxU32(directory, uint32_t(groups.size()));
  for (const stSxGroup& group : groups) group.Serialize(directory);
  std::vector<uint8_t> member;
  if (!Compress(directory, member)) return fail("cannot compress the directory");
  std::vector<uint8_t> sizes;
  // The two sizes stand uncompressed before the member, the compressed one first.
  PutSxU32(sizes, uint32_t(member.size()));
  PutSxU32(sizes, uint32_t(directory.size()));
  if (!out.Put(sizes) || !out.Put(member)) return fail(writeError);

  uint64_t r = out.Position();
  if (r > kMostPosition) return fail("the archive is too large");
  if (!out.PutZeros(kSxRecordSize)) return fail(writeError);
  std::vector<uint8_t> trailer;
  // The trailer gives the start of the zeroed record, of the directory sizes and of the marker, in
  // that order, followed by the tag and a zero byte.
  PutSxU32(trailer, uint32_t(r));
  PutSxU32(trailer, uint32_t(d));
  PutSxU32(trailer, uint32_t(m));
  trailer.insert(trailer.end(), kSxTag.begin(), kSxTag.end());
  trailer.push_back(0);
  if (!out.Put(trailer)) return fail(writeError);
  // Rounds the length up to a multiple of 8, so 1001 becomes 1008 and 1008 stays. A shorter result
  // is padded to the size of the tag window.
  uint64_t end = (out.Position() + 7) / 8 * 8;
  if (end < kSxTagWindow) end = kSxTagWindow;
  if (!out.PutZeros(size_t(end - out.Position())) || !file.Commit(true)) return fail(writeError);
  // The new file takes over the program's permission bits, among them the right to execute; the
  // mask drops the file type from the mode.
  if (::chmod(outputPath.c_str(), programInfo.st_mode & 07777) != 0) {
    return fail("cannot set the permissions of " + outputPath);
  }
  return true;
}

bool PackSxProgram(std::u16string_view program, const std::vector<SxPackItem>& items,
                   std::u16string_view output, std::string& error) {
  std::vector<stSxEntry> entries;
  std::vector<stSxGroup> groups;
  // The writer runs only if composing succeeded, so a bad path or a missing source leaves the
  // output untouched.
  return ComposeSxDirectory(items, entries, groups, error) &&
         WriteSxArchive(program, std::move(entries), groups, output, error);
}
