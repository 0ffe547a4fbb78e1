// The dashboard: one screen of the figures of the filtered rounds, the scoring distribution
// and the handicap index with its trend.
#include <algorithm>
#include <string>

#include "platform/video.h"
#include "taly/screen_plot.h"
#include "taly/screens.h"
#include "ui/screen.h"

namespace taly {

namespace {

// A framed box that stays part of the screen, with its title on the top line.
void Box(int left, int top, int right, int bottom, std::string_view title) {
  const Screen_Colours& c = Colours();
  // The inside is blanked up to the frame: Box(1, 3, 43, 13) clears rows 4 to 12, 41 cells from
  // column 2. The frame is drawn next and the title last, as it lies on the frame's top line.
  for (int r = top + 1; r < bottom; ++r) Put_Text(r, left + 1, "", c.back, right - left - 1);
  ui::Draw_Frame(left, top, right, bottom, ui::Single, c.frame);
  Put_Text(top, left + 2, " " + std::string(title) + " ", c.title);
}

void Figure(int row, int col, std::string_view label, const std::string& value, int value_col) {
  const Screen_Colours& c = Colours();
  Put_Text(row, col, label, c.label);
  Put_Text(row, value_col, value, c.figure);
}

std::string Best_Text(const Screen_Model& m, int score, int round) {
  // A negative round means that there is no such score; it must not reach the index into
  // m.set.rounds.
  if (round < 0) return "-";
  return std::to_string(score) + " " + Short_Date(m.set.rounds[size_t(round)].date);
}

void Scoring_Box(const Screen_Model& m) {
  const stats::Summary& s = m.summary;
  Box(1, 3, 43, 13, "SCORING");
  const int label = 3, c18 = 20, c9 = 32;
  Put_Text(4, c18, "18 holes", Colours().label);
  Put_Text(4, c9, "9 holes", Colours().label);
  auto both = [&](int row, std::string_view l, const std::string& a, const std::string& b) {
    Figure(row, label, l, a, c18);
    Put_Text(row, c9, b, Colours().figure);
  };
  const stats::Score_Figures &e = s.eighteen, &n = s.nine;
  auto avg = [](const stats::Score_Figures& f) { return f.rounds ? Fixed_Text(f.average, 1) : std::string("-"); };
  // To par has a count of its own, apart from the rounds, so a column can show an average and
  // still have a dash here.
  auto par = [](const stats::Score_Figures& f) {
    return f.to_par_rounds ? Signed_Text(f.to_par, 1) : std::string("-");
  };
  auto putts = [](const stats::Score_Figures& f) { return f.rounds ? Fixed_Text(f.putts, 1) : std::string("-"); };
  both(5, "Rounds", std::to_string(e.rounds), std::to_string(n.rounds));
  both(6, "Scoring average", avg(e), avg(n));
  both(7, "Best", Best_Text(m, e.best, e.best_round), Best_Text(m, n.best, n.best_round));
  both(8, "Worst", Best_Text(m, e.worst, e.worst_round), Best_Text(m, n.worst, n.worst_round));
  both(9, "To par a round", par(e), par(n));
  both(10, "Putts a round", putts(e), putts(n));
  Put_Text(11, label, "To par a hole", Colours().label);
  // The par 3, 4 and 5 figures stand side by side at columns 3, 15 and 27. A text such as "par 3
  // +0.45" has 11 characters and leaves one blank before the next.
  for (int p = 0; p < 3; ++p) {
    const stats::Par_Figures& f = s.par[size_t(p)];
    std::string t = "par " + std::to_string(p + 3) + " " + (f.holes ? Signed_Text(f.to_par, 2) : std::string("-"));
    Put_Text(12, label + p * 12, t, Colours().figure);
  }
  if (s.other_rounds) Put_Text(11, c18, std::to_string(s.other_rounds) + " of other lengths", Colours().dim);
}

void Greens_Box(const Screen_Model& m) {
  const stats::Summary& s = m.summary;
  Box(44, 3, 80, 13, "GREENS, PUTTS AND SHOTS");
  const int label = 46, value = 67;
  Figure(4, label, "Greens in regulation", Percent_Text(s.greens), value);
  Figure(5, label, "Fairways hit", Percent_Text(s.fairways), value);
  // Three cases: no holes gives a single dash, holes without a green in regulation give "1.85 /
  // -", and otherwise both averages show.
  Figure(6, label, "Putts a hole / a GIR",
         s.holes ? Fixed_Text(s.putts_per_hole, 2) + " / " + (s.greens.count ? Fixed_Text(s.putts_per_green, 2) : "-")
                 : "-",
         value);
  Figure(7, label, "One-putts", Percent_Text(s.one_putts), value);
  Figure(8, label, "Three-putts", Percent_Text(s.three_putts), value);
  Figure(9, label, "Scrambles", std::to_string(s.scrambles), value);
  Figure(10, label, "Sand saves",
         s.sand_saves.of ? std::to_string(s.sand_saves.count) + " of " + std::to_string(s.sand_saves.of) : "-",
         value);
  Figure(11, label, "Up-and-downs", std::to_string(s.up_and_downs), value);
  Figure(12, label, "Penalties", std::to_string(s.penalties), value);
}

void Distribution_Box(const Screen_Model& m) {
  static const char* const kLabels[8] = {"Dbl eagle", "Eagle", "Birdie", "Par", "Bogey", "Dbl bogey", "Triple", "Worse"};
  const stats::Summary& s = m.summary;
  Box(1, 14, 43, 24, "SCORING DISTRIBUTION");
  // Starting at 1 keeps the division below from dividing by zero when there are no scores; total
  // stays 0 then and holds back the percentages.
  int most = 1, total = 0;
  for (int v : s.distribution) most = std::max(most, v), total += v;
  const int bar_cells = 16;
  for (int i = 0; i < 8; ++i) {
    int row = 15 + i, v = s.distribution[size_t(i)];
    Put_Text(row, 3, kLabels[i], Colours().label);
    // Two steps a cell: a full block, a half block for the odd step.
    int half = int((long(v) * 2 * bar_cells + most / 2) / most);
    // A small count must not look like none: 1 against 200 gives 132 / 200 = 0 steps and is raised
    // to one half block.
    if (v > 0 && half == 0) half = 1;
    std::string bar(size_t(half / 2), char(glyph::Full));
    if (half % 2) bar += char(0xDD);  // the left half block
    Put_Text(row, 13, bar, Colours().bar, bar_cells);
    std::string count = std::to_string(v);
    if (total) count += " " + Fixed_Text(100.0 * v / total, 0) + "%";
    Put_Text(row, 31, count, Colours().figure);
  }
}

void Handicap_Box(const Screen_Model& m) {
  Box(44, 14, 80, 24, m.filter.to ? "HANDICAP INDEX ON " + Short_Date(m.filter.to) : "HANDICAP INDEX");
  const int label = 46;
  // Only the first golfer's handicap is drawn; with several, the title line says 1 of how many.
  const Golfer* h = m.handicaps.empty() ? nullptr : &m.handicaps.front();
  if (!h) {
    Put_Text(15, label, "No rounds.", Colours().label);
    return;
  }
  if (m.handicaps.size() > 1)
    Put_Text(14, 66, " 1 of " + std::to_string(m.handicaps.size()) + " golfers ", Colours().title);
  const stats::Handicap_Result& r = h->result;
  std::string index = r.index ? Index_Text(*r.index) : "none";
  Put_Text(15, label, "Index", Colours().label);
  Put_Text(15, label + 6, index, Colours().mark);
  // The count of scores is held to kRecentScores, the window the index is taken from, however many
  // the golfer has. Without an index the holes made so far are shown against the 54 needed.
  std::string how = r.index ? "best " + std::to_string(r.scores_used) + " of " +
                                  std::to_string(std::min(r.scores, stats::kRecentScores)) + " scores"
                            : "54 holes needed, " + std::to_string(r.holes) + " made";
  Put_Text(15, label + 12, how, Colours().figure);
  std::string low = r.low_index ? Index_Text(*r.low_index) : "-";
  Put_Text(16, label, "Low", Colours().label);
  Put_Text(16, label + 4, low, Colours().figure);
  Put_Text(16, label + 11, "cap", Colours().label);
  Put_Text(16, label + 15, std::string(stats::Cap_Text(r.cap)), Colours().figure);
  if (r.estimated) Put_Text(16, label + 21, "SI estimated", Colours().dim);

  // The index after each of the latest 20 scores.
  Plot_Input in;
  for (size_t k = 0; k < r.history.size(); ++k) {
    const stats::Score_Entry& e = r.history[k];
    // Entries that make no score or have no index yet are left out. Values and dates are added
    // together, so both lists keep the same length and order.
    if (!stats::Makes_Score(e.use) || !e.index) continue;
    in.values.push_back(*e.index / 10.0);
    // h->rounds runs parallel to the history: place k in both is the same round.
    in.dates.push_back(Short_Date(m.set.rounds[size_t(h->rounds[k])].date));
  }
  if (in.values.size() > size_t(stats::kRecentScores)) {
    // The surplus goes from the front of both lists, so 27 values lose their first 7 and the
    // latest stay.
    size_t drop = in.values.size() - size_t(stats::kRecentScores);
    in.values.erase(in.values.begin(), in.values.begin() + long(drop));
    in.dates.erase(in.dates.begin(), in.dates.begin() + long(drop));
  }
  in.average_width = 1;
  // The plot takes rows 17 to 21 and columns 46 to 78, between the low index on row 16 and the two
  // text rows at 22 and 23.
  in.rows = 5, in.cols = 33, in.decimals = 1;
  Plot_Cells p = Render_Plot(in);
  for (int row = 0; row < p.rows; ++row)
    for (int col = 0; col < p.cols; ++col) {
      Plot_Part part = p.Part(row, col);
      uint8_t attr = part == Plot_Part::Bar ? Colours().bar : part == Plot_Part::Label ? Colours().figure : Colours().axis;
      platform::Put_Cell(17 + row, label + col, p.Char(row, col), attr);
    }
  // Two rows for the score that lowers it: the course name is cut, its tees stay.
  const size_t width = 33;
  if (h->lowering_score) {
    Put_Text(22, label, std::to_string(*h->lowering_score) + " or less next round lowers it", Colours().figure, int(width));
    std::string at = "at " + h->lowering_at;
    const size_t tees = 4;  // " (W)"
    // The middle is dropped, not the end: a text of 40 characters keeps its first 29 and its last
    // 4, which makes 33.
    if (at.size() > width && at.size() > tees) at = at.substr(0, width - tees) + at.substr(at.size() - tees);
    Put_Text(23, label, at, Colours().figure, int(width));
  } else {
    // Both rows are written in this branch too, so no text of an earlier drawing stays on row 22.
    Put_Text(22, label, "", Colours().back, int(width));
    Put_Text(23, label, in.values.empty() ? "No index yet." : "Index over the latest 20 scores", Colours().dim, int(width));
  }
}

}  // namespace

// The four boxes tile rows 3 to 24: columns 1 to 43 on the left and 44 to 80 on the right, meeting
// between rows 13 and 14. A change to one box's edges has to be matched in its neighbours.
void Draw_Dashboard(const Screen_Model& m) {
  Screen_Frame(m, "* DASHBOARD *", "F1 Help   F2 or Alt-F Filter   Esc Menu");
  Scoring_Box(m);
  Greens_Box(m);
  Distribution_Box(m);
  Handicap_Box(m);
}

void Dashboard(Screen_Model& m) {
  Set_Help(help_screen::Dashboard);
  for (;;) {
    Draw_Dashboard(m);
    platform::Key k = Read_Screen_Key();
    if (k.ch == 27) return;
    // Keys without a character come with ch 0 and are told apart by scan code; 33 is the F key,
    // which makes it Alt-F. Without the test for ch 0 a plain key with the same scan code could
    // match.
    if ((k.ch == 0 && (k.scan == platform::scan::F2 || k.scan == 33)) || k.ch == 'f' || k.ch == 'F') {
      Filter_Form(m);
      // Puts the dashboard's help back after the form; the loop then redraws with the new filter.
      Set_Help(help_screen::Dashboard);
    }
  }
}

}  // namespace taly
