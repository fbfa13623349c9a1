/*
 * Holds a multipart ZeroMQ message and writes each value as one part: a header byte with the type
 * code and tag-size bits, an optional tag, then the payload. The Add methods append through
 * AddFrame, the Get methods decode one part by index, and Send and Receive move the whole message
 * over a socket. All share one array: the first count_ parts are in use, those up to capacity_ are
 * initialised but empty, and slots beyond that are raw memory. SaveToFile turns the parts into
 * stream items.
 */
#include "messaging/frames/CTypedMessage.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

#include "astro/archive/SxPaths.h"
#include "core/CResultException.h"
#include "core/files/CBinaryFile.h"
#include "core/store/enS.h"
#include "core/stream/CValStreamReader.h"
#include "core/stream/ValTypeCode.h"
#include "core/text/CodePage1251.h"
#include "messaging/frames/FrameGrowth.h"
#include "messaging/frames/FrameSeams.h"
#include "messaging/frames/StoredItem.h"
#include "messaging/peers/stMsgItem.h"
#include "messaging/protocol/UpdateProtocol.h"

namespace {

uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// An empty span gives 0, and bytes past the eighth are ignored, so the shift stays below 64. The
// bytes 2C 01 give 0x012C, which is 300.
uint64_t ReadLittleEndian(std::span<const uint8_t> bytes) {
  uint64_t value = 0;
  for (size_t i = 0; i < bytes.size() && i < 8; ++i) value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
  return value;
}

void WriteU32(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint8_t TagBits(int tagSize) { return tagSize == 4 ? kValKey4 : (tagSize == 16 ? kValKey16 : 0); }

// Makes `part` a new frame part of header, tag and `length` payload bytes; false when it
// cannot (the part stays initialised and empty).
bool MakeFramePart(zmq_msg_t& part, uint8_t code, uint32_t tag, size_t length) {
  const int tagSize = enS::IdSize(tag);
  // Header, tag and payload lie back to back: a 4-byte tag with a 16-byte id makes 1 + 4 + 16 = 21
  // bytes.
  if (zmq_msg_init_size(&part, 1 + tagSize + length) != 0) {
    zmq_msg_init(&part);
    return false;
  }
  auto* bytes = static_cast<uint8_t*>(zmq_msg_data(&part));
  bytes[0] = static_cast<uint8_t>(code | TagBits(tagSize));
  stored_item::WriteTag(bytes + 1, tag);
  return true;
}

// A part of its own, closed at the end of the scope unless moved out.
struct LoosePart {
  zmq_msg_t part;
  LoosePart() { zmq_msg_init(&part); }
  ~LoosePart() { zmq_msg_close(&part); }
  LoosePart(const LoosePart&) = delete;
  LoosePart& operator=(const LoosePart&) = delete;
};

// UTF-16 text of a little-endian payload (an odd last byte is dropped).
std::u16string WideFromPayload(std::span<const uint8_t> payload) {
  std::u16string text(payload.size() / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char16_t>(payload[2 * i] | payload[2 * i + 1] << 8);
  }
  return text;
}

bool IsNarrowText(uint8_t code) { return code == kValSta || code == kValFna || code == kValSha; }
bool IsWideText(uint8_t code) { return code == kValStw || code == kValFnw || code == kValShw; }
bool IsIntegerWithPayload(uint8_t code) {
  switch (code) {
    case kValUn1: case kValIn1: case kValUn2: case kValIn2:
    case kValUn4: case kValIn4: case kValUn8: case kValIn8:
      return true;
    default:
      return false;
  }
}

}  // namespace

CTypedMessage::CTypedMessage() = default;

// CloseFrames runs first because it counts the used parts as released; FreeArray then closes the
// whole initialised range.
CTypedMessage::~CTypedMessage() {
  CloseFrames(0);
  FreeArray();
}

CTypedMessage::CTypedMessage(CTypedMessage&& other) noexcept
    : parts_(std::move(other.parts_)),
      count_(other.count_),
      capacity_(other.capacity_),
      slots_(other.slots_),
      growBy_(other.growBy_),
      error_(other.error_) {
  // The source no longer owns an array, so its counts must drop to zero, or its destructor would
  // close parts through a null pointer.
  other.count_ = 0;
  other.capacity_ = 0;
  other.slots_ = 0;
}

CTypedMessage& CTypedMessage::operator=(CTypedMessage&& other) noexcept {
  if (this != &other) {
    CloseFrames(0);
    FreeArray();
    parts_ = std::move(other.parts_);
    count_ = other.count_;
    capacity_ = other.capacity_;
    slots_ = other.slots_;
    growBy_ = other.growBy_;
    error_ = other.error_;
    other.count_ = 0;
    other.capacity_ = 0;
    other.slots_ = 0;
  }
  return *this;
}

// A growBy of -1 keeps the present growth step. Growing adds empty parts, shrinking closes the
// last ones, and 0 also gives the array back. An allocation failure becomes false, with the parts
// as they were.
bool CTypedMessage::SetFrameCount(uint32_t n, int32_t growBy) {
  if (growBy != -1) growBy_ = static_cast<uint32_t>(growBy);
  if (n == 0) {
    CloseFrames(0);
    FreeArray();
    return true;
  }
  if (n > capacity_) {
    try {
      Reserve(n);
    } catch (const CResultException&) {
      return false;
    }
  }
  if (n < count_) CloseFrames(n);
  for (uint32_t i = count_; i < n; ++i) frame_seams::NoteMade();
  count_ = n;
  return true;
}

// Makes room for n parts without changing count_. Both throws come before any member is changed,
// so the message survives them. A growth that takes new storage invalidates pointers to parts.
void CTypedMessage::Reserve(uint32_t n) {
  if (n <= capacity_) return;
  const uint32_t capacity = frame_growth::NextCapacity(capacity_, n, growBy_);
  if (frame_seams::GrowthFails()) throw CResultException(E_OUTOFMEMORY);
  if (capacity > slots_) {
    // The storage at least doubles, so that the small steps of the growth rule mostly take
    // room already there instead of moving every part.
    const uint32_t slots = std::max(capacity, slots_ > UINT32_MAX / 2 ? UINT32_MAX : 2 * slots_);
    std::unique_ptr<zmq_msg_t[]> parts(new (std::nothrow) zmq_msg_t[slots]);
    if (!parts) throw CResultException(E_OUTOFMEMORY);
    // zmq_msg_move needs an initialised target. Slots from capacity on stay raw until a later
    // growth reaches them: with capacity 12 and 16 slots, growing to 16 only initialises parts 12
    // to 15.
    for (uint32_t i = 0; i < capacity; ++i) zmq_msg_init(&parts[i]);
    MoveFrames(parts.get(), parts_.get(), count_);
    // This must run before parts_ is replaced, as it closes the emptied old parts through parts_.
    // It also resets capacity_, which is set again below.
    FreeArray();
    parts_ = std::move(parts);
    slots_ = slots;
  } else {
    for (uint32_t i = capacity_; i < capacity; ++i) zmq_msg_init(&parts_[i]);
  }
  capacity_ = capacity;
}

zmq_msg_t& CTypedMessage::FrameAt(int index) {
  if (index < 0 || static_cast<uint32_t>(index) >= count_) {
    throw std::invalid_argument("message part index out of range");
  }
  return parts_[index];
}

// The span points into the part itself. Adding, closing or moving parts can end its validity,
// since libzmq keeps small payloads inside the zmq_msg_t.
std::span<const uint8_t> CTypedMessage::FrameBytes(int index) const {
  zmq_msg_t& part = const_cast<CTypedMessage*>(this)->FrameAt(index);
  return {static_cast<const uint8_t*>(zmq_msg_data(&part)), zmq_msg_size(&part)};
}

// Closes parts from the end until n are left and keeps the array. Each closed slot is initialised
// again at once, because slots below capacity_ must stay valid for a later move, receive or
// FreeArray.
void CTypedMessage::CloseFrames(uint32_t n) {
  while (count_ > n) {
    --count_;
    zmq_msg_close(&parts_[count_]);
    zmq_msg_init(&parts_[count_]);
    frame_seams::NoteReleased();
  }
}

// The index of every present part rises by one. Reserve may throw, but before part is touched. The
// shift runs from the back: with three parts, 2 goes to 3, 1 to 2 and 0 to 1, so none is
// overwritten before it has moved.
void CTypedMessage::InsertFront(zmq_msg_t& part) {
  Reserve(count_ + 1);
  for (uint32_t i = count_; i > 0; --i) zmq_msg_move(&parts_[i], &parts_[i - 1]);
  zmq_msg_move(&parts_[0], &part);
  ++count_;
  frame_seams::NoteMade();
}

void CTypedMessage::ReplacePart2(zmq_msg_t& part) {
  zmq_msg_t& old = FrameAt(2);
  zmq_msg_close(&old);
  frame_seams::NoteReleased();
  zmq_msg_init(&old);
  zmq_msg_move(&old, &part);
  frame_seams::NoteMade();
}

void CTypedMessage::MoveFrames(zmq_msg_t* target, zmq_msg_t* source, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) zmq_msg_move(&target[i], &source[i]);
}

