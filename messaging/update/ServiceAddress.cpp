#include "messaging/update/ServiceAddress.h"

#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "platform/Http.h"
#include "platform/OsPath.h"
#include "platform/Utf.h"

namespace {

constexpr size_t kAddressLimit = 4096;  // bytes read of the address file

}  // namespace

std::string ServiceAddressOfBody(std::string_view body) {
  return std::string(body.substr(0, body.find('\0')));
}

std::string FetchServiceAddress(const std::atomic<bool>* abandon) {
  platform::HttpGetRequest request;
  request.url = platform::Utf16ToUtf8(RegReadString(kRegUpdateAddressUrl, u""));
  if (!platform::IsHttpsUrl(request.url)) return {};
  request.agent = "IP retriever";
  request.headers = {"Cache-Control: no-cache", "Pragma: no-cache"};
  request.byteLimit = kAddressLimit;
  const std::u16string caFile = RegReadString(kRegUpdateCaFile, u"");
  if (!caFile.empty()) request.caFile = platform::ToOsPath(caFile);
  request.timeoutSeconds = 30;
  request.cancel = abandon;
  const platform::HttpGetResult result = platform::HttpGet(request);
  if (!result.transferred || result.status < 200 || result.status >= 300) return {};
  const auto* bytes = reinterpret_cast<const char*>(result.body.data());
  return ServiceAddressOfBody(std::string_view(bytes, result.body.size()));
}
