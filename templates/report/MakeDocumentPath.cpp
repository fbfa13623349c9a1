#include "templates/report/MakeDocumentPath.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "core/files/CFileDescriptor.h"
#include "core/files/Folders.h"
#include "core/memory/StoreLock.h"
#include "core/text/Format.h"
#include "core/text/PathText.h"
#include "platform/MessageBox.h"
#include "platform/OsPath.h"

namespace {

constexpr int kLastNumber = 999;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// The mask with its blanks trimmed, its double quotes removed and the dots of its file name
// removed (its folders keep theirs); `absolute` tells whether the trimmed mask began with "/"
// (decided before the dots go, so that "../x" stays below the folder).
std::u16string CleanMask(const std::u16string& mask, bool& absolute) {
  size_t begin = 0;
  size_t end = mask.size();
  while (begin < end && IsBlank(mask[begin])) ++begin;
  while (end > begin && IsBlank(mask[end - 1])) --end;
  absolute = begin < end && mask[begin] == u'/';
  std::u16string unquoted;
  for (size_t i = begin; i < end; ++i) {
    if (mask[i] != u'"') unquoted += mask[i];
  }
  return RemoveNameDots(unquoted);
}

// `path` with "/" for every folder mark and no doubled marks.
std::u16string SlashPath(const std::u16string& path) {
  std::u16string out;
  for (char16_t c : path) {
    if (c == u'\\') c = u'/';
    if (c == u'/' && !out.empty() && out.back() == u'/') continue;
    out += c;
  }
  return out;
}

enum class CreateResult { kCreated, kExists, kFailed };

CreateResult CreateExclusive(const std::u16string& path, CFileDescriptor& file) {
  const std::string os = platform::ToOsPath(path);
  const int fd = open(os.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    file = CFileDescriptor(fd);
    return CreateResult::kCreated;
  }
  return errno == EEXIST ? CreateResult::kExists : CreateResult::kFailed;
}

bool Exists(const std::u16string& path) {
  struct stat info {};
  return lstat(platform::ToOsPath(path).c_str(), &info) == 0;
}

// The base name of a document (the folder and the cleaned mask joined, "/" throughout) and the
// folder it goes into; `mask` becomes the cleaned mask.
struct DocumentBase {
  std::u16string base;
  std::u16string directory;
};

DocumentBase MakeDocumentBase(std::u16string folder, std::u16string& mask) {
  bool absolute = false;
  mask = CleanMask(mask, absolute);
  DocumentBase result;
  if (absolute) {
    result.base = mask;
  } else {
    std::u16string relative;
    for (char16_t c : mask) {
      if (c != u':') relative += c;
    }
    if (folder.empty() || (folder.back() != u'\\' && folder.back() != u'/')) folder += u'/';
    result.base = folder + relative;
  }
  result.base = SlashPath(result.base);
  const size_t slash = result.base.rfind(u'/');
  if (slash != std::u16string::npos) result.directory = result.base.substr(0, slash);
  return result;
}

// The full-folder case: the warning, then the last name.
std::u16string LastDocumentName(const DocumentBase& document, const std::u16string& mask,
                                std::u16string_view extension, std::u16string_view caption) {
  ShowMessageOutsideStoreLock(
      FormatText(
          u"Directory %s is full. Please, clean it up!\rSaving under the last name: %sLST.%s",
          document.directory, mask, extension),
      caption, platform::MB_OK | platform::MB_ICONWARNING);
  return document.base + u"LST." + std::u16string(extension);
}

}  // namespace

std::u16string MakeDocumentPath(std::u16string folder, std::u16string mask,
                                std::u16string_view extension, CFileDescriptor* created,
                                std::u16string_view fullFolderCaption) {
  const DocumentBase document = MakeDocumentBase(std::move(folder), mask);
  if (!document.directory.empty() && !EnsureFolder(document.directory, false)) return {};

  for (int n = 1; n <= kLastNumber; ++n) {
    std::u16string candidate = FormatText(u"%s%03d.%s", document.base, n, extension);
    if (created == nullptr) {
      if (!Exists(candidate)) return candidate;
      continue;
    }
    switch (CreateExclusive(candidate, *created)) {
      case CreateResult::kCreated:
        return candidate;
      case CreateResult::kExists:
        break;
      case CreateResult::kFailed:
        return {};
    }
  }
  return LastDocumentName(document, mask, extension, fullFolderCaption);
}

std::u16string MakeDocumentPathEx(std::u16string folder, std::u16string mask,
                                  std::u16string_view extension, bool check) {
  if (check) {
    return MakeDocumentPath(std::move(folder), std::move(mask), extension, nullptr,
                            kBaseDocumentCaption);
  }
  const DocumentBase document = MakeDocumentBase(std::move(folder), mask);
  return LastDocumentName(document, mask, extension, kBaseDocumentCaption);
}
