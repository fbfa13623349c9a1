// Test builds only: without VELMORA_TEST_SEAMS this file compiles to nothing.
#ifdef VELMORA_TEST_SEAMS

#include "ui/common/seams/ScriptedAnswersPresenter.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/MessageBox.h"
#include "platform/Utf.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

// Works byte by byte on UTF-8, which is sound because every byte of a multi-byte character is 0x80
// or above and cannot match an escaped one. Escaping line feeds keeps one box on one line, which
// LineCount depends on.
std::string Escaped(std::u16string_view text) {
  std::string out;
  for (const char c : platform::Utf16ToUtf8(text)) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  return out;
}

// Counts the lines of an open file from its start.
size_t LineCount(int fd) {
  size_t lines = 0;
  char buffer[4096];
  off_t offset = 0;
  for (;;) {
    // Reads at an explicit offset, so the descriptor's own position stays put. End of file and a
    // read error both end the count with the lines seen so far.
    const ssize_t got = pread(fd, buffer, sizeof buffer, offset);
    if (got <= 0) break;
    for (ssize_t i = 0; i < got; ++i) lines += buffer[i] == '\n';
    offset += got;
  }
  return lines;
}

// Answers from the list through a scripted presenter; with a log file, the file's line count
// under its lock picks the answer, so that several programs share one order.
class ScriptedAnswersPresenter : public platform::MessagePresenter {
 public:
  ScriptedAnswersPresenter(std::vector<int> answers, std::string logPath)
      : answers_(std::move(answers)), logPath_(std::move(logPath)) {}

  int Show(std::u16string_view text, std::u16string_view caption, unsigned flags) override {
    // Held for the whole call, so no other thread can come between scripting an answer and showing
    // its box.
    std::lock_guard lock(mutex_);
    const std::string line = ScriptedLogLine(text, caption, flags);
    if (logPath_.empty()) {
      // Without a log this object counts for itself: with "6,7" the first box gets 6, the second
      // 7, and for later ones nothing more is scripted.
      if (next_ < answers_.size()) scripted_.Script({answers_[next_++]});
      return scripted_.Show(text, caption, flags);
    }
    const int fd = open(logPath_.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return scripted_.Show(text, caption, flags);
    // The lock has to span both the count and the append; otherwise two programs could read the
    // same count and take the same answer.
    flock(fd, LOCK_EX);
    // Two lines already in the log give index 2, the third answer. Lines left from an earlier run
    // count too, so a run that should begin with the first answer needs an empty log.
    const size_t index = LineCount(fd);
    if (index < answers_.size()) scripted_.Script({answers_[index]});
    const ssize_t written = write(fd, line.data(), line.size());
    (void)written;
    flock(fd, LOCK_UN);
    close(fd);
    return scripted_.Show(text, caption, flags);
  }

 private:
  std::mutex mutex_;
  std::vector<int> answers_;
  std::string logPath_;
  size_t next_ = 0;
  testsupport::ScriptedPresenter scripted_;
};

}  // namespace

std::vector<int> ParseScriptedAnswers(const std::string& list) {
  std::vector<int> answers;
  size_t start = 0;
  // In "6,,7" the items start at 0, 2 and 3; the middle one is empty and skipped, and start then
  // becomes 5, past the size of 4, which ends the loop.
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    const std::string item = list.substr(start, end - start);
    if (!item.empty()) answers.push_back(std::atoi(item.c_str()));
    start = end + 1;
  }
  return answers;
}

std::string ScriptedLogLine(std::u16string_view text, std::u16string_view caption,
                            unsigned flags) {
  char number[16];
  std::snprintf(number, sizeof number, "0x%X", flags);
  return std::string(number) + "\t" + Escaped(caption) + "\t" + Escaped(text) + "\n";
}

std::shared_ptr<platform::MessagePresenter> MakeScriptedAnswersPresenter() {
  const char* answers = std::getenv("VELMORA_SCRIPTED_ANSWERS");
  // A variable that is set but empty still yields a presenter, one with no answers.
  if (!answers) return nullptr;
  const char* log = std::getenv("VELMORA_SCRIPTED_LOG");
  return std::make_shared<ScriptedAnswersPresenter>(ParseScriptedAnswers(answers),
                                                    log ? log : "");
}

#endif
