/*
 * Checks the handicap reckoning at three levels. The step functions are run over tables of
 * hand-worked cases; whole histories are built with Builder, passed to Compute_Handicap, and
 * checked entry by entry; and random histories are fed one round at a time to a Handicap_Stream
 * and compared with what Compute_Handicap gives for the same rounds. Values are in the units of
 * the header, so an expected 132 is 13.2 and a rating of 7200 is 72.0. Most histories use rating
 * 72.0, slope 113 and par 72, where the differential and the course handicap can be worked out in
 * the head.
 */
#include "stats/handicap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace stats;

namespace {

// A round of par-4 holes with stroke index = hole number, at rating 72.0 and slope 113, so
// that an 18-hole differential is the adjusted gross minus 72.
struct Builder {
  std::vector<Score_Input> rounds;
  // Records are numbered from 1 in the order of adding, so rounds[k] has record k + 1; the tests
  // on pairing and on order identify rounds by it.
  int next_record = 1;

  // The reference returned points into the rounds vector and holds only until the next Add, which
  // may move the elements. Tests use it at once to alter one field of the round just added.
  Score_Input& Add(Play_Date date, std::vector<int> gross, Hundredths rating = 7200, int slope = 113) {
    Score_Input s;
    s.id = {1, next_record++};
    s.date = date;
    for (std::size_t h = 0; h < 18; ++h) {
      s.gross[h] = h < gross.size() ? gross[h] : 0;
      // Par and stroke index are filled for all 18 holes even when fewer were played: the course
      // handicap is taken from the par of 18 holes, and a completed round needs both for the holes
      // left out.
      s.par[h] = 4;
      s.stroke_index[h] = int(h) + 1;
      // Counted from the holes with a score, so that it agrees with gross; a test that wants a
      // mismatch overwrites it afterwards.
      s.holes_played += s.gross[h] > 0;
      s.total_gross += s.gross[h];
    }
    // Equal to the gross, which does not count as the golfer's own adjustment; the hole caps
    // therefore still act unless a test lowers it.
    s.adjusted_score = s.total_gross;
    s.rating = rating;
    s.slope = slope;
    rounds.push_back(s);
    return rounds.back();
  }
  // 18 holes adding up to total, at most two over par on each (no hole cap acts up to 108).
  Score_Input& Add_Total(Play_Date date, int total) {
    // Starts from 72, so a lower total cannot be built: the loop below does not run and the round
    // stays at 72.
    std::vector<int> g(18, 4);
    // The strokes over par go round the holes in turn: a total of 81 makes the first nine holes 5,
    // and 102 gives twelve holes of 6 and six of 5.
    for (int i = 0; i < total - 72; ++i) g[std::size_t(i % 18)] += 1;
    return Add(date, g);
  }
  Handicap_Result Run() const { return Compute_Handicap(rounds); }
};

// Takes off whole months until the day fits. Day(100) starts as 101 March, becomes 70 April, 40
// May and ends as 9 June. n must not be negative, as nothing here steps back a month.
Play_Date Day(int n) {  // n days after 1 March 2025
  Play_Date d{2025, 3, 1};
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  d.day += n;
  while (d.day > (d.month == 2 && d.year % 4 == 0 ? 29 : kDays[d.month - 1])) {
    // The length taken off is that of the month being left, so this must come before the month is
    // advanced.
    d.day -= d.month == 2 && d.year % 4 == 0 ? 29 : kDays[d.month - 1];
    if (++d.month > 12) d.month = 1, ++d.year;
  }
  return d;
}

}  // namespace

// The negative halves matter most: -15.5 must give -15 and -10.5 must give -10, where std::round
// would give -16 and -11. -15.6 still goes to -16, so dropping the fraction would fail as well.
TEST(HandicapSteps, RoundingIsHalfTowardPlusInfinity) {
  struct Case {
    long long num, den, want;
  } cases[] = {{155, 10, 16}, {154, 10, 15}, {-155, 10, -15}, {-154, 10, -15}, {-156, 10, -16},
               {5, 10, 1},    {-5, 10, 0},   {0, 7, 0},         {21, 2, 11},     {-21, 2, -10}};
  for (const Case& c : cases) EXPECT_EQ(Round_Half_Up(c.num, c.den), c.want) << c.num << "/" << c.den;
}

