/*
 * Keeps the one report host of the process behind a mutex, handing out shared ownership.
 */
#include "templates/report/IReportHost.h"

#include <mutex>

namespace {

std::mutex& HostMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<IReportHost>& Host() {
  static std::shared_ptr<IReportHost> host;
  return host;
}

}  // namespace

std::shared_ptr<IReportHost> SetReportHost(std::shared_ptr<IReportHost> host) {
  std::lock_guard lock(HostMutex());
  // After the swap the parameter holds the previous host, which is returned to the caller.
  Host().swap(host);
  return host;
}

std::shared_ptr<IReportHost> ReportHost() {
  std::lock_guard lock(HostMutex());
  return Host();
}
