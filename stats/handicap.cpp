#include "stats/handicap.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "data/years.h"

namespace stats {

namespace {

long long Floor_Div(long long a, long long b) {  // b > 0
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// One score of the record as the index sees it.
struct Scored {
  std::size_t entry = 0;  // history entry that made it (unused in a simulation)
  Tenths differential = 0;
  Tenths reduction = 0;   // sum of the exceptional score reductions that reached it
  bool estimated = false;
  Tenths Now() const { return differential - reduction; }
};

struct Index_At {
  long day = 0;
  Tenths index = 0;
};

// The index of n differentials sorted lowest first (3 <= n <= 20), by the table.
Tenths Index_Of_Sorted(const Tenths* ascending, int n, int* used) {
  // Lowest count of n, and the adjustment, for 3..20 differentials.
  static constexpr int kCount[21] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8};
  static constexpr int kAdjust[21] = {0, 0, 0, -20, -10, 0, -10};
  const int count = kCount[n];
  long long sum = 0;
  for (int i = 0; i < count; ++i) sum += ascending[i];
  if (used) *used = count;
  Tenths index = Tenths(Round_Half_Up(sum, count)) + (n < 7 ? kAdjust[n] : 0);
  return std::min(index, kMaxIndex);
}

// The running record: the latest 20 scores and every index it gave.
struct Record {
  std::array<Scored, kRecentScores> recent{};  // score k (from 0) at recent[k % 20]
  std::size_t count = 0;                       // scores made
  std::vector<Index_At> indexes;  // one per score that left an index
  std::deque<Index_At> window;     // of the low index: indexes[0, admitted) still in the year
  std::size_t admitted = 0;
  long last_day = 0;
  bool unordered = false;
  bool forget_admitted = false;  // indexes already in the window are dropped (play order is sure)
  int holes = 0;
  std::optional<Tenths> index, low_index;
  Cap cap = Cap::kNone;
  int used = 0;
  std::array<std::size_t, kRecentScores> counted{};  // score numbers of the differentials averaged
  int n_counted = 0;

  std::size_t First_Recent() const { return count > std::size_t(kRecentScores) ? count - kRecentScores : 0; }
  Scored& Score(std::size_t k) { return recent[k % kRecentScores]; }
  const Scored& Score(std::size_t k) const { return recent[k % kRecentScores]; }

  // The lowest index of the days [day - 365, day), once 20 scores exist. In play order the
  // indexes of the window are kept as a rising run (the lowest in front); a record out of date
  // order is searched whole.
  std::optional<Tenths> Low_Index(long day) {
    if (count < std::size_t(kRecentScores)) return {};
    if (unordered || day < last_day) {
      unordered = true;
      std::optional<Tenths> low;
      for (const Index_At& a : indexes)
        if (a.day >= day - kLowIndexDays && a.day < day && (!low || a.index < *low)) low = a.index;
      return low;
    }
    last_day = day;
    while (admitted < indexes.size() && indexes[admitted].day < day) {
      const Index_At& a = indexes[admitted++];
      while (!window.empty() && window.back().index >= a.index) window.pop_back();
      window.push_back(a);
    }
    if (forget_admitted && admitted >= 1024) {
      indexes.erase(indexes.begin(), indexes.begin() + std::ptrdiff_t(admitted));
      admitted = 0;
    }
    while (!window.empty() && window.front().day < day - kLowIndexDays) window.pop_front();
    if (window.empty()) return {};
    return window.front().index;
  }

  // The latest scores by their differential as it stands, lowest first, the older first among
  // equals. A reduction reaches all of them alike, so the order only changes as scores come and go.
  std::array<std::pair<Tenths, std::size_t>, kRecentScores> sorted{};
  int n_sorted = 0;

  // Puts a score into the latest 20; *dropped receives the one that left them (true returned).
  bool Push(const Scored& score, Scored* dropped) {
    Scored& slot = Score(count);
    bool drops = n_sorted == kRecentScores;
    if (drops) {
      *dropped = slot;
      const std::size_t old = count - kRecentScores;
      int i = 0;
      while (sorted[std::size_t(i)].second != old) ++i;
      for (; i + 1 < n_sorted; ++i) sorted[std::size_t(i)] = sorted[std::size_t(i + 1)];
      --n_sorted;
    }
    slot = score;
    std::pair<Tenths, std::size_t> v{score.Now(), count};
    int j = n_sorted++;
    for (; j > 0 && sorted[std::size_t(j - 1)].first > v.first; --j) sorted[std::size_t(j)] = sorted[std::size_t(j - 1)];
    sorted[std::size_t(j)] = v;
    ++count;
    return drops;
  }

