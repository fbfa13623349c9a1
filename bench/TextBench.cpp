// Speed of the text splitter over a whole record file and of the decimal reader.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "core/text/CTextSplitter.h"
#include "core/text/CodePage1251.h"
#include "core/text/NumberReaders.h"

namespace {

template <class... Parts>
void Append(std::string& out, const Parts&... parts) {
  (out.append(parts), ...);
}

std::string Digits(unsigned value) { return std::to_string(value); }

// About 10 MB of code page 1251 text: 100,000 ";"-separated lines of 100 bytes with CR LF.
std::string MakeRecordFile() {
  const std::string names[] = {
      "\xC8\xE2\xE0\xED\xEE\xE2\xE0 \xCC\xE0\xF0\xE8\xFF",        // Иванова Мария
      "\xCF\xE5\xF2\xF0\xEE\xE2 \xA8\xE6\xE8\xEA",                // Петров Ёжик
      "\xD1\xE8\xE4\xEE\xF0\xEE\xE2\xE0 \xC0\xED\xED\xE0 \xCF.",  // Сидорова Анна П.
  };
  std::mt19937 rng(11);
  std::string file;
  file.reserve(10'000'000);
  for (int i = 0; i < 100'000; ++i) {
    std::string line = names[i % 3];
    Append(line, ";", Digits(1 + rng() % 28), ".", Digits(1 + rng() % 12), ".",
           Digits(1900 + rng() % 120), ";12:30:00;\xCC\xEE\xF1\xEA\xE2\xE0;55.7522;37.6156;#;;",
           Digits(rng() % 100000), ";");
    while (line.size() < 98) line += char('\xE0' + rng() % 32);
    line += "\r\n";
    file += line;
  }
  return file;
}

void BM_SplitLines(benchmark::State& state) {
  const std::string file = MakeRecordFile();
  std::u16string text;
  CTextSplitter lines;
  CTextSplitter fields;
  for (auto _ : state) {
    WideFromCp1251String(file, text);
    lines.SetText(text, u'\n', false, false);
    int64_t items = 0;
    for (int i = 0; i < lines.Count(); ++i) {
      fields.SetText(lines.ItemView(i), u';', true, false);
      items += fields.Count();
    }
    benchmark::DoNotOptimize(items);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_SplitLines)->Unit(benchmark::kMillisecond);

// 1,000,000 numbers of the kinds the data files hold, separated by ";".
std::u16string MakeNumbers() {
  std::mt19937 rng(5);
  std::string numbers;
  for (int i = 0; i < 1'000'000; ++i) {
    switch (i % 4) {
      case 0:
        Append(numbers, Digits(rng() % 100000));
        break;
      case 1:
        Append(numbers, Digits(rng() % 180), ".", Digits(1000 + rng() % 9000));
        break;
      case 2:
        Append(numbers, "-", Digits(rng() % 90), ".", Digits(rng() % 1000000));
        break;
      default:
        Append(numbers, Digits(rng() % 10), ".", Digits(rng() % 1000), "e-", Digits(rng() % 20));
        break;
    }
    numbers += ';';
  }
  return std::u16string(numbers.begin(), numbers.end());
}

void BM_ParseDecimal(benchmark::State& state) {
  const std::u16string numbers = MakeNumbers();
  const std::u16string_view all(numbers);
  for (auto _ : state) {
    double sum = 0;
    int64_t integer;
    double real;
    std::size_t end;
    for (std::size_t pos = 0; pos < all.size(); pos += end + 1) {
      ParseDecimalW(all.substr(pos), integer, real, end);
      sum += real;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 1'000'000);
}
BENCHMARK(BM_ParseDecimal)->Unit(benchmark::kMillisecond);

}  // namespace
