/*
 * Checks the CRC-32 and MD5 code in three ways: against fixed digests, against a second
 * implementation (zlib's crc32, the md5sum command), and against itself when the same bytes are
 * fed in pieces. An Md5Context takes bytes through Update, is closed by Final and then gives its
 * DigestText; DigestFile does all of that for one file. Random data is seeded from its size or a
 * constant, so a failing size can be run again with the same bytes.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string>

#include "core/files/Crc32.h"
#include "core/files/Md5Context.h"
#include "core/tests/FileTestSupport.h"
#include "platform/OsPath.h"
#include "tests/support/TempHome.h"

namespace {

using filetest::Name;

using filetest::Bytes;

TEST(Crc32Test, KnownValues) {
  struct Case {
    std::string text;
    uint32_t crc;
  };
  const Case cases[] = {
      {"123456789", 0xCBF43926u},
      {"", 0u},
      {"a", 0xE8B7BE43u},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
  };
  for (const Case& c : cases) {
    // Starting at 1 shows that Crc32 sets the value itself: the empty text must give 0, which an
    // untouched 0 would hide.
    uint32_t value = 1;
    EXPECT_EQ(Crc32(c.text.data(), c.text.size(), value), 0);
    EXPECT_EQ(value, c.crc) << c.text;
  }
  uint32_t value = 1;
  Crc32(nullptr, 0, value);
  EXPECT_EQ(value, 0u);
}

TEST(Crc32Test, AgreesWithZlibAndWithTheByteStep) {
  for (size_t size : {1u, 3u, 64u, 1000u, 4097u, 100000u}) {
    Bytes data = filetest::RandomBytes(size, static_cast<uint32_t>(size));
    uint32_t value = 0;
    Crc32(data.data(), data.size(), value);
    EXPECT_EQ(value, static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(size))));
    // The byte step works on the raw register, so the caller supplies the all-ones start and the
    // final inversion. Crc32 and zlib do both inside.
    uint32_t reg = 0xFFFFFFFFu;
    for (uint8_t byte : data) Crc32Byte(byte, reg);
    EXPECT_EQ(~reg, value) << size;
  }
}

TEST(Crc32Test, TheRunningFormOverPiecesEqualsTheWholeRun) {
  const Bytes data = filetest::RandomBytes(100000, 7);
  uint32_t whole = 0;
  Crc32(data.data(), data.size(), whole);
  for (size_t piece : {1u, 7u, 4096u, 65536u, 100000u}) {
    // The running value is a finished CRC between calls, so it starts at 0, the CRC of no bytes,
    // and needs no closing step. With pieces of 65536 the second call gets the remaining 34464
    // bytes.
    uint32_t running = 0;
    for (size_t at = 0; at < data.size(); at += piece) {
      Crc32Update(data.data() + at, std::min(piece, data.size() - at), running);
    }
    EXPECT_EQ(running, whole) << piece;
  }
  uint32_t none = 0;
  Crc32Update(nullptr, 0, none);
  EXPECT_EQ(none, 0u);
}

// Returns a copy of the text, since the context that produced it ends with this function.
std::string Md5Of(std::string_view bytes) {
  Md5Context md5;
  md5.Update(bytes.data(), bytes.size());
  md5.Final();
  return std::string(md5.DigestText());
}

TEST(Md5Test, PublishedDigests) {
  struct Case {
    std::string message;
    const char* digest;
  };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"1234567890123456789012345678901234567890"
       "1234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : cases) EXPECT_EQ(Md5Of(c.message), c.digest) << c.message;
}

TEST(Md5Test, PiecesGiveTheSameDigestAsOneFeed) {
  // MD5 pads with one marker byte and an 8-byte length to a multiple of 64. 55 bytes are the most
  // that fit in one block (55 + 1 + 8 = 64) and 56 need a second; 119 and 120 are the same edge
  // one block later.
  for (size_t size : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u, 5000u}) {
    Bytes data = filetest::RandomBytes(size, static_cast<uint32_t>(size) + 7);
    Md5Context whole;
    whole.Update(data.data(), data.size());
    whole.Final();
    for (size_t piece : {1u, 7u, 55u, 64u, 100u}) {
      Md5Context parts;
      for (size_t at = 0; at < size; at += piece) {
        parts.Update(data.data() + at, std::min(piece, size - at));
      }
      // Read before Final, so the count must hold the message bytes alone, without padding.
      EXPECT_EQ(parts.ByteCount(), size);
      parts.Final();
      EXPECT_EQ(parts.DigestText(), whole.DigestText()) << size << " in pieces of " << piece;
      EXPECT_TRUE(parts.Equals(whole));
    }
  }
}

TEST(Md5Test, InitKeepsTheLastDigest) {
  Md5Context md5;
  md5.Update("abc", 3);
  md5.Final();
  // Init resets the count and the running state but leaves the text of the last digest readable
  // until the next Final.
  md5.Init();
  EXPECT_EQ(md5.DigestText(), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(md5.ByteCount(), 0u);
  md5.Final();  // a started context closes as the empty message
  EXPECT_EQ(md5.DigestText(), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Md5Test, DigestFileAgreesWithMd5sum) {
  auto folder = testsupport::MakeScratchFolder("md5");
  for (size_t size : {0u, 1u, 55u, 56u, 64u, 1023u, 1024u, 1025u, 65536u, 300001u}) {
    auto path = folder / ("f" + std::to_string(size));
    filetest::WriteBytes(path, filetest::RandomBytes(size, static_cast<uint32_t>(size) + 3));
    // md5sum prints 32 hex digits and then the file name, so the digest is cut off the front. The
    // length check below stops the test if the command gave no digest.
    std::string peer = filetest::ShellOutput("md5sum " + filetest::Quoted(path)).substr(0, 32);
    ASSERT_EQ(peer.size(), 32u);
    Md5Context md5;
    EXPECT_EQ(md5.DigestFile(Name(path)), peer) << size;
    EXPECT_EQ(md5.DigestText(), peer);
    EXPECT_EQ(md5.ByteCount(), size);
  }
}

TEST(Md5Test, EqualsNeedsTheSameDigestAndSize) {
  auto folder = testsupport::MakeScratchFolder("md5eq");
  filetest::WriteBytes(folder / "one", "same");
  filetest::WriteBytes(folder / "two", "same");
  // "samf" has the length of "same", so the digest alone must tell them apart; "same " is also one
  // byte longer.
  filetest::WriteBytes(folder / "other", "samf");
  filetest::WriteBytes(folder / "longer", "same ");
  Md5Context a, b;
  a.DigestFile(Name(folder / "one"));
  b.DigestFile(Name(folder / "two"));
  EXPECT_TRUE(a.Equals(b));
  for (const char* name : {"other", "longer"}) {
    b.DigestFile(Name(folder / name));
    EXPECT_FALSE(a.Equals(b)) << name;
  }
}

TEST(Md5Test, UnopenableFileGivesNothingThatCanMatch) {
  auto folder = testsupport::MakeScratchFolder("md5missing");
  filetest::WriteBytes(folder / "empty", "");
  Md5Context real, reused;
  real.DigestFile(Name(folder / "empty"));
  // The context first holds a good digest of an empty file, so a failed open has to clear it. The
  // byte count is 0 both before and after and could not show the failure.
  reused.DigestFile(Name(folder / "empty"));
  ASSERT_TRUE(real.Equals(reused));

  for (const std::filesystem::path& path : {folder / "missing", folder}) {
    testing::internal::CaptureStdout();
    std::string text = reused.DigestFile(Name(path));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), path.string() + " can't be opened\n");
    EXPECT_EQ(text, "");
    EXPECT_EQ(reused.DigestText(), "");
    EXPECT_EQ(reused.ByteCount(), 0u);
    EXPECT_FALSE(real.Equals(reused));
    EXPECT_FALSE(reused.Equals(real));
    // After a failure a context does not even equal itself, so two unreadable files can't pass for
    // identical ones.
    EXPECT_FALSE(reused.Equals(reused));
  }
  reused.DigestFile(Name(folder / "empty"));  // a later success counts again
  EXPECT_TRUE(real.Equals(reused));
}

}  // namespace
