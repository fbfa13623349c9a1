// The text forms of value trees. Targets: a generated 10 MB "@" notation document (100,000
// records of ten members) loads into the store at 15 MB/s or more; a 10 MB "@" notation
// document, pretty, is written at 40 MB/s or more; a 10 MB JSON document is written at 40 MB/s
// or more and read into a fresh node at 10 MB/s or more.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/memory/ByteBuffer.h"
#include "core/notation/JsonTextForm.h"
#include "core/notation/ValueTextLoad.h"
#include "core/notation/ValueTextStoreForm.h"
#include "core/store/CJValue.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeBuilders.h"
#include "core/store/NodeIds.h"
#include "core/store/enS.h"

namespace {

// 100,000 records of ten members (integers, texts, reals, dates, a flag) under "R".
std::string MakeDocument() {
  std::string document = "@100:{@R:{";
  char line[256];
  for (int i = 0; i < 100'000; ++i) {
    std::snprintf(line, sizeof line,
                  "{@ID:&%x @NM:\"Петров %d\" @CT:\"Тула\" @LA:#404bd1eb851eb852 @DT:%%%llx "
                  "@ZN:&3 @SX:+ @NT:\"n%d\" @SM:$%x @LO:&%x}\n",
                  i, i, 0x07D0010100000000ull + unsigned(i), i, i * 100, i);
    document += line;
  }
  document += "}}";
  return document;
}

void BM_ValueTextLoad(benchmark::State& state) {
  const std::string document = MakeDocument();
  for (auto _ : state) {
    state.PauseTiming();
    ResetMemoryPools();
    state.ResumeTiming();
    ValueTextSource source;
    uint32_t root = 0;
    const bool loaded = ValueTextLoad(source, reinterpret_cast<const uint8_t*>(document.data()),
                                      document.size(), root, {}, nullptr);
    if (!loaded || root == 0) state.SkipWithError("the document did not load");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document.size()));
  state.counters["megabytes"] = double(document.size()) / 1e6;
}
BENCHMARK(BM_ValueTextLoad)->Unit(benchmark::kMillisecond);


// Children of the root with ids, each with a dozen members of mixed kinds: about 10 MB written
// pretty.
uint32_t BuildTree() {
  static const char16_t* const kTexts[] = {u"Москва", u"Иванов Иван Иванович", u"abc \"q\"",
                                           u"2000-03-12"};
  const uint32_t group = enS::FromText(u"PERSON");
  uint32_t root = 0;
  SetIntMember(root, 1, enS::FromText(u"COUNT"), false);
  for (int i = 0; i < 27'500; ++i) {
    NodeId id;
    NewGuid(id);
    uint32_t child = ValuePool().NodeForId(root, group, id);
    for (int j = 0; j < 4; ++j) {
      SetIntMember(child, int64_t(i) * 1000 + j, enS::FromText(u"N") + uint32_t(j) * 0x8000,
                   false);
    }
    for (int j = 0; j < 4; ++j) {
      CJValue text;
      text.InitText(kTexts[j]);
      text.SetKey(enS::FromText(u"T") + uint32_t(j) * 0x8000);
      ValuePool().SetMemberIfLive(child, text, false);
    }
    SetRealMember(child, i * 1.25, enS::FromText(u"LON"), false);
    SetCurrencyMember(child, int64_t(i) * 12345, enS::FromText(u"SUM"), false);
    for (int j = 0; j < 3; ++j) SetIntMember(child, j, enS::FromText(u"LIST"), true);
  }
  return root;
}

// The tree, built once for the writing benchmarks.
uint32_t SharedTree() {
  static const uint32_t root = [] {
    ResetMemoryPools();
    return BuildTree();
  }();
  return root;
}

// Writes the shared tree with `write` (buffer, root) once per iteration.
template <class Write>
void MeasureWrite(benchmark::State& state, Write write) {
  const uint32_t root = SharedTree();
  ByteBuffer buffer;
  int64_t bytes = 0;
  for (auto _ : state) {
    write(buffer, root);
    bytes += buffer.Length();
  }
  state.SetBytesProcessed(bytes);
  state.counters["document_MB"] = double(buffer.Length()) / 1e6;
}

void BM_ValueTextWrite(benchmark::State& state) {
  MeasureWrite(state, [](ByteBuffer& buffer, uint32_t root) {
    ValueTextWriteFile(buffer, root, true, 100, {});
  });
}
BENCHMARK(BM_ValueTextWrite)->Unit(benchmark::kMillisecond);

void BM_JsonWrite(benchmark::State& state) {
  MeasureWrite(state,
               [](ByteBuffer& buffer, uint32_t root) { JsonWriteDoc(buffer, root, true); });
}
BENCHMARK(BM_JsonWrite)->Unit(benchmark::kMillisecond);

void BM_JsonRead(benchmark::State& state) {
  ByteBuffer buffer;
  JsonWriteDoc(buffer, SharedTree(), true);
  const std::string document(reinterpret_cast<const char*>(buffer.Data()), buffer.Length());
  int64_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ResetMemoryPools();
    state.ResumeTiming();
    uint32_t node = 0;
    JsonRead(reinterpret_cast<const uint8_t*>(document.data()), document.size(), node, nullptr,
             true);
    benchmark::DoNotOptimize(node);
    bytes += int64_t(document.size());
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_JsonRead)->Unit(benchmark::kMillisecond);

}  // namespace
