#pragma once

#include <atomic>
#include <string>
#include <string_view>

// The address of the update service, read from a text file on the maker's web host.

// Why a fetch of the address file brought no address the check can use.
enum class AddressFault {
  kNone,          // the address is usable
  kNotSet,        // "Update Address URL" holds no "https://" address: nothing was asked
  kNoConnection,  // the host could not be reached or broke off
  kCertificate,   // the host's certificate or name was not accepted
  kHttpStatus,    // the host answered with a status other than 2xx
  kEmpty,         // the file was empty
  kMalformed,     // the file holds no host name or IP address
  kAbandoned,     // the fetch was abandoned
};

// What one fetch of the address file brought.
struct ServiceAddressFetch {
  std::string address;  // the file's text up to its first zero byte; empty without a 2xx answer
  AddressFault fault = AddressFault::kNone;
  int status = 0;       // the HTTP status; 0 without an answer
  std::string url;      // the address asked (UTF-8)
};

// The text of a fetched address file: the bytes up to the first zero byte, not trimmed.
std::string ServiceAddressOfBody(std::string_view body);

// kEmpty for an empty text, kMalformed unless it is a host name or IPv4 address (letters,
// digits, "-", "_" and ".") or an IPv6 address in brackets, else kNone. Nothing is trimmed: a
// line break makes the text malformed.
AddressFault ServiceAddressFault(std::string_view address);

// GETs the "Update Address URL" over HTTPS (agent "IP retriever", no caches, the authorities of
// "Update CA File" trusted besides the system's) and keeps at most the first 4096 bytes of a 2xx
// answer up to its first zero byte, with the reason when it gives no usable address. An address
// that is not "https://" is not asked; `abandon` set ends the request.
ServiceAddressFetch FetchServiceAddressFile(const std::atomic<bool>* abandon = nullptr);

// The text of FetchServiceAddressFile: empty for another status, a failed request, an address
// that is not "https://" or once `abandon` is set.
std::string FetchServiceAddress(const std::atomic<bool>* abandon = nullptr);

// The lines that tell the user why `fetch` gave no address (empty for kNone and kAbandoned):
// the reason with the address asked, or the setting that holds none.
std::u16string AddressFaultText(const ServiceAddressFetch& fetch);
