/*
 * Sends multi-part messages through real ZeroMQ sockets and checks what arrives and who holds the
 * parts afterwards. The round trip goes from DEALER to ROUTER and back, while the failure tests
 * provoke an error on the first part, on a later part and on a receive. Where parts are counted,
 * the counter is built before the block that holds the messages and sockets, so the counts read
 * after the block include what the destructors release.
 */
#include <gtest/gtest.h>
#include <zmq.h>

#include <cerrno>
#include <string>

#include "messaging/frames/CTypedMessage.h"
#include "messaging/frames/FrameSeams.h"
#include "messaging/protocol/UpdateProtocol.h"
#include "messaging/tests/FrameTestSupport.h"

namespace {

using frametest::Bytes;
using frametest::Hex;
using frametest::Join;
using frametest::Part;
using frametest::Parts;
namespace up = update_protocol;

const Guid kDealerId = Guid::FromFields(0x11111111, 0x2222, 0x3333, {4, 4, 4, 4, 4, 4, 4, 4});

// A DEALER with a 17-byte identity connected to a ROUTER, over inproc or loopback TCP.
class SocketPair {
 public:
  explicit SocketPair(bool tcp) {
    context_ = zmq_ctx_new();
    router_ = zmq_socket(context_, ZMQ_ROUTER);
    dealer_ = zmq_socket(context_, ZMQ_DEALER);
    // With the default linger, zmq_ctx_term could wait for messages that a failed test left
    // unsent; zero drops them.
    int linger = 0;
    zmq_setsockopt(router_, ZMQ_LINGER, &linger, sizeof linger);
    zmq_setsockopt(dealer_, ZMQ_LINGER, &linger, sizeof linger);
    // The ROUTER learns this id during the connection handshake, so it has to be set before
    // zmq_connect. It is 0x2A followed by the 16 id bytes, 17 in all.
    Bytes identity = Join(Hex("2A"), Bytes(kDealerId.bytes.begin(), kDealerId.bytes.end()));
    zmq_setsockopt(dealer_, ZMQ_ROUTING_ID, identity.data(), identity.size());
    // Ten seconds turn a lost message into a failed receive instead of a hanging test.
    int timeout = 10000;
    zmq_setsockopt(router_, ZMQ_RCVTIMEO, &timeout, sizeof timeout);
    zmq_setsockopt(dealer_, ZMQ_RCVTIMEO, &timeout, sizeof timeout);
    std::string endpoint = tcp ? "tcp://127.0.0.1:*" : "inproc://frames";
    EXPECT_EQ(zmq_bind(router_, endpoint.c_str()), 0);
    // The "*" port is picked at bind time, so the DEALER must connect to the endpoint read back
    // here, not to the string above.
    char bound[256];
    size_t size = sizeof bound;
    zmq_getsockopt(router_, ZMQ_LAST_ENDPOINT, bound, &size);
    EXPECT_EQ(zmq_connect(dealer_, bound), 0);
  }
  // zmq_ctx_term blocks while a socket of the context is open, so both are closed first.
  ~SocketPair() {
    zmq_close(dealer_);
    zmq_close(router_);
    zmq_ctx_term(context_);
  }
  void* router_;
  void* dealer_;

 private:
  void* context_;
};

CTypedMessage ChunkMessage() {
  Bytes payload(0x10000);
  // Since 7 is odd, the pattern takes 256 different values before it repeats, so bytes that are
  // shifted or swapped nearby show up. Chunk 3 of 0x10000 bytes starts at 0x30000.
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 7);
  return frametest::ChunkMessage(kDealerId, 3, 0x30000, payload, 0x12345678);
}

class FrameSocketTest : public ::testing::TestWithParam<bool> {};

