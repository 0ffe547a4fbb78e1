#include "taly/screen_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "stats/html_report.h"

namespace taly {

namespace {

std::string Label(double v, int decimals, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%*.*f", width, std::clamp(decimals, 0, 3), v);
  std::string s = buf;
  if (int(s.size()) > width) s = s.substr(s.size() - size_t(width));
  return s;
}

int Half_Steps(double v, double low, double high, int max_steps) {
  if (!(high > low) || !std::isfinite(v)) return 0;
  long h = std::lround((v - low) / (high - low) * max_steps);
  return int(std::clamp<long>(h, 0, max_steps));
}

void Put(Plot_Cells& p, int r, int c, uint8_t ch, Plot_Part part) {
  if (r < 0 || r >= p.rows || c < 0 || c >= p.cols) return;
  p.ch[size_t(r * p.cols + c)] = ch;
  p.part[size_t(r * p.cols + c)] = part;
}

void Put_Label(Plot_Cells& p, int r, int c, const std::string& s) {
  for (size_t i = 0; i < s.size(); ++i) Put(p, r, c + int(i), uint8_t(s[i]), Plot_Part::Label);
}

// The rounds as columns: the value and the moving average of each.
struct Columns {
  size_t group = 1;  // rounds a column
  int bar_cells = 1;  // cells a bar is wide
  std::vector<double> value, average;
};

// The area, blank, at least big enough for the axes.
Plot_Cells Blank_Plot(const Plot_Input& in) {
  Plot_Cells p;
  p.rows = std::max(in.rows, 4);
  p.cols = std::max(in.cols, kValueAxisWidth + 2);
  p.ch.assign(size_t(p.rows * p.cols), ' ');
  p.part.assign(p.ch.size(), Plot_Part::Empty);
  p.plot_rows = p.rows - 2;
  p.first_bar_col = kValueAxisWidth;
  return p;
}

// Rounds to columns: a group of rounds a column when there are more rounds than columns.
Columns Group_Rounds(const Plot_Input& in, Plot_Cells& p) {
  const size_t n = in.values.size();
  const int bar_room = p.cols - kValueAxisWidth;
  const std::vector<double> average = stats::Moving_Average(in.values, in.average_width);
  p.rounds_per_column = n == 0 ? 1 : int((n + size_t(bar_room) - 1) / size_t(bar_room));
  Columns cols;
  cols.group = size_t(p.rounds_per_column);
  p.columns_used = int((n + cols.group - 1) / cols.group);
  // Few rounds: wider bars, three cells and a gap at the most.
  if (p.columns_used > 0) p.bar_step = std::clamp(bar_room / p.columns_used, 1, 4);
  cols.bar_cells = p.bar_step == 1 ? 1 : p.bar_step - 1;
  cols.value.resize(size_t(p.columns_used));
  cols.average.resize(size_t(p.columns_used));
  for (int c = 0; c < p.columns_used; ++c) {
    size_t from = size_t(c) * cols.group, to = std::min(n, from + cols.group);
    double s = 0, a = 0;
    for (size_t i = from; i < to; ++i) s += in.values[i], a += average[i];
    cols.value[size_t(c)] = s / double(to - from);
    cols.average[size_t(c)] = a / double(to - from);
  }
  return cols;
}

// The value range: as given, else from the columns, a tenth below the lowest so that its bar
// shows (never below 0 for figures that cannot be negative).
void Set_Range(const Plot_Input& in, const Columns& cols, Plot_Cells& p) {
  double low = 0, high = 1;
  if (p.columns_used > 0) {
    auto [lo_it, hi_it] = std::minmax_element(cols.value.begin(), cols.value.end());
    double lo = *lo_it, hi = *hi_it;
    if (in.average_width > 1) {
      auto [alo, ahi] = std::minmax_element(cols.average.begin(), cols.average.end());
      lo = std::min(lo, *alo), hi = std::max(hi, *ahi);
    }
    double span = hi - lo;
    if (span <= 0) {
      // One value: the bar halfway up a range around it.
      span = std::max(1.0, std::fabs(hi) / 10);
      low = lo - span / 2, high = hi + span / 2;
    } else {
      low = lo - span / 10, high = hi;
    }
    if (lo >= 0 && low < 0) low = 0;
    if (high <= low) high = low + span;
  }
  if (in.low) low = *in.low;
  if (in.high) high = *in.high;
  if (high <= low) high = low + 1;
  p.low = low, p.high = high;
}

// The value axis: labels at the top, the middle and the bottom (on the axis line).
void Draw_Value_Axis(const Plot_Input& in, Plot_Cells& p) {
  const int label_width = kValueAxisWidth - 1, axis_row = p.plot_rows;
  for (int r = 0; r < p.plot_rows; ++r) Put(p, r, label_width, glyph::Vertical, Plot_Part::Axis);
  auto value_at_top_of = [&](int r) { return p.low + (p.high - p.low) * double(p.plot_rows - r) / p.plot_rows; };
  for (int r : {0, p.plot_rows / 2}) {
    Put_Label(p, r, 0, Label(value_at_top_of(r), in.decimals, label_width));
    Put(p, r, label_width, glyph::Axis_Tick, Plot_Part::Axis);
  }
  Put_Label(p, axis_row, 0, Label(p.low, in.decimals, label_width));
  Put(p, axis_row, label_width, glyph::Corner, Plot_Part::Axis);
  for (int c = kValueAxisWidth; c < p.cols; ++c) Put(p, axis_row, c, glyph::Horizontal, Plot_Part::Axis);
}

// Bars: full blocks, and a lower half block for an odd number of half steps.
void Draw_Bars(const Columns& cols, Plot_Cells& p) {
  const int steps = 2 * p.plot_rows;
  for (int c = 0; c < p.columns_used; ++c) {
    int h = Half_Steps(cols.value[size_t(c)], p.low, p.high, steps);
    p.bar_half_steps.push_back(h);
    for (int k = 0; 2 * k < h; ++k) {
      int row = p.plot_rows - 1 - k;
      for (int w = 0; w < cols.bar_cells; ++w)
        Put(p, row, p.Bar_Col(c) + w, 2 * (k + 1) <= h ? glyph::Full : glyph::Lower_Half, Plot_Part::Bar);
    }
  }
}

// The moving average: a half block at its height above the bar, a shade inside it.
void Draw_Average(const Plot_Input& in, const Columns& cols, Plot_Cells& p) {
  const int steps = 2 * p.plot_rows;
  for (int c = 0; c < p.columns_used; ++c) {
    if (in.average_width <= 1) {
      p.average_half_steps.push_back(-1);
      continue;
    }
    int a = std::max(Half_Steps(cols.average[size_t(c)], p.low, p.high, steps), 1);
    p.average_half_steps.push_back(a);
    int k = (a - 1) / 2;  // cell from the bottom
    int row = p.plot_rows - 1 - k;
    int h = p.bar_half_steps[size_t(c)];
    for (int w = 0; w < cols.bar_cells; ++w) {
      if (h > 2 * k)
        Put(p, row, p.Bar_Col(c) + w, glyph::Medium_Shade, Plot_Part::Average_In_Bar);
      else
        Put(p, row, p.Bar_Col(c) + w, a % 2 == 0 ? glyph::Upper_Half : glyph::Lower_Half, Plot_Part::Average);
    }
  }
}

// Dates under the axis: the first and the last round, and the middle one where there is room.
void Draw_Dates(const Plot_Input& in, const Columns& cols, Plot_Cells& p) {
  const size_t n = in.values.size();
  if (n == 0 || in.dates.empty()) return;
  const int axis_row = p.plot_rows, date_row = p.rows - 1;
  auto date_of = [&](size_t i) { return i < in.dates.size() ? in.dates[i] : std::string(); };
  int last_col = p.Bar_Col(p.columns_used - 1);
  std::string first = date_of(0), last = date_of(n - 1);
  Put_Label(p, date_row, p.first_bar_col, first);
  Put(p, axis_row, p.first_bar_col, glyph::Tick, Plot_Part::Axis);
  int first_end = p.first_bar_col + int(first.size());
  int last_at = std::min(std::max(last_col - int(last.size()) + 1, first_end + 2), p.cols - int(last.size()));
  if (n <= 1 || last_at < first_end + 2) return;
  Put_Label(p, date_row, last_at, last);
  Put(p, axis_row, last_col, glyph::Tick, Plot_Part::Axis);
  int mid_col = p.Bar_Col(p.columns_used / 2);
  std::string mid = date_of(size_t(p.columns_used / 2) * cols.group);
  int mid_at = mid_col - int(mid.size()) / 2;
  if (mid_at > first_end + 1 && mid_at + int(mid.size()) < last_at - 1) {
    Put_Label(p, date_row, mid_at, mid);
    Put(p, axis_row, mid_col, glyph::Tick, Plot_Part::Axis);
  }
}

}  // namespace

Plot_Cells Render_Plot(const Plot_Input& in) {
  Plot_Cells p = Blank_Plot(in);
  const Columns cols = Group_Rounds(in, p);
  Set_Range(in, cols, p);
  Draw_Value_Axis(in, p);
  Draw_Bars(cols, p);
  Draw_Average(in, cols, p);
  Draw_Dates(in, cols, p);
  return p;
}

}  // namespace taly
