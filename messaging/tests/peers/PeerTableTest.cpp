/*
 * Checks the table of known peers, the limit on how often a keep-alive is answered, the item
 * queues, and how a stored message is taken out of the parts of a CTypedMessage. The fixture opens
 * the table before each of its tests and closes it afterwards, and the table is reached through a
 * PeerTableAccess. KeepAliveAt pins the tick clock and collects what KeepAlivePeer sends, so the
 * time limits are tested without waiting. The stMsgItem and GetItem tests need no table.
 */
#include "messaging/peers/PeerTable.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/CResultException.h"
#include "messaging/protocol/UpdateProtocol.h"
#include "messaging/tests/FrameTestSupport.h"
#include "platform/TickClock.h"

namespace {

using frametest::Bytes;
using frametest::FromParts;
using frametest::Hex;
using frametest::Join;
using frametest::Part;
namespace up = update_protocol;

const Guid kPeer = Guid::FromFields(0xA1, 0xB2, 0xC3, {1, 2, 3, 4, 5, 6, 7, 8});
// Differs from kPeer in the last byte only, so a lookup that compares less than the whole id would
// mix the two up.
const Guid kOther = Guid::FromFields(0xA1, 0xB2, 0xC3, {1, 2, 3, 4, 5, 6, 7, 9});

class PeerTableTest : public ::testing::Test {
 protected:
  void SetUp() override { InitPeerTable(); }
  void TearDown() override { ClosePeerTable(); }

