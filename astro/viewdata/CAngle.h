#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// An angle held as degrees, minutes and seconds, or empty. Normalised angles have degrees
// 0..359, minutes 0..59 and seconds 0 <= s < 60.
class CAngle {
 public:
  // The empty angle (0, 0, 0).
  CAngle() = default;
  virtual ~CAngle() = default;

  // Back to the empty angle (0, 0, 0).
  void Clear();
  // Stores degrees, minutes and seconds (not empty), then Normalize(+1).
  void Set(int degrees, int minutes, double seconds);
  // Copies all four parts, then Normalize(+1).
  void Assign(const CAngle& other);
  // The same empty flag, degrees and minutes, and seconds closer than 0.001.
  bool Equals(const CAngle& other) const;

  // Degrees (whole, signed until normalised).
  int Degrees() const { return degrees_; }
  // Minutes of arc, 0..59 once normalised.
  int Minutes() const { return minutes_; }
  // Seconds of arc, 0 <= s < 60 once normalised.
  double Seconds() const { return seconds_; }
  // True for the empty angle.
  bool IsEmpty() const { return empty_; }

  // The angle in radians after Normalize(+1); 0 for the empty angle.
  double Radians();
  // Fills the parts from |x| radians (the sign is dropped); returns the degrees (0..359).
  int SetDegreesFromRadians(double x);
  // Fills the parts from x radians folded into 0..2 pi (negative angles counted from 2 pi).
  void SetRadians(double x);
  // The direction of the vector (x, y), 0..2 pi; false (nothing set) for a zero vector.
  bool SetDirection(double x, double y);
  // Turns the angle by pi radians (180 degrees), within 0..2 pi.
  void Opposite();

  // "%dd" when the degrees are not 0, "%d'" when the minutes are not 0, then "%05.2lf\"".
  std::u16string Text() const;
  // "%3d %02d %05.2lf" of degrees, minutes and seconds.
  std::u16string ColumnText() const;

  // Reads "d", "d.f", "d,m", "d,m.f", "d,m,s" (comma-separated numbers); "" and "#" give the
  // empty angle. A final part without "." after two numbers (three with `secondsFraction`) is
  // the decimal fraction of the number before it.
  void Parse(std::u16string_view text, bool secondsFraction);

  // Turns a negative angle (sign < 0, or negative degrees or seconds) into its positive
  // equivalent 360 degrees minus (|degrees|, minutes, seconds); seconds below 5e-6 become 0.
  void Normalize(int sign);

 private:
  int32_t degrees_ = 0;
  uint16_t minutes_ = 0;
  double seconds_ = 0.0;
  bool empty_ = true;
};

// Radians of degrees, minutes and seconds of arc; negative degrees are folded as
// CAngle::Normalize does.
double DmsToRadians(double degrees, double minutes, double seconds);
