#pragma once

#include <cstddef>
#include <cstdint>

// The largest frames the sockets of both programs take in. A peer that sends a larger frame is
// disconnected as soon as its frame head arrives, before anything is allocated for it.

// Bytes of the largest file chunk the update service may send.
inline constexpr uint32_t kLargestChunkBytes = 4u << 20;
// Bytes of the largest frame on a service link: the largest chunk with room for its frame code
// and tag and for the CURVE envelope around it.
inline constexpr int64_t kServiceFrameLimit = int64_t(kLargestChunkBytes) + 4096;
// Bytes of the largest frame on the local link and the broadcast; their messages are a few
// hundred bytes, the largest a target path of at most 8 KiB.
inline constexpr int64_t kLocalFrameLimit = 64 << 10;

// Bytes one message of a link may hold in all (CTypedMessage::Receive drops a larger one whole,
// as one of too many parts): on the local link its largest frame, on a service link its largest
// frame and the header parts around it.
inline constexpr size_t kLocalMessageBytes = size_t(kLocalFrameLimit);
inline constexpr size_t kServiceMessageBytes = size_t(kServiceFrameLimit + kLocalFrameLimit);

// Sets ZMQ_MAXMSGSIZE of `socket` to `bytes`; false without a socket or when the option fails.
bool LimitInboundFrames(void* socket, int64_t bytes);

// A ZeroMQ socket of `type` in `context` with ZMQ_LINGER `linger` (milliseconds) that takes
// frames of at most `limit` bytes; nullptr without a context or when none can be made.
void* NewLimitedSocket(void* context, int type, int linger, int64_t limit = kLocalFrameLimit);