// In integers the quotient is 113 x (100 x gross - rating) over 10 x slope. For 73 at 71.45 and
// slope 113 that is 155 / 10, a true half, which goes up to 16; its negative twin goes up to -15.
TEST(HandicapSteps, ScoreDifferentials) {
  struct Case {
    int ags;
    Hundredths rating;
    int slope;
    Tenths want;
  } cases[] = {
      {85, 7230, 129, 111},  // 12.7 x 113 / 129 = 11.12
      {90, 7200, 113, 180},
      {68, 7050, 118, -24},  // -2.5 x 113 / 118 = -2.39
      {70, 7155, 113, -15},  // -1.55 gives -1.5
      {73, 7145, 113, 16},   //  1.55 gives  1.6
      {89, 7165, 123, 159},  // a nine-hole pair: 17.35 x 113 / 123 = 15.94
      {72, 7200, 155, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Score_Differential(c.ags, c.rating, c.slope), c.want) << c.ags << " " << c.rating << " " << c.slope;
}

TEST(HandicapSteps, IndexTableFor3To20Scores) {
  struct Case {
    std::vector<Tenths> diffs;
    std::optional<Tenths> want;
    int used;
  } cases[] = {
      {{153, 152, 166}, 132, 1},                    // lowest 1 - 2.0
      {{407, 424, 361}, 341, 1},
      {{407, 424, 361, 459, 436, 450}, 374, 2},     // lowest 2 - 1.0
      {{200, 180, 190, 210}, 170, 1},               // lowest 1 - 1.0
      {{200, 180, 190, 210, 175}, 175, 1},          // lowest 1
      {{101, 102, 300, 300, 300, 300, 300}, 102, 2},  // 10.15 rounds up
      {{-10, -21, 300, 300, 300, 300, 300}, -15, 2},  // -1.55 gives -1.5
      {{100, 200}, std::nullopt, 0},
      {{600, 600, 600, 600, 600}, 540, 1},          // at most 54.0
  };
  for (const Case& c : cases) {
    // Starts at a value no row expects, so the row with two differentials also proves that 0 is
    // written when there is no index.
    int used = -1;
    EXPECT_EQ(Index_From_Differentials(c.diffs, &used), c.want);
    EXPECT_EQ(used, c.used);
  }
  // Of more than 20 only the latest 20 count: the best 8 of them.
  std::vector<Tenths> d(5, 0);  // five old low ones drop out
  // The twenty newer values run from 10.0 to 29.0. Were the five zeros still counted, the best
  // eight would be those and 10.0, 11.0, 12.0, which average only 4.1.
  for (int i = 0; i < 20; ++i) d.push_back(Tenths(100 + 10 * i));
  int used = 0;
  EXPECT_EQ(Index_From_Differentials(d, &used), 135);  // 10.0 .. 17.0 averages 13.5
  EXPECT_EQ(used, 8);
  // The table's lowest counts for 3..20.
  const int want_used[21] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8};
  for (int n = 3; n <= 20; ++n) {
    std::vector<Tenths> v(std::size_t(n), 100);
    Index_From_Differentials(v, &used);
    EXPECT_EQ(used, want_used[n]) << n;
  }
}

// The first row traced: 11.6 is 5.1 above 6.5, so 2.1 lies beyond the free 3.0; half of it is
// 1.05, rounded up to 1.1, and 6.5 + 3.0 + 1.1 = 10.6. In the third row the soft cap would allow a
// rise of 5.5, so the hard cap holds it at 5.0. A rise of 3.1 comes out unchanged through rounding
// and is reported as no cap.
TEST(HandicapSteps, SoftAndHardCaps) {
  struct Case {
    Tenths index, low, want;
    Cap cap;
  } cases[] = {
      {116, 65, 106, Cap::kSoft},  // 11.6 against 6.5
      {134, 100, 132, Cap::kSoft},
      {182, 102, 152, Cap::kHard},
      {95, 65, 95, Cap::kNone},  // a rise of 3.0 is free
      {96, 65, 96, Cap::kNone},  // half of 0.1 rounds up to 0.1
      {80, 100, 80, Cap::kNone},
      {-10, -50, -15, Cap::kSoft},
  };
  for (const Case& c : cases) {
    // Set to kHard beforehand, so the rows where nothing acts fail unless kNone is really written.
    Cap cap = Cap::kHard;
    EXPECT_EQ(Apply_Caps(c.index, c.low, &cap), c.want) << c.index << " " << c.low;
    EXPECT_EQ(cap, c.cap) << c.index << " " << c.low;
  }
}

