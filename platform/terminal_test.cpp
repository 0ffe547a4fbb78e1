// The pure parts of the terminal backend: glyph table, colours.
#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/terminal_colours.h"

namespace platform {
namespace {

TEST(Cp437, EveryCodeReadsBackAsItself) {
  // Codes 1 to 255 must each have a Unicode value of their own, or two codes would read back as
  // one. Code 0 is left out because it reads back as the space.
  for (int c = 1; c < 256; ++c) EXPECT_EQ(cp437::Code_Of(cp437::Glyph_Of(uint8_t(c)).unicode), c) << c;
  EXPECT_EQ(cp437::Code_Of(cp437::Glyph_Of(0).unicode), ' ');
  EXPECT_EQ(cp437::Code_Of(U'\u2500'), 0xC4);
  EXPECT_EQ(cp437::Code_Of(U'\u25C6'), 0x04);  // the VT100 diamond
  // A character outside the table gives -1, which no code can equal.
  EXPECT_EQ(cp437::Code_Of(U'\u4E00'), -1);
}

TEST(Cp437, StandInsAreNeverBlank) {
  for (int c = 0; c < 256; ++c) {
    const cp437::Glyph& g = cp437::Glyph_Of(uint8_t(c));
    bool blank = c == 0 || c == ' ' || c == 255;
    EXPECT_GT(g.ascii, ' ' - (blank ? 1 : 0)) << c;
    EXPECT_LT(g.ascii, 127) << c;
    EXPECT_EQ(g.ascii == ' ', blank) << c;
  }
  // Every box-drawing code has a line-drawing stand-in.
  for (int c = 0xB3; c <= 0xDA; ++c) EXPECT_NE(cp437::Glyph_Of(uint8_t(c)).acs, 0) << c;
}

TEST(Colours, RedAndBlueSwapPlaces) {
  EXPECT_EQ(colours::Dos_To_Curses(1), 4);   // blue
  EXPECT_EQ(colours::Dos_To_Curses(4), 1);   // red
  EXPECT_EQ(colours::Dos_To_Curses(14), 11);  // yellow
  EXPECT_EQ(colours::Dos_To_Curses(3), 6);   // cyan
  EXPECT_EQ(colours::Dos_To_Curses(2), 2);
  // 0x1E splits into foreground 14 and background 1, which map to 11 and 4.
  colours::Style s = colours::Style_Of(0x1E, colours::Palette::Sixteen);
  EXPECT_EQ(s.fg, 11);
  EXPECT_EQ(s.bg, 4);
  // With eight colours foreground 15 becomes 7 with bold set, and background 4 becomes 1.
  s = colours::Style_Of(0x4F, colours::Palette::Eight);
  EXPECT_EQ(s.fg, 7);
  EXPECT_EQ(s.bg, 1);
  EXPECT_TRUE(s.bold);
  EXPECT_FALSE(s.blink);
}

TEST(Colours, EveryAttributeReadsBackFromItsStyle) {
  for (auto p : {colours::Palette::Sixteen, colours::Palette::Eight})
    for (int a = 0; a < 256; ++a) EXPECT_EQ(colours::Attr_Of(colours::Style_Of(uint8_t(a), p)), a) << a;
  struct Case {
    uint8_t attr, shown;
  } mono[] = {{0x07, 0x07}, {0x0F, 0x0F}, {0x70, 0x70}, {0x01, 0x01}, {0x09, 0x09}, {0x00, 0x00},
              {0x87, 0x87}, {0xF0, 0xF0}, {0x1E, 0x0F}, {0x40, 0x70}};
  // Mono cannot keep every attribute: 0x1E comes back as 0x0F and 0x40 as 0x70.
  for (auto c : mono) EXPECT_EQ(colours::Attr_Of(colours::Style_Of(c.attr, colours::Palette::Mono)), c.shown) << int(c.attr);
}

TEST(Colours, PairsFitAndWhiteOnBlackIsPairZero) {
  // In curses pair 0 is reserved for the default white on black, so 7 on 0 must get 0, and 0 on 0
  // takes the 7 this leaves free.
  EXPECT_EQ(colours::Pair_Of(7, 0, 16), 0);
  EXPECT_EQ(colours::Pair_Of(0, 0, 16), 7);
  EXPECT_EQ(colours::Pair_Of(15, 15, 16), 255);
  EXPECT_EQ(colours::Pair_Of(7, 7, 8), 63);
  // 16 by 16 colours need all the numbers 0 to 255, so a repeat would mean that two combinations
  // share a pair.
  bool seen[256] = {};
  for (int f = 0; f < 16; ++f)
    for (int b = 0; b < 16; ++b) {
      int p = colours::Pair_Of(f, b, 16);
      EXPECT_FALSE(seen[p]);
      seen[p] = true;
    }
}

}  // namespace
}  // namespace platform
