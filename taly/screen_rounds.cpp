// The rounds of the filtered set in a pick list, sortable by column, and one round hole by hole.
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/video.h"
#include "stats/names.h"
#include "taly/screens.h"
#include "ui/pick_list.h"
#include "ui/screen.h"
#include "ui/status_lines.h"

namespace taly {

namespace {

// Lists the rounds that pass the filter, re-sorts them on request and opens one round's scorecard.
// Rounds_Screen owns the state: the sort column, its direction and order, which holds the model's
// selection as indexes into m.set.rounds. Its loop builds one line for each entry of order, so
// position n of the list, counted from 1, stands for order[n - 1]. Figures_Of supplies par and
// handicap figures to the list, the sort keys and the detail window alike. The last enumerator,
// Columns, is the number of columns and must stay last.
enum Column { Date, Course, Holes, Gross, To_Par, Putts, Greens, Differential, Columns };
const char* const kColumnNames[Columns] = {"date", "course", "holes", "gross", "to par", "putts", "GIR", "differential"};

struct Row_Figures {
  int to_par = 0;
  bool has_par = false;
  const stats::Score_Entry* entry = nullptr;
  bool made = false;  // the round made a score differential
};

// The index i counts in the whole set, not in the selection. to_par means something only with
// has_par: at par 0 it is just the gross. When made is true, entry is not null; without that test,
// callers must check entry themselves.
Row_Figures Figures_Of(const Screen_Model& m, int i) {
  const stats::Round& r = m.set.rounds[size_t(i)];
  Row_Figures f;
  int par = r.Par_Played();
  f.has_par = par > 0;
  f.to_par = r.gross - par;
  f.entry = m.Entry_Of(i);
  f.made = f.entry && stats::Makes_Score(f.entry->use);
  return f;
}

// One line of the list: 64 cells.
std::string Round_Line(const Screen_Model& m, int i) {
  const stats::Round& r = m.set.rounds[size_t(i)];
  Row_Figures f = Figures_Of(m, i);
  // Pad cuts as well as fills, so a long course name cannot push the later columns out from under
  // kHeader. A change of width here needs the same change there.
  std::string line = Pad(Short_Date(r.date), 8) + " " + Pad(r.course, 20) + " " +
                     Pad(std::to_string(r.holes_played), 2, true) + " " + Pad(std::to_string(r.gross), 4, true) + " " +
                     Pad(f.has_par ? Signed_Text(f.to_par, 0) : "", 4, true) + " " +
                     Pad(std::to_string(r.putts), 4, true) + " " + Pad(std::to_string(r.greens), 3, true) + " ";
  // Differentials are held in tenths: 124 prints as 12.4. A round that made no score gets five
  // blanks, so that the index keeps its place.
  line += Pad(f.made ? Fixed_Text(f.entry->differential_now / 10.0, 1) : "", 5, true);
  line += f.made && f.entry->counted_now ? "*" : " ";
  line += Pad(f.entry && f.entry->index ? Index_Text(*f.entry->index) : "", 5, true);
  line += f.entry && f.entry->estimated ? " e" : "  ";
  return line;
}

constexpr const char* kHeader = "Date     Course               Ho Gross  Par Putts GIR  Diff  Index";
constexpr int kListWidth = 66;

// Sort key: play order is the set's order; the other columns by their value, play order within.
void Sort(const Screen_Model& m, std::vector<int>& order, int column, bool descending) {
  auto key = [&](int i) -> double {
    const stats::Round& r = m.set.rounds[size_t(i)];
    switch (column) {
      case Holes: return r.holes_played;
      case Gross: return r.gross;
      case To_Par: {
        Row_Figures f = Figures_Of(m, i);
        // 1e9 is far above a real figure, so rounds without a par come last going up, and first
        // once the order is reversed.
        return f.has_par ? f.to_par : 1e9;
      }
      case Putts: return r.putts;
      case Greens: return r.greens;
      case Differential: {
        Row_Figures f = Figures_Of(m, i);
        return f.made ? f.entry->differential_now : 1e9;
      }
      default: return 0;
    }
  };
  // Starting over from the selection makes ties fall in its order, whatever column was sorted
  // before. Date needs no sort beyond this.
  order = m.selection;
  if (column == Course) {
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return m.set.rounds[size_t(a)].course < m.set.rounds[size_t(b)].course; });
  } else if (column != Date) {
    // Keys are indexed by round, not by position, hence the size of the whole set. Working them
    // out beforehand spares the comparisons repeated calls of Figures_Of.
    std::vector<double> keys(m.set.rounds.size());
    for (int i : order) keys[size_t(i)] = key(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
  }
  // Ties are turned round too: two rounds of equal gross listed 3, 7 going up come out as 7, 3
  // going down.
  if (descending) std::reverse(order.begin(), order.end());
}

std::string Yes_No(bool b) { return b ? "  Y  " : "  -  "; }

}  // namespace

