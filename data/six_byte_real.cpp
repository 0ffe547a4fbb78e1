#include "data/six_byte_real.h"

#include <cmath>
#include <cstring>

namespace data {

// ---- bytes and doubles ----

double Real_Max() { return std::ldexp(2.0 - std::ldexp(1.0, -39), 126); }
double Real_Min() { return std::ldexp(1.0, -128); }

double SixByteReal::To_Double() const {
  int e = bytes[0];
  if (e == 0) return 0.0;
  uint64_t f = uint64_t(bytes[1]) | (uint64_t(bytes[2]) << 8) | (uint64_t(bytes[3]) << 16) |
               (uint64_t(bytes[4]) << 24) | (uint64_t(bytes[5] & 0x7F) << 32);
  double m = 1.0 + std::ldexp(double(f), -39);  // exact: 40 bits fit a double
  double v = std::ldexp(m, e - 129);
  return (bytes[5] & 0x80) ? -v : v;
}

SixByteReal SixByteReal::From_Double(double value) {
  SixByteReal r;
  if (std::isnan(value) || value == 0.0) return r;
  bool neg = std::signbit(value);
  double a = std::fabs(value);
  if (std::isinf(a) || a > Real_Max()) a = Real_Max();
  int exp2 = 0;
  double m = std::frexp(a, &exp2);  // a = m * 2^exp2, m in [0.5, 1)
  // 40 significant bits: mantissa integer in [2^39, 2^40).
  double scaled = std::ldexp(m, 40);
  double rounded = std::nearbyint(scaled);  // ties to even (default rounding mode)
  if (rounded >= std::ldexp(1.0, 40)) {
    rounded = std::ldexp(1.0, 39);
    ++exp2;
  }
  // value = rounded * 2^(exp2 - 40) = (rounded / 2^39) * 2^(exp2 - 1); E - 129 = exp2 - 1.
  int e = exp2 + 128;
  if (e < 1) return r;  // below 2^-128: zero
  if (e > 255) {        // cannot happen after the clamp, kept for safety
    e = 255;
    rounded = std::ldexp(1.0, 40) - 1;
  }
  uint64_t f = uint64_t(rounded) - (uint64_t(1) << 39);
  r.bytes[0] = uint8_t(e);
  r.bytes[1] = uint8_t(f);
  r.bytes[2] = uint8_t(f >> 8);
  r.bytes[3] = uint8_t(f >> 16);
  r.bytes[4] = uint8_t(f >> 24);
  r.bytes[5] = uint8_t(((f >> 32) & 0x7F) | (neg ? 0x80 : 0));
  return r;
}

double Round_To_Real(double value) { return SixByteReal::From_Double(value).To_Double(); }

}  // namespace data
