/*
 * Checks that the port setting is used only when the whole text is a number from 1 to 65535, and
 * that anything else gives 5548.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "messaging/channel/ServicePort.h"
#include "platform/SettingsStore.h"
#include "platform/Utf.h"

namespace {

TEST(ServicePort, OnlyAPortIsTakenFromTheSetting) {
  EXPECT_EQ(UpdateServicePortText(), "5548");  // nothing stored
  const struct {
    std::u16string_view stored;
    const char* port;
  } cases[] = {
      {u"5548", "5548"}, {u"1", "1"},           {u"65535", "65535"}, {u"6000", "6000"},
      {u"0", "5548"},    {u"65536", "5548"},    {u"-1", "5548"},     {u"99999999999", "5548"},
      {u"55x", "5548"},  {u"5548; rm", "5548"}, {u"", "5548"},       {u"localhost:1", "5548"},
  };
  for (const auto& c : cases) {
    RegWriteString(kRegUpdateServicePort, c.stored);
    EXPECT_EQ(UpdateServicePortText(), c.port) << platform::Utf16ToUtf8(c.stored);
    // The fallback applies only to the returned text; the stored setting stays as it was.
    EXPECT_EQ(RegReadString(kRegUpdateServicePort, u"missing"), c.stored);
  }
  // The first check above needs the setting to be absent, so none is left behind.
  platform::SettingsStore().Remove(kRegUpdateServicePort);
}

}  // namespace
