#include "platform/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace platform {

namespace {

constexpr long kConnectTimeoutSeconds = 30;
constexpr long kLowSpeedBytes = 1;
constexpr long kLowSpeedSeconds = 60;
// The largest caller's size reserved before the transfer (bytes).
constexpr uint64_t kMaxReservedBytes = uint64_t(1) << 30;

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

// A handle for one GET of `url` with the checks every request keeps.
Easy SecureHandle(const std::string& url, const std::string& agent, const std::string& caFile) {
  HttpGlobalInit();
  Easy handle(curl_easy_init());
  if (!handle) return handle;
  CURL* h = handle.get();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, caFile.c_str());
  curl_easy_setopt(h, CURLOPT_USERAGENT, agent.c_str());
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytes);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
  return handle;
}

int ResponseCode(CURL* handle) {
  long code = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &code);
  return int(code);
}

bool IsSuccess(int status) { return status >= 200 && status < 300; }

// The body of a text request, cut at its limit.
struct TextSink {
  std::vector<uint8_t>* body;
  size_t limit;
  bool cut = false;
};

size_t WriteText(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<TextSink*>(user);
  const size_t bytes = size * count;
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
  if (result.expectedSize == 0) {
    if (!IsSuccess(ResponseCode(sink->handle))) {
      sink->stop = HttpDownloadStatus::kFailed;
      return 0;
    }
    curl_off_t length = -1;
    curl_easy_getinfo(sink->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length <= 0) {
      sink->stop = HttpDownloadStatus::kNoSize;
      return 0;
    }
    result.expectedSize = uint64_t(length);
  }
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
    sink->stop = HttpDownloadStatus::kCancelled;
    return 1;
  }
  return 0;
}

int TextProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancel = static_cast<const std::atomic<bool>*>(user);
  return cancel->load() ? 1 : 0;
}

}  // namespace

void HttpGlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsHttpsUrl(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (url.size() < kScheme.size()) return false;
  for (size_t i = 0; i < kScheme.size(); ++i) {
    const char c = url[i];
    if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != kScheme[i]) return false;
  }
  return true;
}

std::string PercentEncode(std::string_view text) {
  HttpGlobalInit();
  std::string out;
  char* escaped = curl_easy_escape(nullptr, text.data(), int(text.size()));
  if (escaped != nullptr) {
    out = escaped;
    curl_free(escaped);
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
    curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
    if (grown == nullptr) return result;
    headers.release();
    headers.reset(grown);
  }
  if (headers) curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h, CURLOPT_TIMEOUT, long(request.timeoutSeconds));
  TextSink sink{&result.body, request.byteLimit};
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteText);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  if (request.cancel != nullptr) {
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, TextProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, request.cancel);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  }
  const CURLcode code = curl_easy_perform(h);
  if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && sink.cut)) {
    result.transferred = true;
    result.status = ResponseCode(h);
  }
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
  curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteDownload);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, DownloadProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &sink);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  const CURLcode code = curl_easy_perform(h);
  result.httpStatus = ResponseCode(h);
  result.certificateRefused =
      code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_CACERT_BADFILE;
  if (sink.stop != HttpDownloadStatus::kComplete) {
    result.status = sink.stop;
  } else if (code != CURLE_OK || !IsSuccess(result.httpStatus)) {
    result.status = HttpDownloadStatus::kFailed;
  } else if (result.expectedSize == 0) {
    result.status = HttpDownloadStatus::kNoSize;  // an empty body without a length
  } else if (result.bytes.size() != result.expectedSize) {
    result.status = HttpDownloadStatus::kWrongLength;
  } else {
    result.status = HttpDownloadStatus::kComplete;
  }
  return result;
}

}  // namespace platform
