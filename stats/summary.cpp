/*
 * Turns golf rounds into summary figures, for all rounds together and grouped by course name. A
 * round's holes are tallied first, and that one tally feeds both the overall sums and those of its
 * course, so the holes' putts, greens and codes are not worked out twice. While rounds are added,
 * totals stay whole numbers; averages and rankings are made when the figures are asked for. Course
 * results must be fetched after the last round is added, because fetching them reorders and
 * empties the groups.
 */
#include "stats/summary.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace stats {

namespace {

// Running sums of one length of round.
struct Score_Sums {
  // to_par has its own round count, since a round whose course was not found has no par to compare
  // with and must not dilute that average.
  long gross = 0, putts = 0, to_par = 0;
  int to_par_rounds = 0;
};

// The strict comparisons keep the first round added when scores tie: with 82, 79, 79 the best is
// the second round. A negative best_round or worst_round means no round has been taken yet, so the
// first one sets both. index is stored as given.
void Add_Score(Score_Figures& f, Score_Sums& s, const Round& r, int index) {
  ++f.rounds;
  s.gross += r.gross;
  s.putts += r.putts;
  if (r.Course_Found()) {
    s.to_par += r.gross - r.Par_Played();
    ++s.to_par_rounds;
  }
  if (f.best_round < 0 || r.gross < f.best) f.best = r.gross, f.best_round = index, f.best_date = r.date;
  if (f.worst_round < 0 || r.gross > f.worst) f.worst = r.gross, f.worst_round = index, f.worst_date = r.date;
}

// With no rounds, or none with a known course, the divisions are skipped and the averages keep
// their initial values.
void Finish_Score(Score_Figures& f, const Score_Sums& s) {
  f.total_gross = s.gross;
  if (f.rounds) {
    f.average = double(s.gross) / f.rounds;
    f.putts = double(s.putts) / f.rounds;
  }
  f.to_par_rounds = s.to_par_rounds;
  if (s.to_par_rounds) f.to_par = double(s.to_par) / s.to_par_rounds;
}

// The slot in the three-element par arrays: 3 gives 0, 4 gives 1, 5 and 6 share 2. Other pars, an
// unknown 0 included, give -1 and stay out of the par figures.
int Par_Group(int par) { return par >= 3 && par <= 6 ? std::min(par, 5) - 3 : -1; }

}  // namespace

// The figures of rounds added one at a time.
class Summary_Sums {
 public:
  struct Tally;
  // holes must be the tally of this same round. A round of neither 9 nor 18 holes gets no score
  // figures, yet its cash, scoring counts and holes still go into the totals.
  void Add(const Round& r, int index, const Tally& holes) {
    ++m.rounds;
    if (r.holes_played == 9) {
      ++m.nine_rounds;
      Add_Score(m.nine, nine, r, index);
    } else if (r.holes_played == 18) {
      ++m.eighteen_rounds;
      Add_Score(m.eighteen, eighteen, r, index);
    } else {
      ++m.other_rounds;
    }
    // A zero date means undated; letting it through would make it the earliest.
    if (r.date) {
      if (!m.first_date || r.date < m.first_date) m.first_date = r.date;
      if (r.date > m.last_date) m.last_date = r.date;
    }
    m.cash += r.cash;
    m.bets += r.bets;
    m.hours += r.hours;
    for (int i = 0; i < 8; ++i) m.distribution[std::size_t(i)] += r.scoring[std::size_t(i)];
    m.scrambles += r.scoring[8];
    m.losses += r.scoring[9];
    m.greenies += r.scoring[10];
    Add_Holes(holes);
  }

  // The holes of a round counted once, for the sums of every figure the round goes to.
  struct Tally {
    int holes = 0, putts = 0, one_putts = 0, three_putts = 0, greens = 0, green_putts = 0;
    // Indexed by Par_Group.
    std::array<int, 3> par_holes{}, par_strokes{}, par_putts{}, par_over{};
    int fairways_of = 0, fairways = 0, long_form_holes = 0;
    int sand_of = 0, sand_saves = 0, greenside = 0, fairway_bunkers = 0, up_and_downs = 0, chip_ins = 0;
    std::array<int, 4> penalty_codes{};
    int penalties = 0;
  };

