// The figures of a set of rounds: scoring, greens and fairways, putting, the scoring
// distribution, the SPL codes, money and time; per course and per hole.
//
// Scores of 9-hole and 18-hole rounds are kept apart; rounds of other lengths count in the
// per-hole figures only. Figures that need the par (to par, par groups, fairways) count
// only rounds whose course was found.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "stats/filter.h"
#include "stats/round_set.h"

namespace stats {

// count out of of; Percent is 0 when of is 0.
struct Ratio {
  int count = 0, of = 0;
  double Percent() const { return of ? 100.0 * count / of : 0.0; }
};

// Rounds of one length (9 or 18 holes).
struct Score_Figures {
  int rounds = 0;
  long total_gross = 0;
  double average = 0;      // gross a round
  int best = 0, worst = 0;
  int best_round = -1, worst_round = -1;  // indices into set.rounds (the earlier of equal scores)
  double to_par = 0;       // average gross against par, rounds with their course found
  int to_par_rounds = 0;
  double putts = 0;        // putts a round
  long best_date = 0, worst_date = 0;  // of best_round and worst_round
};

// Holes of one par (3, 4, 5; par 6 counts with 5).
struct Par_Figures {
  int holes = 0;
  long strokes = 0;
  long putts = 0;
  double average = 0;  // strokes a hole
  double to_par = 0;   // average against par
};

struct Summary {
  int rounds = 0;
  int nine_rounds = 0, eighteen_rounds = 0, other_rounds = 0;
  int holes = 0;          // holes played
  Score_Figures nine, eighteen;
  std::array<Par_Figures, 3> par{};  // par 3, par 4, par 5
  Ratio greens;           // in regulation (as stored), of holes played
  Ratio fairways;         // hit, of par-4 and par-5 holes played
  long putts = 0;
  double putts_per_hole = 0;
  double putts_per_green = 0;  // on greens hit in regulation
  Ratio one_putts, three_putts;  // of holes played ("three" counts three or more)
  std::array<int, 8> distribution{};  // DE E B P B DB TB M, from the holes (as stored)
  int scrambles = 0, losses = 0, greenies = 0;  // S L G, as stored
  // From the SPL codes of the rounds saved from the long form.
  int long_form_holes = 0;
  Ratio sand_saves;     // S, of holes with a greenside bunker (B) or a sand save
  int up_and_downs = 0;  // Y
  int chip_ins = 0;      // C
  int penalties = 0;     // P, H, O, L together
  std::array<int, 4> penalty_codes{};  // P, H, O, L
  int greenside_bunkers = 0, fairway_bunkers = 0;  // B, F
  double cash = 0, bets = 0, hours = 0;
  long first_date = 0, last_date = 0;
};

// The figures of the rounds given (indices into set.rounds).
Summary Summarize(const Round_Set& set, const std::vector<int>& selection);
inline Summary Summarize(const Round_Set& set, const Filter& filter) { return Summarize(set, Select(set, filter)); }

// One hole of one course over the rounds played there.
struct Hole_Figures {
  int hole = 0;        // 1..18
  int par = 0;         // the men's par (ladies' where only ladies played)
  int played = 0;      // rounds with a score on it
  double average = 0;  // strokes
  double to_par = 0;   // against each round's own par
  Ratio greens;
  double putts = 0;
  int rank = 0;        // 1 the hardest (highest to par) .. 18; 0 not played
};

struct Course_Figures {
  std::string name;         // as the rounds hold it
  int course_index = -1;    // into set.courses; -1 when missing
  Summary summary;
  std::array<Hole_Figures, 18> holes{};
  bool estimated_stroke_index = true;
};

// Per course, in order of the number of rounds (most first, then by name).
std::vector<Course_Figures> Summarize_Courses(const Round_Set& set, const std::vector<int>& selection);

// The n hardest (or easiest) holes of a course: hole numbers by rank.
std::vector<int> Hardest_Holes(const Course_Figures& course, int n);
std::vector<int> Easiest_Holes(const Course_Figures& course, int n);

// The figures and the course figures of rounds given one at a time in play order, without the
// set holding them: what Summarize and Summarize_Courses give for those rounds.
class Summary_Sums;
class Summary_Builder {
 public:
  explicit Summary_Builder(const Round_Set& set);  // set: the courses of the rounds
  ~Summary_Builder();
  // position: the round's place in play order (what an index into set.rounds would be);
  // courses false leaves the round out of the course figures.
  void Add(const Round& round, int position, bool courses = true);
  Summary Figures();
  std::vector<Course_Figures> Courses();  // once, at the end

 private:
  struct Groups;
  const Round_Set& set_;
  std::unique_ptr<Summary_Sums> sums_;
  std::unique_ptr<Groups> groups_;
};

}  // namespace stats
