/*
 * Builds the page by appending markup to one growing string: Html_Report writes the head, then the
 * sections, bars, plots and tables in that order, and the helpers in the unnamed namespace add
 * their block to the string they are handed. The caller's text goes through Html_Text before it
 * enters the markup, which keeps the page well-formed. Svg_Plot returns its drawing as a string of
 * its own, so it also works alone. It and Html_Report both derive the group size from
 * kMaxPlotColumns, and the two formulas must stay the same or the caption would misstate the bars.
 */
#include "stats/html_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/cp437.h"

namespace stats {

// Keeps a running sum: each step adds the new value and drops the one that leaves the window. With
// width 3, the values 2, 4, 6, 8 give 2, 3, 4, 6.
std::vector<double> Moving_Average(const std::vector<double>& values, int width) {
  std::vector<double> out(values.size());
  // A width of zero or less counts as 1, so the divisor below is never zero.
  width = std::max(width, 1);
  double sum = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    sum += values[i];
    if (i >= size_t(width)) sum -= values[i - size_t(width)];
    out[i] = sum / double(std::min(i + 1, size_t(width)));
  }
  return out;
}

std::string Html_Text(std::string_view cp437) {
  // Converting comes before escaping. The bytes of a multi-byte UTF-8 character are all 0x80 or
  // above, so the byte-wise switch cannot match inside one.
  std::string utf8 = platform::cp437::To_Charset(cp437, platform::cp437::Charset::Utf8);
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      // The numeric form is understood by XML and HTML alike; HTML 4 did not define &apos;.
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {

// Infinity and NaN print as 0, so "nan" or "inf" never gets into an SVG coordinate, and decimals
// outside 0 to 3 are pulled into that range.
std::string Number(double v, int decimals) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 3), std::isfinite(v) ? v : 0.0);
  return buf;
}

// At most this many bars a plot: more rounds are averaged in groups, and the caption says so.
constexpr size_t kMaxPlotColumns = 200;

// Goes into the style element unescaped, so it must hold no & or <, or the page stops being
// well-formed XML. The class names must match those the functions below write.
const char* const kStyle =
    "body{font-family:sans-serif;font-size:10pt;margin:1.5em;color:#000;background:#fff}"
    "h1{font-size:16pt;margin:0 0 .2em 0}h2{font-size:12pt;margin:.8em 0 .3em 0;border-bottom:1px solid #888}"
    "p.sub{margin:0;color:#333}"
    "div.sections{display:flex;flex-wrap:wrap;gap:0 2em}"
    "table{border-collapse:collapse;margin:.2em 0}td,th{padding:1px 6px;text-align:right}"
    "td.l,th.l{text-align:left}table.grid td,table.grid th{border:1px solid #bbb}"
    "tr.mark td{font-weight:bold}p.note{margin:.2em 0;font-size:9pt;color:#333}"
    "div.plots{display:flex;flex-wrap:wrap;gap:0 1em}"
    "figure{margin:.3em 0;break-inside:avoid}div.plots figure{max-width:340px}figcaption{font-size:9pt;color:#333}"
    "@media print{body{margin:0;font-size:9pt}h2{break-after:avoid}table{break-inside:auto}}"
    "@page{size:A4;margin:12mm}";

void Section(std::string& out, const Html_Section& s) {
  out += "<div><h2>" + Html_Text(s.title) + "</h2><table>";
  for (const Html_Figure& f : s.figures)
    out += "<tr><td class=\"l\">" + Html_Text(f.label) + "</td><td>" + Html_Text(f.value) + "</td></tr>";
  out += "</table></div>";
}

void Bars(std::string& out, const Html_Bars& b) {
  // Starting at 1 keeps the division for the bar width valid when counts is empty or all zero.
  int most = 1;
  for (int c : b.counts) most = std::max(most, c);
  const int row = 16, label_w = 110, bar_w = 300, count_w = 50;
  int n = int(b.labels.size());
  int h = n * row + 4;
  out += "<figure><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(label_w + bar_w + count_w) +
         "\" height=\"" + std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(label_w + bar_w + count_w) + " " +
         std::to_string(h) + "\" role=\"img\"><title>" + Html_Text(b.title) + "</title>";
  for (int i = 0; i < n; ++i) {
    // A label without a count is drawn as 0. Counts beyond the last label get no bar, though they
    // still take part in the scale.
    int c = i < int(b.counts.size()) ? b.counts[size_t(i)] : 0;
    int y = i * row + 2;
    // Multiplied before dividing, since c / most in integers would be 0 for all but the longest
    // bars. With a highest count of 40, a count of 3 gives 900 / 40 = 22 units and 40 gives the
    // full 300.
    int w = c * bar_w / most;
    out += "<text x=\"" + std::to_string(label_w - 6) + "\" y=\"" + std::to_string(y + 12) +
           "\" font-size=\"11\" text-anchor=\"end\">" + Html_Text(b.labels[size_t(i)]) + "</text>";
    out += "<rect x=\"" + std::to_string(label_w) + "\" y=\"" + std::to_string(y + 2) + "\" width=\"" +
           std::to_string(w) + "\" height=\"" + std::to_string(row - 4) + "\" fill=\"#2a6f2a\"/>";
    out += "<text x=\"" + std::to_string(label_w + w + 4) + "\" y=\"" + std::to_string(y + 12) +
           "\" font-size=\"11\">" + std::to_string(c) + "</text>";
  }
  out += "</svg><figcaption>" + Html_Text(b.title) + "</figcaption></figure>";
}

