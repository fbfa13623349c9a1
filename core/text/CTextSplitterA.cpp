#include "core/text/CTextSplitterA.h"

CTextSplitterA::CTextSplitterA(std::string_view text) { core_.Assign(text); }

CTextSplitterA::CTextSplitterA(std::string_view text, char separator, bool keepEmpty) {
  SetText(text, separator, keepEmpty);
}

void CTextSplitterA::SetText(std::string_view text, char separator, bool keepEmpty) {
  core_.Assign(text);
  Split(separator, keepEmpty);
}

void CTextSplitterA::Split(char separator, bool keepEmpty) {
  core_.Split(0, separator, keepEmpty, true);
}
