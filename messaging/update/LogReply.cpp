/*
 * Answers a request for one day's log: takes the peer id and day from the request, loads that
 * day's file whole and appends three parts to the reply.
 */
#include "messaging/update/LogReply.h"

#include <vector>

#include "core/files/CBinaryFile.h"
#include "core/text/Format.h"
#include "core/text/PathText.h"
#include "core/time/CDateTime.h"
#include "messaging/frames/CTypedMessage.h"
#include "messaging/protocol/UpdateProtocol.h"
#include "platform/KnownFolders.h"

namespace up = update_protocol;

bool MakeLogReply(const CTypedMessage& request, CTypedMessage& reply) {
  Guid peer;
  CDateTime day;
  uint32_t tag;
  // The getters demand a tag output, but nothing here uses it.
  if (!request.GetGuid(up::kPartPeer, peer, tag) ||
      !request.GetDateTime(up::kLogRequestDay, day, tag)) {
    return false;
  }
  int year, month, date, hour, minute, second;
  bool ad;
  day.Get(year, month, date, hour, minute, second, ad);
  // Built from the date's numbers only.
  const std::u16string name = FormatText(u"Logs\\%04d-%02d-%02d.txt", year, month, date);
  CBinaryFile file;
  if (!file.Open(FileInFolder(platform::ProgramFolder(), name), true, false)) return false;
  size_t size = 0;
  const std::vector<uint8_t> bytes = file.ReadAll(size);
  file.Close();
  if (size == 0) return false;
  // The reply is first touched here, after the last check, so a false return leaves it as it was.
  reply.AddGuid(peer);
  reply.AddCode(up::kCmdLogReply);
  reply.AddBytes(bytes.data(), size);
  return true;
}
