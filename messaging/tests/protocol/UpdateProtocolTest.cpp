/*
 * Ties the numeric constants of the update protocol to the short names they are packed from, and
 * checks the helpers that compare commands and handle version numbers. PackedName rebuilds a key
 * from its text independently of the header, so a mistyped constant shows up as a mismatch.
 * Comparisons go through Masked, because the same command can arrive with or without the bit
 * 0x40000000.
 */
#include "messaging/protocol/UpdateProtocol.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace up = update_protocol;

// A short upper-case name packed into a key: 0xC0000000 with one 5-bit code per character from
// bit 25 down ("0"-"4" are 1-5, "A"-"Z" 6-31).
uint32_t PackedName(const std::string& name) {
  // "BYE" has the codes 7, 30 and 10: 7 << 25 is 0x0E000000, 30 << 20 is 0x01E00000 and 10 << 15
  // is 0x00050000, which gives 0xCFE50000. At most six characters fit, since the sixth uses shift
  // 0 and a seventh would shift by a negative amount. Only A-Z and 0-4 have a code.
  uint32_t key = 0xC0000000u;
  int shift = 25;
  for (char c : name) {
    const uint32_t code = (c >= 'A' && c <= 'Z') ? 6u + (c - 'A') : 1u + (c - '0');
    key |= code << shift;
    shift -= 5;
  }
  return key;
}

TEST(UpdateProtocolTest, CodesAreTheirShortNames) {
  struct Row { uint32_t code; const char* name; };
  const Row rows[] = {
      {up::kCmdHello, "QIF"},           {up::kCmdHelloAck, "QVER"},
      {up::kCmdConfirm, "VER"},         {up::kCmdReady, "ACK"},
      {up::kCmdJobRequest, "READY"},    {up::kCmdStartDownload, "GET"},
      {up::kCmdVersionQuery, "QIVER"},  {up::kCmdVersionAnswer, "ITVER"},
      {up::kCmdFileRequest, "QITEM"},   {up::kCmdFileHeader, "USDEF"},
      {up::kCmdFileChunk, "USPART"},    {up::kCmdFileEnd, "USCMPL"},
      {up::kCmdTransferFailed[0], "NODATA"}, {up::kCmdTransferFailed[1], "NOFILE"},
      {up::kCmdTransferFailed[2], "NOITEM"}, {up::kCmdTransferFailed[3], "NONEW"},
      {up::kCmdRestartNow, "CLOSE"},    {up::kCmdFinish, "RENAME"},
      {up::kCmdBye, "BYE"},             {up::kCmdKeepAlive, "PING"},
      {up::kCmdLogRequest, "QLOG"},     {up::kCmdLogReply, "LOG"},
      {up::kCmdIgnored[0], "BUKIM"},    {up::kCmdIgnored[1], "HELLO"},
      {up::kTagTargetPath, "PATH"},     {up::kTagFileName, "FILE"},
      {up::kTagChunkCount, "NUMPRT"},   {up::kTagSize, "LEN"},
      {up::kTagChunkIndex, "PRTNUM"},   {up::kTagOffset, "OFFSET"},
      {up::kTagCrc, "CRC"},             {up::kTagRequestFlag, "VER"},
      {up::kTagLogStamp, "TSTAMP"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(up::Masked(row.code), up::Masked(PackedName(row.name))) << row.name;
  }
}

TEST(UpdateProtocolTest, MaskedCompare) {
  EXPECT_TRUE(up::IsCommand(0xCFE50000u, up::kCmdBye));
  // Bit 0x40000000 is left out of the comparison, while the lowest bit in the next line still
  // counts.
  EXPECT_TRUE(up::IsCommand(0x8FE50000u, up::kCmdBye));
  EXPECT_FALSE(up::IsCommand(0x8FE50001u, up::kCmdBye));
  for (uint32_t code : up::kCmdTransferFailed) {
    EXPECT_TRUE(up::IsTransferFailed(code));
    EXPECT_TRUE(up::IsTransferFailed(code | 0x40000000u));
  }
  EXPECT_FALSE(up::IsTransferFailed(up::kCmdFileEnd));
  // These are BUKIM with the bit 0x40000000 and HELLO without it.
  EXPECT_TRUE(up::IsIgnored(0xCFA83A40u));
  EXPECT_TRUE(up::IsIgnored(0x9AA8C680u));
  EXPECT_FALSE(up::IsIgnored(up::kCmdBye));
}

TEST(UpdateProtocolTest, Versions) {
  EXPECT_EQ(up::kOwnVersion, 1040038);
  // Each field below the first takes two decimal digits: 1040039 is 1 * 1000000 + 4 * 10000 + 0 *
  // 100 + 39.
  EXPECT_EQ(up::VersionText(1040039), u"1.4.0.39");
  EXPECT_EQ(up::VersionText(12345678), u"12.34.56.78");
  // The own version is not newer than itself; an equal number must not offer an update.
  EXPECT_FALSE(up::IsNewerVersion(1040038));
  EXPECT_TRUE(up::IsNewerVersion(1040039));
  EXPECT_EQ(up::VersionNumber(1, 4, 0, 38), 1040038);
}

TEST(UpdateProtocolTest, IdsAndPartIndexes) {
  EXPECT_EQ(GuidToString(up::kUpdateServiceId), u"e97f7dbf-4fe4-4146-8e5a-7e25d603e7e7");
  EXPECT_EQ(GuidToString(up::kProgramFileId), u"e5dfab76-b6e7-4380-872d-e7804cbdf58e");
  EXPECT_FALSE(up::kLocalChannelId.IsNull());
  EXPECT_EQ(up::kChunkBytes, 8);
  EXPECT_EQ(up::kHeaderSize, 8);
  EXPECT_EQ(up::kEndCrc, 4);
}

}  // namespace
