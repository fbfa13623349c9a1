/*
 * Finds a name for the effective user by asking the password database, then the host, then falling
 * back to a fixed text. A failed system call gives an empty string, which moves the choice on to
 * the next source.
 */
#include "templates/tables/CurrentUserName.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <optional>
#include <vector>

#include "platform/Utf.h"

namespace {

std::string SystemLogin() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  if (size <= 0) size = 16384;
  std::vector<char> buffer(static_cast<size_t>(size));
  passwd entry{};
  passwd* found = nullptr;
  // ERANGE means the buffer was too small, so it doubles and the lookup repeats. Starting from
  // 16384 bytes, the last try has 2 MiB; after that the login counts as unknown.
  while (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE) {
    if (buffer.size() > (1u << 20)) return {};
    buffer.resize(buffer.size() * 2);
  }
  return found && found->pw_name ? std::string(found->pw_name) : std::string();
}

std::string SystemHost() {
  char host[HOST_NAME_MAX + 1] = {};
  // Leaving out the last byte keeps it zero, so the name is terminated even when it was cut short.
  if (::gethostname(host, sizeof host - 1) != 0) return {};
  return host;
}

#ifdef VELMORA_TEST_SEAMS
struct Seam {
  std::string login;
  std::string host;
};
std::optional<Seam>& InstalledSeam() {
  static std::optional<Seam> seam;
  return seam;
}
#endif

}  // namespace

#ifdef VELMORA_TEST_SEAMS
void SetUserNameSeam(std::string login, std::string host) {
  InstalledSeam() = Seam{std::move(login), std::move(host)};
}
void ClearUserNameSeam() { InstalledSeam().reset(); }
#endif

std::u16string CurrentUserName() {
#ifdef VELMORA_TEST_SEAMS
  const std::string login = InstalledSeam() ? InstalledSeam()->login : SystemLogin();
  const std::string host = InstalledSeam() ? InstalledSeam()->host : SystemHost();
#else
  const std::string login = SystemLogin();
  const std::string host = SystemHost();
#endif
  if (!login.empty()) return platform::Utf8ToUtf16(login);
  if (!host.empty()) return platform::Utf8ToUtf16(host);
  return u"Unknown User";
}
