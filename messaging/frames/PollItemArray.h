#pragma once

#include <zmq.h>

#include <cstdint>
#include <vector>

// The poll list of a listener: one entry {socket, descriptor, ZMQ_POLLIN} per source, grown by
// the rule of the message parts.
class PollItemArray {
 public:
  // Adds a socket entry; returns its index.
  int AddSocket(void* socket);
  // Adds an entry for a file descriptor (an eventfd, say); returns its index.
  int AddDescriptor(int fd);
  // The entries, for zmq_poll.
  zmq_pollitem_t* Items() { return items_.data(); }
  // Entries in use.
  int Count() const { return static_cast<int>(items_.size()); }
  // Entries allocated.
  uint32_t Capacity() const { return static_cast<uint32_t>(items_.capacity()); }
  // True when entry `index` was readable at the last poll.
  bool Readable(int index) const { return (items_[index].revents & ZMQ_POLLIN) != 0; }

 private:
  int Add(zmq_pollitem_t item);

  std::vector<zmq_pollitem_t> items_;
};
