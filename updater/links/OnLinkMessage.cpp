/*
 * Turns each message read from a link into a change of the download state, a reply or a step of
 * the download. OnLinkMessage receives it and tells the link by the socket; HandleLinkMessage then
 * takes the store lock and dispatches on the command of the head. Start-download fills in the
 * target in the shared state and asks the service for the file, whose header, chunks and end then
 * work on that same state. The lock is taken again in nested calls, so it must stay re-entrant.
 */
#include "updater/links/OnLinkMessage.h"

#include <cerrno>

#include "core/memory/StoreLock.h"
#include "messaging/channel/MessageLimits.h"
#include "messaging/frames/CTypedMessage.h"
#include "messaging/protocol/UpdateProtocol.h"
#include "messaging/update/LogReply.h"
#include "updater/download/ChunkedDownload.h"
#include "updater/download/DownloadAbort.h"
#include "updater/download/DownloadCompletion.h"
#include "updater/download/DownloadState.h"
#include "updater/links/UpdateLinks.h"

namespace up = update_protocol;

namespace {

// Frames 0 and 1 as ids and the command; false when any cannot be read.
bool ReadHead(const CTypedMessage& message, Guid& first, Guid& second, uint32_t& command) {
  uint32_t tag = 0;
  return message.GetGuid(up::kPartPeer, first, tag) &&
         message.GetGuid(up::kPartChannel, second, tag) && message.GetCommand(command);
}

void SendLocal(UpdateLinks& links, CTypedMessage& message) {
  if (links.localSocket) message.Send(links.localSocket);
}

void SendService(UpdateLinks& links, CTypedMessage& message) {
  if (links.serviceSocket) message.Send(links.serviceSocket);
}

// The folder of `path` up to its last "\", "/" or ":", the whole path without any.
size_t FolderLength(std::u16string_view path) {
  // In "C:\Apps\velmora" the last mark is at index 7, so the first 8 characters are the folder and
  // "velmora" the name. A path ending in a mark, or without one, leaves the name empty.
  const size_t mark = path.find_last_of(u"\\/:");
  return mark == std::u16string_view::npos ? path.size() : mark + 1;
}

bool OnStartDownload(UpdateLinks& links, const CTypedMessage& message) {
  Guid file;
  std::u16string path;
  uint32_t tag = 0;
  if (!message.GetGuid(up::kStartDownloadFile, file, tag)) return false;
  if (!message.GetText(up::kStartDownloadPath, path, tag) ||
      up::Masked(tag) != up::Masked(up::kTagTargetPath)) {
    return false;
  }
  DownloadState& state = TheDownloadState();
  // The state changes only once both frames have been read, so a malformed message leaves the
  // earlier target as it was.
  state.requestedFileId = file;
  state.targetPath = path;
  const size_t folder = FolderLength(path);
  state.targetFolder = path.substr(0, folder);
  state.targetName = path.substr(folder);
  CTypedMessage request;
  request.AddGuid(up::kUpdateServiceId);
  request.AddCode(up::kCmdFileRequest);
  request.AddGuid(file);
  request.AddInteger(0, up::kTagRequestFlag);
  SendService(links, request);
  return true;
}

bool OnLocalMessage(UpdateLinks& links, const CTypedMessage& message) {
  Guid identity;
  Guid session;
  uint32_t command = 0;
  // Every local command needs the current session id in frame 1, so a message of another session
  // has no effect.
  if (!ReadHead(message, identity, session, command) || session != links.sessionId) return false;
  if (up::IsCommand(command, up::kCmdReady)) {
    CTypedMessage job;
    job.AddGuid(links.sessionId);
    job.AddCode(up::kCmdJobRequest);
    SendLocal(links, job);
  } else if (up::IsCommand(command, up::kCmdHelloAck)) {
    CTypedMessage confirm;
    confirm.AddGuid(links.sessionId);
    confirm.AddCode(up::kCmdConfirm);
    confirm.AddInteger(1);
    SendLocal(links, confirm);
  } else if (up::IsCommand(command, up::kCmdRestartNow)) {
    AbortDownload(false);
  } else if (up::IsCommand(command, up::kCmdStartDownload)) {
    return OnStartDownload(links, message);
  } else if (up::IsCommand(command, up::kCmdFinish)) {
    RunFinishStep();
  } else {
    return false;
  }
  return true;
}

bool OnServiceMessage(const CTypedMessage& message) {
  Guid sender;
  Guid channel;
  uint32_t command = 0;
  if (!ReadHead(message, sender, channel, command)) return false;
  DownloadState& state = TheDownloadState();
  if (up::IsCommand(command, up::kCmdFileHeader)) {
    OnFileHeader(state, message);
  } else if (up::IsCommand(command, up::kCmdFileChunk)) {
    OnFileChunk(state, message);
  } else if (up::IsCommand(command, up::kCmdFileEnd)) {
    OnFileEnd(state, message);
  } else if (up::IsTransferFailed(command)) {
    AbortDownload(true);
  } else if (up::IsCommand(command, up::kCmdKeepAlive)) {
    PassKeepAlive(message);
  } else if (up::IsCommand(command, up::kCmdLogRequest)) {
    return SendRequestedLog(message);
  } else {
    // Ready, bye, version answers and the two ignored codes, like anything else, change nothing.
    return false;
  }
  // True tells that the command was known and handed on, not that its handler took the header,
  // chunk or end.
  return true;
}

}  // namespace

// Takes no lock itself and sends on the service socket, so it belongs on the poll thread.
bool SendRequestedLog(const CTypedMessage& message) {
  CTypedMessage reply;
  if (!MakeLogReply(message, reply)) return false;
  SendService(TheUpdateLinks(), reply);
  return true;
}

bool HandleLinkMessage(const CTypedMessage& message, bool local) {
  StoreLockGuard lock;
  return local ? OnLocalMessage(TheUpdateLinks(), message) : OnServiceMessage(message);
}

void OnLinkLost() {
  {
    StoreLockGuard lock;
    const DownloadState& state = TheDownloadState();
    // Before the start-download and after the whole file came nothing waits for the link.
    if (state.runEnded || state.completed || state.requestedFileId == Guid{}) return;
  }
  // The block above has let go of this function's guard by now, though a call from OnLinkMessage
  // still runs under the outer one.
  AbortDownload(true);
}

bool OnLinkMessage(void* socket) {
  StoreLockGuard lock;
  UpdateLinks& links = TheUpdateLinks();
  CTypedMessage message;
  // The limit is chosen before the socket is checked, so an unknown socket is read under the
  // service limit and its message then dropped.
  const size_t limit = socket == links.localSocket ? kLocalMessageBytes : kServiceMessageBytes;
  if (!message.Receive(socket, limit)) {
    // What came after the dropped message cannot make up for it.
    if (message.Error() == EMSGSIZE) OnLinkLost();
    return false;
  }
  if (socket == links.localSocket) return HandleLinkMessage(message, true);
  if (socket == links.serviceSocket) return HandleLinkMessage(message, false);
  return false;
}