// The rating less par is added before the one rounding to a whole number. Rounding the two parts
// separately could differ: 14.60 - 0.7 would become 15 - 1, which happens to agree, but 12.42 +
// 1.2 would become 12 + 1 = 13 instead of 14.
TEST(HandicapSteps, CourseHandicapAndNetDoubleBogey) {
  EXPECT_EQ(Course_Handicap(104, 135, 7320, 72), 14);   // 12.42 + 1.2 = 13.62
  EXPECT_EQ(Course_Handicap(132, 125, 7130, 72), 14);   // 14.60 - 0.7 = 13.90
  EXPECT_EQ(Course_Handicap(-21, 121, 7100, 72), -3);   // -2.25 - 1.0
  EXPECT_EQ(Course_Handicap(0, 113, 7250, 72), 1);      //  0.5 rounds up
  EXPECT_EQ(Course_Handicap(0, 113, 7150, 72), 0);      // -0.5 rounds up
  // The top of the range: 54.0 x 155 / 113 = 74.07, plus 6.0. The limit of 54.0 belongs to the
  // index, so the course handicap may go above it.
  EXPECT_EQ(Course_Handicap(540, 155, 7800, 72), 80);

  // Handicaps beyond 18 go round the holes again. With 40 every hole gets two strokes and stroke
  // indexes 1 to 4 a third, so a par 5 at stroke index 4 allows 5 + 2 + 3 = 10. With -20 every
  // hole gives one back, and stroke indexes 18 and 17 give a second, hence 4 + 2 - 2 = 4.
  struct Case {
    int ch, par, si, want;
  } cases[] = {
      {15, 4, 10, 7}, {15, 4, 15, 7}, {15, 4, 16, 6}, {0, 4, 1, 6},   {18, 3, 18, 6},
      {20, 4, 2, 8},  {20, 4, 3, 7},  {40, 5, 4, 10}, {-2, 4, 17, 5}, {-2, 4, 16, 6},
      {-20, 4, 1, 5}, {-20, 4, 17, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Net_Double_Bogey(c.par, c.si, c.ch), c.want) << c.ch << " " << c.par << " " << c.si;
}

TEST(HandicapSteps, ExceptionalScoreReduction) {
  // Both limits are inclusive and are tested from either side, one tenth apart. The differential
  // comes first and the index in effect second.
  EXPECT_EQ(Exceptional_Reduction(80, 150), 10);  // 7.0 below
  EXPECT_EQ(Exceptional_Reduction(81, 150), 0);   // 6.9 below
  EXPECT_EQ(Exceptional_Reduction(51, 150), 10);  // 9.9 below
  EXPECT_EQ(Exceptional_Reduction(50, 150), 20);  // 10.0 below
  EXPECT_EQ(Exceptional_Reduction(-40, 80), 20);
}

TEST(HandicapHistory, FirstScoresCapHolesAtParPlusFiveAndGiveNoIndexBefore54Holes) {
  Builder b;
  std::vector<int> g(18, 4);
  g[0] = 12;  // at most par + 5 = 9 while there is no index
  // The holes add up to 80; the 12 counts as 9, so the adjusted gross is 77 and the differential
  // 5.0.
  b.Add(Day(0), g);
  b.Add_Total(Day(1), 88);
  b.Add_Total(Day(2), 89);
  Handicap_Result r = b.Run();
  ASSERT_EQ(r.history.size(), 3u);
  EXPECT_EQ(r.history[0].adjusted_gross, 77);
  EXPECT_EQ(r.history[0].differential, 50);
  EXPECT_FALSE(r.history[0].index);
  EXPECT_FALSE(r.history[1].index);
  EXPECT_EQ(r.history[2].index, 30);  // lowest 5.0 - 2.0
  // The index in effect is the one before the round, so it is still empty on the round that brings
  // the first index.
  EXPECT_TRUE(r.history[2].index_in_effect == std::nullopt);
  EXPECT_TRUE(r.history[0].counted_now);
  EXPECT_FALSE(r.history[1].counted_now);
  EXPECT_EQ(r.index, 30);
  EXPECT_EQ(r.scores, 3);
  EXPECT_EQ(r.scores_used, 1);
  EXPECT_EQ(r.holes, 54);
}

TEST(HandicapHistory, RoundsAreTakenByDateThoseOfOneDayInFileOrder) {
  Builder b;
  b.Add_Total(Day(9), 80);
  b.Add_Total(Day(2), 81);
  b.Add_Total(Day(2), 82);
  b.Add_Total(Day(0), 83);
  Handicap_Result r = b.Run();  // played 4, 2, 3, 1; the history in the order given
  for (int k = 0; k < 4; ++k) EXPECT_EQ(r.history[std::size_t(k)].id.record, k + 1);
  EXPECT_FALSE(r.history[1].index);
  // This is the third round played, so it completes the 54 holes although it stands third of four
  // in the list only by chance of its date.
  EXPECT_EQ(r.history[2].index, 70);  // 11.0, 9.0, 10.0: 9.0 - 2.0
  EXPECT_EQ(r.history[0].index_in_effect, 70);
  // The fourth differential changes the table row from lowest less 2.0 to lowest less 1.0, so a
  // better score of 8.0 leaves the index at 7.0.
  EXPECT_EQ(r.history[0].index, 70);  // lowest 8.0 of four, less 1.0
}

TEST(HandicapHistory, NetDoubleBogeyFromTheIndexInEffect) {
  Builder b;
  for (int i = 0; i < 3; ++i) b.Add_Total(Day(i), 90);  // 18.0 each: index 16.0, course handicap 16
  std::vector<int> g(18, 4);
  g[0] = 12;   // stroke index 1: at most 4 + 2 + 1
  g[16] = 12;  // stroke index 17: no stroke, at most 6
  b.Add(Day(3), g);
  Handicap_Result r = b.Run();
  const Score_Entry& e = r.history[3];
  EXPECT_EQ(e.index_in_effect, 160);
  EXPECT_EQ(e.course_handicap, 16);
  EXPECT_EQ(e.adjusted_gross, 16 * 4 + 7 + 6);
  EXPECT_FALSE(e.estimated);
  // The same rounds with only the flag changed: the entry is marked because the hole caps were
  // taken from that stroke index.
  b.rounds[3].stroke_index_estimated = true;
  EXPECT_TRUE(Compute_Handicap(b.rounds).history[3].estimated);
}

TEST(HandicapHistory, TheGolfersOwnAdjustedScoreBelowTheGrossIsUsed) {
  Builder b;
  std::vector<int> g(18, 5);  // 90
  b.Add(Day(0), g).adjusted_score = 85;
  b.Add(Day(1), g).adjusted_score = 95;  // above the gross: reckoned from the holes
  Handicap_Result r = b.Run();
  EXPECT_TRUE(r.history[0].own_adjusted_score);
  EXPECT_EQ(r.history[0].adjusted_gross, 85);
  EXPECT_FALSE(r.history[1].own_adjusted_score);
  EXPECT_EQ(r.history[1].adjusted_gross, 90);
}

// The first nine waits past the 18-hole round and joins the next nine. Gross 45 + 44 = 89 against
// 35.65 + 36.00 = 71.65 at slope 123 gives 17.35 x 113 / 123 = 15.9. The third nine finds no
// partner left and goes on waiting, so it adds neither a score nor holes.
TEST(HandicapHistory, NineHoleScoresArePairedInPlayOrder) {
  Builder b;
  std::vector<int> front(9, 5);  // 45
  std::vector<int> other = {5, 5, 5, 5, 5, 5, 5, 5, 4};  // 44
  b.Add(Day(0), front, 3565, 120);
  b.Add_Total(Day(1), 80);  // an 18-hole round between the nines
  b.Add(Day(5), other, 3600, 125);
  b.Add(Day(6), front, 3565, 120);  // waits
  b.Add(Day(7), {5, 5, 5, 5, 5, 5, 5, 5});  // 8 holes: not used
  Handicap_Result r = b.Run();
  EXPECT_EQ(r.history[0].use, Score_Use::kNineHeld);
  EXPECT_EQ(r.history[0].partner, (Score_Id{1, 3}));
  EXPECT_EQ(r.history[1].use, Score_Use::kEighteen);
  const Score_Entry& pair = r.history[2];
  EXPECT_EQ(pair.use, Score_Use::kNinePaired);
  EXPECT_EQ(pair.partner, (Score_Id{1, 1}));
  EXPECT_EQ(pair.date, Day(5));
  EXPECT_EQ(pair.adjusted_gross, 44);
  EXPECT_EQ(pair.score_adjusted_gross, 89);
  EXPECT_EQ(pair.score_rating, 7165);  // 35.65 + 36.00
  EXPECT_EQ(pair.score_slope, 123);    // 122.5 rounded
  EXPECT_EQ(pair.differential, 159);
  EXPECT_EQ(r.history[3].use, Score_Use::kNineWaiting);
  EXPECT_EQ(r.history[4].use, Score_Use::kTooShort);
  EXPECT_EQ(r.scores, 2);
  EXPECT_EQ(r.holes, 36);
  // Two scores make 36 holes, short of the 54 an index needs.
  EXPECT_FALSE(r.index);
}

TEST(HandicapHistory, TenToSeventeenHolesCountTheRestAtNetPar) {
  Builder b;
  std::vector<int> fourteen(14, 5);  // 70 over 14 holes; stored rating 72.0 x 14 / 18
  b.Add(Day(0), fourteen, 5600);
  Handicap_Result r = b.Run();
  EXPECT_EQ(r.history[0].use, Score_Use::kCompleted);
  // The rating goes back to 18 holes, 56.00 x 18 / 14 = 72.00, and the four holes left out add par
  // 16, so the differential is 86 - 72 = 14.0.
  EXPECT_EQ(r.history[0].adjusted_gross, 70 + 16);  // par alone while there is no index
  EXPECT_EQ(r.history[0].score_rating, 7200);
  EXPECT_EQ(r.history[0].differential, 140);
  // Only the holes really played count toward the 54, not the four filled in.
  EXPECT_EQ(r.holes, 14);

  Builder c;
  for (int i = 0; i < 3; ++i) c.Add_Total(Day(i), 90);  // index 16.0, course handicap 16
  c.Add(Day(3), fourteen, 5600);
  r = c.Run();
  // Holes 15 and 16 (stroke index 15, 16) receive a stroke, 17 and 18 none.
  EXPECT_EQ(r.history[3].adjusted_gross, 70 + 5 + 5 + 4 + 4);
  EXPECT_EQ(r.history[3].course_handicap, 16);

  // A rating scaled to 13 holes comes back as the course's rating: 71.3 x 13 / 18 = 51.49.
  Builder d;
  d.Add(Day(0), std::vector<int>(13, 5), 5149);
  // Scaling 51.49 back by 18 / 13 gives 71.294, which in hundredths would be 71.29. The expected
  // 71.30 needs the result brought to a whole tenth, so that the rounding of the stored value does
  // not stay in the differential.
  EXPECT_EQ(d.Run().history[0].score_rating, 7130);
}

// Each of the first four rounds has a single fault: no slope, no rating, a date that does not
// exist, and 17 holes stated where 18 have scores. The sound round after them must still count.
TEST(HandicapHistory, DamagedRoundsAreNotUsed) {
  Builder b;
  b.Add_Total(Day(0), 80).slope = 0;
  b.Add_Total(Day(1), 80).rating = 0;
  b.Add_Total(Day(2), 80).date = {2025, 2, 30};
  b.Add_Total(Day(3), 80).holes_played = 17;
  b.Add_Total(Day(4), 80);
  Handicap_Result r = b.Run();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r.history[std::size_t(i)].use, Score_Use::kDamaged) << i;
  EXPECT_EQ(r.history[4].use, Score_Use::kEighteen);
  EXPECT_EQ(r.scores, 1);
}

