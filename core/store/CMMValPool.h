#pragma once

#include <cstdint>

#include "core/memory/CMMArray.h"
#include "core/memory/NodeTable.h"
#include "core/store/CJValue.h"
#include "core/store/CMMDataPool.h"
#include "core/store/enS.h"
#include "core/store/stNode.h"

// The value store: the node table (record 0 the null node), the id index and the child index
// of node numbers, the member pool and the key pool, and the handle of the record-base layer's
// root node. Every operation takes the store lock.
class CMMValPool {
 public:
  // The id of the null node: 8 zero bytes, "DUMMY" and 3 zero bytes.
  static const NodeId kNullNodeId;

  // Empty containers, element 0 of both data pools and the null node; root node 0.
  CMMValPool();

  // Frees both indexes and the node table, resets both data pools, makes the null node again
  // and sets the root node to 0.
  void ResetAll();
  // Frees everything; afterwards the store answers as an empty store and stores nothing.
  void Release();
  bool IsReleased() const { return released_; }

  // Handle of the record-base layer's root node (0: none).
  uint32_t RootNode() const { return root_; }
  void SetRootNode(uint32_t handle) { root_ = handle; }

  NodeTable<stNode>& Nodes() { return nodes_; }
  const NodeTable<stNode>& Nodes() const { return nodes_; }
  // Node numbers ordered by the nodes' ids.
  const CMMArray<uint32_t>& IdIndex() const { return idIndex_; }
  // Node numbers ordered by parent, key and id.
  const CMMArray<uint32_t>& ChildIndex() const { return childIndex_; }
  // The members of all nodes, one run per node.
  CMMDataPool<CJValue>& Members() { return members_; }
  const CMMDataPool<CJValue>& Members() const { return members_; }
  // The further keys of all nodes, one run per node.
  CMMDataPool<enS>& Keys() { return keys_; }
  const CMMDataPool<enS>& Keys() const { return keys_; }

 private:
  void MakeNullNode();

  NodeTable<stNode> nodes_;
  CMMArray<uint32_t> idIndex_{true};
  CMMArray<uint32_t> childIndex_{true};
  CMMDataPool<CJValue> members_;
  CMMDataPool<enS> keys_;
  uint32_t root_ = 0;
  bool released_ = false;
};