TEST_P(FrameSocketTest, RoundTripKeepsEveryByte) {
  SocketPair pair(GetParam());
  CTypedMessage sent = ChunkMessage();
  // The parts are copied out first because a successful Send leaves the message empty.
  const std::vector<Bytes> parts = Parts(sent);
  ASSERT_TRUE(sent.Send(pair.dealer_));
  EXPECT_EQ(sent.Count(), 0u);
  EXPECT_EQ(sent.Capacity(), 0u);
  EXPECT_EQ(sent.GrowBy(), 4u);
  CTypedMessage received;
  ASSERT_TRUE(received.Receive(pair.router_));
  // A ROUTER puts the sender's id in front, so sent part i is found at i + 1.
  ASSERT_EQ(received.Count(), parts.size() + 1);
  Guid peer;
  uint32_t tag;
  ASSERT_TRUE(received.GetGuid(0, peer, tag));  // the routing part reads as the DEALER's id
  EXPECT_EQ(peer, kDealerId);
  for (size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(Part(received, static_cast<int>(i + 1)), parts[i]);

  // The answer goes back through the routing part.
  ASSERT_TRUE(received.SetCommand(up::kCmdReady));
  received.SetPeer(peer);
  ASSERT_TRUE(received.Send(pair.router_));
  CTypedMessage answer;
  ASSERT_TRUE(answer.Receive(pair.dealer_));
  // The ROUTER uses up the leading part to choose the peer, yet the DEALER still gets the 17-byte
  // id as its part 0.
  EXPECT_EQ(answer.Count(), parts.size() + 1);
  EXPECT_EQ(Part(answer, 0), Join(Hex("2A"), Bytes(kDealerId.bytes.begin(), kDealerId.bytes.end())));
}

// Runs the test with false for inproc and true for TCP.
INSTANTIATE_TEST_SUITE_P(InprocAndTcp, FrameSocketTest, ::testing::Bool());

TEST(FrameSocketFailureTest, FailedFirstPartKeepsEveryPart) {
  ScopedPartCounter counter;
  {
    void* context = zmq_ctx_new();
    void* sub = zmq_socket(context, ZMQ_SUB);
    CTypedMessage m;
    m.AddCode(1);
    m.AddCode(2);
    // A SUB socket cannot send, so the first part already fails and nothing has left. The message
    // stays whole and its parts are released by its destructor, not by Send.
    EXPECT_FALSE(m.Send(sub));
    EXPECT_EQ(m.Error(), ENOTSUP);
    EXPECT_EQ(m.Count(), 2u);
    EXPECT_EQ(Part(m, 1), Hex("17 02 00 00 00"));
    EXPECT_EQ(counter.Released(), 0);
    zmq_close(sub);
    zmq_ctx_term(context);
  }
  EXPECT_EQ(counter.Made(), 2);
  EXPECT_EQ(counter.Released(), 2);
}

TEST(FrameSocketFailureTest, FailedLaterPartReleasesTheUnsentParts) {
  ScopedPartCounter counter;
  {
    SocketPair pair(false);
    CTypedMessage m;
    for (uint32_t i = 0; i < 5; ++i) m.AddCode(i);
    ScopedSendFault fault(2, EHOSTUNREACH);
    // Here the failure comes after parts have gone out, so the message does not stay whole: it is
    // empty and the five releases are counted while m is still alive. The same count after the
    // block shows that no part is released twice.
    EXPECT_FALSE(m.Send(pair.dealer_));
    EXPECT_EQ(m.Error(), EHOSTUNREACH);
    EXPECT_EQ(m.Count(), 0u);
    EXPECT_EQ(counter.Released(), 5);
  }
  EXPECT_EQ(counter.Made(), 5);
  EXPECT_EQ(counter.Released(), 5);
}

TEST(FrameSocketFailureTest, FailedReceiveEmptiesTheMessage) {
  ScopedPartCounter counter;
  {
    void* context = zmq_ctx_new();
    void* dealer = zmq_socket(context, ZMQ_DEALER);
    // Nothing is connected, so the receive gives up after one millisecond with EAGAIN. The code
    // added before is gone too, because a failed Receive does not restore the old content.
    int timeout = 1;
    zmq_setsockopt(dealer, ZMQ_RCVTIMEO, &timeout, sizeof timeout);
    CTypedMessage m;
    m.AddCode(1);
    EXPECT_FALSE(m.Receive(dealer));
    EXPECT_EQ(m.Error(), EAGAIN);
    EXPECT_EQ(m.Count(), 0u);
    zmq_close(dealer);
    zmq_ctx_term(context);
  }
  EXPECT_EQ(counter.Made(), counter.Released());
}

TEST(FrameSocketFailureTest, EveryPartReleasedOnceAcrossARoundTrip) {
  ScopedPartCounter counter;
  {
    SocketPair pair(false);
    CTypedMessage m = ChunkMessage();
    ASSERT_TRUE(m.Send(pair.dealer_));
    CTypedMessage in;
    ASSERT_TRUE(in.Receive(pair.router_));
    in.SetCommand(up::kCmdReady, 0x80000001u);
    in.SetPeer(kDealerId);
    in.CloseFrames(5);
  }
  EXPECT_EQ(counter.Made(), counter.Released());
  // Nine parts are made for the chunk, ten on receipt with the routing part in front, and one each
  // by SetCommand and SetPeer: 21.
  EXPECT_EQ(counter.Made(), 9 + 10 + 2);
}

}  // namespace