TEST(HandicapHistory, ExceptionalScoresReduceTheLatestDifferentialsAndAddUp) {
  Builder b;
  for (int i = 0; i < 3; ++i) b.Add_Total(Day(i), 90);  // index 16.0
  b.Add_Total(Day(3), 81);  // 9.0: 7.0 below
  Handicap_Result r = b.Run();
  // The reduction is judged against the index before the round, 16.0 - 9.0 = 7.0, and then taken
  // off every differential so far, the new one included: 18.0 becomes 17.0 and 9.0 becomes 8.0.
  EXPECT_EQ(r.history[3].reduction, 10);
  EXPECT_EQ(r.history[0].differential_now, 170);
  EXPECT_EQ(r.history[3].differential_now, 80);
  EXPECT_EQ(r.index, 70);  // lowest 8.0 - 1.0

  b.Add_Total(Day(4), 72);  // 0.0 against 7.0: 7.0 below, another 1.0 off all five
  r = b.Run();
  EXPECT_EQ(r.history[4].reduction, 10);
  // Reductions add up: 18.0 less 1.0 from the fourth round and 1.0 from the fifth. The fourth
  // round itself also carries both, 9.0 to 7.0.
  EXPECT_EQ(r.history[0].differential_now, 160);
  EXPECT_EQ(r.history[3].differential_now, 70);
  EXPECT_EQ(r.history[4].differential_now, -10);
  EXPECT_EQ(r.index, -10);  // lowest 1 of 5

  Builder c;
  for (int i = 0; i < 3; ++i) c.Add_Total(Day(i), 90);
  c.Add_Total(Day(3), 78);  // 6.0: 10.0 below
  r = c.Run();
  EXPECT_EQ(r.history[3].reduction, 20);
  EXPECT_EQ(r.index, 30);  // 4.0 - 1.0
}

