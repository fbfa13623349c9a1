// The texts of stream items, for logs and dumps read by people. They only look nodes up.
#include <cstring>
#include <string>

#include "core/memory/StoreLock.h"
#include "core/store/MemoryPools.h"
#include "core/store/NameId.h"
#include "core/store/StoreUtilities.h"
#include "core/store/enS.h"
#include "core/stream/CValStreamCursor.h"
#include "core/stream/CValStreamReader.h"
#include "core/stream/ValTypeCode.h"
#include "core/text/CodePage1251.h"
#include "core/text/Currency.h"
#include "core/text/Format.h"

namespace {

// Nested streams up to this size are dumped in an MRM item's text.
constexpr int32_t kLargestDumpedStream = 2047;

std::u16string DashedId(const uint8_t* bytes) {
  NodeId id;
  std::memcpy(id.data(), bytes, 16);
  char16_t text[37];
  GuidToText(id, text);
  return std::u16string(text, 36);
}

std::u16string DashedId(const NodeId& id) { return DashedId(id.data()); }

std::u16string Widened(std::string_view bytes) {
  std::u16string text;
  WideFromCp1251String(bytes, text);
  return text;
}

// The 8-bit payload codes, whose bytes are taken as they are in 8-bit texts.
bool HasNarrowPayload(int code) {
  return code == kValSta || code == kValFna || code == kValSha || code == kValCha;
}

}  // namespace

bool CValStreamReader::ValueText(std::u16string& text) const {
  text.clear();
  if (!valid_) {
    text = u"<<err>>";
    return false;
  }
  const uint8_t* payload = PayloadPtr();
  const size_t length = size_t(length_);
  const std::string_view narrow(reinterpret_cast<const char*>(payload), length);
  switch (code_) {
    case kValSt0:
      return true;
    case kValStw: case kValFnw: case kValShw: case kValIfn: case kValLbl:
      text.resize(length / 2);
      if (!text.empty()) std::memcpy(text.data(), payload, text.size() * 2);
      return true;
    case kValSta: case kValFna: case kValSha:
      text = Widened(narrow);
      return true;
    case kValTru:
      text = u"true";
      return true;
    case kValFls:
      text = u"false";
      return true;
    case kValNil:
      text = u"NULL";
      return true;
    case kValFl0:
      text = u"0,0";
      return true;
    case kValUn0: case kValIn0:
      text = u"0";
      return true;
    case kValUn1: case kValIn1: case kValUn2: case kValIn2: case kValUn4: case kValIn4:
    case kValUn8: case kValIn8:
      text = FormatText(u"%d", static_cast<int32_t>(ReadU32()));
      return true;
    case kValCha:
      text = Widened(narrow.substr(0, 1));
      return true;
    case kValChw: {
      char16_t c = 0;
      ReadBytes(&c, 2);
      text.assign(1, c);
      return true;
    }
    case kValEns: case kValIdn:
      text = enS::ToText(enS::FromNode(ReadU32()));
      return true;
    case kValFl4: {
      float real = 0;
      ReadBytes(&real, 4);
      text = FormatTextComma(u"%.4f", double(real));
      return true;
    }
    case kValFl8: {
      double real = 0;
      ReadBytes(&real, 8);
      text = FormatTextComma(u"%.4f", real);
      return true;
    }
    case kValCur:
      text = FormatCurrency(static_cast<int64_t>(ReadU64()), 1);
      return true;
    case kValDte:
      text = CDateTime(static_cast<int64_t>(ReadU64())).FormatWithComma();
      return true;
    case kValRef: case kValUid: {
      uint8_t id[16];
      ReadBytes(id, 16);
      text = DashedId(id);
      return true;
    }
    case kValAdr:
      // The path of an address names its node by handle only: the text shows no keys.
      return length >= 20;
    case kValMrm: {
      if (length_ > kLargestDumpedStream) {
        text = u"<<mrm>>";
        return false;
      }
      CValStreamCursor nested;
      nested.InitRange(payload, length);
      nested.Dump(text);
      return false;
    }
    case kValObq: {
      NodeId ownId, parentId;
      uint32_t nodeKey = 0;
      const int group = ReadQualified(ownId, parentId, nodeKey);
      if (group == 255) {
        text = u"<<err>>";
        return false;
      }
      text = FormatText(u"<<obq>>: [%s], %s, ARR: [%s], Parent: %s",
                        Widened(ValTypeCodeName(group)), DashedId(ownId), enS::ToText(nodeKey),
                        DashedId(parentId));
      return false;
    }
    case kValEnd: text = u"<<end>>"; return false;
    case kValObj: text = u"<<obj>>"; return false;
    case kValArr: text = u"<<arr>>"; return false;
    case kValWrp: text = u"<<wrp>>"; return false;
    case kValInc: text = u"<<inc>>"; return false;
    case kValDel: text = u"<<del>>"; return false;
    case kValRmv: text = u"<<rmv>>"; return false;
    case kValIp4: text = u"<<ip4>>"; return false;
    case kValDts: text = u"<<dts>>"; return false;
    case kValDtw: text = u"<<dtw>>"; return false;
    case kValDtm: text = u"<<dtm>>"; return false;
    case kValIp6: text = u"<<ip6>>"; return false;
    case kValFil: text = u"<<fil>>"; return false;
    case kValBin: text = u"<<bin>>"; return false;
    default:
      return false;
  }
}

bool CValStreamReader::ValueTextA(std::string& text) const {
  if (valid_ && HasNarrowPayload(code_)) {
    text.assign(reinterpret_cast<const char*>(PayloadPtr()),
                code_ == kValCha ? std::min<size_t>(1, size_t(length_)) : size_t(length_));
    return true;
  }
  std::u16string wide;
  const bool value = ValueText(wide);
  Cp1251FromWideString(wide, text);
  return value;
}

void CValStreamReader::ItemText(std::u16string& text) const {
  if (!valid_) {
    text = u"ERR";
    return;
  }
  std::u16string value;
  ValueText(value);
  const std::u16string name = Widened(ValTypeCodeName(code_));
  if (const uint8_t* id = Key16Ptr()) {
    text = FormatText(u"%s [%s], len: %3d = %s", name, DashedId(id), length_, value);
  } else if (const uint8_t* key = Key4Ptr()) {
    uint32_t word = 0;
    std::memcpy(&word, key, 4);
    text = FormatText(u"%s [%s], len: %3d = %s", name, enS::ToText(enS::FromCode(word)),
                      length_, value);
  } else {
    text = FormatText(u"%s, len: %3d = %s", name, length_, value);
  }
}

void CValStreamReader::ItemTextA(std::string& text) const {
  std::u16string wide;
  ItemText(wide);
  Cp1251FromWideString(wide, text);
  if (valid_ && HasNarrowPayload(code_)) {
    // The value part keeps its own 8-bit bytes.
    std::string value;
    ValueTextA(value);
    const size_t mark = text.find(" = ");
    if (mark != std::string::npos) text = text.substr(0, mark + 3) + value;
  }
}