  // Keep-alive at `now` ms; the answers sent.
  std::vector<std::vector<Bytes>> KeepAliveAt(uint32_t now, const Guid& id, bool socket = true) {
    platform::ScopedTickClock clock([now] { return now; });
    std::vector<std::vector<Bytes>> sent;
    ServiceSend send;
    // Without a socket `send` stays an empty function, and KeepAlivePeer has to cope with that.
    if (socket) send = [&](CTypedMessage& m) { sent.push_back(frametest::Parts(m)); };
    KeepAlivePeer(id, send);
    return sent;
  }
};

TEST_F(PeerTableTest, KeepAliveAnswersAtMostEveryThirtySeconds) {
  EXPECT_TRUE(KeepAliveAt(100000, kPeer).empty());  // unknown peer
  {
    PeerTableAccess access;
    access.Table()->Add(kPeer);
    EXPECT_EQ(access.Table()->FindPeer(kOther), nullptr);
  }
  const auto answer = KeepAliveAt(100000, kPeer);
  ASSERT_EQ(answer.size(), 1u);
  EXPECT_EQ(answer[0][0], Join(Hex("2A"), Bytes(kPeer.bytes.begin(), kPeer.bytes.end())));
  // Code 0x17 with the key 0xEAE9B000, the packed name PING.
  EXPECT_EQ(answer[0][1], Hex("17 00 B0 E9 EA"));
  EXPECT_TRUE(KeepAliveAt(110000, kPeer).empty());
  // Exactly 30000 ms after the answer at 100000 is still too early; the gap has to be longer. The
  // refused calls do not move the noted time: 141000 is only 11000 after this one, yet it is
  // answered because it is 41000 after 100000.
  EXPECT_TRUE(KeepAliveAt(130000, kPeer).empty());
  EXPECT_EQ(KeepAliveAt(141000, kPeer).size(), 1u);
  // From 141000 to 5000 the gap in unsigned 32-bit arithmetic is 4294831296 ms, far above the
  // limit.
  EXPECT_EQ(KeepAliveAt(5000, kPeer).size(), 1u);  // the counter wrapped
  // 35000 ms after the last answer one is due, and its time is noted although nothing can be sent.
  // At 50000 only 10000 ms have gone by.
  EXPECT_TRUE(KeepAliveAt(40000, kPeer, false).empty());
  EXPECT_TRUE(KeepAliveAt(50000, kPeer).empty());  // the silent answer noted the time
  PeerTableAccess access;
  EXPECT_EQ(access.Table()->FindPeer(kPeer)->lastKeepAlive, 40000u);
}

TEST_F(PeerTableTest, IndexAccess) {
  PeerTableAccess access;
  PeerTable& table = *access.Table();
  EXPECT_EQ(table.Count(), 0);
  EXPECT_THROW(table.At(0), std::invalid_argument);
  table.Add(kPeer);
  table.Add(kOther);
  EXPECT_EQ(table.Count(), 2);
  EXPECT_EQ(table.At(1).id, kOther);
  // The lookup gives the address of the stored record itself, not of a copy.
  EXPECT_EQ(table.FindPeer(kOther), &table.At(1));
  EXPECT_THROW(table.At(2), std::invalid_argument);
  EXPECT_THROW(table.At(-1), std::invalid_argument);
}

TEST_F(PeerTableTest, Queues) {
  MsgItemQueue queue;
  // EXPECT_THROW looks only at the type, so the inner catch checks the code and throws again.
  EXPECT_THROW(
      {
        try {
          TakeFirstItem(queue);
        } catch (const CResultException& e) {
          EXPECT_EQ(e.Code(), E_FAIL);
          throw;
        }
      },
      CResultException);
  stMsgItem item;
  item.length = 5;
  // The two-argument form reports an empty queue by its result, without throwing, and leaves the
  // item as it was.
  EXPECT_FALSE(TakeFirstItem(queue, item));
  EXPECT_EQ(item.length, 5u);
  for (int i = 0; i < 3; ++i) {
    queue.emplace_back();
    queue.back().data = Bytes(10, static_cast<uint8_t>(i));
    queue.back().length = 10;
  }
  EXPECT_EQ(TakeFirstItem(queue).data[0], 0);
  EXPECT_TRUE(TakeFirstItem(queue, item));
  EXPECT_EQ(item.data[0], 1);
  DrainItems(queue);
  EXPECT_TRUE(queue.empty());
  PeerRecord peer;
  peer.texts[0] = u"a";
  peer.queue.emplace_back();
  peer.Destroy();
  EXPECT_TRUE(peer.queue.empty());
  EXPECT_TRUE(peer.texts[0].empty());
}

TEST(stMsgItemTest, ResetValue) {
  stMsgItem item;
  item.id = kPeer;
  item.secondId = kOther;
  item.data = Bytes(4, 1);
  item.length = 4;
  item.stamp = CDateTime(12345);
  item.Reset();
  EXPECT_TRUE(item.id.IsNull());
  EXPECT_TRUE(item.secondId.IsNull());
  EXPECT_EQ(item.length, 0u);
  EXPECT_TRUE(item.data.empty());
  // A reset stamp is the plain date 1 January 2012 without a time of day.
  const CDateTime::Parts parts = item.stamp.GetParts();
  EXPECT_EQ(parts.year, 2012);
  EXPECT_EQ(parts.month, 1);
  EXPECT_EQ(parts.day, 1);
  EXPECT_FALSE(parts.HasTime());
  EXPECT_TRUE(parts.ad);
}

TEST(GetItemTest, ReadsStampIdAndNestedMessage) {
  const Bytes stamp = Hex("20 01 02 03 04 05 06 07 08");
  const Bytes id = Join(Hex("2A"), Bytes(kPeer.bytes.begin(), kPeer.bytes.end()));
  const Bytes nested = Hex("3C 17 00 80 E5 EC");
  // The leading 0A part puts the stamp at index 1. GetItem reads three parts in a row from there:
  // stamp, id and nested message, whose outer code 3C is not part of the item's data.
  CTypedMessage m = FromParts({Hex("0A"), stamp, id, nested});
  stMsgItem item;
  ASSERT_TRUE(m.GetItem(1, item));
  EXPECT_EQ(item.stamp.GetRaw(), 0x0807060504030201LL);
  EXPECT_EQ(item.id, kPeer);
  EXPECT_EQ(item.data, Hex("17 00 80 E5 EC"));
  EXPECT_EQ(item.length, 5u);
  struct Row { std::vector<Bytes> parts; int index; };
  // In order: a last part that is no nested message, a stamp cut short, an id cut short, no third
  // part, a start that leaves only two parts, and a negative index.
  const Row bad[] = {{{stamp, id, Hex("3F 01")}, 0},
                     {{Hex("20 01"), id, nested}, 0},
                     {{stamp, Hex("2A 01"), nested}, 0},
                     {{stamp, id}, 0},
                     {{stamp, id, nested}, 1},
                     {{stamp, id, nested}, -1}};
  for (const Row& row : bad) {
    CTypedMessage message = FromParts(row.parts);
    // When the loop starts the item still holds the good message, so the first row also shows that
    // a failed read clears old content and gives its memory back.
    ASSERT_FALSE(message.GetItem(row.index, item));
    EXPECT_TRUE(item.data.empty());
    EXPECT_EQ(item.data.capacity(), 0u);
    EXPECT_TRUE(item.id.IsNull());
  }
}

}  // namespace