TEST(HandicapHistory, LowIndexOfTheYearAndTheCaps) {
  Builder b;
  // 17 rounds of 10.0 more than a year before the rest: their indexes fall out of the low index.
  for (int i = 0; i < 17; ++i) b.Add_Total(Play_Date{2024, 1, 1 + i}, 82);
  // The early indexes of 2024 went as low as 8.0 (three scores of 10.0, less 2.0). If they were
  // still looked at, the low index would be 8.0 and the soft cap would already act at 12.5, so the
  // gap of more than a year is essential here.
  for (int i = 0; i < 3; ++i) b.Add_Total(Day(100 + i), 82);  // 20 scores: index 10.0
  // Each round of 30.0 pushes one of 10.0 out of the latest 20. After 14 of them six remain, so
  // the best eight average (60 + 60) / 8 = 15.0; after 15 five remain and the average is (50 + 90)
  // / 8 = 17.5.
  for (int i = 0; i < 15; ++i) b.Add_Total(Day(110 + i), 102);  // 30.0 each
  Handicap_Result r = b.Run();
  const auto& h = r.history;
  EXPECT_EQ(h[16].index, 100);
  EXPECT_EQ(h[18].low_index, std::nullopt);  // fewer than 20 scores
  EXPECT_EQ(h[19].index, 100);
  EXPECT_EQ(h[19].low_index, 100);
  EXPECT_EQ(h[19 + 13].index, 125);  // 7 x 10.0 and 30.0: 12.5, a rise of 2.5
  EXPECT_EQ(h[19 + 13].cap, Cap::kNone);
  EXPECT_EQ(h[19 + 14].index, 140);  // 15.0 against 10.0: soft cap
  EXPECT_EQ(h[19 + 14].cap, Cap::kSoft);
  EXPECT_EQ(h[19 + 15].index, 150);  // 17.5: soft 15.3, hard 15.0
  EXPECT_EQ(h[19 + 15].cap, Cap::kHard);
  EXPECT_EQ(r.cap, Cap::kHard);
  EXPECT_EQ(r.low_index, 100);
  // The whole record is counted here, not just the latest 20 that the index looks at.
  EXPECT_EQ(r.scores, 35);
  EXPECT_EQ(r.scores_used, 8);
  int counted = 0;
  for (const Score_Entry& e : h) counted += e.counted_now;
  EXPECT_EQ(counted, 8);
  EXPECT_FALSE(h[0].counted_now);  // older than the latest 20
}

