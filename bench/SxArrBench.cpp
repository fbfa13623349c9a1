// Reading the appended archive. Targets: the directory of a 300-entry archive within 5 ms, a
// 1 MB compressed entry within 10 ms, opening this program's own shipped archive within 20 ms.
// This program is packed with the shipped archive after linking.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "astro/archive/CSxArr.h"
#include "astro/archive/SxPaths.h"
#include "platform/OsPath.h"
#include "support/BenchScratch.h"
#include "tools/packer/SxPacker.h"

namespace {

namespace fs = std::filesystem;

// The scratch folder of the fixture archives.
const fs::path& Scratch() { return BenchScratchFolder(); }

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Packs `items` (archive path and content) after a small program and returns the archive.
fs::path Pack(const std::string& name,
              const std::vector<std::pair<std::string, std::string>>& items, bool compressed) {
  fs::path folder = Scratch() / name;
  fs::create_directories(folder);
  WriteFile(folder / "program", std::string(4096, 'p'));
  std::vector<SxPackItem> packItems;
  for (size_t i = 0; i < items.size(); ++i) {
    fs::path source = folder / std::to_string(i);
    WriteFile(source, items[i].second);
    packItems.push_back({items[i].first, platform::FromOsPath(source.string()), compressed});
  }
  fs::path output = folder / "packed";
  std::string error;
  if (!PackSxProgram(platform::FromOsPath((folder / "program").string()), packItems,
                     platform::FromOsPath(output.string()), error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::abort();
  }
  return output;
}

void BM_ReadDirectoryOf300Entries(benchmark::State& state) {
  std::vector<std::pair<std::string, std::string>> items;
  for (int i = 0; i < 300; ++i) {
    items.push_back({"GROUP" + std::to_string(i % 8) + "\\SUB" + std::to_string(i % 3) + "\\file_" +
                         std::to_string(i) + ".dat",
                     std::string(size_t(100 + i), char('a' + i % 26))});
  }
  fs::path packed = Pack("directory", items, false);
  CFileDescriptor file = CFileDescriptor::OpenForReading(platform::FromOsPath(packed.string()));
  CSxArr archive;
  for (auto _ : state) {
    if (archive.ReadDirectory(file) != CSxArr::kOk) state.SkipWithError("not read");
    benchmark::DoNotOptimize(archive.Entries().data());
  }
}
BENCHMARK(BM_ReadDirectoryOf300Entries)->Unit(benchmark::kMillisecond);

void BM_ExtractToBytesOf1MbCompressed(benchmark::State& state) {
  // Text-like content: words drawn at random, so it compresses as data files do.
  std::mt19937 random(5);
  const char* const words[] = {"Moon ", "Sun ", "Mercury ", "1582 ", "10.5 ", "Aries\r\n"};
  std::string content;
  while (content.size() < (1u << 20)) content += words[random() % 6];
  content.resize(1u << 20);
  fs::path packed = Pack("entry", {{"INFO\\big.txt", content}}, true);
  CSxArr archive;
  if (archive.Open(platform::FromOsPath(packed.string())) != CSxArr::kOk) std::abort();
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    if (!archive.ExtractToBytes("INFO\\big.txt", bytes)) state.SkipWithError("not read");
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(content.size()));
}
BENCHMARK(BM_ExtractToBytesOf1MbCompressed)->Unit(benchmark::kMillisecond);

void BM_OpenTheShippedArchive(benchmark::State& state) {
  std::u16string self = ModuleFilePath();
  for (auto _ : state) {
    CSxArr archive;
    if (archive.Open(self) != CSxArr::kOk) state.SkipWithError("this program is not packed");
    benchmark::DoNotOptimize(archive.Entries().data());
  }
}
BENCHMARK(BM_OpenTheShippedArchive)->Unit(benchmark::kMillisecond);

}  // namespace
