// Byte layout of the round and course records and of text[n].
#include <gtest/gtest.h>

#include "data/course_file.h"
#include "data/round_file.h"

using namespace data;

namespace {
// Byte i is seed + 7 * i + i / 8, cut to 8 bits: with seed 3, byte 8 is 3 + 56 + 1 = 60. Without
// the last term the values would repeat every 256 bytes; with it, bytes 256 apart differ by 32, so
// data taken from the wrong place shows up.
template <std::size_t N>
std::array<uint8_t, N> Pattern(uint8_t seed) {
  std::array<uint8_t, N> b{};
  for (std::size_t i = 0; i < N; ++i) b[i] = uint8_t(seed + i * 7 + (i >> 3));
  return b;
}
}  // namespace

// The length byte 9 is more than the 5 characters the field can hold: reading uses 5, but encoding
// gives the 9 back. Assigning sets a new length and overwrites just the characters it needs, so C,
// D and E stay behind "xy".
TEST(Text, LengthAboveCapacityReadsAsCapacityAndBytesAreKept) {
  Text<5> t;
  const uint8_t raw[6] = {9, 'A', 'B', 'C', 'D', 'E'};
  t.Decode(raw);
  EXPECT_EQ(t.size(), 5u);
  EXPECT_EQ(t.str(), "ABCDE");
  uint8_t out[6];
  t.Encode(out);
  EXPECT_EQ(out[0], 9);  // unchanged until assigned
  t.assign("xy");
  EXPECT_EQ(t.str(), "xy");
  t.Encode(out);
  const uint8_t want[6] = {2, 'x', 'y', 'C', 'D', 'E'};
  EXPECT_EQ(std::memcmp(out, want, 6), 0);
  // Text beyond the capacity is cut, so five characters remain and the length byte is 5.
  t = "toolongtext";
  EXPECT_EQ(t.str(), "toolo");
  EXPECT_TRUE(t == "toolo");
  EXPECT_EQ(t.length_byte(), 5);
}

// Bytes that make no sense as field values must come through as well, so that rewriting a record
// alters nothing but what was set.
TEST(RoundRecord, EveryByteSurvivesDecodeAndEncode) {
  auto raw = Pattern<RoundRecord::kSize>(3);
  RoundRecord r = RoundRecord::From_Bytes(raw.data());
  EXPECT_EQ(r.Encode(), raw);
}

// Setting the first and last elements pins down where an array starts and ends: a Spl entry takes
// 6 bytes, so Spl[18] sits at 182 + 17 * 6 = 284.
TEST(RoundRecord, FieldsSitAtTheirOffsets) {
  RoundRecord r;
  r.CourseName = "PINE VALLEY";
  r.CourseFile = "COURSE.DAT";
  r.DatePlayed = "061592";
  r.HolesPlayed = 18;
  r.PlayerName = "VOSS";
  r.Gender = 'M';
  r.Tees = 'W';
  r.AdjustedScore = 88;
  // Unequal bytes show the order: 0x02 must land at 103 and 0x01 at 104.
  r.Conditions = 0x0102;
  r.Temperature = 3;
  r.PlayType = 0x0201;
  r.Gross[1] = 5;
  r.Gross[18] = 4;
  r.Putts[18] = 2;
  r.Regulation[1] = 1;
  r.Fairway[18] = 1;
  r.LongForm = 1;
  r.Spl[1] = "SP";
  r.Spl[18] = "ABCDE";
  r.TotalGross = 90;
  r.TotalPutts = 33;
  r.TotalFairways = 7;
  r.TotalRegulations = 6;
  r.CashSpent = SixByteReal::From_Double(1.0);
  r.BetsWonLost = SixByteReal::From_Double(-3.75);
  r.HoursPlayed = SixByteReal::From_Double(0.5);
  r.CourseRating = SixByteReal::From_Double(72.5);
  r.Slope = 113;
  r.Scoring[0] = 1;
  r.Scoring[10] = 2;
  r.ParStrokes[1] = -2;
  r.ParStrokes[4] = 0x1234;
  r.ParOverUnder[1] = -1;
  r.ParPutts[4] = 7;
  r.Par3Count[1] = 4;
  r.Par4Count[1] = 10;
  r.Par5Count[2] = 9;
  r.Par3Distance = 600;
  r.Par4Distance = -5;
  r.Par5Distance = 0x7FFF;
  auto b = r.Encode();
  namespace o = round_offsets;
  EXPECT_EQ(b[o::CourseName], 11);
  EXPECT_EQ(b[o::CourseName + 1], 'P');
  EXPECT_EQ(b[o::CourseFile], 10);
  EXPECT_EQ(b[o::DatePlayed], 6);
  EXPECT_EQ(b[o::DatePlayed + 6], '2');
  EXPECT_EQ(b[66], 18);
  EXPECT_EQ(b[67], 4);
  EXPECT_EQ(b[68], 'V');
  EXPECT_EQ(b[100], 'M');
  EXPECT_EQ(b[101], 'W');
  EXPECT_EQ(b[102], 88);
  EXPECT_EQ(b[103], 0x02);
  EXPECT_EQ(b[104], 0x01);
  EXPECT_EQ(b[105], 3);
  EXPECT_EQ(b[107], 0x01);
  EXPECT_EQ(b[108], 0x02);
  EXPECT_EQ(b[109], 5);
  EXPECT_EQ(b[126], 4);
  EXPECT_EQ(b[144], 2);
  EXPECT_EQ(b[145], 1);
  EXPECT_EQ(b[180], 1);
  EXPECT_EQ(b[181], 1);
  EXPECT_EQ(b[182], 2);
  EXPECT_EQ(b[183], 'S');
  EXPECT_EQ(b[182 + 17 * 6], 5);
  EXPECT_EQ(b[182 + 17 * 6 + 5], 'E');
  EXPECT_EQ(b[290], 90);
  EXPECT_EQ(b[291], 33);
  EXPECT_EQ(b[292], 7);
  EXPECT_EQ(b[293], 6);
  EXPECT_EQ(b[294], 0x81);
  EXPECT_EQ(b[300], 0x82);
  // -3.75 is -1.875 * 2, which gives the exponent byte 0x82 at 300; the top byte is the sign bit
  // 0x80 plus 0.875 * 128 = 0x70, together 0xF0.
  EXPECT_EQ(b[305], 0xF0);
  EXPECT_EQ(b[306], 0x80);
  EXPECT_EQ(b[312], 0x87);
  EXPECT_EQ(b[317], 0x11);
  EXPECT_EQ(b[318], 113);
  EXPECT_EQ(b[319], 1);
  EXPECT_EQ(b[329], 2);
  EXPECT_EQ(b[330], 0xFE);
  EXPECT_EQ(b[331], 0xFF);
  EXPECT_EQ(b[336], 0x34);
  EXPECT_EQ(b[337], 0x12);
  EXPECT_EQ(b[338], 0xFF);
  EXPECT_EQ(b[352], 7);
  EXPECT_EQ(b[354], 4);
  EXPECT_EQ(b[356], 10);
  EXPECT_EQ(b[359], 9);
  EXPECT_EQ(b[360], 0x58);
  EXPECT_EQ(b[361], 0x02);
  EXPECT_EQ(b[362], 0xFB);
  EXPECT_EQ(b[363], 0xFF);
  EXPECT_EQ(b[364], 0xFF);
  EXPECT_EQ(b[365], 0x7F);
  RoundRecord back = RoundRecord::From_Bytes(b.data());
  EXPECT_EQ(back.Encode(), b);
  EXPECT_EQ(back.ParOverUnder[1], -1);
  EXPECT_EQ(back.Par4Distance, -5);
  EXPECT_EQ(back.Spl[18].str(), "ABCDE");
  EXPECT_DOUBLE_EQ(back.BetsWonLost.value(), -3.75);
}

