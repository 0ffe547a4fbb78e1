// Trend plots drawn in text cells: one bar a round (or a group of rounds a column) in full
// and half blocks, so that a row holds two steps, the moving average over the bars, a value
// axis on the left and the dates under the plot. The glyphs are those of code page 437, which
// every colour set and the plain-ASCII fallback can show.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace taly {

namespace glyph {
constexpr uint8_t Full = 0xDB, Lower_Half = 0xDC, Upper_Half = 0xDF;
constexpr uint8_t Light_Shade = 0xB0, Medium_Shade = 0xB1, Dark_Shade = 0xB2;
constexpr uint8_t Vertical = 0xB3, Horizontal = 0xC4, Corner = 0xC0, Tick = 0xC2, Axis_Tick = 0xB4;
}  // namespace glyph

// What a cell of the plot shows, for the screen to colour.
enum class Plot_Part : uint8_t { Empty, Bar, Average, Average_In_Bar, Axis, Label };

struct Plot_Input {
  std::vector<double> values;       // one a round, in play order
  std::vector<std::string> dates;   // the date of each round as it is to be shown ("05/12/26")
  int average_width = 5;            // rounds in the moving average; 1 or less: none drawn
  int rows = 16, cols = 80;         // the whole area: the plot, the value axis and the date row
  int decimals = 0;                 // of the value labels
  // The value range of the axis; by default from the values (the lowest bar kept visible).
  std::optional<double> low, high;
};

struct Plot_Cells {
  int rows = 0, cols = 0;
  std::vector<uint8_t> ch;          // rows x cols, row 0 at the top
  std::vector<Plot_Part> part;
  int rounds_per_column = 1;        // more rounds than columns: this many rounds a column
  int columns_used = 0;             // bars drawn
  int bar_step = 1;                 // cells from one bar to the next (few rounds: wider bars)
  int first_bar_col = 0;            // 0-based column of the first bar
  int plot_rows = 0;                // rows above the axis line
  double low = 0, high = 0;         // the axis range
  std::vector<int> bar_half_steps;  // height of each bar, in half rows
  std::vector<int> average_half_steps;  // height of the average at each column (-1: none)

  int Bar_Col(int bar) const { return first_bar_col + bar * bar_step; }  // 0-based, its first cell
  uint8_t Char(int row, int col) const { return ch[size_t(row * cols + col)]; }
  Plot_Part Part(int row, int col) const { return part[size_t(row * cols + col)]; }
};

// Width of the value axis (labels and the axis line) on the left of the bars.
constexpr int kValueAxisWidth = 7;
// The plot of the input; an empty series gives an area with the axes only.
Plot_Cells Render_Plot(const Plot_Input& input);

}  // namespace taly