  // Adds a score played on day: the exceptional score reduction against the index in effect,
  // then the index of the latest 20 with the caps. Returns the reduction; *dropped (when
  // given) receives the score that left the latest 20, and *has_dropped says whether one did.
  Tenths Add(Tenths differential, long day, int score_holes, bool estimated, std::size_t entry,
             Scored* dropped = nullptr, bool* has_dropped = nullptr) {
    Scored out;
    bool drops = Push({entry, differential, 0, estimated}, &out);
    if (has_dropped) *has_dropped = drops;
    if (dropped && drops) *dropped = out;
    holes += score_holes;
    Tenths reduction = index ? Exceptional_Reduction(differential, *index) : 0;
    const int n = n_sorted;
    if (reduction) {
      for (std::size_t k = First_Recent(); k < count; ++k) Score(k).reduction += reduction;
      for (int i = 0; i < n; ++i) sorted[std::size_t(i)].first -= reduction;
    }
    std::optional<Tenths> made;
    int n_used = 0;
    if (n >= 3) {
      std::array<Tenths, kRecentScores> values;
      for (int i = 0; i < n; ++i) values[std::size_t(i)] = sorted[std::size_t(i)].first;
      made = Index_Of_Sorted(values.data(), n, &n_used);
    }
    n_counted = 0;
    used = 0;
    cap = Cap::kNone;
    low_index = Low_Index(day);
    if (!made || holes < 54) {
      index.reset();
      return reduction;
    }
    for (int i = 0; i < n_used; ++i) counted[std::size_t(i)] = sorted[std::size_t(i)].second;
    n_counted = n_used;
    used = n_used;
    Tenths value = *made;
    if (low_index) value = Apply_Caps(value, *low_index, &cap);
    index = value;
    indexes.push_back({day, value});
    return reduction;
  }

