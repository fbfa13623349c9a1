#include "core/text/CTextSplitter.h"

namespace {

constexpr char16_t kByteOrderMark = 0xFEFF;

}  // namespace

CTextSplitter::CTextSplitter(std::u16string_view text, char16_t separator, bool keepEmpty,
                             bool quotes) {
  SetText(text, separator, keepEmpty, quotes);
}

void CTextSplitter::InitSkipBom(std::u16string_view text, char16_t separator, bool keepEmpty,
                                bool quotes) {
  SetTextSkipBom(text, separator, keepEmpty, quotes);
}

void CTextSplitter::InitUnsplit(std::u16string_view text) { core_.Assign(text); }

void CTextSplitter::SetText(std::u16string_view text, char16_t separator, bool keepEmpty,
                            bool quotes) {
  core_.Assign(text);
  Split(separator, keepEmpty, quotes);
}

void CTextSplitter::SetTextSkipBom(std::u16string_view text, char16_t separator, bool keepEmpty,
                                   bool quotes) {
  core_.Assign(text);
  SplitSkipBom(separator, keepEmpty, quotes);
}

void CTextSplitter::Split(char16_t separator, bool keepEmpty, bool quotes) {
  core_.Split(0, separator, keepEmpty, quotes);
}

void CTextSplitter::SplitSkipBom(char16_t separator, bool keepEmpty, bool quotes) {
  const std::u16string& text = core_.Text();
  const std::size_t begin = (!text.empty() && text[0] == kByteOrderMark) ? 1 : 0;
  core_.Split(begin, separator, keepEmpty, quotes);
}

void CTextSplitter::AddItem(int offset, int length) { core_.AddItem(offset, length); }

void CTextSplitter::GetItem(int index, std::u16string& out) const { out.assign(core_.Item(index)); }

std::u16string CTextSplitter::TextFromFirstItem() const {
  if (core_.Count() == 0) return {};
  return core_.Text().substr(std::size_t(core_.Items().front().offset));
}
