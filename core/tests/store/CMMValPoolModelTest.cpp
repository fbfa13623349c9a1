/*
 * Compares the node store with a simple model of maps, then builds nodes from two threads. One
 * step of the first test picks a node and an action, applies it to both sides and compares the
 * node's members, while the whole child order is compared only now and then because that means
 * sorting the model. The model takes node numbers and ids from the store and works out parents,
 * keys and members by itself. The threaded test has no model: it checks counts and that a search
 * for an index entry leads back to that entry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include "core/memory/StoreLock.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeIds.h"

namespace {

// The id is a copy of the store's and must be refreshed after a move. Equal keys in a multimap
// keep their insertion order, which is the order the store must keep among members of one key.
struct ModelNode {
  uint32_t parent;
  uint32_t key;
  NodeId id;
  std::multimap<uint32_t, uint32_t> members;  // masked key -> payload word
};

using Order = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>;

// The sort order expected of the child index: parent, key without bit 0x40000000, then the id as
// four 32-bit words. Words are not bytes: on a little-endian machine an id starting 00 01 00 00
// reads as 256 and sorts after one starting 01 00 00 00, which reads as 1.
Order OrderOf(const ModelNode& node) {
  uint32_t w[4];
  std::memcpy(w, node.id.data(), 16);
  return {node.parent, node.key & ~0x40000000u, w[0], w[1], w[2], w[3]};
}

class Model {
 public:
  explicit Model(std::mt19937& random) : random_(random) {}

  std::map<uint32_t, ModelNode> nodes;

  // Climbs from candidate towards parent 0. A node counts as below itself, so this one test also
  // rules out making a node its own parent. The climb ends because refused moves never enter the
  // model.
  bool Below(uint32_t candidate, uint32_t node) const {
    while (candidate != 0) {
      if (candidate == node) return true;
      auto found = nodes.find(candidate);
      if (found == nodes.end()) return false;
      candidate = found->second.parent;
    }
    return false;
  }
  // Needs at least one node; the root is not deleted, so the map does not run empty.
  uint32_t Any() {
    auto it = nodes.begin();
    std::advance(it, random_() % nodes.size());
    return it->first;
  }
  void EraseSubtree(uint32_t node) {
    std::vector<uint32_t> doomed{node};
    // The list grows while it is walked, so it is read by index: an iterator would not survive
    // push_back. Erasing waits until the search is over, because the search still walks the map.
    for (size_t i = 0; i < doomed.size(); ++i) {
      for (const auto& [number, record] : nodes) {
        if (record.parent == doomed[i]) doomed.push_back(number);
      }
    }
    for (uint32_t number : doomed) nodes.erase(number);
  }

 private:
  std::mt19937& random_;
};

const uint32_t kKeys[] = {0xCC000000, 0xCC800000, 0xCD000000, 0xCD800000, 0xCE000000};

TEST(CMMValPoolModelTest, RandomStepsAgreeWithAMapModel) {
  // The pools are shared with other tests, so the store is emptied before the first node is made.
  ResetMemoryPools();
  StoreLockGuard lock;
  CMMValPool& store = ValuePool();
  std::mt19937 random(2024);
  Model model(random);
  bool found = false;
  const uint32_t root = store.AddNodeRecord(0, kKeys[0], 0xE0000000, found);
  model.nodes[root] = {0, kKeys[0], store.GetNode(root)->id, {}};
  // Half of the keys come without bit 0x40000000, such as 0x8C000000 for 0xCC000000. Both forms
  // must act as the same key.
  auto pickKey = [&] { return kKeys[random() % 5] & (random() % 2 ? ~0u : ~0x40000000u); };

  for (int step = 0; step < 10'000; ++step) {
    const uint32_t node = model.Any();
    const int action = static_cast<int>(random() % 8);
    // Small trees are refilled first, so that the later actions have something to work on.
    if (action <= 1 || model.nodes.size() < 5) {  // create
      const uint32_t key = pickKey();
      uint32_t child;
      if (random() % 2) {
        child = store.AddNodeRecord(node, key, 0x80000000 | (random() & 0x3FFFFFFF), found);
      } else {
        NodeId id;
        NewGuid(id);
        child = store.NodeForId(node, key, id);
        // NodeForId does not report through found, which may still be true from an earlier step; a
        // new id means a new node.
        found = false;
      }
      // A repeated parent, key and name returns the existing child, whose model record must keep
      // its members.
      if (!found) model.nodes[child] = {node, key, store.GetNode(child)->id, {}};
    } else if (action == 2 && node != root) {  // move
      const uint32_t parent = model.Any();
      const bool moved = store.SetParent(*store.GetNode(node), parent);
      ModelNode& record = model.nodes[node];
      // A move counts only if the parent really changes and does not lie in the node's own
      // subtree.
      const bool expected = parent != record.parent && !model.Below(parent, node);
      ASSERT_EQ(moved, expected) << "step " << step;
      if (expected) {
        record.parent = parent;
        // A placeholder id contains the parent's number, so the move may have changed it, and with
        // it the sort position.
        record.id = store.GetNode(node)->id;
      }
    } else if (action == 3 && node != root) {  // re-key
      const uint32_t key = pickKey();
      ModelNode& record = model.nodes[node];
      // A name in handle form addresses the existing record, so with the same parent only the key
      // changes.
      store.CreateNode(record.parent, key, enS::FromHandle(node), found);
      record.key = key;
    } else if (action == 4) {  // further key
      const uint32_t key = pickKey();
      // The model leaves further keys out, since they do not affect the order of children; HasKey
      // alone confirms them.
      store.AddKey(node, key);
      ASSERT_TRUE(store.HasKey(*store.GetNode(node), key));
    } else if (action == 5 || action == 6) {  // set a member
      const uint32_t key = pickKey();
      CJValue value = EmptyValue();
      value.SetKey(key);
      value.SetKind('i');
      // The step number makes the payload unique, so members of equal key can be told apart.
      value.SetWord(0, static_cast<uint32_t>(step));
      auto& members = model.nodes[node].members;
      const uint32_t masked = key & ~0x40000000u;
      // Which of several members of a key an overwrite takes is left open: append then.
      const bool append = action == 6 || members.count(masked) > 1;
      store.SetMember(*store.GetNode(node), value, append);
      if (append || members.count(masked) == 0) {
        members.emplace(masked, step);  // after the others of the key
      } else {
        members.find(masked)->second = step;
      }
    } else if (action == 7 && node != root) {
      if (random() % 3 == 0) {
        store.DeleteNode(node);
        model.EraseSubtree(node);
      } else if (!model.nodes[node].members.empty()) {
        auto& members = model.nodes[node].members;
        const uint32_t i = static_cast<uint32_t>(random() % members.size());
        // Both sides are ordered by masked key and then by age, so position i means the same
        // member in both.
        ASSERT_TRUE(store.RemoveMemberAt(*store.GetNode(node), static_cast<int32_t>(i)));
        members.erase(std::next(members.begin(), i));
      }
    }
    // Members of the touched node, in order.
    if (model.nodes.count(node)) {
      // Reached only if the node survived the step; a deletion takes it out of the model.
      const stNode& record = *store.GetNode(node);
      const auto& members = model.nodes[node].members;
      ASSERT_EQ(record.memberCount, members.size()) << "step " << step;
      int32_t i = 0;
      for (const auto& [key, word] : members) {
        const CJValue* member = store.MemberAt(record, i++);
        ASSERT_EQ(member->Key() & ~0x40000000u, key) << "step " << step;
        ASSERT_EQ(member->Word(0), word) << "step " << step;
      }
    }
    if (step % 100 == 0 || step == 9'999) {
      std::vector<std::pair<Order, uint32_t>> expected;
      for (const auto& [number, record] : model.nodes) {
        // The root is the one node under parent 0. It is put in front below, so that model and
        // index positions agree.
        if (record.parent != 0) expected.emplace_back(OrderOf(record), number);
      }
      std::sort(expected.begin(), expected.end());
      expected.insert(expected.begin(), {Order{}, root});
      ASSERT_EQ(store.ChildIndex().Count(), static_cast<int32_t>(expected.size())) << "step " << step;
      for (size_t i = 1; i < expected.size(); ++i) {
        ASSERT_EQ(store.ChildAt(static_cast<int32_t>(i)), expected[i].second) << "step " << step;
      }
    }
  }
  // The id index is ordered by ids.
  for (int32_t i = 1; i < store.IdIndex().Count(); ++i) {
    const NodeId& a = store.GetNode(*store.IdIndex().At(i - 1))->id;
    const NodeId& b = store.GetNode(*store.IdIndex().At(i))->id;
    uint32_t x[4], y[4];
    std::memcpy(x, a.data(), 16);
    std::memcpy(y, b.data(), 16);
    // The comparison is strict, so two equal neighbouring ids fail as well as two in the wrong
    // order.
    ASSERT_TRUE(std::lexicographical_compare(x, x + 4, y, y + 4));
  }
}

TEST(CMMValPoolModelTest, TwoThreadsBuildingChildrenKeepBothIndexesConsistent) {
  ResetMemoryPools();
  CMMValPool& store = ValuePool();
  const uint32_t first = NewNodeHandle();
  const uint32_t second = NewNodeHandle();
  auto build = [&store](uint32_t parent) {
    for (int i = 0; i < 2'000; ++i) {
      uint32_t child = 0;
      // Handle 0 asks for a fresh node with a real id, which enters both indexes.
      store.SetNode(child, 0xCC000000, 0, 'o', parent);
      bool found = false;
      // A placeholder child under another key. The names i + 1 differ within a parent, so no call
      // finds an earlier child.
      store.AddNodeRecord(parent, 0xCD000000, 0x80000000 | uint32_t(i + 1), found);
    }
  };
  // No outer lock is held here: the store's own calls must keep the two indexes in step.
  std::thread one(build, first);
  std::thread two(build, second);
  one.join();
  two.join();
  StoreLockGuard lock;
  EXPECT_EQ(store.ChildCount(first), 4'000);
  EXPECT_EQ(store.ChildCount(second), 4'000);
  // One entry present after a reset, the two parents and 2 times 2,000 nodes from SetNode. The
  // 4,000 placeholder children are only in the child index.
  EXPECT_EQ(store.IdIndex().Count(), 1 + 2 + 4'000);
  for (int32_t i = 0; i < store.ChildIndex().Count(); ++i) {
    bool found = false;
    const stNode& node = *store.GetNode(store.ChildAt(i));
    // Getting exactly i back shows that the entry is in its sorted place and has no double.
    ASSERT_EQ(store.FindInChildIndex(node.Parent(), node.Key(), node.id, found), i);
    ASSERT_TRUE(found);
  }
  for (int32_t i = 0; i < store.IdIndex().Count(); ++i) {
    bool found = false;
    // RecordAt reads the stored record even for number 0, where GetNode would give the shared
    // empty node.
    ASSERT_EQ(store.FindIdPos(store.Nodes().RecordAt(*store.IdIndex().At(i))->id, found), i);
  }
}

}  // namespace
