#pragma once

#include <atomic>
#include <string>
#include <string_view>

// The address of the update service, read from a text file on the maker's web host.

// The text of a fetched address file: the bytes up to the first zero byte, not trimmed.
std::string ServiceAddressOfBody(std::string_view body);

// GETs the "Update Address URL" over HTTPS (agent "IP retriever", no caches, the authorities of
// "Update CA File" trusted besides the system's) and returns at most the first 4096 bytes of a
// 2xx answer up to its first zero byte; empty for another status, a failed request, an address
// that is not "https://" (then nothing is requested) or once `abandon` is set.
std::string FetchServiceAddress(const std::atomic<bool>* abandon = nullptr);
