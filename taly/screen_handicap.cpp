// The handicap history of a golfer (a round file): every round in play order with what it
// gave, the scores that count marked, the index after it, the low index, caps and reductions.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "taly/screens.h"
#include "ui/pick_list.h"
#include "ui/status_lines.h"

namespace taly {

namespace {

bool Made(const stats::Score_Entry& e) { return stats::Makes_Score(e.use); }

// What a round that made no score of its own was used for, in six cells.
std::string Short_Use(stats::Score_Use use) {
  switch (use) {
    case stats::Score_Use::kNineWaiting: return "9 wait";
    case stats::Score_Use::kNineHeld: return "9 pair";
    case stats::Score_Use::kTooShort: return "short";
    // History_Line asks only for rounds that made no score, so the remaining uses can share one
    // word.
    default: return "unused";
  }
}

// Entry k of the history belongs to round k of h.rounds; the two lists run in step. The widths
// here must agree with the column heading in Show_History.
std::string History_Line(const Screen_Model& m, const Golfer& h, size_t k) {
  const stats::Score_Entry& e = h.result.history[k];
  const stats::Round& r = m.set.rounds[size_t(h.rounds[k])];
  // The adjusted column stays blank for rounds too short or damaged. A round that made a score
  // shows the score's adjusted gross, another its own.
  std::string line = Pad(Short_Date(r.date), 8) + " " + Pad(r.course, 18) + " " +
                     Pad(std::to_string(r.holes_played), 2, true) + " " + Pad(std::to_string(r.gross), 3, true) + " " +
                     Pad(e.use == stats::Score_Use::kTooShort || e.use == stats::Score_Use::kDamaged
                             ? ""
                             : std::to_string(Made(e) ? e.score_adjusted_gross : e.adjusted_gross),
                         3, true) +
                     " ";
  // Both branches fill six cells, five for the differential and one for the star, or six for the
  // word, so the columns after them line up. Differentials are held in tenths: 123 shows as 12.3.
  if (Made(e)) {
    line += Pad(Fixed_Text(e.differential_now / 10.0, 1), 5, true) + (e.counted_now ? "*" : " ");
  } else {
    line += Pad(Short_Use(e.use), 6);
  }
  // Index and low index may be missing: the first then shows a dash, the second blanks. A
  // reduction is held as positive tenths and shown with a minus, so 10 reads -1.0.
  line += " " + Pad(e.index ? Index_Text(*e.index) : "-", 5, true) + " " +
          Pad(e.low_index ? Index_Text(*e.low_index) : "", 5, true) + " " +
          Pad(e.cap == stats::Cap::kNone ? "" : std::string(stats::Cap_Text(e.cap)), 4) + " " +
          Pad(e.reduction ? "-" + Fixed_Text(e.reduction / 10.0, 1) : "", 4, true) + (e.estimated ? " e" : "  ");
  return line;
}

void Show_History(const Screen_Model& m, int file) {
  const Screen_Colours& c = Colours();
  // Points into m.handicaps, so it holds only as long as that list is not rebuilt; nothing in this
  // loop does so. A file without rounds has no entry, and the screen is then not drawn.
  const Golfer* h = m.Handicap_Of_File(file);
  if (!h) return;
  // List positions count from 1, so the size of the history is its last line, the latest round.
  int current = int(h->result.history.size());
  for (;;) {
    Set_Help(help_screen::Handicap);
    Screen_Frame(m, "* HANDICAP *", "F1 Help  Enter the round  Esc back");
    const stats::Handicap_Result& r = h->result;
    std::string head = m.set.files[size_t(file)] + ":  index " + (r.index ? Index_Text(*r.index) : "none");
    // The scores are capped at kRecentScores, since a longer history still draws on no more than
    // that many for the index.
    if (r.index) head += "   best " + std::to_string(r.scores_used) + " of " +
                         std::to_string(std::min(r.scores, stats::kRecentScores)) + " scores";
    if (r.low_index) head += "   low " + Index_Text(*r.low_index);
    head += "   cap " + std::string(stats::Cap_Text(r.cap));
    Put_Text(3, 2, head, c.figure, 78);
    Put_Text(4, 4, "Date     Course             Ho Grs Adj  Diff  Index   Low Cap   ESR", c.title);
    Put_Text(24, 2,
             "* counts now  9 wait/pair: a nine waiting/paired  ESR reduction  e SI est.", c.dim, 78);
    // With nothing to pick from, the list is not opened and the screen waits for Esc.
    if (r.history.empty()) {
      Put_Text(12, 20, "No rounds in this file.", c.figure);
      for (;;)
        if (Read_Screen_Key().ch == 27) return;
    }
    std::vector<std::string> lines;
    lines.reserve(r.history.size());
    for (size_t k = 0; k < r.history.size(); ++k) lines.push_back(History_Line(m, *h, k));
    ui::Pick_List_Options o;
    o.initial = current;
    o.top = 5, o.left = 2, o.rows = 17;
    ui::Pick_List_Result p = Screen_Pick_List(lines, 70, o);
    if (p.Escaped() || p.chosen <= 0) return;
    // The chosen line is remembered so that the list reopens on it after the round's detail.
    // Positions count from 1, hence the subtraction below.
    current = p.chosen;
    Round_Detail(m, h->rounds[size_t(p.chosen - 1)]);
  }
}

}  // namespace

// Shows a notice when there is no handicap, the history at once when there is one, and otherwise a
// list of golfers to choose from.
void Handicap_Screen(Screen_Model& m) {
  if (m.handicaps.empty()) {
    Screen_Frame(m, "* HANDICAP *", "F1 Help  Esc Menu");
    Put_Text(12, 20, "No rounds, no handicap.", Colours().figure);
    while (Read_Screen_Key().ch != 27) {
    }
    return;
  }
  // With one golfer the list is skipped, so Esc in the history leads straight back to the menu.
  if (m.handicaps.size() == 1) {
    Show_History(m, m.handicaps.front().file);
    return;
  }
  // A club: one golfer a round file.
  int current = 1;
  for (;;) {
    Set_Help(help_screen::Handicap);
    Screen_Frame(m, "* HANDICAP *", "F1 Help  Enter history  Esc Menu");
    Put_Text(3, 4, "Round file                Player                Index  Scores", Colours().title);
    std::vector<std::string> lines;
    for (size_t f = 0; f < m.handicaps.size(); ++f) {
      const Golfer& h = m.handicaps[f];
      // The name is taken from the golfer's latest round; the test is needed because back() on an
      // empty list is undefined.
      std::string player = h.rounds.empty() ? "" : m.set.rounds[size_t(h.rounds.back())].player;
      lines.push_back(Pad(m.set.files[size_t(h.file)], 25) + " " + Pad(player, 20) + " " +
                      Pad(h.result.index ? Index_Text(*h.result.index) : "none", 6, true) + " " +
                      Pad(std::to_string(h.result.scores), 6, true));
    }
    ui::Pick_List_Options o;
    o.initial = current;
    o.top = 4, o.left = 2;
    ui::Pick_List_Result p = Screen_Pick_List(lines, 66, o);
    if (p.Escaped() || p.chosen <= 0) return;
    current = p.chosen;
    // The file number is passed, not the list position: files without rounds have no line, so the
    // two can differ. If file 0 is empty, the first line may be file 1.
    Show_History(m, m.handicaps[size_t(p.chosen - 1)].file);
  }
}

}  // namespace taly
