#include "astro/viewdata/CAngle.h"

#include <cmath>
#include <vector>

#include "core/text/Format.h"
#include "core/text/NumberReaders.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kRadiansPerMinute = 0.0002908882086657216;
constexpr double kRadiansPerSecond = 4.84813681109536e-6;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kZeroTolerance = 1e-10;
constexpr double kSecondsCarry = 59.999995;
constexpr double kTinySeconds = 5e-6;
// 5e-6 as a single-precision value, the limit of a whole minute when folding.
constexpr double kTinySecondsSingle = 5.000000001587068e-6;

double ArcRadians(double degrees, double minutes, double seconds) {
  return std::fabs(degrees) * kRadiansPerDegree + minutes * kRadiansPerMinute +
         seconds * kRadiansPerSecond;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

int DigitCount(std::u16string_view text) {
  int count = 0;
  for (char16_t c : text) {
    if (c >= u'0' && c <= u'9') ++count;
  }
  return count;
}

}  // namespace

void CAngle::Clear() {
  degrees_ = 0;
  minutes_ = 0;
  seconds_ = 0.0;
  empty_ = true;
}

void CAngle::Set(int degrees, int minutes, double seconds) {
  degrees_ = degrees;
  minutes_ = static_cast<uint16_t>(minutes);
  seconds_ = seconds;
  empty_ = false;
  Normalize(1);
}

void CAngle::Assign(const CAngle& other) {
  degrees_ = other.degrees_;
  minutes_ = other.minutes_;
  seconds_ = other.seconds_;
  empty_ = other.empty_;
  Normalize(1);
}

bool CAngle::Equals(const CAngle& other) const {
  return empty_ == other.empty_ && degrees_ == other.degrees_ && minutes_ == other.minutes_ &&
         std::fabs(seconds_ - other.seconds_) < 0.001;
}

double CAngle::Radians() {
  if (empty_) return 0.0;
  Normalize(1);
  return ArcRadians(degrees_, minutes_, seconds_);
}

int CAngle::SetDegreesFromRadians(double x) {
  empty_ = false;
  double a = std::fabs(x) * kDegreesPerRadian;
  int degrees = static_cast<int>(std::floor(a));
  a = (a - degrees) * 60.0;
  int minutes = static_cast<int>(std::floor(a));
  double seconds = (a - minutes) * 60.0;
  if (seconds > kSecondsCarry) {
    ++minutes;
    seconds = 60.0 - seconds;
  }
  if (minutes >= 60) {
    minutes = 0;
    ++degrees;
  }
  if (degrees == 360) degrees = 0;
  degrees_ = degrees;
  minutes_ = static_cast<uint16_t>(minutes);
  seconds_ = seconds;
  return degrees_;
}

void CAngle::SetRadians(double x) {
  empty_ = false;
  double a = std::fabs(x);
  if (a > kTwoPi) a -= std::floor(a / kTwoPi) * kTwoPi;
  if (x < 0.0) a = kTwoPi - a;
  SetDegreesFromRadians(a);
}

bool CAngle::SetDirection(double x, double y) {
  empty_ = false;
  const bool xZero = std::fabs(x) <= kZeroTolerance;
  const bool yZero = std::fabs(y) <= kZeroTolerance;
  if (xZero && yZero) return false;
  double angle;
  if (xZero) {
    angle = y > 0.0 ? kPi / 2.0 : 3.0 * kPi / 2.0;
  } else if (yZero) {
    angle = x > 0.0 ? 0.0 : kPi;
  } else {
    const double d = std::atan(std::fabs(y / x));
    if (x > 0.0 && y > 0.0) {
      angle = d;
    } else if (x < 0.0 && y > 0.0) {
      angle = kPi - d;
    } else if (x < 0.0) {
      angle = kPi + d;
    } else {
      angle = kTwoPi - d;
    }
  }
  SetDegreesFromRadians(angle);
  return true;
}

