// Trends: a figure a round over time, with its moving average. Left and Right choose the
// figure, + and - widen and narrow the average.
#include <algorithm>
#include <string>

#include "platform/keyboard.h"
#include "platform/video.h"
#include "taly/screen_plot.h"
#include "taly/screens.h"

namespace taly {

namespace {

// Draws the chosen trend as a bar plot and redraws it as keys change the figure or the averaging
// width. Trends_Screen holds those two choices only while it runs. Draw_Trend fetches the series,
// has Render_Plot lay it out in cells and copies these to video memory, with Attr_Of turning each
// cell's part into a colour.
constexpr int kPlotTop = 4, kPlotRows = 19;
constexpr int kMaxAverage = 50;

uint8_t Attr_Of(Plot_Part part) {
  const Screen_Colours& c = Colours();
  switch (part) {
    case Plot_Part::Bar: return c.bar;
    case Plot_Part::Average: return c.average;
    // The high four bits are the background, the low four the foreground: bar 0x2A with average
    // 0x1E gives 0x2E.
    case Plot_Part::Average_In_Bar: return uint8_t((c.bar & 0xF0) | (c.average & 0x0F));
    case Plot_Part::Label: return c.figure;
    case Plot_Part::Axis: return c.axis;
    default: return c.back;
  }
}

}  // namespace

void Draw_Trend(const Screen_Model& m, Trend t, int average) {
  const Screen_Colours& c = Colours();
  Screen_Frame(m, "* TRENDS *", "F1 Help  \x1B\x1A figure  + - moving average  Esc Menu");
  Trend_Series s = Trend_Of(m, t);
  // Differentials are of scores: two nines make one.
  const char* what = t == Trend::Differential ? " score" : " round";
  std::string head = s.title + "   (" + std::to_string(s.values.size()) + what + (s.values.size() == 1 ? ")" : "s)");
  Put_Text(3, 2, head, c.title, 78);
  if (s.values.empty()) {
    Put_Text(12, 20, "No rounds with this figure pass the filter.", c.figure);
    return;
  }
  Plot_Input in;
  in.values = s.values;
  in.dates = s.dates;
  in.average_width = average;
  in.rows = kPlotRows, in.cols = 78;
  in.decimals = s.decimals;
  // With low and high unset, the range follows the values. 78 columns less the 7-cell axis leave
  // room for 71 bars, so 72 rounds are grouped in pairs.
  Plot_Cells p = Render_Plot(in);
  for (int row = 0; row < p.rows; ++row)
    for (int col = 0; col < p.cols; ++col)
      platform::Put_Cell(kPlotTop + row, 2 + col, p.Char(row, col), Attr_Of(p.Part(row, col)));
  std::string note = "\xDB a round";
  if (p.rounds_per_column > 1) note = "\xDB each column the average of " + std::to_string(p.rounds_per_column) + " rounds";
  if (average > 1) note += "   \xDF\xDC\xB1 moving average of " + std::to_string(average) + " rounds";
  else note += "   no moving average";
  Put_Text(kPlotTop + kPlotRows, 2, note, c.dim, 78);
}

void Trends_Screen(Screen_Model& m) {
  Set_Help(help_screen::Trends);
  int t = 0, average = 5;
  for (;;) {
    Draw_Trend(m, Trend(t), average);
    platform::Key k = Read_Screen_Key();
    if (k.ch == 27) return;
    if (k.ch == 0 && k.scan == platform::scan::Right) t = (t + 1) % kTrends;
    // Adding kTrends first keeps the remainder from going negative: from 0, Left goes to kTrends -
    // 1.
    if (k.ch == 0 && k.scan == platform::scan::Left) t = (t + kTrends - 1) % kTrends;
    if (k.ch == '+' || (k.ch == 0 && k.scan == platform::scan::GreyPlus)) average = std::min(average + 1, kMaxAverage);
    // The width stops at 1, where no average is drawn.
    if (k.ch == '-' || (k.ch == 0 && k.scan == platform::scan::GreyMinus)) average = std::max(average - 1, 1);
  }
}

}  // namespace taly