  bool Counted(std::size_t position) const {
    return std::find(counted.begin(), counted.begin() + n_counted, position) != counted.begin() + n_counted;
  }
};

int Count_Played(const Score_Input& s) {
  int n = 0;
  for (int g : s.gross) n += g > 0;
  return n;
}

// The par of 18 holes: the sum when every hole has its par, else the known pars scaled to 18
// (a nine-hole course entered as holes 1 to 9 counts twice), else the pars of the holes played.
int Course_Par(const Score_Input& s) {
  int sum = 0, known = 0;
  for (int p : s.par)
    if (p > 0) sum += p, ++known;
  if (known == 18) return sum;
  if (known == 0) return 72;
  return int(Round_Half_Up(sum * 18LL, known));
}

}  // namespace

long Play_Date::Day_Number() const {
  if (!Valid()) return 0;
  // Days from civil: March-based years so that the leap day ends the year.
  long y = year - (month <= 2);
  long era = Floor_Div(y, 400);
  long yoe = y - era * 400;
  long mp = (month + 9) % 12;
  long doy = (153 * mp + 2) / 5 + day - 1;
  long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 306 + 1;  // 1 January of year 1 is day 1
}

bool Play_Date::Valid() const { return data::Valid_Date(year, month, day); }

Hundredths Rating_Hundredths(const data::SixByteReal& rating) {
  double v = rating.To_Double();
  if (!std::isfinite(v) || v <= 0 || v > 1000) return 0;
  return Hundredths(std::floor(v * 100 + 0.5));
}

Score_Input Score_From_Round(const data::RoundRecord& round, Score_Id id, const std::array<int, 18>& par,
                             const std::array<int, 18>& stroke_index, bool stroke_index_estimated) {
  Score_Input s;
  s.id = id;
  data::MMDDYY d;
  if (data::Read_MMDDYY(round.DatePlayed.view(), &d)) {
    Play_Date date{data::Full_Year(d.year), d.month, d.day};
    if (date.Valid()) s.date = date;
  }
  s.holes_played = round.HolesPlayed;
  for (int h = 1; h <= 18; ++h) s.gross[std::size_t(h - 1)] = round.Gross[h];
  s.par = par;
  s.stroke_index = stroke_index;
  s.stroke_index_estimated = stroke_index_estimated;
  s.rating = Rating_Hundredths(round.CourseRating);
  s.slope = round.Slope;
  s.adjusted_score = round.AdjustedScore;
  s.total_gross = round.TotalGross;
  s.gender = round.Gender;
  return s;
}

std::string_view Cap_Text(Cap cap) {
  switch (cap) {
    case Cap::kNone: return "none";
    case Cap::kSoft: return "soft";
    case Cap::kHard: return "hard";
  }
  return {};
}

long long Round_Half_Up(long long num, long long den) { return Floor_Div(2 * num + den, 2 * den); }

Tenths Score_Differential(int adjusted_gross, Hundredths rating, int slope) {
  // 113 / slope x (AGS - rating) in tenths: 113 x (100 AGS - rating) hundredths over slope x 10.
  return Tenths(Round_Half_Up(113LL * (100LL * adjusted_gross - rating), 10LL * slope));
}

std::optional<Tenths> Index_From_Differentials(std::span<const Tenths> differentials, int* used) {
  if (used) *used = 0;
  if (differentials.size() > std::size_t(kRecentScores))
    differentials = differentials.subspan(differentials.size() - kRecentScores);
  const int n = int(differentials.size());
  if (n < 3) return {};
  std::array<Tenths, kRecentScores> sorted;
  std::copy(differentials.begin(), differentials.end(), sorted.begin());
  std::sort(sorted.begin(), sorted.begin() + n);
  return Index_Of_Sorted(sorted.data(), n, used);
}

Tenths Apply_Caps(Tenths index, Tenths low_index, Cap* cap) {
  if (cap) *cap = Cap::kNone;
  Tenths rise = index - low_index;
  if (rise <= 30) return index;
  Tenths soft = low_index + 30 + Tenths(Round_Half_Up(rise - 30, 2));
  if (soft - low_index > 50) {
    if (cap) *cap = Cap::kHard;
    return low_index + 50;
  }
  if (cap) *cap = soft < index ? Cap::kSoft : Cap::kNone;
  return soft;
}

Tenths Exceptional_Reduction(Tenths differential, Tenths index_in_effect) {
  Tenths below = index_in_effect - differential;
  return below >= 100 ? 20 : below >= 70 ? 10 : 0;
}

int Course_Handicap(Tenths index, int slope, Hundredths rating, int par) {
  // index/10 x slope/113 + (rating/100 - par), over the common denominator 113000.
  long long num = 100LL * index * slope + 1130LL * (rating - 100LL * par);
  return int(Round_Half_Up(num, 113000));
}

int Strokes_Received(int course_handicap, int stroke_index) {
  if (course_handicap >= 0) return course_handicap / 18 + (stroke_index <= course_handicap % 18 ? 1 : 0);
  int plus = -course_handicap;
  return -(plus / 18 + (stroke_index > 18 - plus % 18 ? 1 : 0));
}

int Net_Double_Bogey(int par, int stroke_index, int course_handicap) {
  return par + 2 + Strokes_Received(course_handicap, stroke_index);
}

namespace {

// A nine-hole score waiting for its partner.
struct Nine {
  std::size_t entry = 0;
  Score_Id id;
  Play_Date date;
  int adjusted_gross = 0;
  Hundredths rating = 0;
  int slope = 0;
  bool estimated = false;
};

}  // namespace

// The reckoning of rounds taken one at a time in play order.
struct Handicap_Reckoner {
  Record record;
  Nine waiting;  // valid while have_waiting
  bool have_waiting = false;
  std::vector<Score_Entry>* history = nullptr;  // when kept: entries are marked as they settle
  Scored dropped;

