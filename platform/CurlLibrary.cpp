/*
 * Loads libcurl at run time and fills a table of function pointers from it. Get holds the one
 * instance; its constructor either resolves the whole table and readies the library or leaves
 * `handle_` null, which Get passes on as null.
 */
#include "platform/CurlLibrary.h"

#include <dlfcn.h>

namespace {

// The soname of the libcurl the program is built against.
constexpr const char* kLibraryName = "libcurl.so.4";

template <class Function>
bool Resolve(void* handle, const char* name, Function& function) {
  // The cast takes its type from the member passed in, so signatures follow curl.h.
  function = reinterpret_cast<Function>(::dlsym(handle, name));
  return function != nullptr;
}

}  // namespace

const CurlLibrary* CurlLibrary::Get() {
  // libcurl's readying is itself safe from any thread; the static makes it once.
  static CurlLibrary library;
  // The static is constructed once, so a failed opening is not retried.
  return library.handle_ != nullptr ? &library : nullptr;
}

CurlLibrary::CurlLibrary() {
  handle_ = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (handle_ != nullptr && !Open()) {
    ::dlclose(handle_);
    handle_ = nullptr;
  }
}

bool CurlLibrary::Open() {
  decltype(&curl_global_init) globalInit = nullptr;
  const bool found = Resolve(handle_, "curl_global_init", globalInit) &&
                     Resolve(handle_, "curl_easy_init", easyInit) &&
                     Resolve(handle_, "curl_easy_setopt", easySetopt) &&
                     Resolve(handle_, "curl_easy_perform", easyPerform) &&
                     Resolve(handle_, "curl_easy_getinfo", easyGetinfo) &&
                     Resolve(handle_, "curl_easy_cleanup", easyCleanup) &&
                     Resolve(handle_, "curl_slist_append", slistAppend) &&
                     Resolve(handle_, "curl_slist_free_all", slistFreeAll);
  // The && keeps `globalInit` from being called while null.
  return found && globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}
