/*
 * Edits and compares the packed sky state in place. Access by body number checks the range first,
 * then SignPlace or FlagPlace gives a byte offset and shift, and only that nibble or bit is
 * masked, so a write leaves the neighbouring bodies alone. ApplyEvent turns event kinds into such
 * edits.
 */
#include "astro/sky/SkyState.h"

#include <stdexcept>

namespace {

void CheckBody(int body) {
  if (body < 0 || body >= SkyState::kBodies) {
    throw std::invalid_argument("SkyState: body out of range");
  }
}

// Byte offset and shift of the sign nibble of a body.
void SignPlace(int body, int& offset, int& shift) {
  // Body 6 gives word 1, slot 2, so byte 3, shift 0; body 13 gives word 3, slot 1, so byte 6,
  // shift 4.
  const int word = body < 12 ? body / 4 : 3;
  const int slot = body < 12 ? body % 4 : body - 12;
  offset = 2 * word + slot / 2;
  shift = 4 * (slot % 2);
}

// Byte offset and bit of a retrograde flag; false for bodies without one.
bool FlagPlace(int body, int& offset, int& bit) {
  if (body >= 2 && body <= 9) {
    offset = 7;
    bit = body - 2;
    return true;
  }
  if (body == 10 || body == 13) {
    offset = 8;
    bit = body == 10 ? 0 : 1;
    return true;
  }
  return false;
}

}  // namespace

int SkyState::Sign(int body) const {
  CheckBody(body);
  int offset = 0;
  int shift = 0;
  SignPlace(body, offset, shift);
  return (bytes[offset] >> shift) & 0x0F;
}

void SkyState::SetSign(int body, int sign) {
  CheckBody(body);
  int offset = 0;
  int shift = 0;
  SignPlace(body, offset, shift);
  // The old nibble is cleared first, since OR alone would mix both signs. Values 12 to 15 are
  // stored unchanged.
  bytes[offset] =
      static_cast<uint8_t>((bytes[offset] & ~(0x0F << shift)) | ((sign & 0x0F) << shift));
}

bool SkyState::IsRetrograde(int body) const {
  CheckBody(body);
  int offset = 0;
  int bit = 0;
  return FlagPlace(body, offset, bit) && ((bytes[offset] >> bit) & 1) != 0;
}

void SkyState::SetRetrograde(int body, bool flag) {
  CheckBody(body);
  int offset = 0;
  int bit = 0;
  if (!FlagPlace(body, offset, bit)) {
    return;
  }
  if (flag) {
    bytes[offset] = static_cast<uint8_t>(bytes[offset] | (1 << bit));
  } else {
    bytes[offset] = static_cast<uint8_t>(bytes[offset] & ~(1 << bit));
  }
}

void SkyState::StepSign(int body, int direction) {
  const int sign = Sign(body);
  if (direction > 0) {
    // A stored 12 to 15 also wraps to 0 here, while a step back merely lowers it by one.
    SetSign(body, sign >= 11 ? 0 : sign + 1);
  } else if (direction < 0) {
    SetSign(body, sign == 0 ? 11 : sign - 1);
  }
}

void SkyState::ApplyEvent(int body, int kind) {
  switch (kind) {
    case 0:
      SetRetrograde(body, true);
      break;
    case 1:
      StepSign(body, 1);
      break;
    case 2:
      StepSign(body, -1);
      break;
    case 3:
      SetRetrograde(body, false);
      break;
    default:
      // An unknown kind still throws for a body out of range, as the known kinds do.
      CheckBody(body);
      break;
  }
}

bool SkyState::Equals(const SkyState& other) const {
  for (int offset = 0; offset < 8; ++offset) {
    if (bytes[offset] != other.bytes[offset]) {
      return false;
    }
  }
  // Only bits 0 and 1 of byte 8 are flags; comparing whole bytes would let the carried bits make
  // equal states differ.
  return (bytes[8] & 0x03) == (other.bytes[8] & 0x03);
}

int SkyState::SignMask(const SkyState& other) const {
  int mask = 0;
  for (int body = 0; body < kBodies; ++body) {
    if (Sign(body) == other.Sign(body)) {
      // States that differ only in the sign of body 1 give 0x3FFD; retrograde flags play no part.
      mask |= 1 << body;
    }
  }
  return mask;
}
