#include "messaging/log/MessageLog.h"

#include <cstdio>
#include <memory>

#include "core/text/CodePage1251.h"
#include "core/time/CDateTime.h"
#include "core/stream/ValTypeCode.h"
#include "messaging/protocol/UpdateProtocol.h"
#include "platform/KnownFolders.h"

namespace {

struct MessageLog {
  CLogBuffer buffer;
  bool pending = false;
  CBinaryFile file;
  int year = 0;
  int month = 0;
  int day = 0;
};

std::mutex g_mutex;
std::unique_ptr<MessageLog> g_log;

void FlushLocked(MessageLog& log) {
  if (!log.pending) return;
  CDateTime now;
  now.SetNow();
  log.buffer.AppendDateTime(now, update_protocol::kTagLogStamp);
  log.buffer.Append(kValEnd, nullptr, 0);
  log.pending = false;
  const CDateTime::Parts today = now.GetParts();
  if (log.file.IsOpen() &&
      (log.year != today.year || log.month != today.month || log.day != today.day)) {
    log.file.Close();
  }
  if (!log.file.IsOpen()) {
    char name[32];
    std::snprintf(name, sizeof name, "Logs\\%04d-%02d-%02d.mrt", today.year, today.month,
                  today.day);
    if (log.file.Open(platform::ProgramFolder() + FromCp1251(name), false, true)) {
      log.year = today.year;
      log.month = today.month;
      log.day = today.day;
    }
  }
  if (log.file.IsOpen() && log.buffer.WriteTo(log.file)) log.file.Flush();
  log.buffer.Clear();
}

}  // namespace

void InitMessageLog() {
  std::lock_guard lock(g_mutex);
  g_log = std::make_unique<MessageLog>();
}

void CloseMessageLog() {
  std::lock_guard lock(g_mutex);
  if (!g_log) return;
  FlushLocked(*g_log);
  g_log->file.Close();
  g_log.reset();
}

void FlushMessageLog() {
  std::lock_guard lock(g_mutex);
  if (g_log) FlushLocked(*g_log);
}

MessageLogAccess::MessageLogAccess() : lock_(g_mutex) {}

bool MessageLogAccess::Exists() const { return g_log != nullptr; }

CLogBuffer& MessageLogAccess::Buffer() { return g_log->buffer; }

void MessageLogAccess::SetPending(bool pending) { g_log->pending = pending; }

bool MessageLogAccess::Pending() const { return g_log && g_log->pending; }
