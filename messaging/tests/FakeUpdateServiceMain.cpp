// The stand-in update service as a program of its own, for tests that run it beside another
// process.
//
// Usage: messaging_FakeUpdateService ALLOWED_FOLDER MESSAGES SECONDS
// Prints "PORT SERVER_PUBLIC_KEY" first; once it has stopped by itself, "recv" and the hex of
// every part of each received message, then "done N".

#include <cstdio>
#include <cstdlib>

#include "messaging/tests/FakeUpdateService.h"
#include "messaging/tests/FrameTestSupport.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s ALLOWED_FOLDER MESSAGES SECONDS\n", argv[0]);
    return 2;
  }
  frametest::FakeUpdateService service(argv[1], std::atoi(argv[2]), std::atoi(argv[3]));
  std::printf("%d %s\n", service.Port(), service.PublicKey().c_str());
  std::fflush(stdout);
  service.Wait();
  const auto log = service.Log();
  for (const auto& message : log) {
    std::printf("recv");
    for (const auto& part : message) std::printf(" %s", frametest::HexText(part).c_str());
    std::printf("\n");
  }
  std::printf("done %zu\n", log.size());
  return 0;
}