void CTypedMessage::ForgetFrames() {
  CloseFrames(0);
  FreeArray();
}

// Closes up to capacity_ and not count_, since unused slots are initialised too. It leaves count_
// alone, which Reserve relies on.
void CTypedMessage::FreeArray() {
  for (uint32_t i = 0; i < capacity_; ++i) zmq_msg_close(&parts_[i]);
  parts_.reset();
  capacity_ = 0;
  slots_ = 0;
}

// Adds one empty part, or returns nullptr when the array cannot grow. The pointer holds only until
// the next growth. Each call also replaces growBy_ with the step WriterGrowBy picks for the
// present count.
zmq_msg_t* CTypedMessage::AppendSlot() {
  if (!SetFrameCount(count_ + 1, static_cast<int32_t>(frame_growth::WriterGrowBy(count_)))) {
    return nullptr;
  }
  return &parts_[count_ - 1];
}

zmq_msg_t* CTypedMessage::NewFramePart(uint8_t code, uint32_t tag, size_t length) {
  zmq_msg_t* slot = AppendSlot();
  if (!slot) return nullptr;
  // The slot holds an initialised message, which is closed before MakeFramePart initialises it
  // anew. If that fails, the slot is taken back and the earlier parts remain.
  zmq_msg_close(slot);
  if (!MakeFramePart(*slot, code, tag, length)) {
    CloseFrames(count_ - 1);
    return nullptr;
  }
  return slot;
}

