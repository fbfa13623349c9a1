#pragma once

#include "ui/app/StartupHooks.h"

class MessagingRuntime;

// The start-up steps of the messaging layer over the program's messaging runtime.
class RuntimeMessagingHooks : public MessagingHooks {
 public:
  // Steps over `runtime`, which outlives the hooks.
  explicit RuntimeMessagingHooks(MessagingRuntime& runtime) : runtime_(runtime) {}

  void StartSecureChannel() override;
  void StopSecureChannel() override;
  void Broadcast(int command) override;

 private:
  MessagingRuntime& runtime_;
};
