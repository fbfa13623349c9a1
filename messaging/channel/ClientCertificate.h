#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

typedef struct _zcert_t zcert_t;

// The machine's CURVE client certificate, "proxy.cert" and "proxy.cert_secret" in CZMQ's text
// form, shared by both programs.
struct CurveKeyPair {
  std::array<uint8_t, 32> publicKey{};  // 32 key bytes
  std::array<uint8_t, 32> secretKey{};  // 32 key bytes, wiped at destruction
  ~CurveKeyPair();
};

// Wipes the secret key that a CZMQ certificate holds (its 32 bytes and its 40-letter text)
// before the certificate is destroyed.
void WipeCertificateSecret(zcert_t* cert);

// The folder of the certificate: "QFCert/" below the common data folder, made with mode 0700;
// empty when it cannot be had or made.
std::u16string CertificateFolder();

// Loads the pair in `folder` (ending in "/"); when it is missing, does not load or does not
// belong together (the public key is not the secret key's), makes a new one there, unless
// `readOnly`. The making runs under an flock of "proxy.cert.lock" and writes both files under
// temporary names before renaming them (secret first, mode 0600). Nothing when neither works.
std::optional<CurveKeyPair> LoadOrMakeCertificate(const std::u16string& folder, bool readOnly);

// The pair of the program: from CertificateFolder(), else read-only from the program folder.
std::optional<CurveKeyPair> ProgramCertificate();
