#include "stats/summary.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace stats {

namespace {

// Running sums of one length of round.
struct Score_Sums {
  long gross = 0, putts = 0, to_par = 0;
  int to_par_rounds = 0;
};

void Add_Score(Score_Figures& f, Score_Sums& s, const Round_Set& set, int index) {
  const Round& r = set.rounds[std::size_t(index)];
  ++f.rounds;
  s.gross += r.gross;
  s.putts += r.putts;
  if (r.Course_Found()) {
    s.to_par += r.gross - r.Par_Played();
    ++s.to_par_rounds;
  }
  if (f.best_round < 0 || r.gross < f.best) f.best = r.gross, f.best_round = index;
  if (f.worst_round < 0 || r.gross > f.worst) f.worst = r.gross, f.worst_round = index;
}

void Finish_Score(Score_Figures& f, const Score_Sums& s) {
  f.total_gross = s.gross;
  if (f.rounds) {
    f.average = double(s.gross) / f.rounds;
    f.putts = double(s.putts) / f.rounds;
  }
  f.to_par_rounds = s.to_par_rounds;
  if (s.to_par_rounds) f.to_par = double(s.to_par) / s.to_par_rounds;
}

int Par_Group(int par) { return par >= 3 && par <= 6 ? std::min(par, 5) - 3 : -1; }

}  // namespace

namespace {

// The figures of rounds added one at a time.
class Summary_Sums {
 public:
  void Add(const Round_Set& set, int index) {
    const Round& r = set.rounds[std::size_t(index)];
    ++m.rounds;
    if (r.holes_played == 9) {
      ++m.nine_rounds;
      Add_Score(m.nine, nine, set, index);
    } else if (r.holes_played == 18) {
      ++m.eighteen_rounds;
      Add_Score(m.eighteen, eighteen, set, index);
    } else {
      ++m.other_rounds;
    }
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
    for (const Hole_Score& h : r.holes) {
      if (!h.gross) continue;
      ++m.holes;
      m.putts += h.putts;
      if (h.putts == 1) ++m.one_putts.count;
      if (h.putts >= 3) ++m.three_putts.count;
      if (h.green) {
        ++m.greens.count;
        green_putts += h.putts;
      }
      int g = Par_Group(h.par);
      if (g >= 0) {
        Par_Figures& p = m.par[std::size_t(g)];
        ++p.holes;
        p.strokes += h.gross;
        p.putts += h.putts;
        over[std::size_t(g)] += h.gross - h.par;
        if (h.par >= 4) {
          ++m.fairways.of;
          if (h.fairway) ++m.fairways.count;
        }
      }
      if (r.long_form && h.spl_length) Add_Codes(h);
    }
    if (r.long_form) m.long_form_holes += r.holes_played;
  }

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
  void Add_Codes(const Hole_Score& h) {
    bool bunker = h.Has_Code('B'), save = h.Has_Code('S');
    if (bunker || save) ++m.sand_saves.of;
    if (save) ++m.sand_saves.count;
    if (bunker) ++m.greenside_bunkers;
    if (h.Has_Code('F')) ++m.fairway_bunkers;
    if (h.Has_Code('Y')) ++m.up_and_downs;
    if (h.Has_Code('C')) ++m.chip_ins;
    const char codes[4] = {'P', 'H', 'O', 'L'};
    for (char x : h.Spl())
      for (int c = 0; c < 4; ++c)
        if (x == codes[c]) ++m.penalty_codes[std::size_t(c)], ++m.penalties;
  }

  Summary m;
  Score_Sums nine, eighteen;
  long green_putts = 0;
  std::array<long, 3> over{};
};

// One course's figures, its rounds added one at a time.
struct Course_Sums {
  std::string_view name;
  Course_Figures figures;
  Summary_Sums summary;
  struct Hole {
    long gross = 0, over = 0, putts = 0;
    int with_par = 0;
  };
  std::array<Hole, 18> holes{};

  void Add(const Round_Set& set, int index) {
    summary.Add(set, index);
    const Round& r = set.rounds[std::size_t(index)];
    Course_Figures& c = figures;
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
      if (s.par) {
        f.par = s.par;
        holes[h].over += s.gross - s.par;
        ++holes[h].with_par;
      }
    }
  }

  Course_Figures Finish() {
    Course_Figures& c = figures;
    c.name = std::string(name);
    c.summary = summary.Finish();
    std::vector<int> ranked;
    for (std::size_t h = 0; h < 18; ++h) {
      Hole_Figures& f = c.holes[h];
      f.hole = int(h + 1);
      f.greens.of = f.played;
      if (!f.played) continue;
      f.average = double(holes[h].gross) / f.played;
      f.putts = double(holes[h].putts) / f.played;
      if (holes[h].with_par) f.to_par = double(holes[h].over) / holes[h].with_par;
      ranked.push_back(int(h));
    }
    // Hardest first: the highest average against par (the highest average where no par is known).
    bool by_par = c.course_index >= 0;
    std::stable_sort(ranked.begin(), ranked.end(), [&](int a, int b) {
      const Hole_Figures &x = c.holes[std::size_t(a)], &y = c.holes[std::size_t(b)];
      return by_par ? x.to_par > y.to_par : x.average > y.average;
    });
    for (std::size_t i = 0; i < ranked.size(); ++i) c.holes[std::size_t(ranked[i])].rank = int(i + 1);
    return std::move(c);
  }
};

}  // namespace

Summary Summarize(const Round_Set& set, const std::vector<int>& selection) {
  Summary_Sums sums;
  for (int index : selection) sums.Add(set, index);
  return sums.Finish();
}

std::vector<Course_Figures> Summarize_Courses(const Round_Set& set, const std::vector<int>& selection) {
  // One pass in play order; a round goes to its course's sums (found by the last name met,
  // else by name).
  std::unordered_map<std::string_view, std::size_t> group_of;
  std::vector<Course_Sums> groups;
  std::string_view last_name;
  std::size_t last_group = 0;
  for (int index : selection) {
    std::string_view name = set.rounds[std::size_t(index)].course;
    if (groups.empty() || name != last_name) {
      auto [it, fresh] = group_of.try_emplace(name, groups.size());
      if (fresh) {
        groups.emplace_back();
        groups.back().name = name;
      }
      last_name = name;
      last_group = it->second;
    }
    groups[last_group].Add(set, index);
  }
  std::sort(groups.begin(), groups.end(), [](const Course_Sums& a, const Course_Sums& b) { return a.name < b.name; });
  std::vector<Course_Figures> out;
  out.reserve(groups.size());
  for (Course_Sums& g : groups) out.push_back(g.Finish());
  std::stable_sort(out.begin(), out.end(), [](const Course_Figures& a, const Course_Figures& b) {
    return a.summary.rounds > b.summary.rounds;
  });
  return out;
}

namespace {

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