void Table(std::string& out, const Html_Table& t) {
  out += "<h2>" + Html_Text(t.title) + "</h2><table class=\"grid\"><thead><tr>";
  for (size_t i = 0; i < t.header.size(); ++i)
    out += std::string(i == 0 ? "<th class=\"l\">" : "<th>") + Html_Text(t.header[i]) + "</th>";
  out += "</tr></thead><tbody>";
  for (size_t r = 0; r < t.rows.size(); ++r) {
    // The size test must come first, as marked may end before rows does; the remaining rows are
    // plain.
    bool mark = r < t.marked.size() && t.marked[r];
    out += mark ? "<tr class=\"mark\">" : "<tr>";
    for (size_t i = 0; i < t.rows[r].size(); ++i)
      out += std::string(i == 0 ? "<td class=\"l\">" : "<td>") + Html_Text(t.rows[r][i]) + "</td>";
    out += "</tr>";
  }
  out += "</tbody></table>";
  if (!t.mark_note.empty()) out += "<p class=\"note\"><b>Bold</b>: " + Html_Text(t.mark_note) + "</p>";
  if (!t.note.empty()) out += "<p class=\"note\">" + Html_Text(t.note) + "</p>";
}

}  // namespace

// Groups the values into columns, fits the scale to the column averages, then draws axes, bars,
// average line and end dates. Without values only the axes and their labels appear, on a scale of
// 0 to 1.
std::string Svg_Plot(const Html_Plot& plot, int width, int height) {
  const int left = 46, right = 8, top = 8, bottom = 22;
  const double pw = width - left - right, ph = height - top - bottom;
  const size_t n = plot.values.size();
  // Rounded up so the columns never exceed the limit: 1000 values make groups of 5 and 200
  // columns, while 201 values make groups of 2 and 101 columns, the last holding a single value.
  const size_t group = n <= kMaxPlotColumns ? 1 : (n + kMaxPlotColumns - 1) / kMaxPlotColumns;
  const size_t columns = (n + group - 1) / group;
  // Averaged over the single rounds before grouping, so average_width counts rounds and not
  // columns.
  std::vector<double> avg = Moving_Average(plot.values, plot.average_width);
  std::vector<double> col_v(columns), col_a(columns);
  for (size_t c = 0; c < columns; ++c) {
    // The last group may be short, hence the division by to - from, which is at least 1 because
    // columns was rounded up.
    size_t from = c * group, to = std::min(n, from + group);
    double s = 0, a = 0;
    for (size_t i = from; i < to; ++i) s += plot.values[i], a += avg[i];
    col_v[c] = s / double(to - from), col_a[c] = a / double(to - from);
  }
  double lo = 0, hi = 1;
  if (columns > 0) {
    lo = *std::min_element(col_v.begin(), col_v.end());
    hi = *std::max_element(col_v.begin(), col_v.end());
    double span = hi - lo;
    // Equal values have no span of their own, so one is made up and centred on them: all 90 gives
    // a span of 9 and a scale from 85.5 to 94.5.
    bool flat = span <= 0;
    if (flat) span = std::max(1.0, std::fabs(hi) / 10);
    // Otherwise a tenth of the span is left below the lowest value so its bar keeps some height:
    // 84 to 91 gives a scale from 83.3 to 91.
    double low = flat ? lo - span / 2 : lo - span / 10;
    if (flat) hi += span / 2;
    // That extra room does not push the axis below zero when no column is negative.
    lo = lo >= 0 && low < 0 ? 0 : low;
    // y_of divides by hi - lo, so the range must not be empty.
    if (hi <= lo) hi = lo + span;
  }
  // SVG y grows downwards, so hi lands on top and lo on the bottom axis.
  auto y_of = [&](double v) { return top + ph - (v - lo) / (hi - lo) * ph; };
  std::string w = std::to_string(width), h = std::to_string(height);
  std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
                    "\" viewBox=\"0 0 " + w + " " + h + "\" role=\"img\"><title>" + Html_Text(plot.title) +
                    "</title>";
  // Axes and value labels.
  out += "<g stroke=\"#000\" stroke-width=\"1\"><line x1=\"" + std::to_string(left) + "\" y1=\"" +
         std::to_string(top) + "\" x2=\"" + std::to_string(left) + "\" y2=\"" + Number(top + ph, 1) +
         "\"/><line x1=\"" + std::to_string(left) + "\" y1=\"" + Number(top + ph, 1) + "\" x2=\"" +
         Number(left + pw, 1) + "\" y2=\"" + Number(top + ph, 1) + "\"/></g>";
  for (double v : {lo, (lo + hi) / 2, hi})
    out += "<text x=\"" + std::to_string(left - 4) + "\" y=\"" + Number(y_of(v) + 4, 1) +
           "\" font-size=\"10\" text-anchor=\"end\">" + Number(v, plot.decimals) + "</text>";
  if (columns > 0) {
    double cw = pw / double(columns);
    out += "<g fill=\"#9bc59b\">";
    for (size_t c = 0; c < columns; ++c) {
      double y = y_of(col_v[c]);
      // Each bar fills the middle 80 % of its column, leaving a tenth free on either side.
      out += "<rect x=\"" + Number(left + c * cw + cw * 0.1, 2) + "\" y=\"" + Number(y, 2) + "\" width=\"" +
             Number(cw * 0.8, 2) + "\" height=\"" + Number(top + ph - y, 2) + "\"/>";
    }
    out += "</g>";
    // An average over one round would only trace the tops of the bars, so no line is drawn.
    if (plot.average_width > 1) {
      out += "<polyline fill=\"none\" stroke=\"#1a4f9c\" stroke-width=\"2\" points=\"";
      for (size_t c = 0; c < columns; ++c)
        out += (c ? " " : "") + Number(left + (double(c) + 0.5) * cw, 2) + "," + Number(y_of(col_a[c]), 2);
      out += "\"/>";
    }
    // dates may be shorter than values; a missing date simply leaves no label.
    auto date_label = [&](size_t i, const char* anchor, double x) {
      if (i >= plot.dates.size()) return;
      out += "<text x=\"" + Number(x, 1) + "\" y=\"" + std::to_string(height - 6) + "\" font-size=\"10\" text-anchor=\"" +
             anchor + "\">" + Html_Text(plot.dates[i]) + "</text>";
    };
    date_label(0, "start", left);
    // Anchored at its end so the text stays inside the plot. A single value keeps just the first
    // label instead of two on top of each other.
    if (n > 1) date_label(n - 1, "end", left + pw);
  }
  out += "</svg>";
  return out;
}