// Returns the index of the new part, or -1 with the earlier parts unchanged. ValLongFormFor may
// change the code to suit the length.
int CTypedMessage::AddFrame(uint8_t code, const void* data, size_t length, uint32_t tag) {
  zmq_msg_t* part = NewFramePart(ValLongFormFor(code, length), tag, length);
  if (!part) return -1;
  if (length > 0) {
    auto* bytes = static_cast<uint8_t*>(zmq_msg_data(part));
    // The payload fills the end of the part, so its start follows from the sizes: 9 bytes with 4
    // of payload put it at offset 5, after the header and a 4-byte tag.
    std::memcpy(bytes + zmq_msg_size(part) - length, data, length);
  }
  return static_cast<int>(count_) - 1;
}

int CTypedMessage::AddCode(uint32_t code, uint32_t tag) {
  uint8_t bytes[4];
  WriteU32(bytes, code);
  return AddFrame(kValEns, bytes, sizeof bytes, tag);
}

int CTypedMessage::AddCode(const uint32_t* code, uint32_t tag) { return AddCode(*code, tag); }

int CTypedMessage::AddGuid(const Guid& id, uint32_t tag) {
  return AddFrame(kValUid, id.bytes.data(), id.bytes.size(), tag);
}

int CTypedMessage::AddProgramFileId(uint32_t tag) {
  return AddGuid(update_protocol::kProgramFileId, tag);
}

int CTypedMessage::AddBytes(const void* data, size_t length, uint32_t tag) {
  if (length == 0) return AddFrame(kValSt0, nullptr, 0, tag);
  return AddFrame(kValSta, data, length, tag);
}

int CTypedMessage::AddProgramPath(uint32_t tag) { return AddPathText(ModuleFilePath(), tag); }

int CTypedMessage::AddPathText(std::u16string_view path, uint32_t tag) {
  if (path.empty()) return AddFrame(kValSt0, nullptr, 0, tag);
  std::vector<uint8_t> bytes(path.size() * 2);
  for (size_t i = 0; i < path.size(); ++i) {
    // Low byte first whatever the machine's order: U+042F is stored as 2F 04, as WideFromPayload
    // expects.
    bytes[2 * i] = static_cast<uint8_t>(path[i]);
    bytes[2 * i + 1] = static_cast<uint8_t>(path[i] >> 8);
  }
  return AddFrame(kValStw, bytes.data(), bytes.size(), tag);
}