void Round_Detail(const Screen_Model& m, int i) {
  const Screen_Colours& c = Colours();
  const stats::Round& r = m.set.rounds[size_t(i)];
  Set_Help(help_screen::Round);
  ui::Open_Window(3, 3, 78, 24, ui::Double, c.frame, " ROUND " + std::to_string(r.number) + " ");
  for (int row = 4; row < 24; ++row) Put_Text(row, 4, "", c.back, 74);
  std::string head = Short_Date(r.date) + "  " + r.course + "  " +
                     (r.tees == 'B' ? "blue" : r.tees == 'R' ? "red" : "white") + " tees  " + r.player;
  Put_Text(4, 5, head, c.figure, 72);
  for (int nine = 0; nine < 2; ++nine) {
    // The nines start at rows 6 and 14 and take seven rows each, which leaves rows 21 to 23 for
    // the totals.
    int top = 6 + nine * 8;
    std::string hole = Pad(nine ? "Hole" : "Hole", 8), par = Pad("Par", 8), score = Pad("Score", 8),
                putts = Pad("Putts", 8), fairway = Pad("Fairway", 8), green = Pad("GIR", 8), spl = Pad("SPL", 8);
    int t_par = 0, t_score = 0, t_putts = 0, t_fw = 0, t_gir = 0;
    for (int h = nine * 9 + 1; h <= nine * 9 + 9; ++h) {
      const stats::Hole_Score& s = r.Hole(h);
      bool played = s.gross > 0;
      hole += Pad(std::to_string(h), 5, true);
      par += Pad(s.par ? std::to_string(s.par) : "", 5, true);
      score += Pad(played ? std::to_string(s.gross) : "", 5, true);
      putts += Pad(played ? std::to_string(s.putts) : "", 5, true);
      // The fairway is shown for par 4 and up and for an unknown par (0). A par 3 gets five
      // blanks, which keeps the columns in line.
      fairway += played ? (s.par >= 4 || !s.par ? Yes_No(s.fairway) : Pad("", 5)) : Pad("", 5);
      green += played ? Yes_No(s.green) : Pad("", 5);
      spl += " " + Pad(std::string(s.Spl()), 4);
      // Par is added for played holes only, so that the nine's par compares with its score: five
      // par 4s played give 20, even if the row shows nine pars.
      if (played) t_par += s.par, t_score += s.gross, t_putts += s.putts, t_fw += s.fairway, t_gir += s.green;
    }
    hole += Pad(nine ? "In" : "Out", 6, true);
    par += Pad(t_par ? std::to_string(t_par) : "", 6, true);
    score += Pad(t_score ? std::to_string(t_score) : "", 6, true);
    // Tested on t_score, not t_putts, so that a played nine with a count of zero shows 0 and not a
    // blank.
    putts += Pad(t_score ? std::to_string(t_putts) : "", 6, true);
    fairway += Pad(t_score ? std::to_string(t_fw) : "", 6, true);
    green += Pad(t_score ? std::to_string(t_gir) : "", 6, true);
    Put_Text(top, 5, hole, c.title);
    Put_Text(top + 1, 5, par, c.label);
    Put_Text(top + 2, 5, score, c.figure);
    Put_Text(top + 3, 5, putts, c.figure);
    Put_Text(top + 4, 5, fairway, c.figure);
    Put_Text(top + 5, 5, green, c.figure);
    Put_Text(top + 6, 5, spl, c.figure);
  }
  Row_Figures f = Figures_Of(m, i);
  std::string totals = "Gross " + std::to_string(r.gross) + (f.has_par ? " (" + Signed_Text(f.to_par, 0) + ")" : "") +
                       "  Putts " + std::to_string(r.putts) + "  Rating " + Fixed_Text(r.course_rating, 1) + "/" +
                       std::to_string(r.slope);
  if (f.entry) totals += "  Adjusted " + std::to_string(f.entry->adjusted_gross);
  // The handicap on a row of its own, so that the index is never cut at the frame.
  std::string handicap;
  if (f.made) handicap += "Diff " + Fixed_Text(f.entry->differential / 10.0, 1) + "  ";
  if (f.entry && f.entry->index) handicap += "Index after it " + Index_Text(*f.entry->index) + "  ";
  if (!r.Course_Found()) handicap += "Course not in the course file: no par.";
  Put_Text(21, 5, totals, c.figure, 72);
  Put_Text(22, 5, handicap, c.figure, 72);
  std::string more = std::string(stats::Name_Of(stats::kPlayTypes, r.play_type)) + ", " +
                     std::string(stats::Name_Of(stats::kConditions, r.conditions)) + ", " +
                     std::string(stats::Name_Of(stats::kTemperatures, r.temperature)) + "   Cash " +
                     Fixed_Text(r.cash, 2) + "  Bets " + Fixed_Text(r.bets, 2) + "  Hours " + Fixed_Text(r.hours, 1);
  Put_Text(23, 5, more, c.label, 72);
  Put_Text(24, 60, " Esc: back ", c.title);
  for (;;) {
    platform::Key k = Read_Screen_Key();
    if (k.ch == 27 || k.ch == 13) break;
  }
  ui::Close_Window();
  Set_Help(help_screen::Rounds);
}

