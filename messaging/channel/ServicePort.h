#pragma once

#include <string>

// The port the update service listens on, default.
inline constexpr int kDefaultServicePort = 5548;

// The setting "Update Service Port" as the decimal text of an endpoint; a value that is no port
// (not a whole number within 1 .. 65535) gives kDefaultServicePort.
std::string UpdateServicePortText();
