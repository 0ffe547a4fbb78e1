#include "data/six_byte_real.h"

#include <locale.h>
#include <stdlib.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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
  // (1 + f / 2^39) x 2^(e - 129), built as the double's own bits: every such value is a normal
  // double (biased exponent e + 894), and the 39 bits of f lead its 52.
  uint64_t bits = (uint64_t(bytes[5] & 0x80) << 56) | (uint64_t(e + 894) << 52) | (f << 13);
  return std::bit_cast<double>(bits);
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

// ---- text ----

namespace data {

// The first 12 significant decimal digits of the magnitude of r (not zero), rounded in the
// last of them as %.11e rounds the exact value (half to even), and the decimal exponent X of
// the first one (|r| = d1.d2d3... * 10^X). A six-byte real carries about 12 digits, so a typed
// 99.95 (stored as 99.94999999995...) expands to 999500000000.
//
// |r| = m * 2^k with m of 40 bits; q = |r| * 10^(11 - X) is worked out exactly in 128 bits,
// which reach every value from about 1e-26 up; smaller ones go through snprintf.
namespace {

using U128 = unsigned __int128;

struct Powers {
  U128 five[38];      // 5^0 .. 5^37
  U128 ten[28];       // 10^0 .. 10^27
  double tens[80];    // 10^-39 .. 10^40, near enough to choose between two exponents
  Powers() {
    five[0] = ten[0] = 1;
    for (int i = 1; i < 38; ++i) five[i] = five[i - 1] * 5;
    for (int i = 1; i < 28; ++i) ten[i] = ten[i - 1] * 10;
    for (int i = 0; i < 80; ++i) tens[i] = std::pow(10.0, i - 39);
  }
};
const Powers kPowers;

// The digits of the values met last, by their six bytes: the same few values come again and
// again in a listing.
struct Digits_Memo {
  uint64_t key = 0;  // exponent and fraction bits; 0 (exponent 0) is empty
  char digits[12];
  int x;
};
thread_local Digits_Memo memo[4096];

void Expand(const SixByteReal& r, uint64_t m, char digits[12], int* x) {
  const int b = int(r.bytes[0]) - 129;  // 2^b <= |r| < 2^(b + 1)
  const int k = b - 39;
  constexpr uint64_t kLow = 100000000000ULL, kHigh = 1000000000000ULL;  // 10^11, 10^12
  int X = (b * 78913) >> 18;  // floor(b * log10(2)): X or X - 1
  if (X + 40 < 80 && std::fabs(r.To_Double()) >= kPowers.tens[X + 40]) ++X;
  uint64_t q = 0;
  for (int tries = 0;; ++tries) {
    const int p = 11 - X;
    U128 floor_q = 0;
    int above_half = 0;  // the part cut off: -1 below half, 0 exactly half, 1 above; 2 none
    if (p > 37 || tries > 2) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.11e", std::fabs(r.To_Double()));
      int n = 0;
      for (const char* c = buf; *c && *c != 'e' && n < 12; ++c)
        if (*c >= '0' && *c <= '9') digits[n++] = *c;
      while (n < 12) digits[n++] = '0';
      const char* e = std::strchr(buf, 'e');
      *x = e ? std::atoi(e + 1) : 0;
      return;
    }
    if (p >= 0) {
      const U128 n = U128(m) * kPowers.five[p];  // below 2^40 * 5^37 < 2^126
      const int shift = k + p;
      if (shift >= 0) {
        floor_q = n << shift;  // below 10^13: no overflow
        above_half = 2;
      } else {
        const int s = -shift;  // n = floor_q * 2^s + rest < 2^126, so s < 126
        floor_q = n >> s;
        const U128 rest = n & ((U128(1) << s) - 1), half = U128(1) << (s - 1);
        above_half = rest == 0 ? 2 : rest < half ? -1 : rest == half ? 0 : 1;
      }
    } else {
      // |r| >= 10^12 > 2^39: an integer, m * 2^k below 2^127.
      const U128 n = U128(m) << k;
      const U128 d = kPowers.ten[-p];  // at most 10^27
      floor_q = n / d;
      const U128 rest = n % d;
      above_half = rest == 0 ? 2 : 2 * rest < d ? -1 : 2 * rest == d ? 0 : 1;
    }
    if (floor_q >= kHigh) {
      ++X;
      continue;
    }
    if (floor_q < kLow) {
      --X;
      continue;
    }
    q = uint64_t(floor_q);
    if (above_half == 1 || (above_half == 0 && (q & 1))) ++q;
    break;
  }
  if (q == kHigh) {
    q = kLow;
    ++X;
  }
  for (int i = 11; i >= 0; --i) {
    digits[i] = char('0' + q % 10);
    q /= 10;
  }
  *x = X;
}

}  // namespace

