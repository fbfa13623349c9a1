/*
 * Walks a folder tree depth first and builds two linked structures: a flat list that owns the
 * bases, and nested nodes that refer to them by index. A folder's own files are listed before
 * those of its sub-folders, so A.zbs, b.zbs and x/c.zbs get 0, 1 and 2. Rescan destroys the old
 * bases, so references from Base and older indices must not outlive it.
 */
#include "astro/records/CBaseTree.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "core/text/LetterCase.h"
#include "core/text/PathText.h"
#include "core/WaitCursor.h"
#include "platform/OsPath.h"

namespace {

namespace fs = std::filesystem;

struct Entry {
  std::u16string name;
  std::string path;
};

bool ByName(const Entry& a, const Entry& b) {
  const int order = CompareNoCase(a.name, b.name);
  // Names differing only in case are ordered by exact comparison, which keeps the sort result
  // definite.
  return order != 0 ? order < 0 : a.name < b.name;
}

bool IsBaseName(std::u16string_view name) {
  constexpr std::u16string_view kExtension = u".zbs";
  return name.size() > kExtension.size() &&
         EqualsNoCase(name.substr(name.size() - kExtension.size()), kExtension);
}

}  // namespace

bool CBaseTree::Rescan(std::u16string_view folder) {
  const CWaitCursor wait;
  bases_.clear();
  root_ = CBaseTreeFolder();
  folder_ = folder;
  root_.Name = folder_;
  return AddFolder(platform::ToOsPath(folder), root_);
}

CRecordBase& CBaseTree::Base(size_t index) {
  if (index >= bases_.size()) throw std::invalid_argument("CBaseTree: index out of range");
  return *bases_[index];
}

bool CBaseTree::AddFolder(const std::string& folder, CBaseTreeFolder& node) {
  std::vector<Entry> files;
  std::vector<Entry> folders;
  std::error_code error;
  // An iteration error ends this folder's listing but keeps the entries already gathered.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const fs::directory_entry& entry = *it;
    Entry item{platform::FromOsPath(entry.path().filename().string()), entry.path().string()};
    std::error_code statError;
    // is_directory follows links, so links are excluded to keep a link to a parent from recursing
    // endlessly.
    if (entry.is_directory(statError) && !entry.is_symlink(statError)) {
      folders.push_back(std::move(item));
    } else if (entry.is_regular_file(statError) && IsBaseName(item.name) &&
               entry.file_size(statError) > 0 && !statError) {
      files.push_back(std::move(item));
    }
  }
  std::sort(files.begin(), files.end(), ByName);
  std::sort(folders.begin(), folders.end(), ByName);

  for (const Entry& file : files) {
    const std::u16string path = platform::FromOsPath(file.path);
    bases_.push_back(std::make_unique<CRecordBase>(path, PathFileTitle(path)));
    node.Bases.push_back(bases_.size() - 1);
  }
  for (const Entry& sub : folders) {
    CBaseTreeFolder child;
    child.Name = sub.name;
    // False means nothing was added below, so dropping the child orphans no index.
    if (AddFolder(sub.path, child)) node.Folders.push_back(std::move(child));
  }
  return !node.Bases.empty() || !node.Folders.empty();
}
