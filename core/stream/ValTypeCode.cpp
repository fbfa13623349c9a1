#include "core/stream/ValTypeCode.h"

namespace {

constexpr std::string_view kNames[64] = {
    "END", "OBJ", "ARR", "OBQ", "WRP", "INC", "DEL", "???", "TRU", "FLS", "NIL", "RMV", "FL0",
    "UN0", "ST0", "???", "IN0", "UN1", "CHA", "IN1", "UN2", "CHW", "IN2", "ENS", "IP4", "DTS",
    "FL4", "UN4", "IDN", "???", "IN4", "CUR", "DTE", "DTW", "FL8", "UN8", "DTM", "???", "???",
    "IN8", "IP6", "REF", "UID", "ADR", "???", "IFN", "LBL", "STA", "STW", "STU", "FNA", "FNW",
    "???", "???", "???", "???", "SHA", "SHW", "SHU", "FIL", "MRM", "???", "???", "BIN"};

// Fixed payload sizes of codes 0-43.
constexpr int8_t kFixedSizes[44] = {0, 4, 4, 21, 0, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0,
                                    0, 0, 1, 1,  1, 2, 2, 2, 4, 4, 4, 4, 4, 4, 0,
                                    4, 8, 8, 8,  8, 8, 8, 8, 8, 8, 16, 16, 16, 20};

// The family of a code: codes of one family (other than 0) may stand for each other.
int Family(int code) {
  switch (code) {
    case kValIn0: case kValIn1: case kValIn2: case kValIn4: case kValIn8:
      return 1;
    case kValUn0: case kValUn1: case kValUn2: case kValUn4: case kValUn8:
      return 2;
    case kValFl0: case kValFl4: case kValFl8:
      return 3;
    case kValTru: case kValFls:
      return 4;
    case kValStw: case kValFnw: case kValShw:
      return 5;
    case kValSta: case kValFna: case kValSha:
      return 6;
    case kValStu: case kValShu:
      return 7;
    default:
      return 0;
  }
}

}  // namespace

std::string_view ValTypeCodeName(int code) {
  return code >= 0 && code < 64 ? kNames[code] : std::string_view("???");
}

int ValStreamPayloadSize(int code) {
  if (code < 0 || code > 63) return 0;
  if (code <= kValAdr) return kFixedSizes[code];
  return code <= kValFnw ? kValLength16 : kValLength32;
}

int ValLengthFieldSize(int code) { return code <= kValAdr ? 0 : (code <= kValFnw ? 2 : 4); }

int IntStreamCode(int64_t value) {
  const auto bits = static_cast<uint64_t>(value);
  if (bits == 0) return kValIn0;
  if (bits >> 32 != 0) return kValIn8;
  if (bits >> 16 != 0) return kValIn4;
  if (bits >> 8 != 0) return kValIn2;
  return kValIn1;
}

bool SameValueFamily(int a, int b) {
  if (a == b) return true;
  switch (a) {
    case kValObj: case kValArr:
      return b == kValDel;
    case kValDel:
      return b == kValObj || b == kValArr;
    default:
      break;
  }
  // An empty text stands for any text family.
  const int family = Family(a);
  if (family >= 5 && b == kValSt0) return true;
  if (a == kValSt0) return Family(b) == 5;
  return family != 0 && family == Family(b);
}