int CTypedMessage::AddInteger(int64_t value, uint32_t tag) {
  const int code = IntStreamCode(value);
  uint8_t bytes[8];
  // All eight bytes are laid out low first, and AddFrame copies only as many as the chosen code
  // carries. With a 2-byte code, 300 becomes 2C 01.
  for (size_t i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
  return AddFrame(static_cast<uint8_t>(code), bytes, static_cast<size_t>(ValStreamPayloadSize(code)), tag);
}

// Adds the id as a new part 0; an earlier peer part is moved up, not replaced. Unlike the Add
// methods it throws when memory runs out.
void CTypedMessage::SetPeer(const Guid& id, uint32_t tag) {
  LoosePart peer;
  zmq_msg_close(&peer.part);
  if (!MakeFramePart(peer.part, kValUid, tag, id.bytes.size())) {
    throw CResultException(E_OUTOFMEMORY);
  }
  auto* bytes = static_cast<uint8_t*>(zmq_msg_data(&peer.part));
  std::memcpy(bytes + zmq_msg_size(&peer.part) - id.bytes.size(), id.bytes.data(), id.bytes.size());
  InsertFront(peer.part);
}

bool CTypedMessage::SetCommand(uint32_t code, uint32_t tag) {
  if (count_ < 3) return false;
  const int tagSize = enS::IdSize(tag);
  const size_t size = 1 + tagSize + 4;
  zmq_msg_t& current = parts_[2];
  // A part of the right size is overwritten in place, whatever its old code, which saves an
  // allocation. With a 4-byte tag that is 1 + 4 + 4 = 9 bytes.
  if (zmq_msg_size(&current) == size) {
    auto* bytes = static_cast<uint8_t*>(zmq_msg_data(&current));
    bytes[0] = static_cast<uint8_t>(kValEns | TagBits(tagSize));
    stored_item::WriteTag(bytes + 1, tag);
    WriteU32(bytes + 1 + tagSize, code);
    return true;
  }
  LoosePart command;
  zmq_msg_close(&command.part);
  if (!MakeFramePart(command.part, kValEns, tag, 4)) return false;
  WriteU32(static_cast<uint8_t*>(zmq_msg_data(&command.part)) + 1 + tagSize, code);
  ReplacePart2(command.part);
  return true;
}

// Sends the parts in order as one message and empties the object on success. A failure on the
// first part leaves all parts in place, so the call can be repeated; a later one drops the
// message. Without ZMQ_DONTWAIT the call can block.
bool CTypedMessage::Send(void* socket) {
  for (uint32_t i = 0; i < count_; ++i) {
    const int flags = i + 1 < count_ ? ZMQ_SNDMORE : 0;
    // The size is read beforehand because a successful zmq_msg_send leaves the part empty.
    const size_t size = zmq_msg_size(&parts_[i]);
    int rc;
    if (int fault = frame_seams::SendFaultAt(static_cast<int>(i))) {
      errno = fault;
      rc = -1;
    } else {
      do {
        rc = zmq_msg_send(&parts_[i], socket, flags);
      } while (rc < 0 && zmq_errno() == EINTR);
    }
    if (rc < 0 || static_cast<size_t>(rc) != size) {
      error_ = rc < 0 ? zmq_errno() : EIO;
      if (i > 0) {
        // Parts 0..i-1 went to libzmq; the rest are released here.
        const uint32_t sent = i;
        // This counts only the unsent parts as released; the sent ones were counted in the loop,
        // so count_ is then set to 0 directly.
        CloseFrames(sent);
        count_ = 0;
      }
      return false;
    }
    frame_seams::NoteReleased();
  }
  count_ = 0;
  FreeArray();
  growBy_ = 4;
  return true;
}

namespace {

// Receives the rest of a message that is dropped, one part at a time; false on a failure.
bool DiscardRest(void* socket) {
  for (;;) {
    zmq_msg_t part;
    zmq_msg_init(&part);
    int rc;
    do {
      rc = zmq_msg_recv(&part, socket, 0);
    } while (rc < 0 && zmq_errno() == EINTR);
    const bool more = rc >= 0 && zmq_msg_more(&part);
    zmq_msg_close(&part);
    if (rc < 0) return false;
    if (!more) return true;
  }
}

}  // namespace

// Replaces the present parts with the next message from the socket and ends empty on failure.
// byteLimit bounds the sum of all parts, headers and tags included.
bool CTypedMessage::Receive(void* socket, size_t byteLimit) {
  CloseFrames(0);
  size_t bytes = 0;
  for (;;) {
    zmq_msg_t* part = AppendSlot();
    if (!part) {
      CloseFrames(0);
      return false;
    }
    int rc;
    do {
      rc = zmq_msg_recv(part, socket, 0);
    } while (rc < 0 && zmq_errno() == EINTR);
    if (rc < 0) {
      error_ = zmq_errno();
      CloseFrames(0);
      return false;
    }
    bytes += zmq_msg_size(part);
    // The part itself tells whether more follow, without a call on the socket.
    const bool more = zmq_msg_more(part);
    // Tested after the part has arrived, so a message exactly at a limit is accepted. The rest is
    // read and dropped, or the next Receive would start in the middle of this message.
    if (count_ > kReceivePartLimit || bytes > byteLimit) {
      CloseFrames(0);
      error_ = more && !DiscardRest(socket) ? zmq_errno() : EMSGSIZE;
      return false;
    }
    if (!more) return true;
  }
}

// An empty part is valid and gives the default view; a bad index or a frame the reader rejects
// gives false.
bool CTypedMessage::ReadFrameHeader(int index, FrameView& view) const {
  view = FrameView{};
  if (index < 0 || static_cast<uint32_t>(index) >= count_) return false;
  const std::span<const uint8_t> bytes = FrameBytes(index);
  if (bytes.empty()) return true;
  CValStreamReader reader;
  if (!reader.ReadFrame(bytes.data(), bytes.size())) return false;
  view.code = static_cast<uint8_t>(reader.Code());
  reader.ReadKey(view.tag);
  view.payload = {reader.PayloadPtr(), static_cast<size_t>(reader.PayloadLength())};
  return true;
}

bool CTypedMessage::ReadAsStreamItem(int index, CValStreamReader& reader) const {
  reader.Invalidate();
  if (index < 0 || static_cast<uint32_t>(index) >= count_) return false;
  const std::span<const uint8_t> bytes = FrameBytes(index);
  return reader.ReadFrame(bytes.data(), bytes.size());
}

namespace {

// The shared start of the readers: the part's frame, or false with the tag cleared.
bool ReadPart(const CTypedMessage& message, int index, FrameView& view, uint32_t& tag) {
  if (message.ReadFrameHeader(index, view)) return true;
  tag = enS::kEmpty;
  return false;
}

// The part's frame when it has `code` and exactly `size` payload bytes; else false with the tag
// cleared.
bool ReadSized(const CTypedMessage& message, int index, uint8_t code, size_t size,
               FrameView& view, uint32_t& tag) {
  if (!ReadPart(message, index, view, tag)) return false;
  if (view.code == code && view.payload.size() == size) return true;
  tag = enS::kEmpty;
  return false;
}

// The end of a reader whose part has another code or size.
bool Mismatch(uint32_t& tag) {
  tag = enS::kEmpty;
  return false;
}

}  // namespace

// A part whose code is not text gives false but still reports its tag, unlike the numeric readers,
// which clear it.
bool CTypedMessage::GetText(int index, std::u16string& text, uint32_t& tag) const {
  text.clear();
  FrameView view;
  if (!ReadPart(*this, index, view, tag)) return false;
  tag = view.tag;
  if (view.code == kValSt0) return true;
  if (IsNarrowText(view.code)) {
    WideFromCp1251(reinterpret_cast<const char*>(view.payload.data()),
                   static_cast<std::ptrdiff_t>(view.payload.size()), text);
    return true;
  }
  if (IsWideText(view.code)) {
    text = WideFromPayload(view.payload);
    return true;
  }
  return false;
}

bool CTypedMessage::GetTextA(int index, std::string& text, uint32_t& tag) const {
  // Code page 1251 converts both ways byte for byte, so 8-bit payloads come back unchanged.
  std::u16string wide;
  const bool ok = GetText(index, wide, tag);
  text = ToCp1251(wide);
  return ok;
}

bool CTypedMessage::GetFileName(int index, std::u16string& text, uint32_t& tag) const {
  text.clear();
  FrameView view;
  if (!ReadPart(*this, index, view, tag)) return false;
  tag = view.tag;
  // Plain text codes are refused here, though GetText would take them; the tag is already set by
  // then.
  if (view.code != kValFna && view.code != kValFnw) return false;
  return GetText(index, text, tag);
}

bool CTypedMessage::GetFileNameA(int index, std::string& text, uint32_t& tag) const {
  std::u16string wide;
  const bool ok = GetFileName(index, wide, tag);
  text = ToCp1251(wide);
  return ok;
}

bool CTypedMessage::GetInt64(int index, int64_t& value, uint32_t& tag) const {
  value = 0;
  FrameView view;
  if (!ReadPart(*this, index, view, tag)) return false;
  if (view.code == kValUn0 || view.code == kValIn0) {
    tag = view.tag;
    return true;
  }
  if (!IsIntegerWithPayload(view.code) || view.payload.empty() || view.payload.size() > 8) {
    return Mismatch(tag);
  }
  value = static_cast<int64_t>(ReadLittleEndian(view.payload));
  tag = view.tag;
  return true;
}

bool CTypedMessage::GetInt32(int index, int32_t& value, uint32_t& tag) const {
  int64_t wide = 0;
  const bool ok = GetInt64(index, wide, tag);
  // Keeps the low 32 bits: 0x100000005 gives 5.
  value = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(wide)));
  return ok;
}

