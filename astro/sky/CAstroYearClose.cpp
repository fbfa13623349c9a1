/*
 * Packs and unpacks the events of one year in a fixed byte array. Reading and writing share the
 * same offset helpers, so both agree on where an event's word and its kind bits lie. The capacity
 * field shares byte 8 with the start state, so a write to either must keep the other's bits.
 */
#include "astro/sky/CAstroYearClose.h"

#include <cstring>
#include <stdexcept>

namespace {

constexpr int kCapacityByte = 8;
constexpr int kNewCapacity = 30;

void CheckIndex(int index) {
  if (index < 0 || index >= CAstroYearClose::kSlots) {
    throw std::invalid_argument("CAstroYearClose: event index out of range");
  }
}

// Event 5 is word 1 of group 1: its word starts 11 bytes past the start state, and its kind is in
// bits 2-3 of the byte 17 past it.
int WordOffset(int index) { return SkyState::kSize + 9 * (index / 4) + 2 * (index % 4); }
int KindOffset(int index) { return SkyState::kSize + 9 * (index / 4) + 8; }

}  // namespace

void ClearPackedYear(uint8_t* body) {
  std::memset(body, 0, CAstroYearClose::kSize);
  body[kCapacityByte] = static_cast<uint8_t>(kNewCapacity << 2);
}

CAstroYearClose::CAstroYearClose() { ClearPackedYear(body_.data()); }

int CAstroYearClose::Capacity() const { return (body_[kCapacityByte] >> 2) & 0x1F; }

int CAstroYearClose::EventCount() const { return kSlots - Capacity(); }

void CAstroYearClose::ReadEvent(int index, int& minutes, int& body, int& kind) const {
  CheckIndex(index);
  const int offset = WordOffset(index);
  const int word = body_[offset] | (body_[offset + 1] << 8);
  minutes = word & 0x0FFF;
  body = word >> 12;
  kind = (body_[KindOffset(index)] >> (2 * (index % 4))) & 0x03;
}

void CAstroYearClose::WriteEvent(int index, int minutes, int body, int kind) {
  CheckIndex(index);
  const int word = (minutes & 0x0FFF) | ((body & 0x0F) << 12);
  const int offset = WordOffset(index);
  body_[offset] = static_cast<uint8_t>(word & 0xFF);
  body_[offset + 1] = static_cast<uint8_t>(word >> 8);
  const int shift = 2 * (index % 4);
  uint8_t& kinds = body_[KindOffset(index)];
  kinds = static_cast<uint8_t>((kinds & ~(0x03 << shift)) | ((kind & 0x03) << shift));
  // The capacity must reach this event, else it is lost on reading.
  if (index >= kSlots - Capacity()) {
    // Index 280 gives k = 19, so EventCount becomes 281. The mask 0x83 keeps the state bits around
    // the field.
    const int k = kSlots - 1 - index;
    body_[kCapacityByte] = static_cast<uint8_t>((body_[kCapacityByte] & 0x83) | (k << 2));
  }
}

SkyState CAstroYearClose::StartState() const {
  SkyState state;
  std::memcpy(state.bytes.data(), body_.data(), SkyState::kSize);
  return state;
}

void CAstroYearClose::SetStartState(const SkyState& state) {
  // Saved first, because the copy overwrites byte 8.
  const uint8_t capacity = body_[kCapacityByte] & 0x7C;
  std::memcpy(body_.data(), state.bytes.data(), SkyState::kSize);
  body_[kCapacityByte] = static_cast<uint8_t>((body_[kCapacityByte] & 0x83) | capacity);
}
