/*
 * Streams a file through a running CRC-32, holding one block in memory and looking at the stop
 * flag between reads.
 */
#include "updater/download/FileCrc32.h"

#include <memory>

#include "core/files/CFileDescriptor.h"
#include "core/files/Crc32.h"

namespace {

constexpr size_t kBlock = 1 << 20;

}  // namespace

int FileCrc32(std::u16string_view path, uint32_t& crc, const std::atomic<bool>* stop) {
  crc = 0;
  const CFileDescriptor file = CFileDescriptor::OpenForReading(path);
  if (!file.IsOpen()) return kFileCrcReadFault;
  const std::unique_ptr<uint8_t[]> block(new uint8_t[kBlock]);
  uint32_t running = 0;
  for (;;) {
    if (stop != nullptr && stop->load()) return kFileCrcStopped;
    const ssize_t n = file.ReadUpTo(block.get(), kBlock);
    if (n < 0) return kFileCrcReadFault;
    Crc32Update(block.get(), size_t(n), running);
    // A block less than full is taken as the end; a file of exactly 1048576 bytes needs a second
    // read.
    if (size_t(n) < kBlock) break;
  }
  crc = running;
  return 0;
}