  // Reckons round s (history entry `at`) into e.
  void Take(const Score_Input& s, std::size_t at, Score_Entry& e) {
    e.id = s.id;
    e.date = s.date;
    e.index_in_effect = record.index;
    const int played = Count_Played(s);

    auto keep_state = [&] {
      e.index = record.index;
      e.low_index = record.low_index;
      e.cap = record.cap;
    };
    if (!s.date.Valid() || s.slope <= 0 || s.rating <= 0 || s.holes_played != played) {
      e.use = Score_Use::kDamaged;
      keep_state();
      return;
    }
    if (played < 9) {
      e.use = Score_Use::kTooShort;
      keep_state();
      return;
    }

    // The 18-hole figures the course handicap and net par are reckoned against: the stored
    // rating scaled back to 18 holes is the course's rating, which has one decimal.
    const Hundredths rating_18 = 10 * Hundredths(Round_Half_Up(s.rating * 18LL, played * 10LL));
    const int ch = record.index ? Course_Handicap(*record.index, s.slope, rating_18, Course_Par(s)) : 0;
    e.course_handicap = ch;

    // The holes played, each at most net double bogey (par + 5 while there is no index); a hole
    // without its par is taken as played. The golfer's own adjusted score below the gross
    // stands for them all.
    int ags = 0;
    if (s.adjusted_score > 0 && s.adjusted_score < s.total_gross) {
      ags = s.adjusted_score;
      e.own_adjusted_score = true;
    } else {
      for (std::size_t h = 0; h < 18; ++h) {
        int g = s.gross[h], p = s.par[h];
        if (g <= 0) continue;
        if (p <= 0) {
          ags += g;
          continue;
        }
        int most = record.index ? Net_Double_Bogey(p, s.stroke_index[h], ch) : p + 5;
        ags += std::min(g, most);
      }
      e.estimated = record.index && s.stroke_index_estimated;
    }

    Tenths differential = 0;
    Hundredths score_rating = s.rating;
    int score_slope = s.slope, score_holes = played, score_ags = ags;
    bool estimated = e.estimated;
    if (played == 9) {
      e.adjusted_gross = ags;
      if (!have_waiting) {
        e.use = Score_Use::kNineWaiting;
        waiting = Nine{at, s.id, e.date, ags, s.rating, s.slope, e.estimated};
        have_waiting = true;
        keep_state();
        return;
      }
      if (history) {
        Score_Entry& first = (*history)[waiting.entry];
        first.use = Score_Use::kNineHeld;
        first.partner = s.id;
      }
      e.use = Score_Use::kNinePaired;
      e.partner = waiting.id;
      if (waiting.date > e.date) e.date = waiting.date;
      score_ags = waiting.adjusted_gross + ags;
      score_rating = waiting.rating + s.rating;
      score_slope = int(Round_Half_Up(waiting.slope + s.slope, 2));
      score_holes = 18;
      estimated = estimated || waiting.estimated;
      have_waiting = false;
    } else if (played < 18) {
      // The holes not played at net par, against the 18-hole rating.
      e.use = Score_Use::kCompleted;
      for (std::size_t h = 0; h < 18; ++h) {
        if (s.gross[h] > 0) continue;
        if (s.par[h] <= 0) {
          e.use = Score_Use::kDamaged;  // no par to count the hole at
          break;
        }
        score_ags += s.par[h] + (record.index ? Strokes_Received(ch, s.stroke_index[h]) : 0);
      }
      if (e.use == Score_Use::kDamaged) {
        keep_state();
        return;
      }
      if (record.index && s.stroke_index_estimated) estimated = e.estimated = true;
      e.adjusted_gross = score_ags;
      score_rating = rating_18;
    } else {
      e.use = Score_Use::kEighteen;
      e.adjusted_gross = ags;
    }
    e.estimated = estimated;
    differential = Score_Differential(score_ags, score_rating, score_slope);
    e.score_adjusted_gross = score_ags;
    e.score_rating = score_rating;
    e.score_slope = score_slope;
    e.differential = differential;
    bool has_dropped = false;
    e.reduction = record.Add(differential, e.date.Day_Number(), score_holes, estimated, at, &dropped, &has_dropped);
    // A score that leaves the latest 20 is settled: no later reduction reaches it.
    if (has_dropped && history) {
      Score_Entry& old = (*history)[dropped.entry];
      old.differential_now = dropped.Now();
      old.counted_now = false;
    }
    e.counted_then = record.Counted(record.count - 1);
    keep_state();
  }

  // The result at the end; the latest 20 entries of the history (when kept) settled.
  void Finish(Handicap_Result& result) {
    for (std::size_t k = record.First_Recent(); k < record.count; ++k) {
      const Scored& sc = record.Score(k);
      bool counted = record.Counted(k);
      if (history) {
        Score_Entry& e = (*history)[sc.entry];
        e.differential_now = sc.Now();
        e.counted_now = counted;
      }
      if (counted && sc.estimated) result.estimated = true;
    }
    result.index = record.index;
    result.scores = int(record.count);
    result.scores_used = record.used;
    result.holes = record.holes;
    result.low_index = record.low_index;
    result.cap = record.cap;
  }
};

Handicap_Result Compute_Handicap(std::span<const Score_Input> rounds) {
  Handicap_Result result;
  result.history.resize(rounds.size());
  Handicap_Reckoner reckoner;
  reckoner.history = &result.history;

  // Play order: by date, rounds of one day in the order given.
  std::vector<std::size_t> order(rounds.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  if (!std::is_sorted(rounds.begin(), rounds.end(),
                      [](const Score_Input& a, const Score_Input& b) { return a.date < b.date; }))
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return rounds[a].date < rounds[b].date; });
  for (std::size_t at : order) reckoner.Take(rounds[at], at, result.history[at]);
  reckoner.Finish(result);
  return result;
}

