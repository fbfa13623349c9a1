// The text forms of KeyList, which need the store's keys and node ids.
#include <string>

#include "core/memory/KeyList.h"
#include "core/memory/StoreLock.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeIds.h"
#include "core/store/enS.h"
#include "core/text/CTextSplitter.h"
#include "core/text/CodePage1251.h"

namespace {

std::u16string Decimal(uint32_t number) {
  std::u16string text;
  do {
    text.insert(text.begin(), static_cast<char16_t>(u'0' + number % 10));
    number /= 10;
  } while (number != 0);
  return text;
}


}  // namespace

namespace {

// The keys of `list` up to its end mark: names joined by "." and every other key as `other`
// writes it.
template <typename Other>
std::u16string JoinedKeys(const KeyList& list, Other other) {
  std::u16string text;
  for (int32_t i = 0; i < list.Count(); ++i) {
    const uint32_t key = list.Data()[i];
    if ((key & 0x3FFFFFFF) == 0) break;
    if (enS::IsPackedName(key)) {
      if (!text.empty()) text.push_back(u'.');
      text += enS::ToText(key);
    } else {
      other(key, text);
    }
  }
  return text;
}

}  // namespace

std::u16string KeyList::ToText(bool indices, bool idTexts, bool dashed) const {
  return JoinedKeys(*this, [&](uint32_t key, std::u16string& text) {
    if (!indices) return;
    std::u16string inner;
    if (idTexts) {
      IdText(key, inner, dashed);
    } else {
      inner = Decimal(key & 0x3FFFFFFF);
    }
    text += u"[" + inner + u"]";
  });
}

std::u16string KeyList::ToIdText() const {
  return JoinedKeys(*this, [](uint32_t key, std::u16string& text) {
    std::u16string id;
    if (key >= 0x40000000) IdText(key, id, false);
    text += u"%" + id;
  });
}

void KeyList::Parse(std::u16string_view text) {
  Clear();
  const CTextSplitter parts(text, u'.', false, false);
  for (int i = 0; i < parts.Count(); ++i) {
    const std::u16string part = parts.GetItem(i);
    std::u16string name = part, id;
    const size_t percent = part.find(u'%');
    const size_t bracket = part.find(u'[');
    if (percent != std::u16string::npos) {
      name = part.substr(0, percent);
      id = part.substr(percent + 1);
    } else if (bracket != std::u16string::npos) {
      name = part.substr(0, bracket);
      id = part.substr(bracket + 1);
      if (!id.empty() && id.back() == u']') id.pop_back();
    }
    if (!name.empty()) Push(enS::FromText(name));
    if (id.empty()) continue;
    uint32_t handle = 0;
    if (id.size() <= 10) {
      uint64_t number = 0;
      for (char16_t c : id) {
        if (c < u'0' || c > u'9') break;
        number = number * 10 + (c - u'0');
      }
      handle = static_cast<uint32_t>(number);
    } else {
      handle = NodeHandleForIdText(id);
    }
    if (handle != 0) Push(enS::FromHandle(handle));
  }
}

void KeyList::ParseIds(std::u16string_view text) {
  std::string narrow;
  Cp1251FromWideString(text, narrow);
  ParseIds(std::string_view(narrow));
}

void KeyList::ParseIds(std::string_view text) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('.', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view part = text.substr(start, end - start);
    const size_t percent = part.find('%');
    if (percent == std::string_view::npos) {
      if (!part.empty()) Push(enS::FromTextA(part.data(), static_cast<int>(part.size())));
    } else {
      if (percent > 0) Push(enS::FromTextA(part.data(), static_cast<int>(percent)));
      NodeId id{};
      int digits = 0;
      for (char c : part.substr(percent + 1)) {
        const int value = IdHexValue(static_cast<unsigned char>(c));
        if (value == 255) continue;
        if (digits == 32) break;  // an id holds 16 bytes: further digits are ignored
        id[digits / 2] = static_cast<uint8_t>(id[digits / 2] << 4 | value);
        ++digits;
      }
      Push(enS::FromHandle(IndexedNodeForId(id)));
    }
    start = end + 1;
  }
}
