#pragma once

#include <array>
#include <cstdint>

// The sign and retrograde state of the bodies 0 (Sun) to 13 (Chiron), 10 bytes as stored in
// the century files: four signs a little-endian word in bits 0-3, 4-7, 8-11, 12-15 (bodies 0-3,
// 4-7, 8-11; bodies 12 and 13 in bits 0-3 and 4-7 of word 3), retrograde flags of bodies 2..9 in
// bits 8-15 of word 3, of body 10 in bit 0 and of body 13 in bit 1 of byte 8. The other bits of
// byte 8 and byte 9 are carried along unread.
struct SkyState {
  // Number of bodies held.
  static constexpr int kBodies = 14;
  // Size of the stored form in bytes.
  static constexpr int kSize = 10;

  std::array<uint8_t, kSize> bytes{};

  // The sign (0..11) of `body` (0..13; others throw std::invalid_argument).
  int Sign(int body) const;
  // Stores the low four bits of `sign` as the sign of `body`.
  void SetSign(int body, int sign);
  // The retrograde flag of `body`; always false for the Sun, Moon, Lilith and Selene.
  bool IsRetrograde(int body) const;
  // Sets or clears the retrograde flag; nothing for bodies that have none.
  void SetRetrograde(int body, bool flag);
  // Moves the sign one step forward (direction > 0, 11 -> 0) or back (direction < 0, 0 -> 11).
  void StepSign(int body, int direction);
  // Takes one event: kind 0 sets the flag, 1 steps forward, 2 steps back, 3 clears the flag;
  // other kinds change nothing.
  void ApplyEvent(int body, int kind);
  // True when all 14 signs and all 10 retrograde flags are equal.
  bool Equals(const SkyState& other) const;
  // Bit b set when body b has the same sign in both states (14 bits).
  int SignMask(const SkyState& other) const;
};
