#include <gtest/gtest.h>
#include <link.h>

#include <string>

#include "platform/CurlLibrary.h"
#include "platform/Http.h"

namespace {

// Whether a library whose file name holds `name` is loaded in this process.
bool Loaded(const std::string& name) {
  bool found = false;
  auto visit = [](dl_phdr_info* info, size_t, void* data) {
    auto* state = static_cast<std::pair<const std::string*, bool*>*>(data);
    if (info->dlpi_name != nullptr && std::string(info->dlpi_name).find(*state->first) !=
                                          std::string::npos) {
      *state->second = true;
    }
    return 0;
  };
  std::pair<const std::string*, bool*> state{&name, &found};
  dl_iterate_phdr(visit, &state);
  return found;
}

TEST(CurlLibrary, LoadedByTheFirstRequestNotByTheProgramsStart) {
  ASSERT_FALSE(Loaded("libcurl")) << "linked into the program";
  EXPECT_EQ(platform::PercentEncode("Rec Port.rtf"), "Rec%20Port.rtf");
  EXPECT_FALSE(platform::IsHttpsUrl("http://example.org"));
  EXPECT_FALSE(Loaded("libcurl"));
  // A request that is refused before the transfer needs no library either.
  platform::HttpGetRequest refused;
  refused.url = "http://example.org/";
  EXPECT_FALSE(platform::HttpGet(refused).transferred);
  EXPECT_FALSE(Loaded("libcurl"));
  platform::HttpGlobalInit();
  EXPECT_TRUE(Loaded("libcurl"));
  const CurlLibrary* library = CurlLibrary::Get();
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(library, CurlLibrary::Get());
  CURL* handle = library->easyInit();
  ASSERT_NE(handle, nullptr);
  library->easyCleanup(handle);
}

}  // namespace
