/*
 * Pins down the six-byte real with tables of worked cases and with random runs from fixed seeds.
 * The tables cover bytes to double and back, the fixed and scientific text forms, strict and
 * repairing conversion of text, and rounding to ten digits. The random runs have no expected
 * values of their own: they hold the conversions against each other, read printed text back, and
 * compare the twelve digits behind the formatting with snprintf.
 */
#include "data/six_byte_real.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <random>

using namespace data;

namespace {
// Sets the bytes directly, so a test can hold patterns that From_Double does not produce, such as
// E = 0 with fraction bits set.
SixByteReal Bytes(std::array<uint8_t, 6> b) {
  SixByteReal r;
  r.bytes = b;
  return r;
}
}  // namespace

// 72.5 is 1.1328125 * 2^6, so E = 129 + 6 = 0x87, and the fraction 0.1328125 * 128 = 17 = 0x11
// fills the low seven bits of the last byte. For -3.75 those bits are 0x70, and the sign bit makes
// them 0xF0.
TEST(SixByteReal, ByteExamples) {
  struct Case {
    double v;
    std::array<uint8_t, 6> b;
  } cases[] = {
      {1.0, {0x81, 0, 0, 0, 0, 0}},          {0.5, {0x80, 0, 0, 0, 0, 0}},
      {70.0, {0x87, 0, 0, 0, 0, 0x0C}},      {72.5, {0x87, 0, 0, 0, 0, 0x11}},
      {-3.75, {0x82, 0, 0, 0, 0, 0xF0}},     {10000.0, {0x8E, 0, 0, 0, 0x40, 0x1C}},
      {0.0, {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Compares the bytes because operator== compares values and would take any two zeros as equal.
    EXPECT_EQ(SixByteReal::From_Double(c.v).bytes, c.b) << c.v;
    EXPECT_EQ(Bytes(c.b).To_Double(), c.v) << c.v;
  }
}

TEST(SixByteReal, ExponentZeroIsZeroWhateverTheOtherBytes) {
  SixByteReal r = Bytes({0x00, 0x12, 0x34, 0x56, 0x78, 0x9A});
  EXPECT_EQ(r.To_Double(), 0.0);
  EXPECT_TRUE(r.Is_Zero());
  uint8_t out[6];
  r.Encode(out);  // kept as read
  EXPECT_EQ(out[1], 0x12);
  // Negative zero also becomes six zero bytes, without the sign bit.
  EXPECT_EQ(SixByteReal::From_Double(-0.0).bytes, (std::array<uint8_t, 6>{}));
}

TEST(SixByteReal, RangeAndRounding) {
  // E = 1 is the lowest exponent that is not zero. 2^-128 gets exactly that; a quarter of it would
  // need E = -1 and becomes zero.
  EXPECT_EQ(SixByteReal::From_Double(Real_Min()).bytes[0], 1);
  EXPECT_EQ(SixByteReal::From_Double(Real_Min()).To_Double(), Real_Min());
  EXPECT_EQ(SixByteReal::From_Double(Real_Min() / 4).To_Double(), 0.0);
  EXPECT_EQ(SixByteReal::From_Double(Real_Max()).To_Double(), Real_Max());
  EXPECT_EQ(SixByteReal::From_Double(Real_Max()).bytes, (std::array<uint8_t, 6>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}));
  // 40 significant bits: 1 + 2^-39 is kept, 1 + 2^-41 is lost.
  EXPECT_EQ(Round_To_Real(1 + std::ldexp(1, -39)), 1 + std::ldexp(1, -39));
  EXPECT_EQ(Round_To_Real(1 + std::ldexp(1, -41)), 1.0);
  // A mantissa that rounds up past 2 raises the exponent.
  EXPECT_EQ(Round_To_Real(2 - std::ldexp(1, -45)), 2.0);
  // Every six-byte value converts exactly both ways.
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; ++i) {
    uint64_t x = rng();
    SixByteReal r;
    for (int k = 0; k < 6; ++k) r.bytes[std::size_t(k)] = uint8_t(x >> (8 * k));
    // From_Double writes zero as six zero bytes, so a random pattern with E = 0 would not come
    // back unchanged.
    if (r.bytes[0] == 0) continue;
    EXPECT_EQ(SixByteReal::From_Double(r.To_Double()).bytes, r.bytes);
  }
}

