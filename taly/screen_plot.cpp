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

}  // namespace

Plot_Cells Render_Plot(const Plot_Input& in) {
  Plot_Cells p;
  p.rows = std::max(in.rows, 4);
  p.cols = std::max(in.cols, kValueAxisWidth + 2);
  p.ch.assign(size_t(p.rows * p.cols), ' ');
  p.part.assign(p.ch.size(), Plot_Part::Empty);
  p.plot_rows = p.rows - 2;
  p.first_bar_col = kValueAxisWidth;
  const int axis_row = p.plot_rows, date_row = p.rows - 1;
  const int bar_room = p.cols - kValueAxisWidth;
  auto put = [&](int r, int c, uint8_t ch, Plot_Part part) {
    if (r < 0 || r >= p.rows || c < 0 || c >= p.cols) return;
    p.ch[size_t(r * p.cols + c)] = ch;
    p.part[size_t(r * p.cols + c)] = part;
  };
  auto text = [&](int r, int c, const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) put(r, c + int(i), uint8_t(s[i]), Plot_Part::Label);
  };

  // Rounds to columns: a group of rounds a column when there are more rounds than columns.
  const size_t n = in.values.size();
  const bool with_average = in.average_width > 1;
  const std::vector<double> average = stats::Moving_Average(in.values, in.average_width);
  p.rounds_per_column = n == 0 ? 1 : int((n + size_t(bar_room) - 1) / size_t(bar_room));
  const size_t group = size_t(p.rounds_per_column);
  p.columns_used = int((n + group - 1) / group);
  // Few rounds: wider bars, three cells and a gap at the most.
  if (p.columns_used > 0) p.bar_step = std::clamp(bar_room / p.columns_used, 1, 4);
  const int bar_cells = p.bar_step == 1 ? 1 : p.bar_step - 1;
  std::vector<double> column_value(size_t(p.columns_used)), column_average(size_t(p.columns_used));
  for (int c = 0; c < p.columns_used; ++c) {
    size_t from = size_t(c) * group, to = std::min(n, from + group);
    double s = 0, a = 0;
    for (size_t i = from; i < to; ++i) s += in.values[i], a += average[i];
    column_value[size_t(c)] = s / double(to - from);
    column_average[size_t(c)] = a / double(to - from);
  }

  // The value range: as given, else from the columns, a tenth below the lowest so that its bar
  // shows (never below 0 for figures that cannot be negative).
  double low = 0, high = 1;
  if (p.columns_used > 0) {
    auto [lo_it, hi_it] = std::minmax_element(column_value.begin(), column_value.end());
    double lo = *lo_it, hi = *hi_it;
    if (with_average) {
      auto [alo, ahi] = std::minmax_element(column_average.begin(), column_average.end());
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

  // The value axis: labels at the top, the middle and the bottom (on the axis line).
  const int label_width = kValueAxisWidth - 1;
  for (int r = 0; r < p.plot_rows; ++r) put(r, label_width, glyph::Vertical, Plot_Part::Axis);
  auto value_at_top_of = [&](int r) { return low + (high - low) * double(p.plot_rows - r) / p.plot_rows; };
  for (int r : {0, p.plot_rows / 2}) {
    text(r, 0, Label(value_at_top_of(r), in.decimals, label_width));
    put(r, label_width, glyph::Axis_Tick, Plot_Part::Axis);
  }
  text(axis_row, 0, Label(low, in.decimals, label_width));
  put(axis_row, label_width, glyph::Corner, Plot_Part::Axis);
  for (int c = kValueAxisWidth; c < p.cols; ++c) put(axis_row, c, glyph::Horizontal, Plot_Part::Axis);

  // Bars: full blocks, and a lower half block for an odd number of half steps.
  const int steps = 2 * p.plot_rows;
  for (int c = 0; c < p.columns_used; ++c) {
    int h = Half_Steps(column_value[size_t(c)], low, high, steps);
    p.bar_half_steps.push_back(h);
    for (int k = 0; 2 * k < h; ++k) {
      int row = p.plot_rows - 1 - k;
      for (int w = 0; w < bar_cells; ++w)
        put(row, p.Bar_Col(c) + w, 2 * (k + 1) <= h ? glyph::Full : glyph::Lower_Half, Plot_Part::Bar);
    }
  }

  // The moving average: a half block at its height above the bar, a shade inside it.
  for (int c = 0; c < p.columns_used; ++c) {
    if (!with_average) {
      p.average_half_steps.push_back(-1);
      continue;
    }
    int a = std::max(Half_Steps(column_average[size_t(c)], low, high, steps), 1);
    p.average_half_steps.push_back(a);
    int k = (a - 1) / 2;  // cell from the bottom
    int row = p.plot_rows - 1 - k;
    int h = p.bar_half_steps[size_t(c)];
    for (int w = 0; w < bar_cells; ++w) {
      if (h > 2 * k)
        put(row, p.Bar_Col(c) + w, glyph::Medium_Shade, Plot_Part::Average_In_Bar);
      else
        put(row, p.Bar_Col(c) + w, a % 2 == 0 ? glyph::Upper_Half : glyph::Lower_Half, Plot_Part::Average);
    }
  }

  // Dates under the axis: the first and the last round, and the middle one where there is room.
  if (n > 0 && !in.dates.empty()) {
    auto date_of = [&](size_t i) { return i < in.dates.size() ? in.dates[i] : std::string(); };
    int last_col = p.Bar_Col(p.columns_used - 1);
    std::string first = date_of(0), last = date_of(n - 1);
    text(date_row, p.first_bar_col, first);
    put(axis_row, p.first_bar_col, glyph::Tick, Plot_Part::Axis);
    int first_end = p.first_bar_col + int(first.size());
    int last_at = std::min(std::max(last_col - int(last.size()) + 1, first_end + 2), p.cols - int(last.size()));
    if (n > 1 && last_at >= first_end + 2) {
      text(date_row, last_at, last);
      put(axis_row, last_col, glyph::Tick, Plot_Part::Axis);
      int mid_col = p.Bar_Col(p.columns_used / 2);
      std::string mid = date_of(size_t(p.columns_used / 2) * group);
      int mid_at = mid_col - int(mid.size()) / 2;
      if (mid_at > first_end + 1 && mid_at + int(mid.size()) < last_at - 1) {
        text(date_row, mid_at, mid);
        put(axis_row, mid_col, glyph::Tick, Plot_Part::Axis);
      }
    }
  }
  return p;
}

}  // namespace taly
