/*
 * Passes each messaging step straight to the runtime; only the broadcast command changes type on
 * the way.
 */
#include "ui/app/RuntimeMessagingHooks.h"

#include "messaging/channel/MessagingRuntime.h"

void RuntimeMessagingHooks::StartSecureChannel() { runtime_.StartSecureChannel(); }

void RuntimeMessagingHooks::StopSecureChannel() { runtime_.StopSecureChannel(); }

void RuntimeMessagingHooks::Broadcast(int command) {
  runtime_.Broadcast(static_cast<uint32_t>(command));
}
