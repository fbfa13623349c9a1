#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <new>
#include <set>
#include <thread>
#include <vector>

#include "core/memory/StoreLock.h"
#include "core/store/MemoryPools.h"

// Every case runs in a forked child of a process that never touched the store, so each child
// starts without pools.

namespace {

// Runs `child` in a forked process and gives its exit status (-1 when it did not exit).
template <class Body>
int InChild(Body child) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    child();
    ::_exit(0);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(MemoryPoolsLifecycleTest, ThreadsRacingToBeFirstGetOneStore) {
  EXPECT_EQ(InChild([] {
              std::vector<std::thread> threads;
              std::vector<const void*> seen(8);
              for (int i = 0; i < 8; ++i) {
                threads.emplace_back([&seen, i] {
                  seen[i] = &ValuePool();
                  StringPool().Intern(u"race");
                });
              }
              for (std::thread& thread : threads) thread.join();
              if (std::set<const void*>(seen.begin(), seen.end()).size() != 1) ::_exit(3);
              if (StringPool().UnitCount() != 6) ::_exit(4);
            }),
            0);
}

TEST(MemoryPoolsLifecycleTest, AFailingBuildDestroysWhatWasBuiltAndPassesTheErrorOn) {
  EXPECT_EQ(InChild([] {
              for (PoolBuildFault fault : {PoolBuildFault::kStringPool, PoolBuildFault::kByteArrayPool}) {
                ScopedPoolBuildFault failing(fault);
                try {
                  InitMemoryPools();
                  ::_exit(3);
                } catch (const std::bad_alloc&) {
                }
              }
              // Nothing was kept: the next call builds the pools afresh.
              if (ValuePool().Nodes().Count() != 1 || StringPool().UnitCount() != 1) ::_exit(4);
            }),
            0);
}

// A global made after the first store call, whose destructor uses the store.
struct LateUser {
  ~LateUser() {
    const uint32_t index = StringPool().Intern(u"late");
    int32_t length = 0;
    const char16_t* text = StringPool().TextAt(index, length);
    if (!text || length != 4 || MemoryPoolsReleased()) ::_exit(6);
  }
};

int g_afterRelease = 0;

// Registered before the pools were built, so it runs after their release.
void UseAfterRelease() {
  if (!MemoryPoolsReleased()) ::_exit(7);
  if (StringPool().Intern(u"gone") != 0) ::_exit(8);
  if (StringPool().TextAt(1) != nullptr || StringPool().TextLength(1) != 0) ::_exit(9);
  if (ByteArrays().AllocRoom(10, 0) != 0 || ByteArrays().Check() != true) ::_exit(10);
  if (ValuePool().Nodes().Count() != 0 || ValuePool().RootNode() != 0) ::_exit(11);
  ResetMemoryPools();
  if (ValuePool().Nodes().Count() != 0 || StringPool().UnitCount() != 0) ::_exit(12);
  std::thread other([] { StoreLockGuard lock; });
  {
    StoreLockGuard lock;
    ++g_afterRelease;
  }
  other.join();
  ::_exit(g_afterRelease == 1 ? 0 : 13);
}

TEST(MemoryPoolsLifecycleTest, ThePoolsOutliveLaterGlobalsAndAnswerEmptyAfterRelease) {
  EXPECT_EQ(InChild([] {
              std::atexit(UseAfterRelease);
              StringPool().Intern(u"first");
              static LateUser late;
              std::exit(5);
            }),
            0);
}

}  // namespace
