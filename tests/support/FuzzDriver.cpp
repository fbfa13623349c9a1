// Runs a libFuzzer entry point without libFuzzer, for compilers that have none.
//
//   <target> [-runs=N] [-seed=S] [-max_len=L] [folder or file ...]
//
// Feeds every corpus file given (folders are read file by file, in name order), then N inputs
// made by a seeded generator: random bytes, and mutations of the corpus inputs, at most L bytes
// long (without -max_len, as libFuzzer: the longest corpus input, at least 4096). Each input
// sits in a heap block of exactly its size, so the sanitizers see any read past its end.
// The input being run is written to "fuzz-crash-input" when a sanitizer reports an error, the
// target aborts or crashes, or it throws.
#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
#include <sanitizer/common_interface_defs.h>
#define VELMORA_FUZZ_DEATH_CALLBACK 1
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Input = std::vector<uint8_t>;

struct Options {
  long long runs = 1000;
  uint64_t seed = 1;
  std::size_t maxLength = 0;  // 0: from the corpus
  std::vector<std::filesystem::path> corpus;
};

// The input being run, for the crash report.
const Input* gCurrent = nullptr;

void SaveCurrent() {
  if (gCurrent == nullptr) return;
  std::FILE* file = std::fopen("fuzz-crash-input", "wb");
  if (file != nullptr) {
    if (!gCurrent->empty()) std::fwrite(gCurrent->data(), 1, gCurrent->size(), file);
    std::fclose(file);
  }
  std::fprintf(stderr,
               "fuzz: failing input (%zu bytes) written to fuzz-crash-input:", gCurrent->size());
  for (std::size_t i = 0; i < gCurrent->size() && i < 256; ++i) {
    std::fprintf(stderr, " %02x", (*gCurrent)[i]);
  }
  std::fprintf(stderr, "%s\n", gCurrent->size() > 256 ? " ..." : "");
}

// Reports the input on a fatal signal, then dies of the signal as before.
extern "C" void OnFatalSignal(int signal) {
  SaveCurrent();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void RunOne(const Input& input) {
  gCurrent = &input;
  // An exact-size block: an empty input still gets a valid pointer.
  std::unique_ptr<uint8_t[]> block(new uint8_t[input.size()]);
  if (!input.empty()) std::memcpy(block.get(), input.data(), input.size());
  try {
    LLVMFuzzerTestOneInput(block.get(), input.size());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fuzz: the target threw: %s\n", e.what());
    SaveCurrent();
    std::exit(1);
  } catch (...) {
    std::fprintf(stderr, "fuzz: the target threw\n");
    SaveCurrent();
    std::exit(1);
  }
  gCurrent = nullptr;
}

bool ReadFile(const std::filesystem::path& path, std::vector<Input>& out) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) return false;
  out.emplace_back(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
  return true;
}

bool ReadCorpus(const std::vector<std::filesystem::path>& paths, std::vector<Input>& out) {
  for (const auto& path : paths) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
      std::vector<std::filesystem::path> files;
      for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
      }
      std::sort(files.begin(), files.end());
      for (const auto& file : files) {
        if (!ReadFile(file, out)) return false;
      }
    } else if (!ReadFile(path, out)) {
      std::fprintf(stderr, "fuzz: cannot read %s\n", path.c_str());
      return false;
    }
  }
  return true;
}

// Characters that steer text readers: separators, quotes, line ends, signs, marks, digits.
constexpr uint8_t kInteresting[] = {';',  ',',  '|',  '"',  '\r', '\n', '\t', ' ',  '#',  '-',
                                    '+',  '.',  'e',  'E',  '0',  '9',  '\\', 0x00, 0x98, 0xA8,
                                    0xB8, 0xC0, 0xFF, 0xEF, 0xBB, 0xBF, 0x7F, 0x80};

class Mutator {
 public:
  Mutator(uint64_t seed, std::size_t maxLength) : rng_(seed), maxLength_(maxLength) {}

  Input Random() {
    Input input(Below(std::min<std::size_t>(maxLength_, 256) + 1));
    for (auto& byte : input) {
      byte = Below(4) == 0 ? kInteresting[Below(sizeof(kInteresting))] : uint8_t(rng_());
    }
    return input;
  }

