#pragma once

#include "messaging/frames/Guid.h"

// Who may speak on the local link: only the updater this run started. Its session id, which
// it gets in its environment, is its PLAIN password; the ROUTER asks the ZAP handler of its
// context before it takes a single message from a peer, so that no other local process can make
// the program buffer anything.

// The ZAP endpoint of a context.
inline constexpr char kZapEndpoint[] = "inproc://zeromq.zap.01";

// Makes `router` a PLAIN server of the local link's domain; false when an option fails.
bool GuardLocalLink(void* router);
// Gives `dealer` the updater's credentials for `session`; false when an option fails.
bool SetLocalLinkCredentials(void* dealer, const Guid& session);
// Receives one ZAP request on `zap` (a REP bound to kZapEndpoint) and answers it: 200 for a
// PLAIN peer of the local link's domain whose password is `session` (never the null id), 400
// for any other. False when nothing could be received.
bool AnswerLocalLinkAuth(void* zap, const Guid& session);