std::string Html_Report(const Html_Page& page) {
  std::string out =
      "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\"><head><meta charset=\"utf-8\"/>"
      "<meta name=\"viewport\" content=\"width=device-width\"/><title>" +
      Html_Text(page.title) + "</title><style>" + kStyle + "</style></head><body>\n<h1>" + Html_Text(page.title) +
      "</h1>";
  for (const std::string& l : page.lines) out += "<p class=\"sub\">" + Html_Text(l) + "</p>";
  out += "\n<div class=\"sections\">";
  for (const Html_Section& s : page.sections) Section(out, s);
  out += "</div>\n";
  for (const Html_Bars& b : page.bars) {
    out += "<h2>" + Html_Text(b.title) + "</h2>";
    Bars(out, b);
  }
  // The div opened here is closed after the loop under the same condition; the two tests must
  // agree or the tags no longer balance.
  if (!page.plots.empty()) out += "<h2>Trends</h2>\n<div class=\"plots\">";
  for (const Html_Plot& p : page.plots) {
    // The width of 340 matches the max-width that kStyle gives figures in div.plots.
    out += "<figure>" + Svg_Plot(p, 340, 130) + "<figcaption>" + Html_Text(p.title);
    if (p.average_width > 1) out += ", line: moving average of " + std::to_string(p.average_width) + " rounds";
    if (p.values.size() > kMaxPlotColumns) {
      size_t group = (p.values.size() + kMaxPlotColumns - 1) / kMaxPlotColumns;
      out += ", each bar the average of " + std::to_string(group) + " rounds";
    }
    out += "</figcaption></figure>\n";
  }
  if (!page.plots.empty()) out += "</div>\n";
  for (const Html_Table& t : page.tables) {
    Table(out, t);
    out += "\n";
  }
  out += "</body></html>\n";
  return out;
}

}  // namespace stats
