#pragma once

#include <string>
#include <string_view>
#include <vector>

// One file to pack: where it comes from, where it goes in the archive and how it is stored.
struct SxPackItem {
  std::string archivePath;  // "GROUP\SUB\name" in code page 1251
  std::u16string source;    // the file to pack (a system name)
  bool compressed = false;  // stored as one gzip member, else raw
};

// Reads the lines of a manifest: "raw" or "gzip", a tab, the archive path, a tab, the source
// file. The text is UTF-8; empty lines and lines that start with "#" are skipped; a source
// file given relative is taken from `baseFolder`. False with a message naming the line on the
// first line that is not of that form or whose archive path has no code page 1251 form.
bool ParseSxManifest(std::string_view text, std::u16string_view baseFolder,
                     std::vector<SxPackItem>& items, std::string& error);

// ParseSxManifest of the file `path`, its own folder as the base.
bool ReadSxManifest(std::u16string_view path, std::vector<SxPackItem>& items, std::string& error);