TEST(HandicapHistory, HighestScoreThatLowersTheIndex) {
  Builder b;
  // No rounds at all is valid input and gives a result without an index.
  Handicap_Result none = b.Run();
  EXPECT_EQ(Highest_Lowering_Score(none, 7200, 113), std::nullopt);
  for (int i = 0; i < 3; ++i) b.Add_Total(Day(i), 90);  // index 16.0: a fourth gives lowest - 1.0
  Handicap_Result r = b.Run();
  EXPECT_EQ(Highest_Lowering_Score(r, 7200, 113), 88);  // 16.0 - 1.0 = 15.0; 89 gives 16.0

  Builder c;
  // With twenty equal scores a new one gives (7 x 10.0 + x) / 8. At the harder course below, 85
  // makes a differential of 8.9 and an average of 9.86, which rounds to 9.9; 86 makes 9.7 and
  // 9.96, which rounds back to 10.0 and so lowers nothing.
  for (int i = 0; i < 20; ++i) c.Add_Total(Day(i), 82);  // index 10.0
  r = c.Run();
  ASSERT_EQ(r.index, 100);
  // The new score replaces the oldest 10.0: the best 8 must average below 9.95.
  EXPECT_EQ(Highest_Lowering_Score(r, 7200, 113), 81);
  // A harder course allows more: 113 / 140 x (AGS - 74.0) at most 9.5.
  EXPECT_EQ(Highest_Lowering_Score(r, 7400, 140), 85);
}

TEST(HandicapHistory, TheOrderOfTheFileDoesNotMatter) {
  Builder b;
  // The dates are 20 days apart and all different, so reversing the list cannot change the play
  // order; rounds of one day would depend on the order given. The 30 rounds span 580 days, so both
  // the 20-score window and the one-year look-back drop some of them.
  for (int i = 0; i < 30; ++i) b.Add_Total(Day(i * 20), 75 + (i * 7) % 13);
  Handicap_Result sorted = b.Run();
  std::vector<Score_Input> reversed(b.rounds.rbegin(), b.rounds.rend());
  Handicap_Result r = Compute_Handicap(reversed);
  EXPECT_EQ(r.index, sorted.index);
  EXPECT_EQ(r.low_index, sorted.low_index);
  // The history follows the order given, so the entry of round k is found at 29 - k.
  for (std::size_t k = 0; k < 30; ++k) EXPECT_EQ(r.history[29 - k].index, sorted.history[k].index) << k;
  // Without this the next line could pass by comparing two empty results. There the reversed
  // history has its latest score at the front, so the position in the list must not stand for the
  // date.
  ASSERT_TRUE(Highest_Lowering_Score(sorted, 7200, 113));
  EXPECT_EQ(Highest_Lowering_Score(r, 7200, 113), Highest_Lowering_Score(sorted, 7200, 113));
}