void Rounds_Screen(Screen_Model& m) {
  const Screen_Colours& c = Colours();
  int column = Date;
  bool descending = false;
  std::vector<int> order;
  Sort(m, order, column, descending);
  int current = 1;
  // The pick list gets these numbers as exit keys and reports them through Last_Key_Number, so
  // both uses below must share the offset of 128.
  const int f2 = 128 + platform::scan::F2, f3 = 128 + platform::scan::F3;
  for (;;) {
    Set_Help(help_screen::Rounds);
    Screen_Frame(m, "* ROUNDS *", "F1 Help  Enter hole by hole  F2 sort by next column  F3 reverse  Esc Menu");
    if (order.empty()) {
      Put_Text(12, 20, "No rounds pass the filter.", c.figure);
      for (;;)
        if (Read_Screen_Key().ch == 27) return;
    }
    std::string sorted = std::string("Sorted by ") + kColumnNames[column] + (descending ? ", down" : ", up") +
                         "    * counts in the index   e stroke index estimated";
    Put_Text(24, 3, sorted, c.dim);
    Put_Text(3, 4, kHeader, c.title);
    std::vector<std::string> lines;
    lines.reserve(order.size());
    for (int i : order) lines.push_back(Round_Line(m, i));
    ui::Pick_List_Options o;
    o.initial = current;
    o.top = 4, o.left = 2, o.rows = 18;
    o.exit_keys = {f2, f3};
    ui::Pick_List_Result r = Screen_Pick_List(lines, kListWidth, o);
    if (r.Escaped()) return;
    int round = r.current > 0 ? order[size_t(r.current - 1)] : -1;
    if (r.Last_Key_Number() == f2 || r.Last_Key_Number() == f3) {
      // The remainder takes F2 from differential back to date, and a new column starts going up.
      if (r.Last_Key_Number() == f2) column = (column + 1) % Columns, descending = false;
      else descending = !descending;
      Sort(m, order, column, descending);
      current = int(std::find(order.begin(), order.end(), round) - order.begin()) + 1;
      continue;
    }
    current = r.current;
    if (r.chosen > 0) Round_Detail(m, round);
  }
}

}  // namespace taly
