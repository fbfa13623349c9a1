#pragma once

#include <string_view>

// The port of a TCP endpoint text "scheme://address:port": the number of the third of exactly
// three ':'-separated fields; 0 for another field count or a field that is no port (1..65535).
int EndpointPort(std::string_view endpoint);
