// The six-byte real of the data files and its text conversions.
//
// Bytes in file order: [0] biased exponent E; [1..4] fraction bits 0-31 (least significant
// first); [5] bits 0-6 fraction bits 32-38, bit 7 the sign. E = 0 is zero whatever the other
// bytes hold; otherwise the value is (-1)^S * (1 + F / 2^39) * 2^(E - 129).
//
// Arithmetic is done in double; a value becomes six bytes when it is stored in a record.
// The struct keeps the six bytes as read, so a record read and written back is unchanged.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace data {

struct SixByteReal {
  static constexpr std::size_t kEncodedSize = 6;
  std::array<uint8_t, 6> bytes{};  // six zero bytes: zero

  SixByteReal() = default;
  // The nearest six-byte real (mantissa rounded to 40 bits, ties to even); below 2^-128
  // gives zero; beyond the largest magnitude gives the largest (the programs never store
  // such values); NaN gives zero.
  static SixByteReal From_Double(double value);
  static SixByteReal From_Bytes(const uint8_t* in) {
    SixByteReal r;
    r.Decode(in);
    return r;
  }
  // Exact.
  double To_Double() const;
  double value() const { return To_Double(); }
  bool Is_Zero() const { return bytes[0] == 0; }

  void Encode(uint8_t* out) const {
    for (int i = 0; i < 6; ++i) out[i] = bytes[std::size_t(i)];
  }
  void Decode(const uint8_t* in) {
    for (int i = 0; i < 6; ++i) bytes[std::size_t(i)] = in[i];
  }
  // Equality of values (all zeros are equal).
  friend bool operator==(const SixByteReal& a, const SixByteReal& b) { return a.To_Double() == b.To_Double(); }
};

// The double rounded to what a six-byte real can hold.
double Round_To_Real(double value);

// Largest magnitude, (2 - 2^-39) * 2^126, and smallest, 2^-128.
double Real_Max();
double Real_Min();

// Formats the value (first rounded to a six-byte real) right-aligned in width. decimals >= 0:
// fixed form with min(decimals, 11) decimals; decimals < 0: scientific form with
// D = width - 6 (width >= 8) or 2 significant digits, D at most 11. A longer text is whole.
std::string Real_To_Text(double value, int width, int decimals);
std::string Real_To_Text(const SixByteReal& value, int width, int decimals);
// The same text into out (room for kRealTextMax characters); returns its length.
constexpr int kRealTextMax = 320;
int Real_To_Chars(const SixByteReal& value, int width, int decimals, char* out);

// The first 12 significant digits of |r| (not zero) and the decimal exponent of the first,
// exactly as %.11e gives them.
void Significant_Digits(const SixByteReal& r, char digits[12], int* x);

// Strict conversion. *error_pos is 0 on success, else the 1-based position of the first
// character not accepted (length + 1 when the text ended too early or a value or exponent was
// out of range); the value is then 0. The result is rounded to a six-byte real.
double Text_To_Real(std::string_view text, int* error_pos);

// The forgiving conversion of the input fields: mends the text until Text_To_Real accepts it.
// *out_of_range is set when the number or its exponent was too large (the value is then 0).
// repaired (optional) receives the text as mended.
double Repair_Text_To_Real(std::string_view text, bool* out_of_range, std::string* repaired = nullptr);

// The value rounded to ten significant decimal digits (through width 16, decimals -1).
double Real_Ten_Digits(double value);

}  // namespace data
