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

namespace {

// The first 12 significant decimal digits of a (> 0), rounded in the last of them, and the
// decimal exponent X of the first one (a = d1.d2d3... * 10^X). A six-byte real carries about
// 12 digits, so a typed 99.95 (stored as 99.94999999995...) expands to 999500000000.
void Expand(double a, char digits[12], int* x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.11e", a);
  int n = 0;
  const char* p = buf;
  for (; *p && *p != 'e' && n < 12; ++p)
    if (*p >= '0' && *p <= '9') digits[n++] = *p;
  while (n < 12) digits[n++] = '0';
  const char* e = std::strchr(buf, 'e');
  *x = e ? std::atoi(e + 1) : 0;
}

// Keeps count digits (0..11) of the expansion with rounding by the next one. Returns the
// retained digits (may be empty: zero); *x is raised by a carry out of the first digit.
std::string Retain(const char digits[12], int count, int* x) {
  if (count < 0) return {};  // the first digit not retained is a leading zero
  std::string kept(digits, digits + count);
  if (digits[count] >= '5') {
    int i = count - 1;
    while (i >= 0 && kept[std::size_t(i)] == '9') kept[std::size_t(i--)] = '0';
    if (i >= 0) {
      ++kept[std::size_t(i)];
    } else {
      // Carry out of the first digit (or rounding up from nothing): the digit 1, one place up.
      kept.insert(kept.begin(), '1');
      kept.pop_back();
      if (count == 0) kept = "1";
      ++*x;
    }
  }
  return kept;
}

std::string Pad(std::string s, int width) {
  if (width > 255) width = 255;
  if (int(s.size()) < width) s.insert(s.begin(), std::size_t(width - int(s.size())), ' ');
  return s;
}

}  // namespace

std::string Real_To_Text(const SixByteReal& value, int width, int decimals) {
  double v = value.To_Double();
  bool neg = v < 0;
  double a = std::fabs(v);
  char digits[12];
  int x = 0;
  if (a > 0) {
    Expand(a, digits, &x);
  } else {
    std::memset(digits, '0', 12);
  }
  std::string out;
  if (decimals < 0) {
    int d = width >= 8 ? width - 6 : 2;
    if (d > 11) d = 11;
    std::string kept = a > 0 ? Retain(digits, d, &x) : std::string(std::size_t(d), '0');
    if (a == 0) x = 0;
    out.push_back(neg ? '-' : ' ');
    out.push_back(kept[0]);
    if (d > 1) {
      out.push_back('.');
      out.append(kept, 1, std::string::npos);
    }
    out.push_back('E');
    int ax = x < 0 ? -x : x;
    out.push_back(x < 0 ? '-' : '+');
    out.push_back(char('0' + (ax / 10) % 10));  // |X| <= 39
    out.push_back(char('0' + ax % 10));
    return Pad(out, width);
  }
  int dec = decimals > 11 ? 11 : decimals;
  std::string kept;
  if (a > 0) {
    int count = x + dec + 1;
    if (count > 11) count = 11;
    kept = Retain(digits, count, &x);
  }
  if (kept.empty()) x = 0;  // zero: only the single 0 and the decimals
  // Digit at place p (10^p): kept[x - p] when retained, else 0.
  auto digit_at = [&](int p) -> char {
    if (kept.empty()) return '0';
    int i = x - p;
    if (i >= 0 && i < int(kept.size())) return kept[std::size_t(i)];
    return '0';
  };
  if (neg) out.push_back('-');
  if (kept.empty() || x < 0) {
    out.push_back('0');
  } else {
    for (int p = x; p >= 0; --p) out.push_back(digit_at(p));
  }
  if (dec > 0) {
    out.push_back('.');
    for (int p = -1; p >= -dec; --p) out.push_back(digit_at(p));
  }
  return Pad(out, width);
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