  static Tally Tally_Of(const Round& r) {
    Tally t;
    for (const Hole_Score& h : r.holes) {
      // A zero gross marks a hole without a score, which counts nowhere in the tally.
      if (!h.gross) continue;
      ++t.holes;
      t.putts += h.putts;
      if (h.putts == 1) ++t.one_putts;
      if (h.putts >= 3) ++t.three_putts;
      if (h.green) {
        ++t.greens;
        t.green_putts += h.putts;
      }
      int g = Par_Group(h.par);
      if (g >= 0) {
        std::size_t k = std::size_t(g);
        ++t.par_holes[k];
        t.par_strokes[k] += h.gross;
        t.par_putts[k] += h.putts;
        t.par_over[k] += h.gross - h.par;
        // A par 3 has no fairway to hit, so it does not enter the fairway base.
        if (h.par >= 4) {
          ++t.fairways_of;
          if (h.fairway) ++t.fairways;
        }
      }
      if (r.long_form && h.spl_length) Add_Codes(t, h);
    }
    // Takes the round's played length, not the number of holes with a score, so it can differ from
    // holes.
    if (r.long_form) t.long_form_holes = r.holes_played;
    return t;
  }

  void Add_Holes(const Tally& t) {
    m.holes += t.holes;
    m.putts += t.putts;
    m.one_putts.count += t.one_putts;
    m.three_putts.count += t.three_putts;
    m.greens.count += t.greens;
    green_putts += t.green_putts;
    for (std::size_t g = 0; g < 3; ++g) {
      Par_Figures& p = m.par[g];
      p.holes += t.par_holes[g];
      p.strokes += t.par_strokes[g];
      p.putts += t.par_putts[g];
      over[g] += t.par_over[g];
    }
    m.fairways.of += t.fairways_of;
    m.fairways.count += t.fairways;
    m.long_form_holes += t.long_form_holes;
    m.sand_saves.of += t.sand_of;
    m.sand_saves.count += t.sand_saves;
    m.greenside_bunkers += t.greenside;
    m.fairway_bunkers += t.fairway_bunkers;
    m.up_and_downs += t.up_and_downs;
    m.chip_ins += t.chip_ins;
    for (std::size_t c = 0; c < 4; ++c) m.penalty_codes[c] += t.penalty_codes[c];
    m.penalties += t.penalties;
  }

  // Fills in the bases and averages from the sums without altering the sums, so more rounds may be
  // added and the figures taken again.
  Summary Finish() {
    m.one_putts.of = m.three_putts.of = m.greens.of = m.holes;
    Finish_Score(m.nine, nine);
    Finish_Score(m.eighteen, eighteen);
    for (std::size_t g = 0; g < 3; ++g) {
      Par_Figures& p = m.par[g];
      if (p.holes) {
        p.average = double(p.strokes) / p.holes;
        p.to_par = double(over[g]) / p.holes;
      }
    }
    if (m.holes) m.putts_per_hole = double(m.putts) / m.holes;
    if (m.greens.count) m.putts_per_green = double(green_putts) / m.greens.count;
    return m;
  }

