#include "updater/download/ChunkedDownload.h"

#include <unistd.h>

#include <span>

#include "core/files/Crc32.h"
#include "core/memory/StoreLock.h"
#include "core/text/LetterCase.h"
#include "messaging/channel/MessageLimits.h"
#include "messaging/frames/CTypedMessage.h"
#include "messaging/protocol/UpdateProtocol.h"
#include "platform/TickClock.h"
#include "updater/download/DownloadAbort.h"
#include "updater/download/DownloadCompletion.h"
#include "updater/download/DownloadState.h"
#include "updater/download/UpdaterTempFile.h"

namespace up = update_protocol;

namespace {

// An integer frame of `index` tagged `tag`, as 32 bits.
bool ReadTagged(const CTypedMessage& message, int index, uint32_t tag, uint32_t& value) {
  int32_t read = 0;
  uint32_t readTag = 0;
  if (!message.GetInt32(index, read, readTag) || up::Masked(readTag) != up::Masked(tag)) {
    return false;
  }
  value = static_cast<uint32_t>(read);
  return true;
}

void Abort() { AbortDownload(true); }

// Chunks of `chunkBytes` that `size` bytes need.
uint64_t ChunksFor(uint32_t size, uint32_t chunkBytes) {
  return (uint64_t(size) + chunkBytes - 1) / chunkBytes;
}

// Every chunk holds at least one byte and at most the largest chunk, and the count stays within
// what one program file needs: another count is refused before anything is allocated for it.
bool ChunkCountFits(uint32_t chunkCount, uint32_t size) {
  return chunkCount <= size && chunkCount <= kMaxChunkCount &&
         chunkCount >= ChunksFor(size, kLargestChunkBytes);
}

// Whether the chunk `index` at `offset` with `length` bytes lies where the transfer's chunk size
// puts it; the first chunk fixes that size, which must give the announced count.
bool FitsChunkLayout(DownloadState& state, uint32_t index, uint32_t offset, uint32_t length) {
  uint32_t chunkBytes = state.chunkBytes;
  if (chunkBytes == 0) {
    if (state.chunkCount == 1) {
      chunkBytes = state.size;
    } else if (index == 0) {
      chunkBytes = length;
    } else if (offset % index == 0) {
      chunkBytes = offset / index;
    }
    if (chunkBytes == 0 || chunkBytes > kLargestChunkBytes ||
        ChunksFor(state.size, chunkBytes) != state.chunkCount) {
      return false;
    }
    state.chunkBytes = chunkBytes;
  }
  const uint64_t start = uint64_t(index) * chunkBytes;
  const uint64_t bytes = index + 1 == state.chunkCount ? state.size - start : chunkBytes;
  return offset == start && length == bytes;
}

}  // namespace

std::u16string DownloadCaption(std::u16string_view name) {
  return u"Загрузка файла " + std::u16string(name);
}

void OnFileHeader(DownloadState& state, const CTypedMessage& message) {
  StoreLockGuard lock;
  // A run an abort ended takes no new file, nor one whose file is complete and checked.
  if (state.runEnded || state.completed) return;
  Guid transfer;
  Guid file;
  uint32_t tag = 0;
  if (!message.GetGuid(up::kHeaderTransfer, transfer, tag)) return;
  // A header of another request leaves the running transfer alone.
  if (!message.GetGuid(up::kHeaderFile, file, tag) || file != state.requestedFileId) return;
  ResetDownloadState(state);
  state.transferId = transfer;
  std::u16string name;
  if (!message.GetText(up::kHeaderName, name, tag) || up::Masked(tag) != up::Masked(up::kTagFileName)) {
    name.clear();
  }
  uint32_t chunkCount = 0;
  if (!ReadTagged(message, up::kHeaderChunkCount, up::kTagChunkCount, chunkCount)) return Abort();
  state.chunkCount = chunkCount;
  if (state.dialog) state.dialog->SetProgressRange(chunkCount);
  state.lastIndex = 0;
  state.activityClock = platform::TickMilliseconds();
  uint32_t size = 0;
  if (!ReadTagged(message, up::kHeaderSize, up::kTagSize, size)) return Abort();
  state.size = size;
  if (size > kMaxFileBytes || !ChunkCountFits(chunkCount, size)) return Abort();
  if (name.empty() || !EqualsNoCase(name, state.targetName)) return Abort();
  if (UpdaterTempFile(state.targetFolder, size, state.tempPath, state.tempFile) != 0) {
    state.size = 0;
    state.transferId = Guid{};
    return Abort();
  }
  state.fileName = name;
  if (state.dialog) state.dialog->SetCaption(DownloadCaption(name));
  state.chunkIn.assign(chunkCount, false);
}

void OnFileChunk(DownloadState& state, const CTypedMessage& message) {
  StoreLockGuard lock;
  // A late copy of a chunk of a checked file changes nothing.
  if (state.completed) return;
  Guid transfer;
  uint32_t tag = 0;
  uint32_t index = 0, offset = 0, length = 0, crc = 0;
  if (!message.GetGuid(up::kChunkTransfer, transfer, tag) ||
      !ReadTagged(message, up::kChunkIndex, up::kTagChunkIndex, index) ||
      !ReadTagged(message, up::kChunkOffset, up::kTagOffset, offset) ||
      !ReadTagged(message, up::kChunkSize, up::kTagSize, length) ||
      !ReadTagged(message, up::kChunkCrc, up::kTagCrc, crc)) {
    return Abort();
  }
  state.activityClock = platform::TickMilliseconds();
  std::span<const uint8_t> payload;
  uint8_t code = 0;
  if (!message.GetRaw(up::kChunkBytes, payload, tag, code)) return Abort();
  if (transfer != state.transferId || payload.size() != length) return Abort();
  // Only inside the announced file, and only a chunk the header announced.
  if (!state.tempFile.IsOpen() || index >= state.chunkCount ||
      uint64_t(offset) + length > state.size) {
    return Abort();
  }
  // A chunk sent again means the transfer went wrong: the file is given up at once rather than
  // left waiting for the watchdog with a chunk missing.
  if (state.chunkIn[index] || !FitsChunkLayout(state, index, offset, length)) return Abort();
  if (state.dialog) state.dialog->SetProgressPos(state.received + 1);
  uint32_t actual = 0;
  Crc32(payload.data(), payload.size(), actual);
  if (actual != crc) return Abort();
  if (pwrite(state.tempFile.Get(), payload.data(), payload.size(), off_t(offset)) !=
      ssize_t(payload.size())) {
    return Abort();
  }
  state.chunkIn[index] = true;
  state.lastIndex = index;
  ++state.received;
  CompleteWhenDone(state);
}

void OnFileEnd(DownloadState& state, const CTypedMessage& message) {
  StoreLockGuard lock;
  if (!state.tempFile.IsOpen()) return;
  Guid transfer;
  uint32_t tag = 0;
  uint32_t crc = 0;
  // The end's transfer id is not compared: the service names the transfer in its chunks.
  if (!message.GetGuid(up::kEndTransfer, transfer, tag) ||
      !ReadTagged(message, up::kEndCrc, up::kTagCrc, crc)) {
    return;
  }
  state.announcedCrc = crc;
  state.endReceived = true;
  CompleteWhenDone(state);
}
