/*
 * Finds the port by counting colons and converting the text behind the last one.
 */
#include "messaging/update/EndpointPort.h"

#include <algorithm>
#include <charconv>

int EndpointPort(std::string_view endpoint) {
  if (std::count(endpoint.begin(), endpoint.end(), ':') != 2) return 0;
  const std::string_view field = endpoint.substr(endpoint.rfind(':') + 1);
  int port = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), port);
  // The `end` comparison refuses trailing text such as "80x".
  if (error != std::errc() || end != field.data() + field.size() || port <= 0 || port > 65535) {
    return 0;
  }
  return port;
}