 private:
  // One pass over the codes of a hole: a code counts once a hole, a penalty each time typed.
  static void Add_Codes(Tally& t, const Hole_Score& h) {
    // Flags make repeated letters harmless: "BBS" gives one greenside bunker, one sand chance and
    // one save, while "PP" gives two penalties.
    bool bunker = false, save = false, fairway_bunker = false, up_and_down = false, chip_in = false;
    for (char x : h.Spl()) {
      switch (x) {
        case 'B': bunker = true; break;
        case 'S': save = true; break;
        case 'F': fairway_bunker = true; break;
        case 'Y': up_and_down = true; break;
        case 'C': chip_in = true; break;
        case 'P': ++t.penalty_codes[0], ++t.penalties; break;
        case 'H': ++t.penalty_codes[1], ++t.penalties; break;
        case 'O': ++t.penalty_codes[2], ++t.penalties; break;
        case 'L': ++t.penalty_codes[3], ++t.penalties; break;
        default: break;
      }
    }
    // A save typed without its bunker still counts as a chance, so saves can't exceed chances.
    if (bunker || save) ++t.sand_of;
    if (save) ++t.sand_saves;
    if (bunker) ++t.greenside;
    if (fairway_bunker) ++t.fairway_bunkers;
    if (up_and_down) ++t.up_and_downs;
    if (chip_in) ++t.chip_ins;
  }

  Summary m;
  Score_Sums nine, eighteen;
  long green_putts = 0;
  std::array<long, 3> over{};
};

namespace {

// One course's figures, its rounds added one at a time.
struct Course_Sums {
  std::string name;
  Course_Figures figures;
  Summary_Sums summary;
  struct Hole {
    long gross = 0, over = 0, putts = 0;
    int with_par = 0;
  };
  std::array<Hole, 18> holes{};

  void Add(const Round_Set& set, const Round& r, int index, const Summary_Sums::Tally& tally) {
    summary.Add(r, index, tally);
    Course_Figures& c = figures;
    // The last round added with a known course decides the index and the estimated flag, the
    // latter by that round's gender.
    if (r.course_index >= 0) {
      c.course_index = r.course_index;
      c.estimated_stroke_index = set.courses[std::size_t(r.course_index)].Estimated(r.gender);
    }
    for (std::size_t h = 0; h < 18; ++h) {
      const Hole_Score& s = r.holes[h];
      if (!s.gross) continue;
      Hole_Figures& f = c.holes[h];
      ++f.played;
      holes[h].gross += s.gross;
      holes[h].putts += s.putts;
      if (s.green) ++f.greens.count;
      // Strokes over par are averaged over with_par rather than played, so rounds lacking a par
      // here don't pull the average towards zero.
      if (s.par) {
        f.par = s.par;
        holes[h].over += s.gross - s.par;
        ++holes[h].with_par;
      }
    }
  }

  Course_Figures Finish() {
    Course_Figures& c = figures;
    c.name = name;
    c.summary = summary.Finish();
    std::vector<int> ranked;
    for (std::size_t h = 0; h < 18; ++h) {
      Hole_Figures& f = c.holes[h];
      f.hole = int(h + 1);
      f.greens.of = f.played;
      // An unplayed hole is left out of the ranking and gets no rank.
      if (!f.played) continue;
      f.average = double(holes[h].gross) / f.played;
      f.putts = double(holes[h].putts) / f.played;
      if (holes[h].with_par) f.to_par = double(holes[h].over) / holes[h].with_par;
      ranked.push_back(int(h));
    }
    // Hardest first: the highest average against par (the highest average where no par is known).
    bool by_par = c.course_index >= 0;
    // Against par, a par 4 averaging 4.6 (+0.6) ranks harder than a par 5 averaging 5.1 (+0.1).
    // Stability leaves equal holes in hole order.
    std::stable_sort(ranked.begin(), ranked.end(), [&](int a, int b) {
      const Hole_Figures &x = c.holes[std::size_t(a)], &y = c.holes[std::size_t(b)];
      return by_par ? x.to_par > y.to_par : x.average > y.average;
    });
    for (std::size_t i = 0; i < ranked.size(); ++i) c.holes[std::size_t(ranked[i])].rank = int(i + 1);
    // c is a reference, so a plain return would copy; the move empties figures, hence one call per
    // group.
    return std::move(c);
  }
};

}  // namespace

// Groups are referred to by position, which stays valid when the vector grows; last is the group
// of the latest round.
struct Summary_Builder::Groups {
  std::vector<Course_Sums> groups;
  std::unordered_map<std::string, std::size_t> group_of;
  std::size_t last = 0;
};

