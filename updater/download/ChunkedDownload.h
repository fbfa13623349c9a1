#pragma once

#include <string>
#include <string_view>

class CTypedMessage;
struct DownloadState;

// The service's file transfer into the download state: a header opens the temporary file,
// chunks are checked and written at their offsets in any order, the end message brings the
// whole file's CRC-32. Each failure aborts with the box. Take the store lock.

// The most chunks a header may announce (and never more than its size in bytes).
inline constexpr uint32_t kMaxChunkCount = 1u << 20;
// The largest file a header may announce, bytes: far above any program file, and never more
// than the free room of the target's folder.
inline constexpr uint32_t kMaxFileBytes = 512u << 20;

// The dialog's caption while the file `name` comes: "Загрузка файла <name>".
std::u16string DownloadCaption(std::u16string_view name);

// A file header: one for another file id, after an abort ended the run or once a file was
// complete and checked, changes nothing; otherwise the transfer is reset and the new one taken,
// or the download aborted (also when its size passes kMaxFileBytes or the free room of the
// target's folder, or its chunk count passes its size or kMaxChunkCount or is too small for
// chunks of at most kLargestChunkBytes).
void OnFileHeader(DownloadState& state, const CTypedMessage& message);
// A file chunk: its fields, transfer, bounds and CRC-32 checked, written and counted; a chunk
// index that came before aborts. The first chunk fixes the chunk size (every chunk but the last
// holds it, at index times its size; the last holds the rest), and a chunk count other than the
// size's whole chunks rounded up aborts, as does a later chunk off that layout; completion once
// the end is in too.
void OnFileChunk(DownloadState& state, const CTypedMessage& message);
// The end message: dropped before any header or without a CRC frame; otherwise the announced
// CRC-32 is kept and completion follows once every chunk is in.
void OnFileEnd(DownloadState& state, const CTypedMessage& message);
