/*
 * Performs HTTPS GETs through libcurl in two forms: HttpGet collects a short body up to a limit,
 * HttpDownload a file whose size must match. Both check the URL, take a handle with the common
 * options from SecureHandle, attach a sink and run the transfer on the calling thread. The write
 * callbacks fill the result through the sink, and the outcome is judged once the transfer ends.
 * The sinks live on the stack of the running call, so they are valid only until it returns.
 */
#include "platform/Http.h"

#include "platform/CurlLibrary.h"

#include <algorithm>
#include <memory>

namespace platform {

namespace {

// The library of a request whose handle was made: opened by then.
const CurlLibrary& Curl() { return *CurlLibrary::Get(); }

constexpr long kConnectTimeoutSeconds = 30;
constexpr long kLowSpeedBytes = 1;
constexpr long kLowSpeedSeconds = 60;
// The largest caller's size reserved before the transfer (bytes).
constexpr uint64_t kMaxReservedBytes = uint64_t(1) << 30;

struct EasyDeleter {
  void operator()(CURL* handle) const { Curl().easyCleanup(handle); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

struct ListDeleter {
  void operator()(curl_slist* list) const { Curl().slistFreeAll(list); }
};
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

// A handle for one GET of `url` with the checks every request keeps.
Easy SecureHandle(const std::string& url, const std::string& agent, const std::string& caFile) {
  // Must come first: Curl() dereferences the library without a null check.
  if (CurlLibrary::Get() == nullptr) return nullptr;
  Easy handle(Curl().easyInit());
  if (!handle) return handle;
  CURL* h = handle.get();
  Curl().easySetopt(h, CURLOPT_URL, url.c_str());
  Curl().easySetopt(h, CURLOPT_PROTOCOLS_STR, "https");
  // libcurl follows redirects only when CURLOPT_FOLLOWLOCATION is set, which it is not here, so a
  // 3xx answer keeps its own status.
  Curl().easySetopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  Curl().easySetopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 demands that the certificate match the host name; 0 would turn that check off.
  Curl().easySetopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile.empty()) Curl().easySetopt(h, CURLOPT_CAINFO, caFile.c_str());
  Curl().easySetopt(h, CURLOPT_USERAGENT, agent.c_str());
  // Keeps libcurl from using signals for time-outs, which would be unsafe with several threads.
  Curl().easySetopt(h, CURLOPT_NOSIGNAL, 1L);
  Curl().easySetopt(h, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  Curl().easySetopt(h, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytes);
  Curl().easySetopt(h, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
  return handle;
}

int ResponseCode(CURL* handle) {
  // libcurl writes a long through this pointer, so an int would not do; it is 0 when no response
  // came.
  long code = 0;
  Curl().easyGetinfo(handle, CURLINFO_RESPONSE_CODE, &code);
  return int(code);
}

bool IsSuccess(int status) { return status >= 200 && status < 300; }

// The request ended because the peer's certificate or name was not accepted.
bool CertificateRefused(CURLcode code) {
  return code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_CACERT_BADFILE;
}

// The body of a text request, cut at its limit.
struct TextSink {
  std::vector<uint8_t>* body;
  size_t limit;
  // Tells HttpGet that a write error was the stop at the limit.
  bool cut = false;
};

size_t WriteText(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<TextSink*>(user);
  const size_t bytes = size * count;
  // Cannot wrap below zero, since no more than the room is ever stored. With a limit of 4096 and
  // 4000 bytes held, a part of 200 finds room for 96: those are kept and the transfer stops. A
  // body ending exactly at the limit is not cut.
  const size_t room = sink->limit - sink->body->size();
  const size_t taken = std::min(room, bytes);
  const auto* first = reinterpret_cast<const uint8_t*>(data);
  sink->body->insert(sink->body->end(), first, first + taken);
  if (taken < bytes) {
    sink->cut = true;
    return 0;  // stops the transfer: the rest is not wanted
  }
  return bytes;
}

// The state of one download, shared with the transfer callbacks.
struct DownloadSink {
  CURL* handle;
  const HttpDownloadRequest* request;
  HttpDownloadResult* result;
  HttpDownloadStatus stop = HttpDownloadStatus::kComplete;  // why the transfer was stopped
};

size_t WriteDownload(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<DownloadSink*>(user);
  HttpDownloadResult& result = *sink->result;
  const size_t bytes = size * count;
  // Zero means that the size is not known yet. The headers have been read when the first part
  // arrives, so the status and length can be asked here; libcurl gives -1 for an unknown length.
  if (result.expectedSize == 0) {
    if (!IsSuccess(ResponseCode(sink->handle))) {
      sink->stop = HttpDownloadStatus::kFailed;
      return 0;
    }
    curl_off_t length = -1;
    Curl().easyGetinfo(sink->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length <= 0) {
      sink->stop = HttpDownloadStatus::kNoSize;
      return 0;
    }
    result.expectedSize = uint64_t(length);
  }
  // Tested before storing, so the body never outgrows the expected size: with 1000 expected and
  // 900 held, a part of 200 is refused whole.
  if (result.bytes.size() + bytes > result.expectedSize) {
    sink->stop = HttpDownloadStatus::kWrongLength;
    return 0;
  }
  const auto* first = reinterpret_cast<const uint8_t*>(data);
  result.bytes.insert(result.bytes.end(), first, first + bytes);
  if (sink->request->progress) sink->request->progress(result.bytes.size(), result.expectedSize);
  return bytes;
}

int DownloadProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* sink = static_cast<DownloadSink*>(user);
  const std::atomic<bool>* cancel = sink->request->cancel;
  if (cancel != nullptr && cancel->load()) {
    // The nonzero return makes libcurl abort; the noted reason lets HttpDownload tell a cancel
    // from a lost connection.
    sink->stop = HttpDownloadStatus::kCancelled;
    return 1;
  }
  return 0;
}

int TextProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancel = static_cast<const std::atomic<bool>*>(user);
  // The flag is not null here: HttpGet installs this callback only when it has one.
  return cancel->load() ? 1 : 0;
}

}  // namespace

void HttpGlobalInit() { static_cast<void>(CurlLibrary::Get()); }

bool IsHttpsUrl(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  // The scheme alone names no host.
  if (url.size() <= kScheme.size()) return false;
  for (size_t i = 0; i < kScheme.size(); ++i) {
    const char c = url[i];
    if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != kScheme[i]) return false;
  }
  const char first = url[kScheme.size()];
  return first != '/' && first != '?' && first != '#';
}

std::string PercentEncode(std::string_view text) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Unsigned, so that the shift below yields 0..15 for bytes above 0x7F too: the UTF-8 bytes C3
    // A9 become "%C3%A9".
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
        (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

HttpGetResult HttpGet(const HttpGetRequest& request) {
  HttpGetResult result;
  if (!IsHttpsUrl(request.url)) return result;
  Easy handle = SecureHandle(request.url, request.agent, request.caFile);
  if (!handle) return result;
  CURL* h = handle.get();
  HeaderList headers;
  for (const std::string& line : request.headers) {
    curl_slist* grown = Curl().slistAppend(headers.get(), line.c_str());
    // A failed append leaves the old list intact and still owned by `headers`, which frees it.
    // Only after success is ownership moved to the returned head, so the list is never freed
    // twice.
    if (grown == nullptr) return result;
    headers.release();
    headers.reset(grown);
  }
  // libcurl does not copy the list, so it has to live until the transfer is over.
  if (headers) Curl().easySetopt(h, CURLOPT_HTTPHEADER, headers.get());
  Curl().easySetopt(h, CURLOPT_TIMEOUT, long(request.timeoutSeconds));
  TextSink sink{&result.body, request.byteLimit};
  Curl().easySetopt(h, CURLOPT_WRITEFUNCTION, WriteText);
  Curl().easySetopt(h, CURLOPT_WRITEDATA, &sink);
  if (request.cancel != nullptr) {
    Curl().easySetopt(h, CURLOPT_XFERINFOFUNCTION, TextProgress);
    Curl().easySetopt(h, CURLOPT_XFERINFODATA, request.cancel);
    // libcurl calls the progress function only with this option at 0.
    Curl().easySetopt(h, CURLOPT_NOPROGRESS, 0L);
  }
  const CURLcode code = Curl().easyPerform(h);
  // Stopping at the byte limit surfaces as a write error and counts as success. After any other
  // error `body` may still hold a partial text, so callers must look at `transferred`.
  if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && sink.cut)) {
    result.transferred = true;
    result.status = ResponseCode(h);
  }
  result.certificateRefused = CertificateRefused(code);
  return result;
}