TEST(HandicapInput, FromTheRoundRecord) {
  data::RoundRecord round;
  // The record holds the date as month, day and two-digit year. Its holes are numbered from 1,
  // while Score_Input starts at 0, so Gross[9] must arrive in gross[8].
  round.DatePlayed = "070425";
  round.HolesPlayed = 9;
  for (int h = 1; h <= 9; ++h) round.Gross[h] = 5;
  round.TotalGross = 45;
  round.AdjustedScore = 44;
  // The six-byte real holds 35.65 only approximately, so the conversion has to round to hundredths
  // to give 3565 exactly.
  round.CourseRating = data::SixByteReal::From_Double(71.3 / 18 * 9);
  round.Slope = 131;
  round.Gender = 'F';
  std::array<int, 18> par{}, si{};
  par.fill(4);
  for (int h = 0; h < 18; ++h) si[std::size_t(h)] = h + 1;
  Score_Input s = Score_From_Round(round, {2, 7}, par, si, true);
  EXPECT_EQ(s.id, (Score_Id{2, 7}));
  EXPECT_EQ(s.date, (Play_Date{2025, 7, 4}));
  EXPECT_EQ(s.rating, 3565);
  EXPECT_EQ(s.slope, 131);
  EXPECT_EQ(s.holes_played, 9);
  EXPECT_EQ(s.gross[8], 5);
  EXPECT_EQ(s.gross[9], 0);
  EXPECT_EQ(s.adjusted_score, 44);
  EXPECT_EQ(s.gender, 'F');
  EXPECT_TRUE(s.stroke_index_estimated);

  round.DatePlayed = "133125";  // no such date
  EXPECT_FALSE(Score_From_Round(round, {}, par, si, false).date.Valid());
  // No 29 February lies between these two dates, but one lies between the next two, hence 365 and
  // 366.
  EXPECT_EQ((Play_Date{2025, 3, 1}).Day_Number() - (Play_Date{2024, 3, 1}).Day_Number(), 365);
  EXPECT_EQ((Play_Date{2024, 3, 1}).Day_Number() - (Play_Date{2023, 3, 1}).Day_Number(), 366);
  EXPECT_EQ((Play_Date{1, 1, 1}).Day_Number(), 1);
}

namespace {

// Rounds of every kind in play order, some days holding more than one: 18 holes, nines,
// 10 to 17 holes, too short, damaged, exceptional scores, the golfer's own adjusted score.
std::vector<Score_Input> Random_Rounds(unsigned seed, int n) {
  // A fixed seed repeats the same rounds with one standard library, but the distributions may draw
  // differently in another. The test that uses them therefore compares results with each other and
  // expects no fixed figures.
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  Builder b;
  int day = 0;
  int form = pick(0, 25);  // strokes over par a round, drifting
  for (int i = 0; i < n; ++i) {
    // A step of 0 puts the round on the same day as the one before; the days never go back, which
    // Handicap_Stream requires.
    day += pick(0, 9);
    form = std::clamp(form + pick(-3, 3), 0, 40);
    int holes = std::vector<int>{18, 18, 18, 18, 9, 9, 12, 5}[std::size_t(pick(0, 7))];
    int over = pick(0, 1) ? form : std::max(0, form - 15);  // now and then an exceptional score
    std::vector<int> g(std::size_t(holes), 4);
    // The strokes over par come in over x holes / 18 lots of 1 to 3 each, put on random holes, so
    // some holes rise high enough to meet the hole cap.
    for (int s = 0; s < over * holes / 18; ++s) g[std::size_t(pick(0, holes - 1))] += pick(1, 3);
    // Whole ratings at slope 113 make equal differentials, whose order counts.
    int rating = pick(0, 1) ? 100 * pick(68, 74) : pick(6800, 7400), slope = pick(0, 1) ? 113 : pick(100, 150);
    // The rating is scaled to the holes played, as it is stored. The reference is used only within
    // this turn, before the next Add can move the rounds.
    Score_Input& s = b.Add(Day(day), g, rating * holes / 18, slope);
    s.stroke_index_estimated = pick(0, 4) == 0;
    if (pick(0, 9) == 0) s.adjusted_score = s.total_gross - pick(1, 5);
    if (pick(0, 40) == 0) s.slope = 0;
  }
  return b.rounds;
}

}  // namespace

