#pragma once

#include <curl/curl.h>

// libcurl, opened by name when the first request needs it, so that a program starts without
// loading it and the many libraries it needs; readied for the whole process once opened.
class CurlLibrary {
 public:
  // The process's library, opened and readied on the first call from any thread; null when it
  // cannot be opened or readied.
  static const CurlLibrary* Get();

  // The entry points, as libcurl declares them.
  decltype(&curl_easy_init) easyInit = nullptr;
  decltype(&curl_easy_setopt) easySetopt = nullptr;
  decltype(&curl_easy_perform) easyPerform = nullptr;
  decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
  decltype(&curl_easy_cleanup) easyCleanup = nullptr;
  decltype(&curl_slist_append) slistAppend = nullptr;
  decltype(&curl_slist_free_all) slistFreeAll = nullptr;

  CurlLibrary(const CurlLibrary&) = delete;
  CurlLibrary& operator=(const CurlLibrary&) = delete;

 private:
  CurlLibrary();
  // True when every entry point was found and the library readied.
  bool Open();

  void* handle_ = nullptr;  // from dlopen; open for the rest of the process
};
