#pragma once

#include <cstdint>
#include <string_view>

// The 6-bit type codes of the binary value stream's items (bits 0-5 of the header byte), their
// names, payload sizes and families.
enum ValTypeCode : uint8_t {
  kValEnd = 0,
  kValObj = 1,
  kValArr = 2,
  kValObq = 3,
  kValWrp = 4,
  kValInc = 5,
  kValDel = 6,
  kValTru = 8,
  kValFls = 9,
  kValNil = 10,
  kValRmv = 11,
  kValFl0 = 12,
  kValUn0 = 13,
  kValSt0 = 14,
  kValIn0 = 16,
  kValUn1 = 17,
  kValCha = 18,
  kValIn1 = 19,
  kValUn2 = 20,
  kValChw = 21,
  kValIn2 = 22,
  kValEns = 23,
  kValIp4 = 24,
  kValDts = 25,
  kValFl4 = 26,
  kValUn4 = 27,
  kValIdn = 28,
  kValIn4 = 30,
  kValCur = 31,
  kValDte = 32,
  kValDtw = 33,
  kValFl8 = 34,
  kValUn8 = 35,
  kValDtm = 36,
  kValIn8 = 39,
  kValIp6 = 40,
  kValRef = 41,
  kValUid = 42,
  kValAdr = 43,
  kValIfn = 45,
  kValLbl = 46,
  kValSta = 47,
  kValStw = 48,
  kValStu = 49,
  kValFna = 50,
  kValFnw = 51,
  kValSha = 56,
  kValShw = 57,
  kValShu = 58,
  kValFil = 59,
  kValMrm = 60,
  kValBin = 63,
};

// Header bits: the type code, a 4-byte key follows, a 16-byte key follows.
inline constexpr uint8_t kValCodeMask = 0x3F;
inline constexpr uint8_t kValKey4 = 0x40;
inline constexpr uint8_t kValKey16 = 0x80;
// Payload length marks of ValStreamPayloadSize: a u16 or a u32 length field.
inline constexpr int kValLength16 = -2;
inline constexpr int kValLength32 = -4;

// The three-letter name of a code, "???" for codes without one.
std::string_view ValTypeCodeName(int code);
// The fixed payload size of a code in bytes (0, 1, 2, 4, 8, 16, 20, 21), or kValLength16 for
// codes 44-51 and kValLength32 for codes 52-63.
int ValStreamPayloadSize(int code);
// Bytes of the length field of a code: 0 up to 43, 2 for 44-51, 4 from 52.
int ValLengthFieldSize(int code);
// The smallest integer code that holds value: IN0 for 0, else IN1, IN2, IN4 or IN8 by the
// highest non-zero byte of the 64-bit value (negative values IN8).
int IntStreamCode(int64_t value);
// True when an item of code b may stand where code a is expected.
bool SameValueFamily(int a, int b);
// The code an item of code carries for payloadBytes: STA, STW and STU become SHA, SHW and SHU
// from 65,536 bytes on; other codes stay.
constexpr int ValLongFormFor(int code, uint64_t payloadBytes) {
  return payloadBytes >= 0x10000 && code >= kValSta && code <= kValStu ? code + (kValSha - kValSta)
                                                                      : code;
}
