#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/memory/stMem.h"
#include "core/store/CJValue.h"
#include "core/store/CMMValPool.h"
#include "core/store/NodeId.h"
#include "core/time/CDateTime.h"

class CValStreamReader;

// The writer of a binary value stream: items appended to chunks that never move (so item
// pointers stay valid until Clear), a table of the items in order and a stack of open groups.
// Keys are name keys (enS): no key when the low 30 bits are 0, a node key is written as the
// node's 16-byte id, any other key as its 4 bytes. A writer belongs to one thread; what touches
// the store takes the store lock.
class CValStreamWriter {
 public:
  // The value of group items that carry none of their own.
  static constexpr uint32_t kNoGroupValue = 0xC0000000;

  CValStreamWriter() = default;
  ~CValStreamWriter() = default;
  CValStreamWriter(const CValStreamWriter&) = delete;
  CValStreamWriter& operator=(const CValStreamWriter&) = delete;

  // Drops the open groups, the item table and the chunks.
  void Clear();

  // Writes one item of code with length payload bytes (none for a null payload) under key; its
  // first byte, or none when the payload does not fit its length field (IFN, LBL, FNA, FNW of
  // 65,536 bytes or more: nothing is written). STA, STW and STU of that size become SHA, SHW,
  // SHU. The item is not entered in the table (see AddItem).
  uint8_t* PutItem(int code, const void* payload, uint32_t length, uint32_t key);
  // Enters an item in the item table.
  void AddItem(uint8_t* item);

  // The put operations write one item and enter it; false when nothing was written. letter,
  // when given, is a kind letter whose type code is written instead of the operation's own
  // when it carries the same payload; a text letter picks its text codes ('f' FNA or FNW, 'r'
  // LBL, 's' STA or STW).
  bool PutEmpty(int code, uint32_t key);
  bool PutBool(bool value, uint32_t key);
  // The smallest integer code that holds value (IntStreamCode) with that many low bytes.
  bool PutInt(int64_t value, uint32_t key);
  // FL8, or FL0 for 0.0.
  bool PutReal(double value, uint32_t key);
  // Amount in 1/10000.
  bool PutCurrency(int64_t amount, uint32_t key);
  bool PutDate(const CDateTime& date, uint32_t key);
  bool PutUid(const NodeId& id, uint32_t key);
  // ADR: the id of the node of handle (zeros for 0) and the index.
  bool PutAddress(uint32_t handle, uint32_t index, uint32_t key, uint8_t letter = 0);
  // ENS with the 4-byte key value.
  bool PutKeyRef(uint32_t keyValue, uint32_t key);
  // IDN with the 4-byte handle, no key.
  bool PutIdn(uint32_t handle);
  // ST0 when empty, STA when every unit is below 128, else STW (by letter as above).
  bool PutText(std::u16string_view text, uint32_t key, uint8_t letter = 0);
  // ST0 or STA of 8-bit text.
  bool PutText8(const char* text, uint32_t length, uint32_t key, uint8_t letter = 0);
  // LBL of UTF-16 text.
  bool PutLabel(const char16_t* text, uint32_t length, uint32_t key);
  // DEL with a 4-byte payload, no group opened.
  bool PutDeleteMarker(uint32_t value, uint32_t key);
  // One item for a typed value by its kind, under the value's key; 'o', 'v', 'w' open a group.
  // False for kinds that write nothing.
  bool PutValue(const CJValue& value);

