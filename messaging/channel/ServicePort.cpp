/*
 * Reads the port setting on each call and returns it as text.
 */
#include "messaging/channel/ServicePort.h"

#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"

std::string UpdateServicePortText() {
  return std::to_string(RegReadIntWithin(kRegUpdateServicePort, 1, 65535, kDefaultServicePort));
}
