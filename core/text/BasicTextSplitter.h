#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// One item of a split text: where it starts and how long it is, in characters.
struct TextItem {
  int32_t offset;  // characters from the start of the text
  int32_t length;  // characters
};

// Calls `add(offset, length)` for each item of `text` cut at `separator`, the scan starting at
// character `begin`, as BasicTextSplitter::Split cuts its held text; nothing is allocated.
template <class Char, class Add>
void SplitTextItems(std::basic_string_view<Char> text, std::size_t begin, Char separator,
                    bool keepEmpty, bool quotes, Add&& add) {
  constexpr Char kCr = Char('\r');
  constexpr Char kLf = Char('\n');
  constexpr Char kQuote = Char('"');
  if (separator == kLf) separator = kCr;
  std::size_t n = text.size();
  if (quotes && n > 0 && text[n - 1] == kQuote) --n;
  if (begin >= n) return;
  const Char* t = text.data();
  // The characters that count as the separator, and the quote (each the separator itself
  // when it does not apply); anything above all of them is skipped at once.
  const Char tabAlias = separator == Char(' ') ? Char('\t') : separator;
  const Char lfAlias = separator == kCr ? kLf : separator;
  const Char quote = quotes ? kQuote : separator;
  using Unit = std::make_unsigned_t<Char>;
  const Unit highest = std::max({Unit(separator), Unit(tabAlias), Unit(lfAlias), Unit(quote)});
  std::size_t start = begin;
  bool inQuotes = false;
  for (std::size_t i = begin; i < n; ++i) {
    Char c = t[i];
    if (Unit(c) > highest) continue;
    if (c == tabAlias || c == lfAlias) c = separator;
    if (quotes && c == kQuote) {
      if (i > start) add(start, i - start);
      start = i + 1;
      inQuotes = !inQuotes;
      continue;
    }
    if (inQuotes || c != separator) continue;
    if (separator == kCr && i + 1 < n && t[i + 1] == kLf) {
      if (i > start) {
        add(start, i - start);
      } else if (keepEmpty && i >= 2 && t[i - 2] == kCr) {
        add(start, 0);
      }
      ++i;
    } else if (i > start) {
      add(start, i - start);
    } else if (keepEmpty && i >= 1 && t[i - 1] == separator) {
      add(start, 0);
    }
    start = i + 1;
  }
  if (n > start) add(start, n - start);
}

// A held copy of a text cut into items at one separator character, for UTF-16 units or bytes.
// The items are (offset, length) pairs into the held text; nothing is copied until asked for.
template <class Char>
class BasicTextSplitter {
 public:
  using String = std::basic_string<Char>;
  using View = std::basic_string_view<Char>;

  // Replaces the held text with a copy of `text` and drops the items; the separator becomes
  // a blank. Throws std::length_error for a text beyond the 32-bit offsets.
  void Assign(View text) {
    if (text.size() > std::size_t(std::numeric_limits<int32_t>::max())) {
      throw std::length_error("text too long to split");
    }
    text_.assign(text.data(), text.size());
    items_.clear();
    separator_ = Char(' ');
  }

  // Splits the held text at `separator`, the scan starting at character `begin`.
  // A line feed separator is taken as a carriage return, and CR LF counts as one break.
  // With `keepEmpty` two separators in a row make an empty item (never a leading or trailing
  // one); with `quotes` a double quote ends the current item, separators between quotes do
  // not split and a double quote as the very last character is left out.
  void Split(std::size_t begin, Char separator, bool keepEmpty, bool quotes) {
    if (separator == Char('\n')) separator = Char('\r');
    separator_ = separator;
    items_.clear();
    const bool quoteLast = quotes && !text_.empty() && text_.back() == Char('"');
    if (begin + (quoteLast ? 1 : 0) >= text_.size()) {
      items_.shrink_to_fit();
      return;
    }
    items_.reserve(kKeptRoom);
    SplitTextItems(View(text_), begin, separator, keepEmpty, quotes,
                   [this](std::size_t offset, std::size_t length) { Add(offset, length); });
    // Room left by the growth is given back only where it is worth an allocation and a copy.
    if (items_.capacity() > 2 * items_.size() + kKeptRoom) items_.shrink_to_fit();
  }

  // Appends one item; throws std::invalid_argument when it does not lie inside the text.
  void AddItem(int offset, int length) {
    if (offset < 0 || length < 0 || std::size_t(offset) + std::size_t(length) > text_.size()) {
      throw std::invalid_argument("item outside the text");
    }
    items_.push_back({int32_t(offset), int32_t(length)});
  }

  // Drops item `index`; nothing for an index outside the items.
  void RemoveItem(int index) {
    if (index < 0 || std::size_t(index) >= items_.size()) return;
    items_.erase(items_.begin() + index);
  }

  // Number of items.
  int Count() const { return int(items_.size()); }

  // The characters of item `index`; empty for an index outside the items.
  View Item(int index) const {
    if (index < 0 || std::size_t(index) >= items_.size()) return View();
    const TextItem& item = items_[std::size_t(index)];
    return View(text_.data() + item.offset, std::size_t(item.length));
  }

  // True when item `index` exists and is not the lone "#" that marks an absent value.
  bool IsGiven(int index) const {
    if (index < 0 || std::size_t(index) >= items_.size()) return false;
    const TextItem& item = items_[std::size_t(index)];
    return !(item.length == 1 && text_[std::size_t(item.offset)] == Char('#'));
  }

  // The held text.
  const String& Text() const { return text_; }
  // The items in text order.
  const std::vector<TextItem>& Items() const { return items_; }
  // The separator of the last split (a line feed is kept as a carriage return).
  Char Separator() const { return separator_; }

 private:
  void Add(std::size_t offset, std::size_t length) {
    items_.push_back({int32_t(offset), int32_t(length)});
  }

  // Items a split makes room for at once, and that may stay unused after it.
  static constexpr std::size_t kKeptRoom = 8;

  String text_;
  std::vector<TextItem> items_;
  Char separator_ = Char(' ');
};
