#pragma once

#include <cstdint>
#include <string>

#include "core/ProgramVersion.h"
#include "messaging/frames/Guid.h"

// Ids, command codes, tags and message layouts of the update protocol spoken by the program,
// the updater and the update service.
namespace update_protocol {

// Part 0 of the hello and bye that a client sends to the service.
inline constexpr Guid kServiceChannelId =
    Guid::FromFields(0xC3D72BAD, 0x8087, 0x410F, {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC});
// Part 0 of requests to the service (version query, file request).
inline constexpr Guid kUpdateServiceId =
    Guid::FromFields(0xE97F7DBF, 0x4FE4, 0x4146, {0x8E, 0x5A, 0x7E, 0x25, 0xD6, 0x03, 0xE7, 0xE7});
// The program's own file on the service.
inline constexpr Guid kProgramFileId =
    Guid::FromFields(0xE5DFAB76, 0xB6E7, 0x4380, {0x87, 0x2D, 0xE7, 0x80, 0x4C, 0xBD, 0xF5, 0x8E});
// Identity of the program's local ROUTER, shared with the updater.
inline constexpr Guid kLocalChannelId =
    Guid::FromFields(0x5A1C0DE7, 0x3B29, 0x4C61, {0x9E, 0x04, 0x7D, 0x52, 0xA8, 0x13, 0x6F, 0xB0});

// Clears bit 30: the form in which received codes and tags are compared.
constexpr uint32_t Masked(uint32_t code) { return code & 0xBFFFFFFFu; }
// True when `received` is `command` in its sent or masked form.
constexpr bool IsCommand(uint32_t received, uint32_t command) {
  return Masked(received) == Masked(command);
}

// Commands, in the form a sender writes (bit 30 set), or masked for those only the service
// sends.
inline constexpr uint32_t kCmdHello = 0xECE58000u;          // opens an exchange
inline constexpr uint32_t kCmdHelloAck = 0xEDB55C00u;       // answer to the updater's hello
inline constexpr uint32_t kCmdConfirm = 0xF6AB8000u;        // the updater runs
inline constexpr uint32_t kCmdReady = 0xCC880000u;          // the other side may go on
inline constexpr uint32_t kCmdJobRequest = 0xEEA327C0u;     // the updater asks what to fetch
inline constexpr uint32_t kCmdStartDownload = 0xD8AC8000u;  // file to fetch and its place
inline constexpr uint32_t kCmdVersionQuery = 0xECEDAAE0u;   // asks a file's newest version
inline constexpr uint32_t kCmdVersionAnswer = 0x9D9DAAE0u;  // a file's newest version
inline constexpr uint32_t kCmdFileRequest = 0xECECAA40u;    // the updater asks for a file
inline constexpr uint32_t kCmdFileHeader = 0xB584A960u;     // a transfer begins
inline constexpr uint32_t kCmdFileChunk = 0xB58A9AF9u;      // one chunk of the file
inline constexpr uint32_t kCmdFileEnd = 0xB5844AB1u;        // all chunks sent
inline constexpr uint32_t kCmdTransferFailed[4] = {0xA7449B26u, 0xA745BA2Au, 0xA7476552u,
                                                   0xA749AB80u};  // the transfer cannot go on
inline constexpr uint32_t kCmdRestartNow = 0xD11A6140u;     // the user accepted the restart
inline constexpr uint32_t kCmdFinish = 0xEEA99A4Au;         // replace the file and start it
inline constexpr uint32_t kCmdBye = 0xCFE50000u;            // ends the exchange
inline constexpr uint32_t kCmdKeepAlive = 0xEAE9B000u;      // keep-alive
inline constexpr uint32_t kCmdLogRequest = 0xAD1A3000u;     // asks a daily text log
inline constexpr uint32_t kCmdLogReply = 0xE3460000u;       // the daily text log
inline constexpr uint32_t kCmdIgnored[2] = {0x8FA83A40u, 0x9AA8C680u};  // accepted, ignored

// True for one of the four transfer-failure codes.
constexpr bool IsTransferFailed(uint32_t received) {
  for (uint32_t code : kCmdTransferFailed) {
    if (IsCommand(received, code)) return true;
  }
  return false;
}
// True for one of the two codes both programs ignore.
constexpr bool IsIgnored(uint32_t received) {
  return IsCommand(received, kCmdIgnored[0]) || IsCommand(received, kCmdIgnored[1]);
}

// Tags of argument frames (masked forms, except the sent form of the file request's flag).
inline constexpr uint32_t kTagTargetPath = 0xEA6CB400u;  // the program's full path
inline constexpr uint32_t kTagFileName = 0x96E8A800u;    // file name of a header
inline constexpr uint32_t kTagChunkCount = 0xA7A956F9u;  // chunks of a transfer
inline constexpr uint32_t kTagSize = 0xA2A98000u;        // bytes of a file or chunk
inline constexpr uint32_t kTagChunkIndex = 0xAB7CCF52u;  // index of a chunk
inline constexpr uint32_t kTagOffset = 0xA8B5E159u;      // byte offset of a chunk
inline constexpr uint32_t kTagCrc = 0x91740000u;         // CRC-32 of a chunk or file
inline constexpr uint32_t kTagRequestFlag = 0xF6AB8000u; // the flag frame of a file request
inline constexpr uint32_t kTagLogStamp = 0xF38C9A55u;    // the stamp record of the message log

// Part indexes as the receiver reads them.
inline constexpr int kPartPeer = 0;        // sender's identity or id
inline constexpr int kPartChannel = 1;     // channel id
inline constexpr int kPartCommand = 2;     // the command
inline constexpr int kPartFirstArgument = 3;
// Version answer: file id and version.
inline constexpr int kVersionAnswerFile = 3;
inline constexpr int kVersionAnswerVersion = 4;
// Log request: the day wanted.
inline constexpr int kLogRequestDay = 3;
// Confirm: the integer.
inline constexpr int kConfirmValue = 3;
// Start download: file id and target path.
inline constexpr int kStartDownloadFile = 3;
inline constexpr int kStartDownloadPath = 4;
// File header: transfer id, file id, name, unused integer, chunk count, size.
inline constexpr int kHeaderTransfer = 3;
inline constexpr int kHeaderFile = 4;
inline constexpr int kHeaderName = 5;
inline constexpr int kHeaderUnused = 6;
inline constexpr int kHeaderChunkCount = 7;
inline constexpr int kHeaderSize = 8;
// File chunk: transfer id, index, offset, size, CRC-32, bytes.
inline constexpr int kChunkTransfer = 3;
inline constexpr int kChunkIndex = 4;
inline constexpr int kChunkOffset = 5;
inline constexpr int kChunkSize = 6;
inline constexpr int kChunkCrc = 7;
inline constexpr int kChunkBytes = 8;
// File end: transfer id and CRC-32 of the whole file.
inline constexpr int kEndTransfer = 3;
inline constexpr int kEndCrc = 4;

// The version number major x 1000000 + minor x 10000 + release x 100 + build.
constexpr int VersionNumber(int major, int minor, int release, int build) {
  return major * 1000000 + minor * 10000 + release * 100 + build;
}
// The program's own version number (1040038).
inline constexpr int kOwnVersion = VersionNumber(kProgramVersionMajor, kProgramVersionMinor,
                                                 kProgramVersionRelease, kProgramVersionBuild);
// "major.minor.release.build" of a version number.
std::u16string VersionText(int version);
// True when `version` is newer than the program's own.
constexpr bool IsNewerVersion(int version) { return version > kOwnVersion; }

}  // namespace update_protocol
