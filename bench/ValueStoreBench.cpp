// The value store. Targets: 200,000 distinct texts of 5-20 units interned in under 0.5 s;
// repeated short texts at more than 5 million a second; one member run grown to 100,000
// elements by appends in under 0.5 s; 10^6 children built under one parent by ascending names
// in under 1.5 s and found again in under 0.5 s; 10^6 fresh nodes in under 1 s, twice as many in
// about twice the time; one node given 100,000 members in under 0.5 s; 10^6 comparisons of
// mixed values in under 50 ms; 10^5 dashed id texts back to their nodes in under 100 ms; 10^5
// paths of three names and an id read in under 100 ms; a root list over a store of 10^5 nodes
// in under 10 ms; 10^5 children listed and read field by field in under 20 ms; text forms of
// mixed values at more than 2 million a second (10^6 in under 0.5 s); 10^6 member reads on
// nodes of 20 members, a tenth of them answered by child nodes, in under 150 ms. The Floor
// benchmarks do the same amount of work with standard containers, as a yardstick on a busy
// machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/store/CJNodeList.h"
#include "core/store/CJValue.h"
#include "core/store/CMMDataPool.h"
#include "core/store/CMMStringPool.h"
#include "core/store/MemoryPools.h"
#include "core/memory/KeyList.h"
#include "core/store/NodeIds.h"
#include "core/store/NodeOperations.h"
#include "core/time/CDateTime.h"