// With seed 11 the byte at 46, the length of Comments, is 82. That is more than its 45 characters,
// yet it must come back as 82.
TEST(CourseRecord, EveryByteSurvivesDecodeAndEncode) {
  auto raw = Pattern<CourseRecord::kSize>(11);
  CourseRecord c = CourseRecord::From_Bytes(raw.data());
  EXPECT_EQ(c.Encode(), raw);
}

// Last elements check the stride as well as the start: LadiesPar[18] is at 236 + 2 * 17 = 270 and
// InTotals[5] at 282 + 2 * 4 = 290.
TEST(CourseRecord, FieldsSitAtTheirOffsets) {
  CourseRecord c;
  c.Name = "PINE";
  c.Comments = "NJ";
  c.BlueDistance[1] = 0x0102;
  c.BlueDistance[18] = 0x0304;
  c.WhiteDistance[1] = 5;
  c.RedDistance[18] = 6;
  c.MensPar[1] = 4;
  c.LadiesPar[18] = 5;
  c.OutTotals[1] = 0x1111;
  c.OutTotals[5] = 0x2222;
  c.InTotals[1] = 0x3333;
  c.InTotals[5] = 0x4444;
  c.Ratings[1] = SixByteReal::From_Double(70.0);
  c.Ratings[3] = SixByteReal::From_Double(10000.0);
  c.Slopes[1] = 113;
  c.Slopes[3] = 0x0155;
  c.TimesAccessed = 0xABCD;
  auto b = c.Encode();
  EXPECT_EQ(b[0], 4);
  EXPECT_EQ(b[1], 'P');
  EXPECT_EQ(b[46], 2);
  EXPECT_EQ(b[47], 'N');
  EXPECT_EQ(b[92], 0x02);
  EXPECT_EQ(b[93], 0x01);
  EXPECT_EQ(b[126], 0x04);
  EXPECT_EQ(b[127], 0x03);
  EXPECT_EQ(b[128], 5);
  EXPECT_EQ(b[198], 6);
  EXPECT_EQ(b[200], 4);
  EXPECT_EQ(b[270], 5);
  EXPECT_EQ(b[272], 0x11);
  EXPECT_EQ(b[280], 0x22);
  EXPECT_EQ(b[282], 0x33);
  EXPECT_EQ(b[290], 0x44);
  EXPECT_EQ(b[292], 0x87);
  EXPECT_EQ(b[297], 0x0C);
  // 10000 is 1.220703125 * 2^13, so the exponent byte is 0x81 + 13 = 0x8E. The fraction times 128
  // is 28.25, which puts 0x1C at 309 and 0.25 * 256 = 0x40 at 308.
  EXPECT_EQ(b[304], 0x8E);
  EXPECT_EQ(b[308], 0x40);
  EXPECT_EQ(b[309], 0x1C);
  EXPECT_EQ(b[328], 113);
  EXPECT_EQ(b[332], 0x55);
  EXPECT_EQ(b[333], 0x01);
  EXPECT_EQ(b[334], 0xCD);
  EXPECT_EQ(b[335], 0xAB);
}
