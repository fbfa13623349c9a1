/*
 * Fills the entry array for zmq_poll, each entry asking for input and starting with revents clear.
 */
#include "messaging/frames/PollItemArray.h"

#include "messaging/frames/FrameGrowth.h"

int PollItemArray::AddSocket(void* socket) { return Add({socket, 0, ZMQ_POLLIN, 0}); }

int PollItemArray::AddDescriptor(int fd) { return Add({nullptr, fd, ZMQ_POLLIN, 0}); }

int PollItemArray::Add(zmq_pollitem_t item) {
  const auto count = static_cast<uint32_t>(items_.size());
  items_.reserve(frame_growth::NextCapacity(Capacity(), count + 1,
                                            frame_growth::WriterGrowBy(count)));
  items_.push_back(item);
  // The index is the size before the push, so the first entry gets 0.
  return static_cast<int>(count);
}
