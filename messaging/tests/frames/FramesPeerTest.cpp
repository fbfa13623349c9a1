/*
 * Checks the wire format against a separate Python program over loopback TCP. Four messages are
 * built and sent in order; the peer compares each with its own encoding, prints a line for it and
 * sends its frames back, which must equal the parts noted before sending. The peer's output is
 * checked last, once it has finished.
 */
#include <gtest/gtest.h>
#include <zmq.h>

#include <string>
#include <vector>

#include "messaging/frames/CTypedMessage.h"
#include "messaging/protocol/UpdateProtocol.h"
#include "messaging/tests/FrameTestSupport.h"
#include "tests/support/PeerProcess.h"

namespace {

using frametest::Bytes;
using frametest::Part;
using frametest::Parts;
namespace up = update_protocol;

const Guid kTransfer = Guid::FromFields(0x0A0B0C0D, 0x0E0F, 0x1011, {0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19});

// The four messages of the peer script, written by CTypedMessage.
std::vector<CTypedMessage> Messages() {
  std::vector<CTypedMessage> all(4);
  all[0].AddGuid(up::kServiceChannelId);
  all[0].AddCode(up::kCmdHello);
  all[1].AddGuid(up::kUpdateServiceId);
  all[1].AddCode(up::kCmdVersionQuery);
  all[1].AddProgramFileId();
  CTypedMessage& header = all[2];
  header.AddGuid(up::kUpdateServiceId);
  header.AddGuid(up::kUpdateServiceId);
  header.AddCode(up::kCmdFileHeader);
  header.AddGuid(kTransfer);
  header.AddProgramFileId();
  header.AddPathText(u"marloupdate", up::kTagFileName);
  header.AddInteger(0);
  header.AddInteger(2, up::kTagChunkCount);
  // The 70000 bytes make two chunks: chunk 0 holds 65536, and chunk 1 starts at offset 65536 with
  // the remaining 4464, as built below.
  header.AddInteger(70000, up::kTagSize);
  Bytes bytes(4464);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  all[3] = frametest::ChunkMessage(kTransfer, 1, 65536, bytes, 0x89ABCDEF);
  return all;
}

TEST(FramesPeerTest, BothDirectionsMatchAnIndependentEncoder) {
  testsupport::BackgroundPeer peer({"/usr/bin/python3", VELMORA_SOURCE_DIR "/tests/peers/frames.py"});
  ASSERT_TRUE(peer.Started());
  void* context = zmq_ctx_new();
  void* dealer = zmq_socket(context, ZMQ_DEALER);
  int linger = 0;
  int timeout = 20000;
  zmq_setsockopt(dealer, ZMQ_LINGER, &linger, sizeof linger);
  zmq_setsockopt(dealer, ZMQ_RCVTIMEO, &timeout, sizeof timeout);
  const Guid self = Guid::FromFields(0x51, 0x52, 0x53, {1, 2, 3, 4, 5, 6, 7, 8});
  Bytes identity = {0x2A};
  identity.insert(identity.end(), self.bytes.begin(), self.bytes.end());
  zmq_setsockopt(dealer, ZMQ_ROUTING_ID, identity.data(), identity.size());
  // The peer's first output line is the port it listens on, so it must be read before connecting.
  ASSERT_EQ(zmq_connect(dealer, ("tcp://127.0.0.1:" + peer.FirstLine()).c_str()), 0);

  std::vector<std::vector<Bytes>> expected;
  for (CTypedMessage& m : Messages()) {
    // Send empties the message, so its parts are noted first for the comparison with the echo.
    expected.push_back(Parts(m));
    ASSERT_TRUE(m.Send(dealer));
  }
  for (const std::vector<Bytes>& parts : expected) {
    CTypedMessage back;
    ASSERT_TRUE(back.Receive(dealer));
    // Replies are matched by position, so the peer has to answer in the order of sending.
    EXPECT_EQ(Parts(back), parts);
  }
  const testsupport::PeerRun run = peer.Finish();
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output,
            "match hello\nmatch version query\nmatch file header\nmatch file chunk\n");
  zmq_close(dealer);
  zmq_ctx_term(context);
}

}  // namespace
