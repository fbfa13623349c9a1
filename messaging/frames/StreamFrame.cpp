/*
 * Grows the message by one part, sizes that part for the writer's whole frame and has the writer
 * fill it in place.
 */
#include "messaging/frames/StreamFrame.h"

#include <zmq.h>

#include "core/stream/CValStreamWriter.h"
#include "messaging/frames/CTypedMessage.h"
#include "messaging/frames/FrameGrowth.h"

bool AppendToMessage(const CValStreamWriter& writer, CTypedMessage& message, uint32_t key) {
  const size_t size = writer.FrameSize(key);
  if (size == 0) return false;
  const uint32_t count = message.Count();
  if (!message.SetFrameCount(count + 1, static_cast<int32_t>(frame_growth::WriterGrowBy(count)))) {
    return false;
  }
  zmq_msg_t& part = message.FrameAt(static_cast<int>(count));
  zmq_msg_close(&part);
  if (zmq_msg_init_size(&part, size) != 0) {
    // The failed part becomes a valid empty message again before CloseFrames takes the count back.
    zmq_msg_init(&part);
    message.CloseFrames(count);
    return false;
  }
  writer.FillFrame(key, static_cast<uint8_t*>(zmq_msg_data(&part)), size);
  return true;
}
