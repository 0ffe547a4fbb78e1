// The ANSI writer: the shortest cursor moves and the fewest colour changes.
#include "platform/terminal_output.h"

#include <gtest/gtest.h>

using platform::Ansi_Writer;
using platform::Pen;

namespace {
Pen Colours(int fg, int bg) {
  Pen p;
  p.fg = fg;
  p.bg = bg;
  return p;
}
}  // namespace

TEST(AnsiWriter, MovesInTheShortestForm) {
  struct Case {
    int from_row, from_col, row, col;
    const char* bytes;
  } cases[] = {
      {0, 0, 1, 1, "\x1b[H"},         {0, 0, 10, 1, "\x1b[10H"},     {0, 0, 3, 17, "\x1b[3;17H"},
      {5, 2, 5, 3, "\x1b[C"},         {5, 2, 5, 9, "\x1b[7C"},       {5, 40, 5, 2, "\x1b[2G"},
      {5, 40, 5, 1, "\x1b[G"},        {5, 9, 5, 9, ""},              {5, 2, 6, 2, "\x1b[6;2H"},
      {5, 2, 5, 75, "\x1b[73C"},      {9, 70, 9, 20, "\x1b[20G"},
  };
  for (const Case& c : cases) {
    Ansi_Writer w;
    if (c.from_row > 0) w.Move(c.from_row, c.from_col);
    (void)w.Take();
    w.Move(c.row, c.col);
    EXPECT_EQ(w.Take(), c.bytes) << c.from_row << "," << c.from_col << " to " << c.row << "," << c.col;
  }
}

TEST(AnsiWriter, ColoursChangeOnlyWhereTheyDiffer) {
  Ansi_Writer w;
  w.Move(1, 1);
  w.Cell(1, 1, Colours(93, 44), "A");  // not known yet: all of it, from the reset
  w.Cell(1, 2, Colours(93, 44), "B");  // the same: nothing
  w.Cell(1, 3, Colours(30, 44), "C");  // one colour
  Pen bold = Colours(30, 44);
  bold.bold = true;
  w.Cell(1, 4, bold, "D");
  w.Cell(1, 5, Pen(), "E");  // back to the defaults: the reset alone
  w.Cell(1, 6, Colours(37, 40), "\u2500");
  EXPECT_EQ(w.Take(), "\x1b[H\x1b[0;93;44mAB\x1b[30mC\x1b[1mD\x1b[mE\x1b[37;40m\u2500");
  // The last column: where the cursor is afterwards is not taken for known.
  w.Cell(3, 80, Pen(), "x");
  w.Move(4, 1);
  EXPECT_EQ(w.Take(), "\x1b[3;80H\x1b[mx\x1b[4H");
  w.Forget();
  w.Cell(4, 1, Pen(), "y");
  EXPECT_EQ(w.Take(), "\x1b[4H\x1b[my");
}