HttpDownloadResult HttpDownload(const HttpDownloadRequest& request) {
  HttpDownloadResult result;
  result.expectedSize = request.expectedSize;
  if (!IsHttpsUrl(request.url)) {
    result.status = HttpDownloadStatus::kRefused;
    return result;
  }
  Easy handle = SecureHandle(request.url, request.agent, request.caFile);
  if (!handle) return result;
  CURL* h = handle.get();
  // A size the caller knows is reserved at once; one the server announces is not trusted for
  // that, and the buffer grows with what arrives.
  if (request.expectedSize > 0 && request.expectedSize <= kMaxReservedBytes) {
    result.bytes.reserve(size_t(request.expectedSize));
  }
  DownloadSink sink{h, &request, &result};
  // Makes libcurl fail on a status of 400 or more; other statuses outside 2xx are caught by
  // IsSuccess.
  Curl().easySetopt(h, CURLOPT_FAILONERROR, 1L);
  Curl().easySetopt(h, CURLOPT_WRITEFUNCTION, WriteDownload);
  Curl().easySetopt(h, CURLOPT_WRITEDATA, &sink);
  Curl().easySetopt(h, CURLOPT_XFERINFOFUNCTION, DownloadProgress);
  Curl().easySetopt(h, CURLOPT_XFERINFODATA, &sink);
  Curl().easySetopt(h, CURLOPT_NOPROGRESS, 0L);
  const CURLcode code = Curl().easyPerform(h);
  result.httpStatus = ResponseCode(h);
  result.certificateRefused = CertificateRefused(code);
  // A stop by a callback also makes `code` an error, so the noted reason has to be looked at
  // first.
  if (sink.stop != HttpDownloadStatus::kComplete) {
    result.status = sink.stop;
  } else if (code != CURLE_OK || !IsSuccess(result.httpStatus)) {
    result.status = HttpDownloadStatus::kFailed;
  } else if (result.expectedSize == 0) {
    result.status = HttpDownloadStatus::kNoSize;  // an empty body without a length
  } else if (result.bytes.size() != result.expectedSize) {
    // Only a body that is too short gets here, as WriteDownload has stopped a longer one.
    result.status = HttpDownloadStatus::kWrongLength;
  } else {
    result.status = HttpDownloadStatus::kComplete;
  }
  return result;
}

}  // namespace platform