bool CTypedMessage::GetDouble(int index, double& value, uint32_t& tag) const {
  value = 0.0;
  FrameView view;
  if (!ReadPart(*this, index, view, tag)) return false;
  if (view.code == kValFl0) {
  } else if (view.code == kValFl4 && view.payload.size() == 4) {
    float f;
    // The payload may lie unaligned behind the header byte, so it is copied rather than read
    // through a float pointer.
    std::memcpy(&f, view.payload.data(), 4);
    value = f;
  } else if (view.code == kValFl8 && view.payload.size() == 8) {
    std::memcpy(&value, view.payload.data(), 8);
  } else {
    return Mismatch(tag);
  }
  tag = view.tag;
  return true;
}

bool CTypedMessage::GetFloat(int index, float& value, uint32_t& tag) const {
  double wide = 0.0;
  const bool ok = GetDouble(index, wide, tag);
  value = static_cast<float>(wide);
  return ok;
}

bool CTypedMessage::GetBool(int index, bool& value, uint32_t& tag) const {
  FrameView view;
  if (!ReadPart(*this, index, view, tag)) return false;
  // The code itself is the value, so the payload is not looked at. On failure value keeps what the
  // caller had in it.
  if (view.code != kValTru && view.code != kValFls) return Mismatch(tag);
  value = view.code == kValTru;
  tag = view.tag;
  return true;
}