void Significant_Digits(const SixByteReal& r, char digits[12], int* x) {
  const uint64_t m = (uint64_t(1) << 39) | uint64_t(r.bytes[1]) | (uint64_t(r.bytes[2]) << 8) |
                     (uint64_t(r.bytes[3]) << 16) | (uint64_t(r.bytes[4]) << 24) |
                     (uint64_t(r.bytes[5] & 0x7F) << 32);
  const uint64_t key = m | (uint64_t(r.bytes[0]) << 40);  // the sign is not in the digits
  Digits_Memo& seen = memo[(key * 0x9E3779B97F4A7C15ULL) >> 52];
  if (seen.key == key) {
    std::memcpy(digits, seen.digits, 12);
    *x = seen.x;
    return;
  }
  Expand(r, m, digits, x);
  seen.key = key;
  std::memcpy(seen.digits, digits, 12);
  seen.x = *x;
}

namespace {

// Keeps count digits (0..11) of the expansion with rounding by the next one, into kept.
// Returns how many were kept (0: zero); *x is raised by a carry out of the first digit.
int Retain(const char digits[12], int count, char kept[12], int* x) {
  if (count < 0) return 0;  // the first digit not retained is a leading zero
  std::memcpy(kept, digits, std::size_t(count));
  if (digits[count] >= '5') {
    int i = count - 1;
    while (i >= 0 && kept[i] == '9') kept[i--] = '0';
    if (i >= 0) {
      ++kept[i];
    } else {
      // Carry out of the first digit (or rounding up from nothing): the digit 1, one place up.
      std::memmove(kept + 1, kept, std::size_t(count > 0 ? count - 1 : 0));
      kept[0] = '1';
      ++*x;
      if (count == 0) return 1;
    }
  }
  return count;
}

// Moves the len characters at out right to fill width (at most 255); returns the length.
int Pad(char* out, int len, int width) {
  if (width > 255) width = 255;
  if (len >= width) return len;
  std::memmove(out + (width - len), out, std::size_t(len));
  std::memset(out, ' ', std::size_t(width - len));
  return width;
}

}  // namespace

int Real_To_Chars(const SixByteReal& value, int width, int decimals, char* out) {
  const bool neg = !value.Is_Zero() && (value.bytes[5] & 0x80) != 0;
  const bool zero = value.Is_Zero();
  char digits[12];
  int x = 0;
  if (!zero) {
    Significant_Digits(value, digits, &x);
  } else {
    std::memset(digits, '0', 12);
  }
  int len = 0;
  char kept[12];
  if (decimals < 0) {
    int d = width >= 8 ? width - 6 : 2;
    if (d > 11) d = 11;
    if (zero) {
      std::memset(kept, '0', std::size_t(d));
      x = 0;
    } else {
      Retain(digits, d, kept, &x);
    }
    out[len++] = neg ? '-' : ' ';
    out[len++] = kept[0];
    if (d > 1) {
      out[len++] = '.';
      std::memcpy(out + len, kept + 1, std::size_t(d - 1));
      len += d - 1;
    }
    out[len++] = 'E';
    int ax = x < 0 ? -x : x;
    out[len++] = x < 0 ? '-' : '+';
    out[len++] = char('0' + (ax / 10) % 10);  // |X| <= 39
    out[len++] = char('0' + ax % 10);
    return Pad(out, len, width);
  }
  const int dec = decimals > 11 ? 11 : decimals;
  int kept_count = 0;
  if (!zero) {
    int count = x + dec + 1;
    if (count > 11) count = 11;
    kept_count = Retain(digits, count, kept, &x);
  }
  if (kept_count == 0) x = 0;  // zero: only the single 0 and the decimals
  // Digit at place p (10^p): kept[x - p] when retained, else 0.
  auto digit_at = [&](int p) -> char {
    int i = x - p;
    return i >= 0 && i < kept_count ? kept[i] : '0';
  };
  if (neg) out[len++] = '-';
  if (kept_count == 0 || x < 0) {
    out[len++] = '0';
  } else {
    for (int p = x; p >= 0; --p) out[len++] = digit_at(p);
  }
  if (dec > 0) {
    out[len++] = '.';
    for (int p = -1; p >= -dec; --p) out[len++] = digit_at(p);
  }
  return Pad(out, len, width);
}