namespace {

std::vector<std::u16string> RandomTexts(int count, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> length(5, 20), unit(0x20, 0x44F);
  std::vector<std::u16string> texts(count);
  for (std::u16string& text : texts) {
    text.resize(length(random));
    for (char16_t& c : text) c = static_cast<char16_t>(unit(random));
  }
  return texts;
}

void BM_StringPoolInternDistinct(benchmark::State& state) {
  const std::vector<std::u16string> texts = RandomTexts(200'000, 1);
  for (auto _ : state) {
    CMMStringPool pool;
    for (const std::u16string& text : texts) benchmark::DoNotOptimize(pool.Intern(text));
  }
  state.SetItemsProcessed(state.iterations() * int64_t(texts.size()));
}
BENCHMARK(BM_StringPoolInternDistinct)->Unit(benchmark::kMillisecond);

void BM_StringPoolInternRepeated(benchmark::State& state) {
  const std::vector<std::u16string> texts = RandomTexts(1'000, 2);
  CMMStringPool pool;
  for (const std::u16string& text : texts) pool.Intern(text);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pool.Intern(texts[i]));
    if (++i == texts.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StringPoolInternRepeated);

void BM_DataPoolGrowRun(benchmark::State& state) {
  CJValue value = EmptyValue();
  for (auto _ : state) {
    CMMDataPool<CJValue> pool(EmptyValue());
    uint32_t first = 0, count = 0;
    for (uint32_t i = 0; i < 100'000; ++i) {
      value.SetWord(0, i);
      pool.InsertAt(first, count, count, value);
    }
    benchmark::DoNotOptimize(pool.At(first));
  }
}
BENCHMARK(BM_DataPoolGrowRun)->Unit(benchmark::kMillisecond);

constexpr uint32_t kChildKey = 0xCC000000;

// Children 1 … n of a fresh root, named by ascending packed names.
uint32_t BuildChildren(uint32_t n) {
  ResetMemoryPools();
  CMMValPool& store = ValuePool();
  bool found = false;
  const uint32_t parent = store.AddNodeRecord(0, kChildKey, 0xE0000000, found);
  for (uint32_t i = 1; i <= n; ++i) store.AddNodeRecord(parent, kChildKey, 0xC0000000 | i, found);
  return parent;
}

void BM_StoreBuildChildren(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(BuildChildren(1'000'000));
}
BENCHMARK(BM_StoreBuildChildren)->Unit(benchmark::kMillisecond);

// 10^6 names of children 1 … 10^6, drawn at random.
std::vector<uint32_t> RandomChildNames() {
  std::mt19937 random(3);
  std::vector<uint32_t> names(1'000'000);
  for (uint32_t& name : names) name = 0xC0000000 | (random() % 1'000'000 + 1);
  return names;
}

void BM_StoreFindChild(benchmark::State& state) {
  const uint32_t parent = BuildChildren(1'000'000);
  CMMValPool& store = ValuePool();
  const std::vector<uint32_t> names = RandomChildNames();
  for (auto _ : state) {
    bool found = false;
    for (uint32_t name : names) benchmark::DoNotOptimize(store.FindChild(parent, kChildKey, name, found));
  }
  state.SetItemsProcessed(state.iterations() * int64_t(names.size()));
}
BENCHMARK(BM_StoreFindChild)->Unit(benchmark::kMillisecond);

// The lookups of BM_StoreFindChild in a sorted vector of the names.
void BM_FloorFindSortedVector(benchmark::State& state) {
  std::vector<uint32_t> sorted(1'000'000);
  for (uint32_t i = 0; i < sorted.size(); ++i) sorted[i] = 0xC0000000 | (i + 1);
  const std::vector<uint32_t> names = RandomChildNames();
  for (auto _ : state) {
    for (uint32_t name : names) {
      benchmark::DoNotOptimize(std::lower_bound(sorted.begin(), sorted.end(), name));
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(names.size()));
}
BENCHMARK(BM_FloorFindSortedVector)->Unit(benchmark::kMillisecond);

// The same lookups in a hash map from name to node number.
void BM_FloorFindUnorderedMap(benchmark::State& state) {
  std::unordered_map<uint32_t, uint32_t> map;
  for (uint32_t i = 1; i <= 1'000'000; ++i) map.emplace(0xC0000000 | i, i);
  const std::vector<uint32_t> names = RandomChildNames();
  for (auto _ : state) {
    for (uint32_t name : names) benchmark::DoNotOptimize(map.find(name));
  }
  state.SetItemsProcessed(state.iterations() * int64_t(names.size()));
}
BENCHMARK(BM_FloorFindUnorderedMap)->Unit(benchmark::kMillisecond);

// 10^6 64-byte records and their numbers appended to growing vectors: what building children
// or fresh nodes costs at least.
void BM_FloorAppendRecords(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<stNode> records;
    std::vector<uint32_t> numbers;
    stNode record{};
    for (uint32_t i = 0; i < 1'000'000; ++i) {
      record.value.SetWord(0, i);
      records.push_back(record);
      numbers.push_back(i);
    }
    benchmark::DoNotOptimize(records.data());
    benchmark::DoNotOptimize(numbers.data());
  }
}
BENCHMARK(BM_FloorAppendRecords)->Unit(benchmark::kMillisecond);

void BM_NewNodeHandle(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    ResetMemoryPools();
    state.ResumeTiming();
    for (int64_t i = 0; i < state.range(0); ++i) benchmark::DoNotOptimize(NewNodeHandle());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NewNodeHandle)->Arg(1'000'000)->Arg(2'000'000)->Unit(benchmark::kMillisecond);

// The fresh ids of BM_NewNodeHandle alone.
void BM_FloorNewGuid(benchmark::State& state) {
  NodeId id;
  for (auto _ : state) {
    for (int i = 0; i < 1'000'000; ++i) {
      NewGuid(id);
      benchmark::DoNotOptimize(id);
    }
  }
  state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(BM_FloorNewGuid)->Unit(benchmark::kMillisecond);

void BM_NodeAppendMembers(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    ResetMemoryPools();
    CMMValPool& store = ValuePool();
    const uint32_t node = NewNodeHandle();
    state.ResumeTiming();
    CJValue value = EmptyValue();
    value.SetKind('i');
    for (uint32_t i = 0; i < 100'000; ++i) {
      value.SetKey(0xC0000000 | i);
      value.SetWord(0, i);
      store.SetMember(*store.GetNode(node), value, true);
    }
  }
}
BENCHMARK(BM_NodeAppendMembers)->Unit(benchmark::kMillisecond);

void BM_ValueCompare(benchmark::State& state) {
  ResetMemoryPools();
  std::vector<CJValue> values;
  std::mt19937 random(4);
  for (int i = 0; i < 1'000; ++i) {
    CJValue value = EmptyValue();
    switch (i % 5) {
      case 0: value.SetKind('i'); value.SetWord64(int64_t(random() % 100)); break;
      case 1: CJValue::FromDouble(value, double(random() % 100) / 4); break;
      case 2: value.SetKind('d'); value.SetWord(0, random() % 100); value.SetWord(1, 7); break;
      case 3: value.InitTextStr(std::u16string(1 + random() % 6, char16_t(u'a' + random() % 4))); break;
      default: value.InitTextStr(std::u16string(30, char16_t(u'a' + random() % 2))); break;
    }
    values.push_back(value);
  }
  for (auto _ : state) {
    int hits = 0;
    for (int i = 0; i < 500'000; ++i) {
      const CJValue& a = values[i % 1'000];
      const CJValue& b = values[(i * 7 + 5) % 1'000];
      hits += a.Equals(b) + a.Less(b);
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(BM_ValueCompare)->Unit(benchmark::kMillisecond);

void BM_IdTextToNode(benchmark::State& state) {
  ResetMemoryPools();
  std::vector<std::u16string> texts;
  for (int i = 0; i < 100'000; ++i) {
    std::u16string text;
    IdText(NewNodeHandle(), text, true);
    texts.push_back(text);
  }
  for (auto _ : state) {
    for (const std::u16string& text : texts) benchmark::DoNotOptimize(NodeHandleForIdText(text));
  }
  state.SetItemsProcessed(state.iterations() * int64_t(texts.size()));
}
BENCHMARK(BM_IdTextToNode)->Unit(benchmark::kMillisecond);

void BM_KeyListParseIds(benchmark::State& state) {
  ResetMemoryPools();
  std::vector<std::string> paths;
  for (int i = 0; i < 100'000; ++i) {
    std::string id;
    IdTextA(NewNodeHandle(), id);
    paths.push_back("FIRST.SECOND%" + id + ".THIRD");
  }
  for (auto _ : state) {
    for (const std::string& path : paths) {
      KeyList list;
      list.ParseIds(std::string_view(path));
      benchmark::DoNotOptimize(list.Count());
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(paths.size()));
}
BENCHMARK(BM_KeyListParseIds)->Unit(benchmark::kMillisecond);

void BM_NodeListRootByKey(benchmark::State& state) {
  ResetMemoryPools();
  CMMValPool& store = ValuePool();
  const uint32_t root = NewNodeHandle();
  store.SetRootNode(root);
  const uint32_t key = 0xCC000000, other = 0xCD000000;
  // The nodes hang elsewhere: no child of the root carries the key, so the list takes every
  // node of the table that does.
  const uint32_t elsewhere = NewNodeHandle();
  for (int i = 0; i < 100'000; ++i) {
    uint32_t node = 0;
    const bool carries = i % 10 == 0;
    store.SetNode(node, carries && i % 20 == 0 ? key : other, 0, 'o', elsewhere);
    if (carries && i % 20 != 0) store.AddKey(node, key);
  }
  CJNodeList list;
  list.Open(root, key);
  for (auto _ : state) {
    list.Reset();
    int32_t count = 0;
    benchmark::DoNotOptimize(list.Handles(count));
  }
  store.SetRootNode(0);
}
BENCHMARK(BM_NodeListRootByKey)->Unit(benchmark::kMillisecond);

void BM_NodeListChildren(benchmark::State& state) {
  ResetMemoryPools();
  CMMValPool& store = ValuePool();
  const uint32_t parent = NewNodeHandle();
  const uint32_t key = 0xCC000000, field = 0xCD000000;
  for (int i = 0; i < 100'000; ++i) {
    uint32_t node = 0;
    store.SetNode(node, key, 0, 'o', parent);
    CJValue value = EmptyValue();
    value.SetKey(field);
    value.SetKind('i');
    value.SetWord(0, uint32_t(i));
    store.SetMember(*store.GetNode(node), value, false);
  }
  CJNodeList list;
  for (auto _ : state) {
    list.Open(parent, key);
    int32_t count = 0;
    const uint32_t* handles = list.Handles(count);
    uint64_t sum = 0;
    for (int32_t i = 0; i < count; ++i) sum += FindNodeMember(handles[i], field)->Word(0);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_NodeListChildren)->Unit(benchmark::kMillisecond);

void BM_ValueToText(benchmark::State& state) {
  ResetMemoryPools();
  std::vector<CJValue> values;
  std::mt19937 random(7);
  const std::vector<std::u16string> texts = RandomTexts(100, 8);
  for (int i = 0; i < 1'000; ++i) {
    CJValue value = EmptyValue();
    switch (i % 5) {
      case 0:
        value.SetKind('i');
        value.SetWord64(int64_t(random()) - (1 << 30));
        break;
      case 1:
        value.SetKind('l');
        value.SetReal(double(random()) / 1000);
        break;
      case 2: {
        CDateTime date(0);
        date.Set(1900 + int(random() % 200), 1 + int(random() % 12), 1 + int(random() % 28),
                 int(random() % 24), 0, 0, true, false);
        value.SetKind('d');
        value.SetWord64(date.GetRaw());
        break;
      }
      case 3:
        value.InitCurrency(int64_t(random()) * 100);
        break;
      default:
        value.InitTextStr(texts[size_t(i) % texts.size()]);
        break;
    }
    values.push_back(value);
  }
  // 10^5 texts a pass keeps the single run of the smoke test short; the target is per text.
  std::u16string text;
  for (auto _ : state) {
    size_t units = 0;
    for (int i = 0; i < 100'000; ++i) {
      values[size_t(i) % values.size()].ToText(text);
      units += text.size();
    }
    benchmark::DoNotOptimize(units);
  }
  state.SetItemsProcessed(state.iterations() * 100'000);
}
BENCHMARK(BM_ValueToText)->Unit(benchmark::kMillisecond);

void BM_ValueGetMember(benchmark::State& state) {
  ResetMemoryPools();
  constexpr int kNodes = 1'000, kMembers = 20;
  std::vector<uint32_t> keys;
  for (int i = 0; i < kMembers; ++i) keys.push_back(0xCC000000 + uint32_t(i) * 0x10000);
  std::vector<CJValue> nodes;
  for (int n = 0; n < kNodes; ++n) {
    CJValue node = EmptyValue();
    node.SetKind('o');
    // Every tenth key is no member but a child node.
    for (int i = 0; i < kMembers; ++i) {
      if (i % 10 == 9) {
        node.GetObject(keys[size_t(i)]);
      } else {
        node.SetInt(i, keys[size_t(i)]);
      }
    }
    nodes.push_back(node);
  }
  for (auto _ : state) {
    uint64_t sum = 0;
    for (int i = 0; i < 1'000'000; ++i) {
      sum += nodes[size_t(i) % kNodes].GetMember(keys[size_t(i) % kMembers])->Word(0);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(BM_ValueGetMember)->Unit(benchmark::kMillisecond);

}  // namespace
