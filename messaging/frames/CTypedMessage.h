#pragma once

#include <zmq.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/enS.h"
#include "core/time/CDateTime.h"
#include "messaging/frames/Guid.h"

class CJValue;
class CValStreamReader;
struct CJPath;
struct stMsgItem;

// One part read as a typed frame: its code, its tag as a key and its payload inside the part.
struct FrameView {
  uint8_t code = 10;                     // type code, bits 0-5 of the header
  uint32_t tag = enS::kEmpty;            // name key of the tag
  std::span<const uint8_t> payload;      // bytes after header and tag
};

// A multipart ZeroMQ message whose parts are typed frames: one header byte (type code and tag
// bits), an optional 4- or 16-byte tag and the payload, whose length is the rest of the part.
// The message owns its parts; it belongs to the thread that made it.
class CTypedMessage {
 public:
  CTypedMessage();
  ~CTypedMessage();
  CTypedMessage(CTypedMessage&& other) noexcept;
  CTypedMessage& operator=(CTypedMessage&& other) noexcept;
  CTypedMessage(const CTypedMessage&) = delete;
  CTypedMessage& operator=(const CTypedMessage&) = delete;

  // Storage.
  // Keeps `growBy` (unless -1) and sets the count to `n`: 0 frees the array, more than the
  // capacity grows it; new parts are empty. False when memory is exhausted (count unchanged).
  bool SetFrameCount(uint32_t n, int32_t growBy = -1);
  // Makes room for `n` parts by the growth rule; throws CResultException(E_OUTOFMEMORY).
  void Reserve(uint32_t n);
  // The part at `index`; throws std::invalid_argument outside 0..count-1.
  zmq_msg_t& FrameAt(int index);
  // The bytes of the part at `index`; throws std::invalid_argument outside 0..count-1.
  std::span<const uint8_t> FrameBytes(int index) const;
  // Closes and drops the parts from `n` up; the parts below stay. 0 empties the message.
  void CloseFrames(uint32_t n);
  // Moves `part` in at index 0, the others one up; `part` is left empty. Throws
  // CResultException(E_OUTOFMEMORY) when the array cannot grow.
  void InsertFront(zmq_msg_t& part);
  // Moves `part` into index 2, closing the part there; `part` is left empty. Throws
  // std::invalid_argument when there is no part 2.
  void ReplacePart2(zmq_msg_t& part);
  // Moves `n` parts from `source` to `target` (initialised slots), leaving the sources empty.
  static void MoveFrames(zmq_msg_t* target, zmq_msg_t* source, uint32_t n);
  // Drops the array of a message whose parts were moved out (MoveFrames); a part still held
  // is closed, so none is lost.
  void ForgetFrames();

  // Parts in use.
  uint32_t Count() const { return count_; }
  // Parts allocated.
  uint32_t Capacity() const { return capacity_; }
  // Parts added per growth (0: automatic).
  uint32_t GrowBy() const { return growBy_; }
  // zmq_errno of the last failed send or receive; 0 when none failed.
  int Error() const { return error_; }

  // Writers: each returns the index of the new part, -1 when it cannot be made.
  // A frame of `code` with `length` bytes of `data` and `tag`; text codes 47-49 take their
  // long form (56-58) from 0x10000 bytes.
  int AddFrame(uint8_t code, const void* data, size_t length, uint32_t tag = enS::kEmpty);
  // A code-23 frame of the 4-byte `code`.
  int AddCode(uint32_t code, uint32_t tag = enS::kEmpty);
  // The same, the code taken through a pointer.
  int AddCode(const uint32_t* code, uint32_t tag = enS::kEmpty);
  // A code-42 frame of the 16-byte `id`.
  int AddGuid(const Guid& id, uint32_t tag = enS::kEmpty);
  // AddGuid of the main program's file id on the update service.
  int AddProgramFileId(uint32_t tag = enS::kEmpty);
  // A code-47 frame of the bytes; code 14 with no payload for `length` 0.
  int AddBytes(const void* data, size_t length, uint32_t tag = enS::kEmpty);
  // The running program's full path as a UTF-16 frame (AddPathText of ModuleFilePath()).
  int AddProgramPath(uint32_t tag = enS::kEmpty);
  // `path` as a code-48 frame of 2 x length bytes; code 14 when it is empty.
  int AddPathText(std::u16string_view path, uint32_t tag = enS::kEmpty);
  // An integer frame of the smallest code holding `value`: 16 for 0; else, sign-extended, 39
  // with 8 bytes when an upper byte is set, 30 with 4, 22 with 2, or 19 with 1.
  int AddInteger(int64_t value, uint32_t tag = enS::kEmpty);
  // One frame of a value of the store by its kind, tagged with the value's key when
  // `withKeys` is set; -1 for kinds that write none (a member path without keys, node kinds).
  int AddValue(const CJValue& value, bool withKeys);
  // The node of `handle` as frames: a removed or deleted node one frame (11, 6); else, unless
  // it has neither members nor children, a group frame (1, 2 for arrays), its members, its
  // children that are not empty and an END frame. `withKeys` tags the node's own frames with
  // its key; members and children always carry theirs. The index of the first frame, -1 when
  // none was written.
  int AddObject(uint32_t handle, bool withKeys);

