// The built programs: marloupdate carries an empty archive of its own, and velmora's archive
// carries the packed marloupdate.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "astro/archive/CSxArr.h"
#include "core/files/Md5Context.h"
#include "platform/OsPath.h"

namespace {

// Gives the digest as text, so that a mismatch prints two short strings and not two whole
// programs.
std::string Md5Of(const std::vector<uint8_t>& bytes) {
  Md5Context md5;
  md5.Update(bytes.data(), bytes.size());
  md5.Final();
  return std::string(md5.DigestText());
}

// A file that cannot be opened gives an empty vector and no error.
std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(PackedUpdaterTest, TheUpdaterOpensItsOwnArchiveAndVelmoraCarriesIt) {
  const std::string updater = VELMORA_BINARY_DIR "/updater/marloupdate";
  CSxArr own;
  ASSERT_EQ(own.Open(platform::FromOsPath(updater)), CSxArr::kOk);
  // No entries and no groups together with kOk mean that the archive is there but empty.
  EXPECT_TRUE(own.Entries().empty());
  EXPECT_TRUE(own.Groups().empty());
  CSxArr program;
  ASSERT_EQ(program.Open(platform::FromOsPath(VELMORA_BINARY_DIR "/ui/velmora")), CSxArr::kOk);
  std::vector<uint8_t> carried;
  ASSERT_TRUE(program.ExtractToBytes("UPDATE\\marloupdate", carried));
  // The comparison with the built updater finds an outdated or damaged copy packed into velmora.
  EXPECT_EQ(Md5Of(carried), Md5Of(FileBytes(updater)));
}

}  // namespace
