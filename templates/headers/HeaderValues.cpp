#include "templates/headers/HeaderValues.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/text/CTextSplitterA.h"
#include "templates/rtf/HtmlText.h"
#include "templates/rtf/RtfText.h"

namespace {

enum class GroupDecoding { kNone, kRtf, kHtml };

// Walks the bracket groups of a text: the text between a "[" and its matching "]" (inner
// brackets counted); a group left open runs to the character before the text's last.
class BracketGroups {
 public:
  explicit BracketGroups(std::string_view text) : text_(text) {}

  // The next group into `group`; false when no "[" is left.
  bool Next(std::string_view& group) {
    if (from_ >= text_.size()) return false;
    const void* hit = std::memchr(text_.data() + from_, '[', text_.size() - from_);
    if (!hit) {
      from_ = text_.size();
      return false;
    }
    const std::size_t open = std::size_t(static_cast<const char*>(hit) - text_.data());
    int depth = 1;
    for (std::size_t i = open + 1; i < text_.size(); ++i) {
      const char c = text_[i];
      if (c == '[') {
        ++depth;
      } else if (c == ']' && --depth == 0) {
        group = text_.substr(open + 1, i - open - 1);
        from_ = i + 1;
        return true;
      }
    }
    const std::size_t end = text_.size() - 1;
    group = end > open + 1 ? text_.substr(open + 1, end - open - 1) : std::string_view();
    from_ = text_.size();
    return true;
  }

 private:
  std::string_view text_;
  std::size_t from_ = 0;
};

// True when decoding can change `group`: it holds a byte that decoding drops or reads as
// markup.
bool HasMarkup(std::string_view group, GroupDecoding decoding) {
  const auto rtf = [](char c) {
    return c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n';
  };
  const auto html = [](char c) { return c == '<' || c == '&' || c == '\r' || c == '\n'; };
  switch (decoding) {
    case GroupDecoding::kRtf:
      return std::any_of(group.begin(), group.end(), rtf);
    case GroupDecoding::kHtml:
      return std::any_of(group.begin(), group.end(), html);
    case GroupDecoding::kNone:
      break;
  }
  return false;
}

// The decoded text of `group`: the group itself when decoding leaves it as it is, else the
// decoded text kept in `storage`.
std::string_view Decode(std::string_view group, GroupDecoding decoding, std::string& storage) {
  if (!HasMarkup(group, decoding)) return group;
  storage = decoding == GroupDecoding::kRtf ? RtfToPlain(group) : HtmlToPlain(group);
  return storage;
}

// The rest of `group` after `name` and "|", when the group starts with them.
bool MatchGroup(std::string_view group, std::string_view name, std::string& value) {
  if (group.size() <= name.size() || group[name.size()] != '|' || !group.starts_with(name)) {
    return false;
  }
  value.assign(group.substr(name.size() + 1));
  return true;
}

constexpr std::string_view kPropertyStart = "{\\propname ";
constexpr std::string_view kPropertyType = "}\\proptype";
constexpr std::string_view kPropertyValue = "{\\staticval ";

// The value of a property that starts at `at` (on "{\propname ") when it has that name and type.
bool MatchProperty(std::string_view text, std::size_t at, std::string_view name,
                   std::string_view type, std::string& value) {
  std::string_view rest = text.substr(at + kPropertyStart.size());
  for (std::string_view part : {name, kPropertyType, type, kPropertyValue}) {
    if (rest.substr(0, part.size()) != part) return false;
    rest.remove_prefix(part.size());
  }
  const std::size_t close = rest.find('}');
  value = RtfToPlain(rest.substr(0, close == std::string_view::npos ? rest.size() : close));
  return true;
}

// Name and type text of each key.
struct Key {
  std::string name;
  std::string type;
};

std::vector<Key> SplitKeys(std::span<const std::string_view> keys) {
  std::vector<Key> split;
  split.reserve(keys.size());
  CTextSplitterA splitter;
  for (std::string_view key : keys) {
    splitter.SetText(key, '|', true);
    split.push_back({splitter.ItemText(0), splitter.ItemText(1)});
  }
  return split;
}

void ReadValues(std::span<const std::string_view> keyTexts, HeaderValueList& values,
                std::string_view text, GroupDecoding decoding, bool properties) {
  const std::vector<Key> keys = SplitKeys(keyTexts);
  std::vector<std::string> slots(keys.size());
  std::size_t empty = keys.size();
  BracketGroups groups(text);
  std::string_view group;
  std::string storage;
  std::string value;
  while (empty > 0 && groups.Next(group)) {
    const std::string_view decoded = Decode(group, decoding, storage);
    for (std::size_t k = 0; k < keys.size(); ++k) {
      std::string& slot = slots[k];
      if (!slot.empty() || !MatchGroup(decoded, keys[k].name, value)) continue;
      slot = value;
      if (!slot.empty()) --empty;
    }
  }
  for (std::size_t at = text.find(kPropertyStart);
       properties && empty > 0 && at != std::string_view::npos;
       at = text.find(kPropertyStart, at + 1)) {
    for (std::size_t k = 0; k < keys.size(); ++k) {
      std::string& slot = slots[k];
      if (!slot.empty() || !MatchProperty(text, at, keys[k].name, keys[k].type, value)) continue;
      slot = value;
      if (!slot.empty()) --empty;
    }
  }
  values.Resize(0);
  values.Resize(int(keys.size()));
  for (std::size_t k = 0; k < keys.size(); ++k) values[int(k)] = std::move(slots[k]);
}

// The first group of `name`, or an empty text.
bool GroupValue(std::string_view name, std::string_view text, GroupDecoding decoding,
                std::string& value) {
  BracketGroups groups(text);
  std::string_view group;
  std::string storage;
  while (groups.Next(group)) {
    if (MatchGroup(Decode(group, decoding, storage), name, value)) return true;
  }
  value.clear();
  return false;
}

}  // namespace

void ReadHeaderValues(std::span<const std::string_view> keys, HeaderValueList& values,
                      std::string_view text) {
  ReadValues(keys, values, text, GroupDecoding::kRtf, true);
}

void ReadHtmlHeaderValues(std::span<const std::string_view> keys, HeaderValueList& values,
                          std::string_view text) {
  ReadValues(keys, values, text, GroupDecoding::kHtml, false);
}

std::string PlainHeaderValue(std::string_view name, std::string_view text) {
  std::string value;
  GroupValue(name, text, GroupDecoding::kNone, value);
  return value;
}

std::string HtmlHeaderValue(std::string_view name, std::string_view text) {
  std::string value;
  GroupValue(name, text, GroupDecoding::kHtml, value);
  return value;
}

std::string RtfHeaderValue(std::string_view name, std::string_view text, int propertyType) {
  std::string value;
  if (GroupValue(name, text, GroupDecoding::kRtf, value)) return value;
  const std::string type = std::to_string(propertyType);
  for (std::size_t at = text.find(kPropertyStart); at != std::string_view::npos;
       at = text.find(kPropertyStart, at + 1)) {
    if (MatchProperty(text, at, name, type, value)) return value;
  }
  return std::string();
}