  // Replies.
  // Puts a code-42 part of `id` (the routing identity with the empty tag) in front.
  void SetPeer(const Guid& id, uint32_t tag = enS::kEmpty);
  // Makes part 2 a code-23 frame of `code`, in place when the size fits; false with fewer than
  // 3 parts (nothing changes).
  bool SetCommand(uint32_t code, uint32_t tag = enS::kEmpty);

  // Sockets.
  // Sends every part; true when all went, the message then empty with grow-by 4. On a failure
  // at part 0 the parts stay; at a later part the unsent parts are released and the sent ones
  // belong to libzmq (the message is left empty). Error() takes zmq_errno.
  bool Send(void* socket);
  // Most parts a received message may have.
  static constexpr uint32_t kReceivePartLimit = 64;
  // Empties the message and receives one whole message from `socket` (the routing part of a
  // ROUTER as part 0). False with the message empty and Error() set on a failure; a message of
  // more than kReceivePartLimit parts or `byteLimit` bytes in all is dropped whole (EMSGSIZE):
  // the parts read so far are let go, the rest one by one as they are read.
  bool Receive(void* socket, size_t byteLimit = SIZE_MAX);

  // Readers: false for an index outside the message or another code or size, the value then
  // cleared and the tag the empty key (the text readers keep a mismatched part's tag).
  // Code, tag and payload of a part: an empty part is code 10 with the empty tag; a part
  // shorter than its header and tag is refused.
  bool ReadFrameHeader(int index, FrameView& view) const;
  // Text of codes 14, 47, 50, 56 (code page 1251) and 48, 51, 57 (UTF-16).
  bool GetText(int index, std::u16string& text, uint32_t& tag) const;
  // The same as code page 1251 text.
  bool GetTextA(int index, std::string& text, uint32_t& tag) const;
  // Text of codes 50 and 51 only.
  bool GetFileName(int index, std::u16string& text, uint32_t& tag) const;
  // Code page 1251 text of codes 50 and 51 only.
  bool GetFileNameA(int index, std::string& text, uint32_t& tag) const;
  // Integer codes with at most 8 payload bytes, little-endian, not sign-extended; 13 and 16
  // give 0.
  bool GetInt64(int index, int64_t& value, uint32_t& tag) const;
  // The low 32 bits of GetInt64.
  bool GetInt32(int index, int32_t& value, uint32_t& tag) const;
  // Codes 12 (0.0), 26 with 4 bytes, 34 with 8 bytes.
  bool GetDouble(int index, double& value, uint32_t& tag) const;
  // The same, narrowed to float.
  bool GetFloat(int index, float& value, uint32_t& tag) const;
  // Codes 8 (true) and 9 (false); `value` is left unchanged on failure.
  bool GetBool(int index, bool& value, uint32_t& tag) const;
  // Codes 17 and 19 with exactly 1 byte.
  bool GetByte(int index, uint8_t& value, uint32_t& tag) const;
  // Code 32 with exactly 8 bytes.
  bool GetDateTime(int index, CDateTime& value, uint32_t& tag) const;
  // Code 31 with exactly 8 bytes, in units of 1/10000.
  bool GetCurrency(int index, int64_t& value, uint32_t& tag) const;
  // Code 42 with exactly 16 bytes; a zero id on failure.
  bool GetGuid(int index, Guid& id, uint32_t& tag) const;
  // The command of part 2 (code 23 or 28 with 4 bytes) as a key, normalised like a received
  // tag; the empty key on failure.
  bool GetCommand(uint32_t& command) const;
  // A copy of the payload of any code.
  bool GetBlob(int index, std::vector<uint8_t>& bytes, uint32_t& tag) const;
  // The payload inside the part, its code and tag; an empty span and code 10 on failure.
  bool GetRaw(int index, std::span<const uint8_t>& payload, uint32_t& tag, uint8_t& code) const;

  // A code-43 part of exactly 20 bytes as a member path: the node of the 16-byte id (made
  // when missing, 0 for zeros) and the index word; the path cleared on failure.
  bool GetReference(int index, CJPath& path, uint32_t& tag) const;
  // `reader` set over a non-empty part (code, tag form, the rest of the part as payload);
  // false with the reader invalid otherwise.
  bool ReadAsStreamItem(int index, CValStreamReader& reader) const;

  // Parts `index` (code 32, the stamp), `index`+1 (code 42, the id) and `index`+2 (code 60,
  // a nested message, copied) as an item; false with `item` reset when any does not fit.
  bool GetItem(int index, stMsgItem& item) const;

  // Writes the parts from `first` on to the binary file `path` (appending when asked) as
  // stored items: codes above 43 with their length field (long text forms from 0x10000 bytes),
  // others as they are; empty parts skipped. False for a bad `first`, an unopenable file or a
  // failed write.
  bool SaveToFile(std::u16string_view path, int first, bool append) const;

 private:
  // Grows by one part at the end (the writers' rule) and returns it, nullptr when it cannot.
  zmq_msg_t* AppendSlot();
  // Makes a part of header, tag of `tag` and `length` bytes of room; nullptr when it cannot.
  zmq_msg_t* NewFramePart(uint8_t code, uint32_t tag, size_t length);
  // Frees the array; the parts must be closed already.
  void FreeArray();

  std::unique_ptr<zmq_msg_t[]> parts_;  // parts below capacity_ initialised, the rest raw room
  uint32_t count_ = 0;
  uint32_t capacity_ = 0;
  uint32_t slots_ = 0;  // parts the storage holds, at least capacity_
  uint32_t growBy_ = 0;
  int error_ = 0;
};