bool CTypedMessage::GetByte(int index, uint8_t& value, uint32_t& tag) const {
  value = 0;
  FrameView view;
  if (!ReadPart(*this, index, view, tag)) return false;
  if ((view.code != kValUn1 && view.code != kValIn1) || view.payload.size() != 1) {
    return Mismatch(tag);
  }
  value = view.payload[0];
  tag = view.tag;
  return true;
}

bool CTypedMessage::GetDateTime(int index, CDateTime& value, uint32_t& tag) const {
  value = CDateTime();
  FrameView view;
  if (!ReadSized(*this, index, kValDte, 8, view, tag)) return false;
  value.SetRaw(static_cast<int64_t>(ReadLittleEndian(view.payload)));
  tag = view.tag;
  return true;
}

bool CTypedMessage::GetCurrency(int index, int64_t& value, uint32_t& tag) const {
  value = 0;
  FrameView view;
  if (!ReadSized(*this, index, kValCur, 8, view, tag)) return false;
  value = static_cast<int64_t>(ReadLittleEndian(view.payload));
  tag = view.tag;
  return true;
}

bool CTypedMessage::GetGuid(int index, Guid& id, uint32_t& tag) const {
  id = Guid{};
  FrameView view;
  if (!ReadSized(*this, index, kValUid, 16, view, tag)) return false;
  std::memcpy(id.bytes.data(), view.payload.data(), 16);
  tag = view.tag;
  return true;
}