  // Opens a group: pushes its entry and writes the group item with the 4-byte value; the
  // item's number.
  int32_t BeginGroup(uint32_t key, int code, uint32_t value = kNoGroupValue);
  // Opens an OBQ group keyed by ownId with the payload {nodeKey, parentId, code}; its number.
  int32_t BeginQualifiedGroup(const NodeId& ownId, int code, uint32_t nodeKey,
                              const NodeId& parentId);
  // Opens a group of code keyed by a 16-byte id (a wrapper of the change journal); its number,
  // -1 when nothing was written.
  int32_t BeginIdGroup(const NodeId& id, int code, uint32_t value = kNoGroupValue);
  // Closes the innermost group with END repeating its key; the END's number, -1 when no group
  // is open (nothing written).
  int32_t EndGroup();
  // EndGroup until one group is left.
  void CloseInnerGroups();
  // The innermost group's header becomes DEL (an OBQ its group code DEL) and the items after
  // it leave the table; the group stays open. False without a group, for a header of another
  // code, and for a WRP header, which has no payload to turn into a DEL.
  bool DeleteGroup();
  // The reader on the innermost group's header item; false without a group.
  bool CurrentGroupItem(CValStreamReader& reader) const;
  // Makes sure the innermost open group is the change group of the node (see the journal).
  bool BeginNodeGroup(const NodeDescription& node, uint8_t kind);

  // Removes the last item from the table; its first byte, none when the table is empty.
  uint8_t* PopItem();
  // The reader on item n; false outside the table or for an empty entry.
  bool ItemAt(int32_t n, CValStreamReader& reader) const;
  // Cuts the table to n items, or grows it to exactly n with empty entries.
  void SetItemCount(int32_t n);

  // Items in the table and their first bytes (an entry may be empty after SetItemCount).
  int32_t ItemCount() const { return static_cast<int32_t>(items_.size()); }
  uint8_t* const* Items() const { return items_.data(); }
  // Capacity of the item table by its growth rule, entries (the storage behind it may be larger).
  size_t ItemCapacity() const { return std::max(itemCapacity_, items_.size()); }
  // The chunks: data and the bytes used in each.
  std::span<const stMem> Chunks() const { return chunks_; }
  // Bytes of all chunks, free ends included.
  size_t ChunkBytes() const { return chunkBytes_; }
  // Bytes still free at the end of the last chunk.
  size_t FreeBytes() const { return free_; }
  // Open groups.
  int32_t GroupCount() const { return static_cast<int32_t>(groups_.size()); }

  // The bytes of all chunks in order (empty for an empty stream).
  std::vector<uint8_t> JoinChunks() const;
  // Bytes of the message frame holding the whole stream as one MRM item under key: 1 + key
  // size + stream length; 0 for an empty stream.
  size_t FrameSize(uint32_t key) const;
  // Writes that frame into buffer of size bytes; false for an empty stream or a buffer of
  // another size.
  bool FillFrame(uint32_t key, uint8_t* buffer, size_t size) const;

 private:
  struct Group {
    uint8_t code = 0;
    uint8_t keyForm = 0;  // 0 none, 8 a 4-byte key, 16 a 16-byte key
    NodeId id{};
    uint32_t key = 0;
    int32_t item = 0;
  };
  // Room for size bytes at the end of the last chunk, a new chunk when it has too little.
  uint8_t* Reserve(size_t size);
  // Writes an item with keySize key bytes; none when the payload is too long for its field.
  uint8_t* Write(int code, const void* payload, uint32_t length, const uint8_t* keyBytes,
                 int keySize);
  // code with the 16-byte id of the node of handle (zeros for 0).
  bool PutUidOf(uint32_t handle, int code, uint32_t key);
  // Writes and enters; false when nothing was written.
  bool Put(int code, const void* payload, uint32_t length, uint32_t key);
  // The group entry of key (its form and bytes).
  static Group GroupFor(uint32_t key, int code, int32_t item);

  std::vector<uint8_t*> items_;
  // Grows by the growth step; the storage at least doubles, so a long stream copies its table
  // a few times only.
  size_t itemCapacity_ = 0;
  std::vector<std::unique_ptr<uint8_t[]>> blocks_;
  std::vector<stMem> chunks_;
  std::vector<Group> groups_;
  size_t free_ = 0;
  size_t capacity_ = 0;  // bytes of the last chunk
  size_t chunkBytes_ = 0;  // bytes of all chunks, capacities
};
