#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "core/time/CDateTime.h"
#include "messaging/frames/Guid.h"

// A stored message item: two ids, a stamp and an owned copy of a nested message.
struct stMsgItem {
  Guid id;                    // the item's id
  Guid secondId;              // a second id
  CDateTime stamp = ResetStamp();  // when; 2012-01-01 00:00:00 of the common era when reset
  size_t length = 0;          // bytes of the nested message
  std::vector<uint8_t> data;  // the nested message (typed frames)

  // Frees the data, zeroes the ids and the length, stamp to the reset value.
  void Reset();
  // The reset stamp, 2012-01-01 00:00:00 of the common era.
  static CDateTime ResetStamp();
};

// A queue of items.
using MsgItemQueue = std::list<stMsgItem>;

// Takes the first item of `queue`; throws CResultException(E_FAIL) when it is empty.
stMsgItem TakeFirstItem(MsgItemQueue& queue);
// Takes the first item into `item`; false (item untouched) when the queue is empty.
bool TakeFirstItem(MsgItemQueue& queue, stMsgItem& item);
// Takes and resets every item until the queue is empty.
void DrainItems(MsgItemQueue& queue);
