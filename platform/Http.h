#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// HTTPS requests over libcurl, which is opened by the first request. Only "https://" addresses
// are fetched, always with the peer's certificate and host name checked; proxies come from the
// environment. Safe to call from any thread. Without libcurl no request is transferred.

namespace platform {

// Opens and readies the HTTP library for the whole process now instead of at the first request;
// later calls do nothing.
void HttpGlobalInit();

// True when `url` starts with "https://" (letter case ignored) and a host follows.
bool IsHttpsUrl(std::string_view url);

// `text` (UTF-8) with every byte other than A-Z, a-z, 0-9, "-", ".", "_" and "~" written as %XX.
std::string PercentEncode(std::string_view text);

// A text request: GET with a bound on the whole request.
struct HttpGetRequest {
  std::string url;                   // "https://..."
  std::string agent;                 // the User-Agent header
  std::vector<std::string> headers;  // further header lines, "Name: value"
  size_t byteLimit = 1 << 20;        // bytes of the body kept; the rest is not read
  std::string caFile;                // a PEM file of trusted authorities; empty: the system's
  int timeoutSeconds = 60;           // bound on the whole request
  const std::atomic<bool>* cancel = nullptr;  // abandons the request once set
};

// What a text request brought.
struct HttpGetResult {
  bool transferred = false;   // a response arrived (any status)
  int status = 0;             // the HTTP status; 0 without a response
  bool certificateRefused = false;  // the peer's certificate or host name was not accepted
  std::vector<uint8_t> body;  // at most byteLimit bytes of the body
};

// Runs the request; a non-https address is not fetched (transferred false).
HttpGetResult HttpGet(const HttpGetRequest& request);

// A file download with progress and cancel.
struct HttpDownloadRequest {
  std::string url;                 // "https://..."
  std::string agent;               // the User-Agent header
  std::string caFile;              // a PEM file of trusted authorities; empty: the system's
  uint64_t expectedSize = 0;       // bytes; 0: the response's Content-Length
  const std::atomic<bool>* cancel = nullptr;  // stops the transfer once set
  // Told of the bytes received so far and the expected size (both bytes), after each part.
  std::function<void(uint64_t received, uint64_t size)> progress;
};

// How a download ended.
enum class HttpDownloadStatus {
  kComplete,     // exactly the expected bytes arrived with a 2xx status
  kRefused,      // not an https address
  kFailed,       // no connection, certificate refused, time-out, status other than 2xx
  kNoSize,       // no expected size and no Content-Length
  kWrongLength,  // more or fewer bytes than expected
  kCancelled,    // the cancel flag stopped it
};

struct HttpDownloadResult {
  HttpDownloadStatus status = HttpDownloadStatus::kFailed;
  int httpStatus = 0;          // 0 without a response
  bool certificateRefused = false;  // the peer's certificate or host name was not accepted
  uint64_t expectedSize = 0;   // bytes, as finally expected
  std::vector<uint8_t> bytes;  // the body gathered as it arrived (complete only with kComplete)
};

// Downloads the file: connection time-out 30 s, aborted below 1 byte/s for 60 s. The body is
// gathered as it arrives (a caller's size up to 1 GiB is reserved first, a size the server
// announces never is) and the transfer stops as soon as it would pass the expected size.
HttpDownloadResult HttpDownload(const HttpDownloadRequest& request);

}  // namespace platform
