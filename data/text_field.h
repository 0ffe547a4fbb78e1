// The text[n] fields of the data files and little-endian byte helpers for the records.
//
// A Text<N> is a text[n] field: exactly N + 1 bytes, a length byte followed by N
// character bytes (code page 437), of which the first `length` count. The bytes after the
// length keep whatever they held, so a record read and written back keeps every byte.
// A length byte above N reads as N (the stored byte itself is kept until the next assign).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace data {

template <std::size_t N>
struct Text {
  static_assert(N >= 1 && N <= 255, "text[n] has a one-byte length");
  static constexpr std::size_t kCapacity = N;
  static constexpr std::size_t kEncodedSize = N + 1;

  std::array<uint8_t, N + 1> bytes{};  // bytes[0] is the length byte

  Text() = default;
  Text(std::string_view s) { assign(s); }  // NOLINT: implicit, as a Pascal string assignment

  // The meaningful length: the length byte, read as N when it is above N.
  std::size_t size() const { return bytes[0] > N ? N : bytes[0]; }
  std::size_t length() const { return size(); }
  bool empty() const { return size() == 0; }
  uint8_t length_byte() const { return bytes[0]; }

  std::string_view view() const { return {reinterpret_cast<const char*>(bytes.data() + 1), size()}; }
  std::string str() const { return std::string(view()); }
  operator std::string() const { return str(); }  // NOLINT

  // The text becomes s, cut to N bytes; the bytes after the new length are kept.
  void assign(std::string_view s) {
    std::size_t n = s.size() > N ? N : s.size();
    if (n) std::memcpy(bytes.data() + 1, s.data(), n);
    bytes[0] = uint8_t(n);
  }
  Text& operator=(std::string_view s) {
    assign(s);
    return *this;
  }
  // Clears every byte (length and characters), for records made from scratch.
  void clear_all() { bytes.fill(0); }

  // Character i (0-based) of the meaningful text.
  char operator[](std::size_t i) const { return char(bytes[1 + i]); }
  // Raw character byte i (1-based, 1..N), as Pascal's s[i].
  uint8_t& at1(std::size_t i) { return bytes[i]; }
  uint8_t at1(std::size_t i) const { return bytes[i]; }

  void Encode(uint8_t* out) const { std::memcpy(out, bytes.data(), N + 1); }
  void Decode(const uint8_t* in) { std::memcpy(bytes.data(), in, N + 1); }

  // Equality of the meaningful texts (the bytes after the length do not count).
  friend bool operator==(const Text& a, const Text& b) { return a.view() == b.view(); }
  friend bool operator==(const Text& a, std::string_view b) { return a.view() == b; }
  // Equality of all N + 1 bytes.
  bool Same_Bytes(const Text& o) const { return bytes == o.bytes; }
};

// An array indexed First..Last as in the record layouts ([1..18] per hole, [0..10] ...).
template <typename T, int First, int Last>
struct Indexed {
  static_assert(Last >= First);
  static constexpr int kFirst = First;
  static constexpr int kLast = Last;
  static constexpr std::size_t kCount = std::size_t(Last - First + 1);
  std::array<T, kCount> v{};

  T& operator[](int i) { return v[std::size_t(i - First)]; }
  const T& operator[](int i) const { return v[std::size_t(i - First)]; }
  auto begin() { return v.begin(); }
  auto end() { return v.end(); }
  auto begin() const { return v.begin(); }
  auto end() const { return v.end(); }
  static constexpr std::size_t size() { return kCount; }
  void fill(const T& x) { v.fill(x); }
  friend bool operator==(const Indexed&, const Indexed&) = default;
};

// Little-endian field helpers.
namespace le {
inline uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline int16_t I16(const uint8_t* p) { return int16_t(U16(p)); }
inline void Put_U16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v & 0xFF);
  p[1] = uint8_t(v >> 8);
}
inline void Put_I16(uint8_t* p, int16_t v) { Put_U16(p, uint16_t(v)); }
}  // namespace le

}  // namespace data