TEST(RealToText, FixedFormExamples) {
  struct Case {
    double v;
    int width, decimals;
    const char* text;
  } cases[] = {
      {72.25, 7, 1, "   72.3"},   {4.25, 6, 1, "   4.3"},     {70, 4, 1, "70.0"},
      {113.6, 6, 0, "   114"},    {12345.67, 6, 2, "12345.67"}, {-0.001, 0, 2, "-0.00"},
      {0.001, 0, 2, "0.00"},      {0.005, 0, 2, "0.01"},      {9.96, 0, 1, "10.0"},
      {0, 5, 2, " 0.00"},         {0, 0, 0, "0"},             {-3.75, 6, 2, " -3.75"},
      {0.5, 0, 0, "1"},           {0.4, 0, 0, "0"},           {999.5, 0, 0, "1000"},
      {1.5, 0, 20, "1.50000000000"},
      {123456789012.5, 0, 2, "123456789010.00"},
      {1e15, 0, 0, "1000000000000000"},
      {72.5, 7, 1, "   72.5"},
      // Stored just below the typed value: the 12-digit expansion rounds, so the half is kept.
      {99.95, 5, 1, "100.0"},     {0.35, 0, 1, "0.4"},        {1.005, 0, 2, "1.01"},
      {0.05, 0, 1, "0.1"},        {-0.04, 0, 1, "-0.0"},      {-0.05, 0, 1, "-0.1"},
      {1e-5, 0, 5, "0.00001"},    {1e-5, 0, 4, "0.0000"},     {0.05, 0, 0, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Real_To_Text(c.v, c.width, c.decimals), c.text) << c.v;
}

// The text takes D + 6 characters. Width 7 gives D = 2, so 99.95 keeps 99, rounds up on the next 9
// and carries into the exponent: 1.0E+02.
TEST(RealToText, ScientificFormExamples) {
  EXPECT_EQ(Real_To_Text(123.456, 16, -1), " 1.234560000E+02");
  EXPECT_EQ(Real_To_Text(-0.000123456, 16, -1), "-1.234560000E-04");
  EXPECT_EQ(Real_To_Text(0.0, 16, -1), " 0.000000000E+00");
  EXPECT_EQ(Real_To_Text(9.99999999999, 16, -1), " 1.000000000E+01");
  EXPECT_EQ(Real_To_Text(1e-5, 16, -1), " 1.000000000E-05");
  EXPECT_EQ(Real_To_Text(99.95, 7, -1), " 1.0E+02");
  EXPECT_EQ(Real_To_Text(5.0, 0, -1), " 5.0E+00");
  EXPECT_EQ(Real_To_Text(5.0, 8, -1), " 5.0E+00");
  EXPECT_EQ(Real_To_Text(5.0, 10, -1), " 5.000E+00");
  EXPECT_EQ(Real_To_Text(1e30, 30, -1), std::string(13, ' ') + " 1.0000000000E+30");  // D at most 11
  EXPECT_EQ(Real_To_Text(-1e30, 3, -1), "-1.0E+30");  // longer than the width: whole
}

// Leading blanks are skipped but a trailing one is an error. "1E63" passes the exponent limit of
// 63 and fails on magnitude; "1E-63" passes both and underflows to zero without an error; "1E-64"
// fails on the exponent.
TEST(TextToReal, StrictConversion) {
  struct Case {
    const char* text;
    double v;
    int err;
  } cases[] = {
      {"72.5", 72.5, 0},   {"  -3.75", -3.75, 0}, {"+1E2", 100, 0},    {"1e-2", Round_To_Real(0.01), 0},
      {".", 0, 0},         {".5", 0.5, 0},        {"5.", 5, 0},        {"", 0, 1},
      {"   ", 0, 4},       {"-", 0, 2},           {"7x2.5", 0, 2},     {"1.2.3", 0, 4},
      {"12a", 0, 3},       {"1,500", 0, 2},       {"1E", 0, 3},        {"1E+", 0, 4},
      {"9E99", 0, 5},      {"1E38", 1e38, 0},     {"1E63", 0, 5},      {"1E-64", 0, 6},
      {"2E38", 0, 5},      {"1.7E38", 1.7e38, 0}, {"E5", 0, 1},        {"1 ", 0, 2},
      {"1Ex", 0, 3},       {"1E-63", 0, 0},
  };
  for (const Case& c : cases) {
    // Starts at a value the conversion does not return, so an error position left unset fails the
    // check.
    int err = -1;
    double v = Text_To_Real(c.text, &err);
    EXPECT_EQ(err, c.err) << '"' << c.text << '"';
    if (c.err == 0 && std::string(c.text) != "1.7E38") {
      EXPECT_EQ(v, Round_To_Real(c.v)) << c.text;
    } else if (c.err == 0) {
      // Neighbouring six-byte reals are 2^87, about 1.5e26, apart here, so the tolerance spans
      // about six of them.
      EXPECT_NEAR(v, 1.7e38, 1e27);
    } else {
      EXPECT_EQ(v, 0.0) << c.text;
    }
  }
}

// "1E-.5" shows both treatments of a point: after the sign a 0 is put before it, giving "1E-0.5";
// now it follows a digit and is removed, giving "1E-05". "1E" ends too early rather than too
// large, so the value is 0 and the range flag stays false.
TEST(RepairTextToReal, MendsWhatTheInputFieldsType) {
  struct Case {
    const char* text;
    double v;
    bool out;
    const char* repaired;
  } cases[] = {
      {"7x2.5", 72.5, false, "72.5"}, {".", 0, false, "."},        {"", 0, false, ""},
      {"9E99", 0, true, "9E99"},      {"1.2.3", 1.23, false, "1.23"}, {"1,500", 1500, false, "1500"},
      {"12a", 12, false, "12"},       {"1E", 0, false, "1E"},      {"-", 0, false, "-"},
      {"1E-.5", Round_To_Real(1e-5), false, "1E-05"},
      {"99999999999999999999999999999999999999999", 0, true, nullptr},
      {"  4.25 ", 4.25, false, "  4.25"},
  };
  for (const Case& c : cases) {
    bool out = false;
    std::string rep;
    double v = Repair_Text_To_Real(c.text, &out, &rep);
    EXPECT_EQ(v, Round_To_Real(c.v)) << c.text;
    EXPECT_EQ(out, c.out) << c.text;
    if (c.repaired) {
      EXPECT_EQ(rep, c.repaired) << c.text;
    }
  }
}

TEST(RealTenDigits, RoundsToTenSignificantDigits) {
  EXPECT_EQ(Real_Ten_Digits(72.5), 72.5);
  EXPECT_EQ(Real_Ten_Digits(1.23456789012), Round_To_Real(1.234567890));
  EXPECT_EQ(Real_Ten_Digits(0.1 + 0.2), Round_To_Real(0.3));
  EXPECT_EQ(Real_Ten_Digits(-2.99999999999), -3.0);
  EXPECT_EQ(Real_Ten_Digits(0), 0.0);
}

// Property test: on any text both conversions end, the strict one either accepts or names a
// position inside 1..length+1, and the repaired text is one the strict conversion accepts
// (or the repair gave up with the value 0).
TEST(TextConversions, EndOnEveryInputAndAgree) {
  std::mt19937 rng(12345);
  const std::string alphabet = "0123456789.+-eE ,x\t";
  for (int i = 0; i < 200000; ++i) {
    std::size_t n = rng() % 14;
    std::string s;
    for (std::size_t k = 0; k < n; ++k) {
      // About one character in 16 is an arbitrary byte, NUL included; the rest come from the
      // alphabet, so that many texts get past the first character.
      if (rng() % 16 == 0) {
        s.push_back(char(rng() % 256));
      } else {
        s.push_back(alphabet[rng() % alphabet.size()]);
      }
    }
    int err = -1;
    double v = Text_To_Real(s, &err);
    ASSERT_GE(err, 0);
    ASSERT_LE(err, int(s.size()) + 1);
    if (err) {
      ASSERT_EQ(v, 0.0);
    }
    ASSERT_TRUE(std::isfinite(v));
    ASSERT_LE(std::fabs(v), Real_Max());
    bool out = false;
    std::string rep;
    double r = Repair_Text_To_Real(s, &out, &rep);
    int rerr = -1;
    double strict = Text_To_Real(rep, &rerr);
    if (rerr == 0) {
      ASSERT_EQ(r, strict) << s;
      ASSERT_FALSE(out);
    } else {
      ASSERT_EQ(r, 0.0) << s;
    }
    if (err == 0) {
      ASSERT_EQ(r, v) << s;  // an accepted text is not changed by the repair
      ASSERT_EQ(rep, s);
    }
  }
  // Formatting any real and reading it back gives the value to the digits printed.
  for (int i = 0; i < 50000; ++i) {
    // The magnitude lies between 2^-61 and 1.5 * 2^59, so v is not zero when divided by below, and
    // the printed exponent stays within the 63 that Text_To_Real accepts.
    double v = std::ldexp(double(rng()) / 4294967296.0 + 0.5, int(rng() % 120) - 60);
    if (rng() % 2) v = -v;
    v = Round_To_Real(v);
    std::string sci = Real_To_Text(v, 18, -1);  // 12 characters of digits: 11 significant
    int err = -1;
    double back = Text_To_Real(sci, &err);
    ASSERT_EQ(err, 0) << sci;
    // Rounding to 11 significant digits moves the value by at most 5e-11 of itself.
    ASSERT_NEAR(back / v, 1.0, 1e-10) << sci;
    std::string fixed = Real_To_Text(v, 0, 4);
    double fb = Text_To_Real(fixed, &err);
    ASSERT_EQ(err, 0) << fixed;
    // Below a million, four decimals need at most 10 digits, so the limit of 11 does not cut into
    // them. The tolerance is half a unit of the fourth decimal plus a relative part for the
    // earlier roundings.
    if (std::fabs(v) < 1e6) {
      ASSERT_NEAR(fb, v, 0.00005 + std::fabs(v) * 1e-11) << fixed;
    }
  }
}

// The digits worked out in integers against snprintf's %.11e of the exact value: every
// exponent, random mantissas, exact ties at the twelfth digit, runs of nines that carry, and
// the values the programs hold most (money, hours, ratings typed with few decimals).
TEST(SignificantDigits, AgreeWithPrintf) {
  // An ASSERT inside the lambda leaves only the lambda, so the loops go on after a mismatch. Zero
  // is skipped because Significant_Digits requires a nonzero value.
  auto check = [](const SixByteReal& r) {
    if (r.Is_Zero()) return;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.11e", std::fabs(r.To_Double()));
    std::string want;
    for (const char* c = buf; *c != 'e'; ++c)
      if (*c != '.') want.push_back(*c);
    const int want_x = std::atoi(std::strchr(buf, 'e') + 1);
    char digits[12];
    int x = 0;
    Significant_Digits(r, digits, &x);
    ASSERT_EQ(std::string(digits, 12), want) << buf;
    ASSERT_EQ(x, want_x) << buf;
  };
  std::mt19937_64 rng(11);
  for (int e = 1; e <= 255; ++e)
    for (int i = 0; i < 400; ++i) {
      uint64_t v = rng();
      SixByteReal r;
      r.bytes[0] = uint8_t(e);
      for (int k = 1; k < 6; ++k) r.bytes[std::size_t(k)] = uint8_t(v >> (8 * k));
      // The first five rounds replace the random mantissa with the edges: fraction bits zero or
      // only the top seven set, under both signs, then all 39 set.
      if (i < 4) r.bytes = {uint8_t(e), 0, 0, 0, 0, uint8_t(i == 0 ? 0 : i == 1 ? 0x7F : i == 2 ? 0x80 : 0xFF)};
      if (i == 4) r.bytes = {uint8_t(e), 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
      check(r);
    }
  // 1000000000015 is an exact tie: dividing by 10 leaves 100000000001 and a rest of 5, and the odd
  // last digit goes up to 2. 1e-26 and 1e-27 lie around the point where Expand turns from integers
  // to snprintf.
  for (double v : {1000000000005.0, 1000000000015.0, 100000000000.5, 100000000001.5, 999999999999.5, 999999999998.5,
                   9.9999999999996, 9.99999999999949, 0.1, 0.3, 1e-26, 1e-27, 1e12, 1e13, 1.7e38, 123456789012.5})
    for (double s : {1.0, -1.0}) check(SixByteReal::From_Double(v * s));
  for (int cents = 1; cents < 200000; cents += 7) {
    check(SixByteReal::From_Double(cents / 100.0));
    check(SixByteReal::From_Double(cents / 10.0));
    check(SixByteReal::From_Double(-cents / 4.0));
  }
}
