#include "messaging/peers/stMsgItem.h"

#include "core/CResultException.h"

CDateTime stMsgItem::ResetStamp() {
  CDateTime stamp(0);
  stamp.Set(2012, 1, 1, 0, 0, 0, true, false);
  return stamp;
}

void stMsgItem::Reset() {
  data.clear();
  data.shrink_to_fit();
  id = Guid{};
  secondId = Guid{};
  stamp = ResetStamp();
  length = 0;
}

stMsgItem TakeFirstItem(MsgItemQueue& queue) {
  if (queue.empty()) throw CResultException(E_FAIL);
  stMsgItem item = std::move(queue.front());
  queue.pop_front();
  return item;
}

bool TakeFirstItem(MsgItemQueue& queue, stMsgItem& item) {
  if (queue.empty()) return false;
  item = TakeFirstItem(queue);
  return true;
}

void DrainItems(MsgItemQueue& queue) {
  stMsgItem item;
  while (TakeFirstItem(queue, item)) item.Reset();
}
