#pragma once

#include <optional>
#include <string>
#include <vector>

#include "messaging/frames/Guid.h"

// What the updater's command line and environment give it.
struct UpdaterArguments {
  int port = 0;           // the main program's local port; 0 when missing or not a number
  std::string address;    // the update service's address, code page 1251; empty when missing
};

// Walks the argument tokens one at a time: "-p" (any case) not last makes the next token the
// port (leading blanks, a sign and digits, like wtoi), "-ip" not last makes it the address (UTF-8
// to code page 1251, characters outside it as blanks). A value token is itself examined as a
// switch; a later switch wins.
UpdaterArguments WalkArguments(const std::vector<std::string>& tokens);

// The session id of the local link from `text`: exactly 32 hex digits, the id's bytes in
// storage order; none otherwise.
std::optional<Guid> ReadSessionId(const char* text);
