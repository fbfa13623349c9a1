/*
 * Writes one key as text and returns its length in characters: 1 plus the letters for a name, 33
 * (mark and 32 hex digits) for a node.
 */
#include "core/memory/ByteBuffer.h"
#include "core/memory/ByteBufferText.h"
#include "core/memory/StoreLock.h"
#include "core/store/MemoryPools.h"
#include "core/store/enS.h"

int enS::WriteKeyText(uint32_t key, ByteBuffer& buffer, int dialect) {
  if (!IsNodeKey(key)) {
    char letters[33];
    const int length = ToText8(key, letters);
    buffer.PutChar('@');
    buffer.Append(letters, length);
    return 1 + length;
  }
  NodeId id{};
  {
    // The lock covers the lookup and the copy of the id, so the node pointer is not used after
    // release. A key without a node is written with a zeroed id.
    StoreLockGuard lock;
    if (const stNode* node = ValuePool().NodePtr(key)) id = node->id;
  }
  PutHexId(buffer, id, dialect);
  return 33;
}