Summary_Builder::Summary_Builder(const Round_Set& set)
    : set_(set), sums_(std::make_unique<Summary_Sums>()), groups_(std::make_unique<Groups>()) {}
Summary_Builder::~Summary_Builder() = default;

void Summary_Builder::Add(const Round& round, int position, bool courses) {
  const Summary_Sums::Tally tally = Summary_Sums::Tally_Of(round);
  sums_->Add(round, position, tally);
  if (!courses) return;
  // A round goes to its course's sums (found by the last name met, else by name).
  Groups& g = *groups_;
  // Runs of rounds on one course skip the search. The empty test must come first, as last is 0
  // before any group exists.
  if (g.groups.empty() || round.course != g.groups[g.last].name) {
    // A few courses are looked through; many are looked up.
    if (g.groups.size() <= 8) {
      for (std::size_t i = 0; i < g.groups.size(); ++i)
        if (g.groups[i].name == round.course) {
          g.last = i;
          g.groups[i].Add(set_, round, position, tally);
          return;
        }
    }
    // The map is filled from the very first group, so it is complete once the scan above is given
    // up after eight.
    auto it = g.group_of.find(round.course);
    if (it == g.group_of.end()) {
      // The size is read before the new group is appended, which makes it that group's position.
      it = g.group_of.emplace(round.course, g.groups.size()).first;
      g.groups.emplace_back();
      g.groups.back().name = round.course;
    }
    g.last = it->second;
  }
  g.groups[g.last].Add(set_, round, position, tally);
}

Summary Summary_Builder::Figures() { return sums_->Finish(); }

// Sorting by name first and then stably by rounds puts the most played first and ties in name
// order: ELM 5, OAK 3, PINE 3. After the first sort the positions in group_of and last no longer
// hold, so no round may be added.
std::vector<Course_Figures> Summary_Builder::Courses() {
  std::vector<Course_Sums>& groups = groups_->groups;
  std::sort(groups.begin(), groups.end(), [](const Course_Sums& a, const Course_Sums& b) { return a.name < b.name; });
  std::vector<Course_Figures> out;
  out.reserve(groups.size());
  for (Course_Sums& g : groups) out.push_back(g.Finish());
  std::stable_sort(out.begin(), out.end(), [](const Course_Figures& a, const Course_Figures& b) {
    return a.summary.rounds > b.summary.rounds;
  });
  return out;
}

// selection holds positions in set.rounds, which must be in range; the same positions come back as
// best and worst rounds.
Summary Summarize(const Round_Set& set, const std::vector<int>& selection) {
  Summary_Builder b(set);
  for (int index : selection) b.Add(set.rounds[std::size_t(index)], index, false);
  return b.Figures();
}

std::vector<Course_Figures> Summarize_Courses(const Round_Set& set, const std::vector<int>& selection) {
  Summary_Builder b(set);
  for (int index : selection) b.Add(set.rounds[std::size_t(index)], index);
  return b.Courses();
}

namespace {

// With ranks 1, 2, 3 on holes 4, 7, 2 and n = 2, hardest gives 4, 7 and easiest 2, 7. Rank 0 means
// unranked; fewer than n ranked holes gives them all, and n of zero or less gives none.
std::vector<int> By_Rank(const Course_Figures& course, int n, bool hardest) {
  std::vector<std::pair<int, int>> ranks;  // rank, hole
  for (const Hole_Figures& h : course.holes)
    if (h.rank) ranks.push_back({h.rank, h.hole});
  std::sort(ranks.begin(), ranks.end());
  if (!hardest) std::reverse(ranks.begin(), ranks.end());
  std::vector<int> out;
  for (std::size_t i = 0; i < ranks.size() && int(i) < n; ++i) out.push_back(ranks[i].second);
  return out;
}

}  // namespace

std::vector<int> Hardest_Holes(const Course_Figures& course, int n) { return By_Rank(course, n, true); }
std::vector<int> Easiest_Holes(const Course_Figures& course, int n) { return By_Rank(course, n, false); }

}  // namespace stats
