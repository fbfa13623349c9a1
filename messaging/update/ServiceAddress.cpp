/*
 * Obtains the update service's address by fetching a small text file whose URL is a registry
 * setting. FetchServiceAddressFile runs the request and passes a 2xx body through
 * ServiceAddressOfBody and ServiceAddressFault, so its result carries both the text and a verdict
 * on it. FetchServiceAddress keeps the text alone, and AddressFaultText turns the verdict into a
 * message for the user.
 */
#include "messaging/update/ServiceAddress.h"

#include "core/DownloadAddress.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "core/text/Format.h"
#include "platform/Http.h"
#include "platform/OsPath.h"
#include "platform/Utf.h"

namespace {

constexpr size_t kAddressLimit = 4096;  // bytes read of the address file

bool IsHostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.';
}

bool IsIpv6Character(char c) {
  return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9') || c == ':' ||
         c == '.';
}

}  // namespace

std::string ServiceAddressOfBody(std::string_view body) {
  // Without a zero byte `find` gives npos, and `substr` then keeps the whole body.
  return std::string(body.substr(0, body.find('\0')));
}

AddressFault ServiceAddressFault(std::string_view address) {
  if (address.empty()) return AddressFault::kEmpty;
  if (address.front() == '[') {
    // Three characters are the least that leave something between the brackets: "[]" fails here,
    // while for "[::1]" the loop below sees "::1".
    if (address.size() < 3 || address.back() != ']') return AddressFault::kMalformed;
    for (const char c : address.substr(1, address.size() - 2)) {
      if (!IsIpv6Character(c)) return AddressFault::kMalformed;
    }
    return AddressFault::kNone;
  }
  for (const char c : address) {
    if (!IsHostCharacter(c)) return AddressFault::kMalformed;
  }
  return AddressFault::kNone;
}

ServiceAddressFetch FetchServiceAddressFile(const std::atomic<bool>* abandon) {
  ServiceAddressFetch fetch;
  platform::HttpGetRequest request;
  request.url = platform::Utf16ToUtf8(RegReadString(kRegUpdateAddressUrl, u""));
  fetch.url = request.url;
  if (!platform::IsHttpsUrl(request.url)) {
    fetch.fault = AddressFault::kNotSet;
    return fetch;
  }
  request.agent = "IP retriever";
  request.headers = {"Cache-Control: no-cache", "Pragma: no-cache"};
  // A longer file is cut, not refused: HttpGet still reports it as transferred.
  request.byteLimit = kAddressLimit;
  const std::u16string caFile = RegReadString(kRegUpdateCaFile, u"");
  if (!caFile.empty()) request.caFile = platform::ToOsPath(caFile);
  request.timeoutSeconds = 30;
  request.cancel = abandon;
  const platform::HttpGetResult result = platform::HttpGet(request);
  fetch.status = result.status;
  // The order matters: an abandoned request and a refused certificate also come back as not
  // transferred, so both are tested before the general connection fault. An abandon set after the
  // transfer finished still discards the answer.
  if (abandon != nullptr && abandon->load()) {
    fetch.fault = AddressFault::kAbandoned;
  } else if (result.certificateRefused) {
    fetch.fault = AddressFault::kCertificate;
  } else if (!result.transferred) {
    fetch.fault = AddressFault::kNoConnection;
  } else if (result.status < 200 || result.status >= 300) {
    fetch.fault = AddressFault::kHttpStatus;
  } else {
    const auto* bytes = reinterpret_cast<const char*>(result.body.data());
    fetch.address = ServiceAddressOfBody(std::string_view(bytes, result.body.size()));
    fetch.fault = ServiceAddressFault(fetch.address);
  }
  return fetch;
}

std::string FetchServiceAddress(const std::atomic<bool>* abandon) {
  // Drops the fault, so malformed text is returned just as it was fetched.
  return FetchServiceAddressFile(abandon).address;
}

std::u16string AddressFaultText(const ServiceAddressFetch& fetch) {
  const std::u16string url = platform::Utf8ToUtf16(fetch.url);
  switch (fetch.fault) {
    case AddressFault::kNone:
    case AddressFault::kAbandoned:
      return {};
    case AddressFault::kNotSet:
      return AddressMissingText(kRegUpdateAddressUrl);
    case AddressFault::kNoConnection:
      return FormatText(u"Нет соединения с сервером адреса службы обновлений:\n%s", url);
    case AddressFault::kCertificate:
      return FormatText(u"Сертификат сервера адреса службы обновлений не принят:\n%s", url);
    case AddressFault::kHttpStatus:
      return FormatText(u"Сервер адреса службы обновлений ответил кодом %d:\n%s", fetch.status, url);
    case AddressFault::kEmpty:
      return FormatText(u"Файл адреса службы обновлений пуст:\n%s", url);
    case AddressFault::kMalformed:
      return FormatText(u"Файл адреса службы обновлений не содержит адреса сервера:\n%s", url);
  }
  // Reached only by a value outside the enumeration; having no default case lets the compiler warn
  // of an unhandled fault.
  return {};
}