  Input Mutate(const Input& seed, const std::vector<Input>& corpus) {
    Input input = seed;
    const std::size_t steps = 1 + Below(5);
    for (std::size_t step = 0; step < steps; ++step) {
      switch (Below(7)) {
        case 0:  // flip one bit
          if (!input.empty()) input[Below(input.size())] ^= uint8_t(1u << Below(8));
          break;
        case 1:  // random byte
          if (!input.empty()) input[Below(input.size())] = uint8_t(rng_());
          break;
        case 2:  // insert an interesting byte
          input.insert(input.begin() + std::ptrdiff_t(Below(input.size() + 1)),
                       kInteresting[Below(sizeof(kInteresting))]);
          break;
        case 3:  // erase a range
          if (!input.empty()) {
            const std::size_t at = Below(input.size());
            const std::size_t n = 1 + Below(std::min<std::size_t>(input.size() - at, 16));
            input.erase(input.begin() + std::ptrdiff_t(at), input.begin() + std::ptrdiff_t(at + n));
          }
          break;
        case 4:  // repeat a range
          if (!input.empty()) {
            const std::size_t at = Below(input.size());
            const std::size_t n = 1 + Below(std::min<std::size_t>(input.size() - at, 32));
            const Input piece(input.begin() + std::ptrdiff_t(at),
                              input.begin() + std::ptrdiff_t(at + n));
            input.insert(input.begin() + std::ptrdiff_t(Below(input.size() + 1)), piece.begin(),
                         piece.end());
          }
          break;
        case 5:  // splice in a part of another input
          if (!corpus.empty()) {
            const Input& other = corpus[Below(corpus.size())];
            if (!other.empty()) {
              const std::size_t at = Below(other.size());
              const std::size_t n = 1 + Below(other.size() - at);
              input.insert(input.begin() + std::ptrdiff_t(Below(input.size() + 1)),
                           other.begin() + std::ptrdiff_t(at),
                           other.begin() + std::ptrdiff_t(at + n));
            }
          }
          break;
        default:  // cut the end
          if (!input.empty()) input.resize(Below(input.size()));
          break;
      }
    }
    if (input.size() > maxLength_) input.resize(maxLength_);
    return input;
  }

  std::size_t Below(std::size_t n) { return n == 0 ? 0 : std::size_t(rng_() % n); }

 private:
  std::mt19937_64 rng_;
  std::size_t maxLength_;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](const char* prefix) { return arg.substr(std::strlen(prefix)); };
    try {
      if (arg.rfind("-runs=", 0) == 0) {
        options.runs = std::stoll(value("-runs="));
      } else if (arg.rfind("-seed=", 0) == 0) {
        options.seed = std::stoull(value("-seed="));
      } else if (arg.rfind("-max_len=", 0) == 0) {
        options.maxLength = std::max<std::size_t>(1, std::stoull(value("-max_len=")));
      } else if (!arg.empty() && arg[0] == '-') {
        std::fprintf(stderr, "fuzz: unknown option %s\n", arg.c_str());
        return false;
      } else {
        options.corpus.emplace_back(arg);
      }
    } catch (const std::exception&) {
      std::fprintf(stderr, "fuzz: bad value in %s\n", arg.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) return 2;
#ifdef VELMORA_FUZZ_DEATH_CALLBACK
  __sanitizer_set_death_callback(SaveCurrent);
#endif
  for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(signal, OnFatalSignal);
  std::vector<Input> corpus;
  if (!ReadCorpus(options.corpus, corpus)) return 2;
  for (const Input& input : corpus) RunOne(input);
  if (options.maxLength == 0) {
    options.maxLength = 4096;
    for (const Input& input : corpus) options.maxLength = std::max(options.maxLength, input.size());
  }
  Mutator mutator(options.seed, options.maxLength);
  for (long long run = 0; run < options.runs; ++run) {
    const bool fromCorpus = !corpus.empty() && mutator.Below(4) != 0;
    const Input input = fromCorpus ? mutator.Mutate(corpus[mutator.Below(corpus.size())], corpus)
                                   : mutator.Random();
    RunOne(input);
  }
  std::printf("fuzz: %zu corpus inputs and %lld generated inputs (seed %llu) passed\n",
              corpus.size(), options.runs, static_cast<unsigned long long>(options.seed));
  return 0;
}
