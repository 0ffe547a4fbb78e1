// The code-page-437 table held against the C library's own conversion, and the filter that
// text from outside passes on its way to standard output, standard error and reports.
#include "platform/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>

namespace cp = platform::cp437;

namespace {

// The C library's code point for a CP437 byte, or 0 when it has none.
char32_t Iconv_Code_Point(iconv_t cd, uint8_t byte) {
  char in[1] = {char(byte)};
  char32_t out[2] = {0, 0};
  char* ip = in;
  char* op = reinterpret_cast<char*>(out);
  size_t il = 1, ol = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1)) return 0;
  return out[0];
}

}  // namespace

TEST(Cp437, UpperHalfAgreesWithTheCLibrary) {
  iconv_t cd = iconv_open("UTF-32LE", "CP437");
  if (cd == iconv_t(-1)) cd = iconv_open("UTF-32LE", "IBM437");
  if (cd == iconv_t(-1)) GTEST_SKIP() << "the C library has no CP437 conversion";
  for (int b = 128; b < 256; ++b) {
    char32_t want = Iconv_Code_Point(cd, uint8_t(b));
    ASSERT_NE(want, char32_t(0)) << "no conversion for " << b;
    EXPECT_EQ(cp::Glyph_Of(uint8_t(b)).unicode, want) << "byte " << b;
    EXPECT_EQ(cp::Code_Of(want), b) << "byte " << b << " does not read back";
  }
  iconv_close(cd);
}

TEST(Cp437, ControlCodesShowThePcGlyphs) {
  // The glyphs a PC shows for 0 to 31 and 127 (0 is a blank): no C library has them.
  const char32_t pc[32] = {0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                           0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                           0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                           0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
  for (int b = 0; b < 32; ++b) EXPECT_EQ(cp::Glyph_Of(uint8_t(b)).unicode, pc[b]) << "byte " << b;
  EXPECT_EQ(cp::Glyph_Of(127).unicode, char32_t(0x2302));
  for (int b = 32; b < 127; ++b) EXPECT_EQ(cp::Glyph_Of(uint8_t(b)).unicode, char32_t(b)) << "byte " << b;
  for (int b = 0; b < 256; ++b) {
    char a = cp::Glyph_Of(uint8_t(b)).ascii;
    EXPECT_TRUE(a >= 32 && a < 127) << "byte " << b << " has no printable stand-in";
  }
}

TEST(Cp437, FilterLetsNoControlThrough) {
  for (int b = 0; b < 256; ++b) {
    std::string one(1, char(b));
    std::string bytes = cp::To_Charset(one, cp::Charset::Bytes);
    ASSERT_EQ(bytes.size(), 1u);
    uint8_t got = uint8_t(bytes[0]);
    if (b >= 32 && b < 127) {
      EXPECT_EQ(got, b);
    } else if (b < 160) {
      // the 7-bit controls, DEL and the 8-bit controls (CSI is 0x9B, OSC 0x9D)
      EXPECT_EQ(got, uint8_t(cp::Glyph_Of(uint8_t(b)).ascii)) << "byte " << b;
    } else {
      EXPECT_EQ(got, b) << "line characters and letters stay code-page-437 bytes";
    }

    // In UTF-8 each byte is its glyph, whole, and never a C0 or C1 control.
    std::string utf8 = cp::To_Charset(one, cp::Charset::Utf8);
    char32_t u = cp::Glyph_Of(uint8_t(b)).unicode;
    char32_t decoded = 0;
    uint8_t lead = uint8_t(utf8[0]);
    if (lead < 0x80)
      decoded = lead;
    else if (lead < 0xE0)
      decoded = (lead & 0x1F) << 6 | (uint8_t(utf8[1]) & 0x3F);
    else
      decoded = (lead & 0x0F) << 12 | (uint8_t(utf8[1]) & 0x3F) << 6 | (uint8_t(utf8[2]) & 0x3F);
    EXPECT_EQ(decoded, u) << "byte " << b;
    EXPECT_FALSE(decoded < 32 || (decoded >= 127 && decoded < 160)) << "byte " << b;
  }
  EXPECT_EQ(cp::To_Charset("\x1b]0;T\x07", cp::Charset::Utf8), "\u2190]0;T\u2022");
}
