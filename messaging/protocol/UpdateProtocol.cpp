#include "messaging/protocol/UpdateProtocol.h"

#include <cstdio>

namespace update_protocol {

std::u16string VersionText(int version) {
  char text[48];
  const int n = std::snprintf(text, sizeof text, "%d.%d.%d.%d", version / 1000000,
                              version % 1000000 / 10000, version % 10000 / 100, version % 100);
  return std::u16string(text, text + (n > 0 ? n : 0));
}

}  // namespace update_protocol
