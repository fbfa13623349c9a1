#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "astro/archive/stSxEntry.h"
#include "astro/archive/stSxGroup.h"
#include "tools/packer/SxManifest.h"

// Writing of the archive that CSxArr reads, appended to a copy of a program file:
//   the program's bytes (M of them), the marker, the entry data back to back in directory order
//   (raw bytes, or one gzip member each), at D the directory's stored and raw length (u32) and
//   the directory as one gzip member, at R one zeroed 64-byte record, then R, D and M (u32),
//   the tag, a zero byte and zeros up to an 8-byte boundary and, for a small file, up to the
//   20000 bytes that a reader needs. The same inputs always give the same bytes.

// Turns the items into directory records: groups (parents before children, in the order they
// are first named) and entries in item order, with their source files and raw sizes. False
// with a message for an archive path with an empty part, a "/", ":", ".." or zero byte in a
// part, a path named twice (letter case ignored), or a source file that cannot be read.
bool ComposeSxDirectory(const std::vector<SxPackItem>& items, std::vector<stSxEntry>& entries,
                        std::vector<stSxGroup>& groups, std::string& error);

// Writes `program` followed by the archive of `entries` (read from their source files, stored
// compressed when flagged) and `groups` to `output`, which may be `program` itself; the output
// takes the program's permission bits. The output appears only when complete. False with a
// message on any failure.
bool WriteSxArchive(std::u16string_view program, std::vector<stSxEntry> entries,
                    const std::vector<stSxGroup>& groups, std::u16string_view output,
                    std::string& error);

// ComposeSxDirectory, then WriteSxArchive.
bool PackSxProgram(std::u16string_view program, const std::vector<SxPackItem>& items,
                   std::u16string_view output, std::string& error);
