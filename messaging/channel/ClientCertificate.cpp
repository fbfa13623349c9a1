/*
 * Finds, checks and if need be creates the key pair with which the program identifies itself on
 * CURVE links. The folder is prepared first, then the pair is read from it; only when that fails
 * is a new pair made, under a file lock, and read back from disk. Key material is wiped from the
 * certificate objects and the key pairs when they go.
 */
#include "messaging/channel/ClientCertificate.h"

#include <czmq.h>
#include <fcntl.h>
#include <sodium.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "core/files/CFileDescriptor.h"
#include "platform/KnownFolders.h"
#include "platform/Utf.h"

namespace {

constexpr char kCertName[] = "proxy.cert";

struct CertDeleter {
  void operator()(zcert_t* cert) const {
    // The wipe has to come first, since destroying the certificate frees the memory that holds the
    // key.
    WipeCertificateSecret(cert);
    zcert_destroy(&cert);
  }
};
using CertPtr = std::unique_ptr<zcert_t, CertDeleter>;

// The pair of `path`, when it loads and belongs together.
std::optional<CurveKeyPair> Load(const std::string& path) {
  CertPtr cert(zcert_load(path.c_str()));
  if (!cert) return std::nullopt;
  CurveKeyPair pair;
  std::memcpy(pair.publicKey.data(), zcert_public_key(cert.get()), 32);
  std::memcpy(pair.secretKey.data(), zcert_secret_key(cert.get()), 32);
  // The public key is computed again from the secret one and compared; with two keys that do not
  // belong together no CURVE handshake could succeed.
  uint8_t derived[32];
  const bool matches = crypto_scalarmult_base(derived, pair.secretKey.data()) == 0 &&
                       sodium_memcmp(derived, pair.publicKey.data(), 32) == 0;
  sodium_memzero(derived, sizeof derived);
  if (!matches) return std::nullopt;
  return pair;
}

// Makes and saves a new pair as `path` and `path`_secret.
bool Make(const std::string& path) {
  CertPtr cert(zcert_new());
  if (!cert) return false;
  zcert_set_meta(cert.get(), "name", "%s", "mrProxy client certificate");
  // zcert_save writes two files, this name and the same with "_secret" added, so both need
  // renaming on success and removing on failure.
  const std::string temporary = path + ".new" + std::to_string(getpid());
  if (zcert_save(cert.get(), temporary.c_str()) != 0) {
    unlink(temporary.c_str());
    unlink((temporary + "_secret").c_str());
    return false;
  }
  // The mode is narrowed before the rename, so the secret takes its final name with its final
  // mode.
  chmod((temporary + "_secret").c_str(), 0600);
  if (rename((temporary + "_secret").c_str(), (path + "_secret").c_str()) != 0 ||
      rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    unlink((temporary + "_secret").c_str());
    return false;
  }
  return true;
}

}  // namespace

void WipeCertificateSecret(zcert_t* cert) {
  if (!cert) return;
  // The library hands out pointers to its own (not const) fields.
  sodium_memzero(const_cast<byte*>(zcert_secret_key(cert)), 32);
  // The text is the same key in Z85 letters, so wiping the 32 bytes alone would leave it readable.
  sodium_memzero(const_cast<char*>(zcert_secret_txt(cert)), 40);
}

CurveKeyPair::~CurveKeyPair() { sodium_memzero(secretKey.data(), secretKey.size()); }

std::u16string CertificateFolder() {
  const std::u16string common = platform::KnownFolderPath(platform::KnownFolder::kCommonData);
  if (common.empty()) return {};
  const std::string base = platform::Utf16ToUtf8(common);
  // Make the common folder's missing parents, then QFCert itself private.
  for (size_t at = 1; at <= base.size(); ++at) {
    if (at == base.size() || base[at] == '/') {
      const std::string prefix = base.substr(0, at);
      if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return {};
    }
  }
  const std::string folder = base + "/QFCert";
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat info;
  if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return {};
  // The mode given to mkdir counts only for a new folder; this covers one that was already there.
  chmod(folder.c_str(), 0700);
  return platform::Utf8ToUtf16(folder + "/");
}

std::optional<CurveKeyPair> LoadOrMakeCertificate(const std::u16string& folder, bool readOnly) {
  const std::string base = platform::Utf16ToUtf8(folder);
  const std::string path = base + kCertName;
  // The usual case needs no lock; the lock is taken only to make a pair.
  if (auto pair = Load(path)) return pair;
  if (readOnly) return std::nullopt;
  CFileDescriptor lock(::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (!lock.IsOpen()) return std::nullopt;
  int rc;
  do {
    rc = flock(lock.Get(), LOCK_EX);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) return std::nullopt;
  // Another process may have made the pair while this one waited.
  if (auto pair = Load(path)) return pair;
  if (!Make(path)) return std::nullopt;
  // Reading the saved files back puts the new pair through the same check as an old one.
  return Load(path);
}

std::optional<CurveKeyPair> ProgramCertificate() {
  const std::u16string folder = CertificateFolder();
  // The program folder is used only when there is no certificate folder, not when loading or
  // making a pair in that folder fails.
  if (!folder.empty()) return LoadOrMakeCertificate(folder, false);
  return LoadOrMakeCertificate(platform::ProgramFolder(), true);
}
