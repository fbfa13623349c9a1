#include "astro/ephemeris/DataFileLookup.h"

#include <mutex>
#include <set>
#include <utility>

namespace {

std::mutex g_observerLock;
std::shared_ptr<DataFileObserver> g_observer;  // guarded by g_observerLock

std::mutex g_servedLock;
std::set<std::string, std::less<>> g_served;  // guarded by g_servedLock

}  // namespace

std::shared_ptr<DataFileObserver> SetDataFileObserver(std::shared_ptr<DataFileObserver> observer) {
  std::lock_guard lock(g_observerLock);
  return std::exchange(g_observer, std::move(observer));
}

void NoteDataFileTried(std::string_view path, DataFilePlace place, bool found) {
  std::shared_ptr<DataFileObserver> observer;
  {
    std::lock_guard lock(g_observerLock);
    observer = g_observer;
  }
  if (observer) observer->Tried(path, place, found);
}

void NoteDataFileServed(std::string_view path, DataFilePlace place) {
  std::lock_guard lock(g_servedLock);
  if (place == DataFilePlace::kArchive) {
    g_served.emplace(path);
  } else if (auto at = g_served.find(path); at != g_served.end()) {
    g_served.erase(at);
  }
}

bool WasServedFromArchive(std::string_view path) {
  std::lock_guard lock(g_servedLock);
  return g_served.find(path) != g_served.end();
}

std::vector<std::string> PathsServedFromArchive() {
  std::lock_guard lock(g_servedLock);
  return std::vector<std::string>(g_served.begin(), g_served.end());
}
