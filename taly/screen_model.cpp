/*
 * Holds the data the screens draw from and keeps its parts in step. Load reads the files into a
 * separate set and hands it to Adopt, which installs it and calls Set_Filter; that derives the
 * selection, the summary and, when needed, the handicaps. Rounds are referred to by their index in
 * the set, so the selection and the handicap entries are good only for the set they were made
 * from. Trend_Of reads these results and changes nothing.
 */
#include "taly/screen_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>


namespace taly {

std::vector<Golfer> Handicaps_Of(const stats::Round_Set& set, const stats::Filter& filter) {
  std::vector<Golfer> out;
  for (stats::Golfer_Handicap& g : stats::Golfer_Handicaps(set, filter)) {
    Golfer h;
    // Moves the library's part into the larger Golfer; the two fields added by Golfer are filled
    // in below if they can be.
    static_cast<stats::Golfer_Handicap&>(h) = std::move(g);
    // At the course and tees of the latest round.
    const stats::Round& last = set.rounds[size_t(h.rounds.back())];
    stats::Hundredths rating = 0;
    int slope = 0;
    // The order of the tests matters: the course index is used only once the course is known to be
    // found. If one fails, lowering_score stays empty.
    if (h.result.index && last.Course_Found() &&
        stats::Rating_Of(set.courses[size_t(last.course_index)], last.tees, &rating, &slope)) {
      h.lowering_score = stats::Highest_Lowering_Score(h.result, rating, slope);
      h.lowering_at = set.courses[size_t(last.course_index)].name + " (" + std::string(1, last.tees) + ")";
    }
    out.push_back(std::move(h));
  }
  return out;
}

// The options are turned into files before reading, so m.files changes even on failure, while the
// set, selection and handicaps are replaced only after a full success.
int Screen_Model::Load(std::string* failed) {
  files = Files_Of(options, false);
  stats::Round_Set loaded;
  int e = stats::Load_Round_Set(files, &loaded, failed);
  if (e != 0) return e;
  Adopt(std::move(loaded));
  return 0;
}

void Screen_Model::Adopt(stats::Round_Set loaded) {
  set = std::move(loaded);
  courses_said = false;
  // Must come before Set_Filter, which would otherwise see an unchanged end date and keep the
  // handicaps of the old set.
  handicaps_fresh = false;
  Set_Filter(filter);
}

void Screen_Model::Set_Filter(const stats::Filter& f) {
  filter = f;
  selection = stats::Select(set, filter);
  summary = stats::Summarize(set, selection);
  // The index is the golfer's: only the end date changes it.
  if (handicaps_fresh && filter.to == handicaps_to) return;
  handicaps = Handicaps_Of(set, filter);
  handicaps_to = filter.to;
  handicaps_fresh = true;
  // Every round starts at -1, no entry, and keeps it if no golfer's history includes it, as for
  // rounds after the end date.
  round_handicap_entry.assign(set.rounds.size(), -1);
  for (const Golfer& h : handicaps)
    for (size_t k = 0; k < h.rounds.size(); ++k) round_handicap_entry[size_t(h.rounds[k])] = int(k);
}

// Searches by file number because files without rounds are left out, so a file's number need not
// be its place in the list.
const Golfer* Screen_Model::Handicap_Of_File(int file) const {
  for (const Golfer& g : handicaps)
    if (g.file == file) return &g;
  return nullptr;
}

// Joins two lookups: the round's file gives the golfer, and the stored number gives the entry in
// that golfer's history. A bad round number or a round without an entry gives null.
const stats::Score_Entry* Screen_Model::Entry_Of(int round) const {
  if (round < 0 || size_t(round) >= round_handicap_entry.size()) return nullptr;
  const Golfer* h = Handicap_Of_File(set.rounds[size_t(round)].file);
  int k = round_handicap_entry[size_t(round)];
  if (!h || k < 0 || size_t(k) >= h->result.history.size()) return nullptr;
  return &h->result.history[size_t(k)];
}

stats::Handicap_Export Screen_Model::Export_Handicap() const {
  // Copies only the library's part of each Golfer; the score that would lower the index is not
  // passed on.
  std::vector<stats::Golfer_Handicap> golfers(handicaps.begin(), handicaps.end());
  return stats::Export_Of(set, golfers);
}

Trend_Series Trend_Of(const Screen_Model& m, Trend t) {
  Trend_Series s;
  // Scores and putts of one length: the filter's, else the length most of the rounds have.
  int holes = m.filter.holes;
  // Mixing lengths would make the plot jump, so one is chosen: seven nines against five eighteens
  // give 9, and a tie gives 18.
  if (holes != 9 && holes != 18) holes = m.summary.nine_rounds > m.summary.eighteen_rounds ? 9 : 18;
  // Values, dates and rounds are added together here, so the same position in all three means the
  // same point.
  auto add = [&](int i, double v) {
    s.values.push_back(v);
    s.dates.push_back(Short_Date(m.set.rounds[size_t(i)].date));
    s.rounds.push_back(i);
  };
  switch (t) {
    case Trend::Score: s.title = "Score a round (" + std::to_string(holes) + " holes)"; break;
    case Trend::Differential: s.title = "Score differential a score", s.decimals = 1; break;
    case Trend::Greens: s.title = "Greens in regulation %"; break;
    case Trend::Putts: s.title = "Putts a round (" + std::to_string(holes) + " holes)"; break;
    case Trend::Fairways: s.title = "Fairways hit % (par 4 and 5)"; break;
  }
  for (int i : m.selection) {
    const stats::Round& r = m.set.rounds[size_t(i)];
    switch (t) {
      case Trend::Score:
        if (r.holes_played == holes && r.gross > 0) add(i, r.gross);
        break;
      case Trend::Putts:
        if (r.holes_played == holes) add(i, r.putts);
        break;
      case Trend::Greens:
        // Starting with 100.0 makes the division a floating one: 7 greens in 18 holes give 38.9,
        // not 38. As a share, it can be compared across lengths.
        if (r.holes_played > 0) add(i, 100.0 * r.greens / r.holes_played);
        break;
      case Trend::Fairways: {
        // Without its course the round is left out, as the test below needs the par of each hole.
        if (!r.Course_Found()) break;
        int long_holes = 0, hit = 0;
        for (const stats::Hole_Score& h : r.holes)
          if (h.gross > 0 && h.par >= 4) ++long_holes, hit += h.fairway;
        // Only played holes of par 4 or more are counted: 7 hits on 14 give 50. A round with none
        // is skipped, which also avoids dividing by zero.
        if (long_holes > 0) add(i, 100.0 * hit / long_holes);
        break;
      }
      // One point for each score, not each round: a round that made no score of its own has no
      // differential to draw. Tenths again, so 123 is drawn as 12.3.
      case Trend::Differential: {
        const stats::Score_Entry* e = m.Entry_Of(i);
        if (e && stats::Makes_Score(e->use))
          add(i, e->differential / 10.0);
        break;
      }
    }
  }
  return s;
}

}  // namespace taly