std::string Real_To_Text(const SixByteReal& value, int width, int decimals) {
  char out[kRealTextMax];
  return std::string(out, std::size_t(Real_To_Chars(value, width, decimals, out)));
}

std::string Real_To_Text(double value, int width, int decimals) {
  return Real_To_Text(SixByteReal::From_Double(value), width, decimals);
}

double Text_To_Real(std::string_view t, int* error_pos) {
  const int len = int(t.size());
  auto fail = [&](int pos) {
    if (error_pos) *error_pos = pos;
    return 0.0;
  };
  int i = 0;
  while (i < len && t[std::size_t(i)] == ' ') ++i;
  int start = i;
  if (i < len && (t[std::size_t(i)] == '+' || t[std::size_t(i)] == '-')) ++i;
  int digits = 0;
  bool point = false;
  while (i < len && t[std::size_t(i)] >= '0' && t[std::size_t(i)] <= '9') ++i, ++digits;
  if (i < len && t[std::size_t(i)] == '.') {
    point = true;
    ++i;
    while (i < len && t[std::size_t(i)] >= '0' && t[std::size_t(i)] <= '9') ++i, ++digits;
  }
  if (digits == 0 && !point) return fail(i >= len ? len + 1 : i + 1);
  int mantissa_end = i;
  long exponent = 0;
  if (i < len && (t[std::size_t(i)] == 'E' || t[std::size_t(i)] == 'e')) {
    ++i;
    bool eneg = false;
    if (i < len && (t[std::size_t(i)] == '+' || t[std::size_t(i)] == '-')) eneg = t[std::size_t(i++)] == '-';
    int edigits = 0;
    while (i < len && t[std::size_t(i)] >= '0' && t[std::size_t(i)] <= '9') {
      if (exponent < 100000) exponent = exponent * 10 + (t[std::size_t(i)] - '0');
      ++i;
      ++edigits;
    }
    if (edigits == 0) return fail(i >= len ? len + 1 : i + 1);
    if (eneg) exponent = -exponent;
  }
  if (i < len) return fail(i + 1);
  if (exponent < -63 || exponent > 63) return fail(len + 1);
  // The digits scaled by the power of ten, correctly rounded by strtod.
  std::string num(t.substr(std::size_t(start), std::size_t(mantissa_end - start)));
  if (digits == 0) num += "0";  // a point alone
  num += "e" + std::to_string(exponent);
  // strtod in the C locale: correctly rounded, a point whatever the user's locale says;
  // an overflow gives HUGE_VAL (an error), an underflow a tiny value (zero below).
  static locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  double v = strtod_l(num.c_str(), nullptr, c_locale);
  if (!std::isfinite(v) || std::fabs(v) > Real_Max()) return fail(len + 1);
  if (error_pos) *error_pos = 0;
  double r = Round_To_Real(v);
  return r == 0.0 ? 0.0 : r;  // no negative zero
}

double Repair_Text_To_Real(std::string_view text, bool* out_of_range, std::string* repaired) {
  std::string s(text);
  if (out_of_range) *out_of_range = false;
  // Every step shortens the text or is followed by a step that does, so this ends; the
  // bound is a guard only.
  for (std::size_t guard = 0; guard < 4 * text.size() + 16; ++guard) {
    int pos = 0;
    double v = Text_To_Real(s, &pos);
    if (pos == 0) {
      if (repaired) *repaired = s;
      return v;
    }
    if (pos > int(s.size())) {
      if (!s.empty() && s.back() == '.') {
        s.push_back('0');
        continue;
      }
      if (!s.empty() && s.back() >= '0' && s.back() <= '9' && out_of_range) *out_of_range = true;
      break;
    }
    std::size_t at = std::size_t(pos - 1);
    if (s[at] == '.') {
      if (at == 0 || s[at - 1] == ' ' || s[at - 1] == '+' || s[at - 1] == '-') {
        s.insert(at, 1, '0');
      } else {
        s.erase(at, 1);
      }
    } else {
      s.erase(at, 1);
    }
  }
  if (repaired) *repaired = s;
  return 0.0;
}

double Real_Ten_Digits(double value) {
  bool out = false;
  double v = Repair_Text_To_Real(Real_To_Text(value, 16, -1), &out);
  return out ? 0.0 : v;
}

}  // namespace data