void CAngle::Opposite() {
  double r = Radians() + kPi;
  if (r > kTwoPi) r -= kTwoPi;
  SetRadians(r);
}

std::u16string CAngle::Text() const {
  std::u16string text;
  if (degrees_ != 0) text += FormatText(u"%dd", degrees_);
  if (minutes_ != 0) text += FormatText(u"%d'", minutes_);
  text += FormatText(u"%05.2lf\"", seconds_);
  return text;
}

std::u16string CAngle::ColumnText() const {
  return FormatText(u"%3d %02d %05.2lf", degrees_, minutes_, seconds_);
}

void CAngle::Parse(std::u16string_view text, bool secondsFraction) {
  Clear();
  text = Trimmed(text);
  if (text.empty() || text == u"#") return;
  empty_ = false;
  const int sign = text.front() == u'-' ? -1 : 1;
  if (text.back() == u',') text.remove_suffix(1);

  std::vector<double> numbers;
  std::vector<std::u16string_view> parts;
  for (size_t start = 0;;) {
    const size_t comma = text.find(u',', start);
    const std::u16string_view part = text.substr(
        start, comma == std::u16string_view::npos ? std::u16string_view::npos : comma - start);
    parts.push_back(part);
    numbers.push_back(ParseNumberW(part));
    if (comma == std::u16string_view::npos) break;
    start = comma + 1;
  }
  const size_t before = secondsFraction ? 3 : 2;
  const std::u16string_view last = parts.back();
  if (numbers.size() == before + 1 && last.find(u'.') == std::u16string_view::npos) {
    numbers[before - 1] += numbers.back() * Pow10(-DigitCount(Trimmed(last)));
    numbers.pop_back();
  }

  const double first = numbers[0];
  const int degrees = static_cast<int>(std::floor(first));
  int minutes;
  double seconds;
  if (numbers.size() >= 2) {
    minutes = static_cast<int>(std::floor(numbers[1]));
    seconds = numbers.size() >= 3 ? numbers[2] : (numbers[1] - minutes) * 60.0;
  } else {
    const double m = (first - degrees) * 60.0;
    minutes = static_cast<int>(std::floor(m));
    seconds = (m - minutes) * 60.0;
  }
  if (sign < 0 && degrees == 0) seconds = -std::fabs(seconds);
  degrees_ = degrees;
  minutes_ = static_cast<uint16_t>(minutes);
  seconds_ = seconds;
  Normalize(sign);
}

void CAngle::Normalize(int sign) {
  if (sign < 0 || degrees_ < 0 || seconds_ < 0.0) {
    const int oldMinutes = minutes_;
    const double magnitude = std::fabs(seconds_);
    int minutes = 59 - oldMinutes;
    seconds_ = 60.0 - magnitude;
    if (magnitude < kTinySecondsSingle) {
      seconds_ = 0.0;
      minutes = 60 - oldMinutes;
    }
    degrees_ += 359;
    if (minutes == 60) {
      minutes = 0;
      ++degrees_;
    }
    while (degrees_ < 0) degrees_ += 360;
    minutes_ = static_cast<uint16_t>(minutes);
  }
  if (seconds_ < kTinySeconds) seconds_ = 0.0;
}

double DmsToRadians(double degrees, double minutes, double seconds) {
  if (degrees < 0.0) {
    const double magnitude = std::fabs(seconds);
    double folded = 60.0 - magnitude;
    double foldedMinutes = 59.0 - minutes;
    if (magnitude < kTinySecondsSingle) {
      folded = 0.0;
      foldedMinutes = 60.0 - minutes;
    }
    if (folded > kSecondsCarry) {
      folded = 0.0;
      foldedMinutes += 1.0;
    }
    degrees += 359.0;
    if (foldedMinutes == 60.0) {
      foldedMinutes = 0.0;
      degrees += 1.0;
    }
    while (degrees < 0.0) degrees += 360.0;
    minutes = foldedMinutes;
    seconds = folded;
  }
  return ArcRadians(degrees, minutes, seconds);
}