TEST(HandicapStream, GivesWhatTheWholeHistoryGives) {
  // These count what the random rounds set off, so that the checks at the end fail if the draws
  // stop reaching reductions, pairs or caps and the comparison loses its meaning.
  int reductions = 0, held = 0, capped = 0;
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    SCOPED_TRACE(seed);
    std::vector<Score_Input> rounds = Random_Rounds(seed, 400);
    Handicap_Result whole = Compute_Handicap(rounds);
    Handicap_Stream stream;
    for (std::size_t k = 0; k < rounds.size(); ++k) {
      // The entry is compared before the next Add, as the stream keeps a single current entry.
      const Score_Entry& e = stream.Add(rounds[k]);
      const Score_Entry& w = whole.history[k];
      // The one difference allowed in use: at the time of Add a nine can only be waiting, while
      // the whole history already knows its later partner. differential_now and counted_now also
      // depend on later rounds, so they are not compared here.
      bool settled_later = w.use == Score_Use::kNineHeld && e.use == Score_Use::kNineWaiting;
      ASSERT_TRUE(e.use == w.use || settled_later) << k;
      EXPECT_EQ(e.differential, w.differential) << k;
      EXPECT_EQ(e.adjusted_gross, w.adjusted_gross) << k;
      EXPECT_EQ(e.score_adjusted_gross, w.score_adjusted_gross) << k;
      EXPECT_EQ(e.reduction, w.reduction) << k;
      EXPECT_EQ(e.index, w.index) << k;
      EXPECT_EQ(e.low_index, w.low_index) << k;
      EXPECT_EQ(e.cap, w.cap) << k;
      EXPECT_EQ(e.index_in_effect, w.index_in_effect) << k;
      EXPECT_EQ(e.estimated, w.estimated) << k;
      EXPECT_EQ(e.counted_then, w.counted_then) << k;
    }
    for (const Score_Entry& e : whole.history) {
      reductions += e.reduction > 0;
      held += e.use == Score_Use::kNineHeld;
      capped += e.cap != Cap::kNone;
    }
    ASSERT_TRUE(whole.index);
    Handicap_Result streamed = stream.Finish();
    EXPECT_EQ(streamed.index, whole.index);
    EXPECT_EQ(streamed.scores, whole.scores);
    EXPECT_EQ(streamed.scores_used, whole.scores_used);
    EXPECT_EQ(streamed.holes, whole.holes);
    EXPECT_EQ(streamed.low_index, whole.low_index);
    EXPECT_EQ(streamed.cap, whole.cap);
    EXPECT_EQ(streamed.estimated, whole.estimated);
    for (Hundredths rating : {6900, 7200, 7450})
      for (int slope : {105, 125, 145})
        EXPECT_EQ(Highest_Lowering_Score(streamed, rating, slope), Highest_Lowering_Score(whole, rating, slope));

    // The index is the table's over the latest 20 differentials as they stand now, and the
    // counted are the lowest of them, the older first among equals.
    std::vector<const Score_Entry*> made;
    for (const Score_Entry& e : whole.history)
      if (e.use == Score_Use::kEighteen || e.use == Score_Use::kNinePaired || e.use == Score_Use::kCompleted)
        made.push_back(&e);
    // The smaller of 20 and the number of scores, so that a short record does not reach back
    // before the start of the vector.
    std::vector<const Score_Entry*> latest(made.end() - std::min<std::ptrdiff_t>(20, std::ptrdiff_t(made.size())), made.end());
    std::vector<Tenths> values;
    for (const Score_Entry* e : latest) values.push_back(e->differential_now);
    int used = 0;
    std::optional<Tenths> table = Index_From_Differentials(values, &used);
    // When a cap acts the index lies below the table's value, so the two can be compared only
    // without one.
    if (whole.cap == Cap::kNone) {
      EXPECT_EQ(table, whole.index);
    }
    std::vector<const Score_Entry*> lowest = latest;
    // The sort must be stable: the entries start in play order, and equal differentials have to
    // keep it for the older to be counted first.
    std::stable_sort(lowest.begin(), lowest.end(),
                     [](const Score_Entry* a, const Score_Entry* b) { return a->differential_now < b->differential_now; });
    for (std::size_t i = 0; i < lowest.size(); ++i) EXPECT_EQ(lowest[i]->counted_now, int(i) < used) << i;
  }
  // The rounds met what the reckoning does.
  EXPECT_GT(reductions, 0);
  EXPECT_GT(held, 0);
  EXPECT_GT(capped, 0);
}

TEST(HandicapHistory, AmongEqualDifferentialsTheOlderAreCounted) {
  Builder b;
  for (int i = 0; i < 25; ++i) b.Add_Total(Day(i), 85);
  Handicap_Result r = b.Run();
  ASSERT_EQ(r.scores_used, 8);
  // The latest 20 are rounds 5 to 24, and the eight oldest of them are 5 to 12. Rounds 0 to 4 have
  // equal differentials too but have left the window.
  for (int i = 0; i < 25; ++i) EXPECT_EQ(r.history[std::size_t(i)].counted_now, i >= 5 && i < 13) << i;
  EXPECT_FALSE(r.history[20].counted_then);  // the newest of equals is not counted as it comes
}