bool CTypedMessage::GetCommand(uint32_t& command) const {
  // Set before any check, so after a failure the caller finds kEmpty and not an old command.
  command = enS::kEmpty;
  FrameView view;
  if (!ReadFrameHeader(update_protocol::kPartCommand, view)) return false;
  if ((view.code != kValEns && view.code != kValIdn) || view.payload.size() != 4) return false;
  command = enS::FromWord(ReadU32(view.payload.data()));
  return true;
}

// Takes the payload of whatever code, so an empty part gives true with no bytes. The copy outlives
// the message, unlike the span from GetRaw.
bool CTypedMessage::GetBlob(int index, std::vector<uint8_t>& bytes, uint32_t& tag) const {
  bytes.clear();
  FrameView view;
  if (!ReadPart(*this, index, view, tag)) return false;
  bytes.assign(view.payload.begin(), view.payload.end());
  tag = view.tag;
  return true;
}

bool CTypedMessage::GetRaw(int index, std::span<const uint8_t>& payload, uint32_t& tag,
                           uint8_t& code) const {
  payload = {};
  code = kValNil;
  FrameView view;
  if (!ReadPart(*this, index, view, tag)) return false;
  payload = view.payload;
  code = view.code;
  tag = view.tag;
  return true;
}

// Reads three parts in a row, a time stamp, an id and a nested kValMrm frame, so index 4 uses
// parts 4, 5 and 6. The values go into locals first, and item stays reset unless all three fit.
bool CTypedMessage::GetItem(int index, stMsgItem& item) const {
  item.Reset();
  uint32_t tag;
  CDateTime stamp;
  Guid id;
  FrameView nested;
  if (!GetDateTime(index, stamp, tag) || !GetGuid(index + 1, id, tag) ||
      !ReadFrameHeader(index + 2, nested) || nested.code != kValMrm) {
    return false;
  }
  item.stamp = stamp;
  item.id = id;
  item.data.assign(nested.payload.begin(), nested.payload.end());
  item.length = item.data.size();
  return true;
}

// Writes the parts from first to the end as consecutive items, skipping empty ones. ZeroMQ keeps
// the borders between parts but a file does not, so codes above kValAdr get a length field after
// the header byte.
bool CTypedMessage::SaveToFile(std::u16string_view path, int first, bool append) const {
  if (first < 0 || static_cast<uint32_t>(first) >= count_) return false;
  CBinaryFile file;
  if (!file.Open(path, false, append)) return false;
  for (uint32_t i = static_cast<uint32_t>(first); i < count_; ++i) {
    const std::span<const uint8_t> bytes = FrameBytes(static_cast<int>(i));
    if (bytes.empty()) continue;
    const uint8_t header = bytes[0];
    const uint8_t code = header & kValCodeMask;
    if (code <= kValAdr) {
      if (!file.Write(bytes.data(), bytes.size())) return false;
      continue;
    }
    const size_t tagSize = (header & kValKey4) ? 4 : ((header & kValKey16) ? 16 : 0);
    // A part shorter than its header and tag would make the subtraction below wrap around.
    if (bytes.size() < 1 + tagSize) return false;
    // Covers the payload alone: a 15-byte part with a 4-byte tag gives 15 - 1 - 4 = 10.
    const size_t length = bytes.size() - 1 - tagSize;
    const uint8_t stored = ValLongFormFor(code, length);
    const int lengthSize = ValLengthFieldSize(stored);
    // A length that its field cannot hold would corrupt every later item.
    if ((lengthSize == 2 && length > 0xFFFF) || length > 0xFFFFFFFFu) return false;
    const uint8_t storedHeader = static_cast<uint8_t>((header & ~kValCodeMask) | stored);
    bool ok = file.Write(&storedHeader, 1);
    ok = ok && (lengthSize == 2 ? file.WriteU16(static_cast<uint16_t>(length))
                                : file.WriteU32(static_cast<uint32_t>(length)));
    // Tag and payload follow the length field unchanged. With a 2-byte field, a 15-byte part takes
    // 17 bytes in the file.
    ok = ok && file.Write(bytes.data() + 1, bytes.size() - 1);
    if (!ok) return false;
  }
  file.Close();
  return true;
}