// ---- One round at a time ----

Handicap_Stream::Handicap_Stream() : reckoner_(std::make_unique<Handicap_Reckoner>()) {
  reckoner_->record.forget_admitted = true;
}
Handicap_Stream::~Handicap_Stream() = default;
Handicap_Stream::Handicap_Stream(Handicap_Stream&&) noexcept = default;
Handicap_Stream& Handicap_Stream::operator=(Handicap_Stream&&) noexcept = default;

const Score_Entry& Handicap_Stream::Add(const Score_Input& s) {
  entry_ = Score_Entry{};
  reckoner_->Take(s, std::size_t(taken_), entry_);
  ++taken_;
  if (Makes_Score(entry_.use)) {
    // Made scores are kept while they may count: the latest 20 and those of the latest year.
    long day = entry_.date.Day_Number();
    made_.push_back(entry_);
    made_at_.push_back({taken_ - 1, day});
    while (made_.size() > std::size_t(kRecentScores) && made_at_.front().second < day - kLowIndexDays) {
      made_.pop_front();
      made_at_.pop_front();
    }
  }
  return entry_;
}

bool Handicap_Stream::Nine_Waiting() const { return reckoner_->have_waiting; }

Handicap_Result Handicap_Stream::Finish() {
  Handicap_Result result;
  reckoner_->Finish(result);
  // The kept scores as they stand now: those of the latest 20 carry their reductions.
  const Record& rec = reckoner_->record;
  for (std::size_t k = rec.First_Recent(); k < rec.count; ++k) {
    const Scored& sc = rec.Score(k);
    for (std::size_t i = made_.size(); i-- > 0;) {
      if (made_at_[i].first == long(sc.entry)) {
        made_[i].differential_now = sc.Now();
        made_[i].counted_now = rec.Counted(k);
        break;
      }
    }
  }
  result.history.assign(made_.begin(), made_.end());
  return result;
}

std::optional<int> Highest_Lowering_Score(const Handicap_Result& result, Hundredths rating_18, int slope,
                                          Play_Date date) {
  if (!result.index || slope <= 0 || rating_18 <= 0) return {};
  // The record as the history left it: its latest 20 scores as they stand now, and the
  // indexes of the year before the day of play.
  std::vector<const Score_Entry*> made;
  for (const Score_Entry& e : result.history)
    if (Makes_Score(e.use)) made.push_back(&e);
  if (made.empty()) return {};
  std::stable_sort(made.begin(), made.end(),
                   [](const Score_Entry* a, const Score_Entry* b) { return a->date < b->date; });
  long day = date.Valid() ? date.Day_Number() : made.back()->date.Day_Number();

  Record base;
  base.index = result.index;
  base.holes = result.holes;
  // Scores before the latest 20 only count towards the 20 (for the low index) and the holes.
  std::size_t first = made.size() > std::size_t(kRecentScores) ? made.size() - kRecentScores : 0;
  base.count = first;
  Scored out;
  for (std::size_t i = first; i < made.size(); ++i) base.Push({0, made[i]->differential_now, 0, false}, &out);
  for (const Score_Entry* e : made)
    if (e->index && e->date.Day_Number() >= day - kLowIndexDays)
      base.indexes.push_back({e->date.Day_Number(), *e->index});

  auto lowers = [&](int ags) {
    Record trial = base;
    trial.Add(Score_Differential(ags, rating_18, slope), day, 18, false, 0);
    return trial.index && *trial.index < *result.index;
  };
  // A lower score never gives a higher index, so the highest is found by bisection.
  int lo = 1, hi = 255;
  if (!lowers(lo)) return {};
  while (lo < hi) {
    int mid = (lo + hi + 1) / 2;
    if (lowers(mid))
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

}  // namespace stats
