#include "taly/screen_plot.h"

#include <gtest/gtest.h>

#include "stats/html_report.h"

namespace taly {
namespace {

// The glyphs of one column from the bottom of the plot up, as a string of codes.
std::vector<uint8_t> Column(const Plot_Cells& p, int bar) {
  std::vector<uint8_t> out;
  for (int r = p.plot_rows - 1; r >= 0; --r) out.push_back(p.Char(r, p.Bar_Col(bar)));
  return out;
}

TEST(Plot, BarHeightsInHalfRows) {
  // 10 plot rows over 0..20: one half row is one unit.
  Plot_Input in;
  in.values = {10, 11, 20, 0, 1, 2.6};
  in.average_width = 1;
  in.rows = 12, in.cols = 40;
  in.low = 0, in.high = 20;
  Plot_Cells p = Render_Plot(in);
  ASSERT_EQ(p.plot_rows, 10);
  EXPECT_EQ(p.bar_half_steps, (std::vector<int>{10, 11, 20, 0, 1, 3}));
  struct Case {
    int bar, full;
    bool half;
  } cases[] = {{0, 5, false}, {1, 5, true}, {2, 10, false}, {3, 0, false}, {4, 0, true}, {5, 1, true}};
  for (const Case& c : cases) {
    std::vector<uint8_t> col = Column(p, c.bar);
    for (int k = 0; k < p.plot_rows; ++k) {
      uint8_t want = k < c.full ? glyph::Full : (k == c.full && c.half) ? glyph::Lower_Half : uint8_t(' ');
      EXPECT_EQ(col[size_t(k)], want) << "bar " << c.bar << " cell " << k;
    }
  }
}

TEST(Plot, MovingAverageOverAndInsideTheBars) {
  EXPECT_EQ(stats::Moving_Average({2, 4, 6, 8}, 2), (std::vector<double>{2, 3, 5, 7}));
  EXPECT_EQ(stats::Moving_Average({2, 4, 6}, 1), (std::vector<double>{2, 4, 6}));

  Plot_Input in;
  in.values = {20, 0, 0, 0};
  in.average_width = 4;  // 20, 10, 6.67, 5
  in.rows = 12, in.cols = 40;
  in.low = 0, in.high = 20;
  Plot_Cells p = Render_Plot(in);
  EXPECT_EQ(p.average_half_steps, (std::vector<int>{20, 10, 7, 5}));
  // Inside the full bar: a shade at the top cell.
  EXPECT_EQ(p.Char(0, p.Bar_Col(0)), glyph::Medium_Shade);
  EXPECT_EQ(p.Part(0, p.Bar_Col(0)), Plot_Part::Average_In_Bar);
  // Over an empty column: 10 half steps is the upper half of the fifth cell, 7 the lower half of the fourth.
  EXPECT_EQ(Column(p, 1)[4], glyph::Upper_Half);
  EXPECT_EQ(Column(p, 2)[3], glyph::Lower_Half);
  EXPECT_EQ(p.Part(p.plot_rows - 4, p.Bar_Col(2)), Plot_Part::Average);
  // Few rounds: bars three cells wide with a gap.
  EXPECT_EQ(p.bar_step, 4);
  EXPECT_EQ(p.Char(0, p.Bar_Col(0) + 2), glyph::Medium_Shade);
  EXPECT_EQ(p.Char(0, p.Bar_Col(0) + 3), ' ');
}

TEST(Plot, MoreRoundsThanColumnsAreGrouped) {
  Plot_Input in;
  in.rows = 10, in.cols = kValueAxisWidth + 10;
  for (int i = 0; i < 25; ++i) in.values.push_back(i < 3 ? 16 : 4);  // column 0: 16,16,16
  in.average_width = 1;
  in.low = 0, in.high = 16;
  Plot_Cells p = Render_Plot(in);
  EXPECT_EQ(p.rounds_per_column, 3);
  EXPECT_EQ(p.columns_used, 9);
  EXPECT_EQ(p.bar_half_steps[0], 16);
  EXPECT_EQ(p.bar_half_steps[1], 4);
  EXPECT_EQ(p.bar_step, 1);
}

TEST(Plot, AxesCarryValuesAndDates) {
  Plot_Input in;
  in.values = {80, 90, 100};
  in.dates = {"04/01/25", "05/01/25", "06/01/25"};
  in.rows = 8, in.cols = 60;
  in.low = 80, in.high = 100;
  Plot_Cells p = Render_Plot(in);
  auto row = [&](int r) {
    std::string s;
    for (int c = 0; c < p.cols; ++c) s += char(p.Char(r, c));
    return s;
  };
  EXPECT_EQ(row(0).substr(0, 7), "   100\xB4");
  EXPECT_EQ(row(p.plot_rows).substr(0, 7), "    80\xC0");
  EXPECT_EQ(row(p.rows - 1).substr(size_t(p.first_bar_col), 8), "04/01/25");
  EXPECT_NE(row(p.rows - 1).find("06/01/25"), std::string::npos);
  // The lowest value sits on the axis: no bar.
  EXPECT_EQ(p.bar_half_steps[0], 0);
}

TEST(Plot, EmptyAndFlatSeries) {
  Plot_Input in;
  in.rows = 2, in.cols = 3;  // too small: the least area that can be drawn
  Plot_Cells p = Render_Plot(in);
  EXPECT_EQ(p.columns_used, 0);
  EXPECT_GE(p.rows, 4);

  in.values = {5, 5, 5};
  in.rows = 10, in.cols = 30;
  p = Render_Plot(in);
  EXPECT_LT(p.low, 5);
  for (int h : p.bar_half_steps) EXPECT_GT(h, 0);
}

}  // namespace
}  // namespace taly
