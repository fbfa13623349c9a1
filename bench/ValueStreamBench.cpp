// The binary value stream. Targets: 10^6 mixed items (integers, short texts, groups) written
// in under 150 ms and read back value by value in under 250 ms; 10^6 value items merged into
// 10^5 nodes in under 1 s; a change journal of 10^4 node groups of ten member changes applied
// to a store of 10^5 nodes in under 100 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/store/CJValue.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeIds.h"
#include "core/store/enS.h"
#include "core/stream/CValStreamCursor.h"
#include "core/stream/CValStreamWriter.h"
#include "core/stream/ChangeJournal.h"
#include "core/stream/ValTypeCode.h"

namespace {

constexpr int kItems = 1'000'000;

// 10^6 items: in every group of ten an object group with eight members and its end.
void WriteMixed(CValStreamWriter& writer) {
  static const std::u16string kTexts[] = {u"Москва", u"abc", u"Иванов", u"2000"};
  const uint32_t key = enS::FromText(u"NAME");
  for (int i = 0; i < kItems / 10; ++i) {
    writer.BeginGroup(key, kValObj);
    for (int j = 0; j < 4; ++j) writer.PutInt(int64_t(i) * 37 + j, key + uint32_t(j) * 0x8000);
    for (int j = 0; j < 4; ++j) writer.PutText(kTexts[j], key + uint32_t(j + 4) * 0x8000);
    writer.EndGroup();
  }
}

void BM_ValueStreamWrite(benchmark::State& state) {
  ResetMemoryPools();
  for (auto _ : state) {
    CValStreamWriter writer;
    WriteMixed(writer);
    benchmark::DoNotOptimize(writer.ItemCount());
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ValueStreamWrite)->Unit(benchmark::kMillisecond);

void BM_ValueStreamRead(benchmark::State& state) {
  ResetMemoryPools();
  CValStreamWriter writer;
  WriteMixed(writer);
  const std::vector<uint8_t> bytes = writer.JoinChunks();
  for (auto _ : state) {
    // Groups make a node each: a fresh store for every pass keeps the passes alike.
    state.PauseTiming();
    ResetMemoryPools();
    state.ResumeTiming();
    CValStreamCursor cursor;
    cursor.InitRange(bytes.data(), bytes.size());
    int64_t sum = 0;
    CJValue value;
    for (bool more = cursor.First(); more; more = cursor.Next()) {
      if (cursor.Reader().ReadValue(value)) sum += value.Word(0);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ValueStreamRead)->Unit(benchmark::kMillisecond);

// 10^5 object groups of ten members each, named by fresh ids, under one root group.
void WriteNodes(CValStreamWriter& writer, uint32_t root) {
  const uint32_t key = enS::FromText(u"NAME");
  const NodeDescription top = ValuePool().DescribeNode(root);
  writer.BeginQualifiedGroup(top.ownId, kValObj, top.key, top.parentId);
  for (int i = 0; i < kItems / 10; ++i) {
    writer.BeginGroup(enS::FromHandle(NewNodeHandle()), kValObj, key);
    for (int j = 0; j < 10; ++j) writer.PutInt(int64_t(i) * 37 + j, key + uint32_t(j) * 0x8000);
    writer.EndGroup();
  }
  writer.EndGroup();
}

uint32_t MakeRoot() {
  uint32_t root = 0;
  ValuePool().SetNode(root, enS::kEmpty, enS::kEmpty, 'o', 0);
  ValuePool().SetRootNode(root);
  return root;
}

void BM_StreamMerge(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    ResetMemoryPools();
    const uint32_t root = MakeRoot();
    CValStreamWriter writer;
    WriteNodes(writer, root);
    state.ResumeTiming();
    NodeId id;
    if (!ValuePool().LoadStreamFromWriter(writer, 0, id, 0, false, {})) {
      state.SkipWithError("the merge failed");
    }
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_StreamMerge)->Unit(benchmark::kMillisecond);

void BM_ApplyJournal(benchmark::State& state) {
  ResetMemoryPools();
  const uint32_t root = MakeRoot();
  {
    CValStreamWriter writer;
    WriteNodes(writer, root);
    NodeId id;
    ValuePool().LoadStreamFromWriter(writer, 0, id, 0, false, {});
  }
  std::vector<uint32_t> nodes;
  const ChildSpan span = ValuePool().ChildRange(root);
  for (int32_t i = span.first; i < span.end && nodes.size() < 10'000; i += 10) {
    nodes.push_back(ValuePool().ChildAt(i));
  }
  const uint32_t key = enS::FromText(u"NAME");
  CValStreamWriter& journal = ChangeJournal();
  for (auto _ : state) {
    state.PauseTiming();
    journal.Clear();
    int64_t round = 0;
    for (uint32_t node : nodes) {
      JournalBeginNode(node, journal);
      for (int j = 0; j < 10; ++j) journal.PutInt(++round, key + uint32_t(j) * 0x8000);
      journal.EndGroup();
    }
    state.ResumeTiming();
    if (!ValuePool().ApplyJournal(0, {})) state.SkipWithError("the journal was not applied");
  }
  journal.Clear();
  state.SetItemsProcessed(state.iterations() * int64_t(nodes.size()) * 10);
}
BENCHMARK(BM_ApplyJournal)->Unit(benchmark::kMillisecond);

}  // namespace
