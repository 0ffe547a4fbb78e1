/*
 * Checks the figures and the filters on rounds whose results can be worked out by hand from their
 * shape. A test describes rounds with Shape, Load writes them and the two courses to files and
 * reads them back through the loader, and Select then gives the indices that the Summarize
 * functions add up. Each test has a fixture of its own, so set starts empty and Load must run
 * before anything is selected. The expected sums are written out round by round, in the order the
 * rounds were given.
 */
#include "stats/summary.h"

#include <gtest/gtest.h>

#include "platform/test_support.h"
#include "stats/test_rounds.h"

namespace stats {
namespace {

using testing::File_Of;
using testing::Make_Course;
using testing::Make_Round;
using testing::Shape;

// A set loaded from a round file the test writes, with the two courses in COURSE.DAT.
class Set_Test : public ::testing::Test {
 protected:
  // Returns void because ASSERT_EQ can only stand in a function without a result.
  void Load(const std::vector<data::RoundRecord>& rounds) {
    tmp.Write("COURSE.DAT", File_Of(std::vector{heron, maple}));
    tmp.Write("A.GLF", File_Of(rounds));
    Load_Options o;
    o.round_files = {(tmp.dir / "A.GLF").string()};
    o.course_file = (tmp.dir / "COURSE.DAT").string();
    ASSERT_EQ(Load_Round_Set(o, &set), 0);
  }
  // An empty filter passes every round, the undated ones too; the indices come in the order of
  // set.rounds.
  std::vector<int> All() const { return Select(set, Filter{}); }
  // The round with one hole's score changed, derived again.
  data::RoundRecord With_Hole(data::RoundRecord r, const data::CourseRecord& c, int hole, int gross) const {
    // r is a copy, so the caller's round stays as it was and calls can be chained to change
    // several holes.
    r.Gross[hole] = uint8_t(gross);
    // The total of the unchanged round must not go into the new derivation.
    r.AdjustedScore = 0;
    data::Derive_Round_Statistics(r, c, r.LongForm == 0);
    return r;
  }
  platform::testing::Temp_Folder tmp;
  data::CourseRecord heron = Make_Course("Heron Creek"), maple = Make_Course("Maple Ridge");
  Round_Set set;
};

// The round of 12 holes shows in the counts, the holes and the last date, but in neither average.
TEST_F(Set_Test, NineAndEighteenHoleRoundsAreKeptApart) {
  Load({Make_Round(heron, Shape().Date("050125")), Make_Round(heron, Shape().Date("050225").Over(1)),
        Make_Round(maple, Shape().Date("050325").Holes(1, 9).Over(2).Putts(3)),
        Make_Round(maple, Shape().Date("050425").Holes(1, 12))});
  Summary m = Summarize(set, All());
  EXPECT_EQ(m.rounds, 4);
  EXPECT_EQ(m.eighteen_rounds, 2);
  EXPECT_EQ(m.nine_rounds, 1);
  EXPECT_EQ(m.other_rounds, 1);
  EXPECT_EQ(m.holes, 18 + 18 + 9 + 12);
  // 72 and 90 strokes: (72 + 90) / 2 = 81, and (0 + 18) / 2 = 9 over par.
  EXPECT_DOUBLE_EQ(m.eighteen.average, 81.0);
  EXPECT_EQ(m.eighteen.best, 72);
  EXPECT_EQ(set.rounds[std::size_t(m.eighteen.best_round)].date, 20250501);
  EXPECT_EQ(m.eighteen.worst, 90);
  EXPECT_EQ(set.rounds[std::size_t(m.eighteen.worst_round)].date, 20250502);
  EXPECT_DOUBLE_EQ(m.eighteen.to_par, 9.0);
  EXPECT_DOUBLE_EQ(m.eighteen.putts, 36.0);
  // The first nine has par 36; 2 over on each of 9 holes adds 18, and 3 putts a hole make 27.
  EXPECT_DOUBLE_EQ(m.nine.average, 36 + 18);
  EXPECT_DOUBLE_EQ(m.nine.to_par, 18.0);
  EXPECT_DOUBLE_EQ(m.nine.putts, 27.0);
  EXPECT_EQ(m.first_date, 20250501);
  EXPECT_EQ(m.last_date, 20250504);
}

TEST_F(Set_Test, GreensFairwaysPuttsAndParGroups) {
  // Gross = par with 2 putts reaches the green in regulation; par + 1 with 2 putts does not.
  Load({Make_Round(heron, Shape()), Make_Round(heron, Shape().Over(1)), Make_Round(maple, Shape().Holes(1, 9).Over(2).Putts(3).Fairways(false)),
        Make_Round(heron, Shape().Putts(1).Over(-1))});
  Summary m = Summarize(set, All());
  // The fourth round counts in full: one under with 1 putt is on the green in par - 2, just as par
  // with 2 putts is.
  EXPECT_EQ(m.greens.count, 18 + 0 + 0 + 18);
  EXPECT_EQ(m.greens.of, 18 * 3 + 9);
  // A course has 14 holes of par 4 or 5, 7 on each nine; the nine-hole round missed all of its 7.
  EXPECT_EQ(m.fairways.count, 14 * 3);
  EXPECT_EQ(m.fairways.of, 14 * 3 + 7);  // par 4 and 5 only
  EXPECT_EQ(m.one_putts.count, 18);
  EXPECT_EQ(m.three_putts.count, 9);
  EXPECT_EQ(m.putts, 36 + 36 + 27 + 18);
  // Only the first and fourth rounds hit greens: 36 + 18 putts on 36 greens, 1.5 each.
  EXPECT_DOUBLE_EQ(m.putts_per_green, (36.0 + 18) / 36);
  // par 3: 4 holes a round, 2 in the nine: 12 + 16 + 10 + 8 strokes over 14 holes
  EXPECT_EQ(m.par[0].holes, 14);
  EXPECT_EQ(m.par[0].strokes, 12 + 16 + 10 + 8);
  EXPECT_DOUBLE_EQ(m.par[0].to_par, (0 + 4 + 4 - 4) / 14.0);
  EXPECT_EQ(m.par[2].holes, 4 + 4 + 2 + 4);
  // The index follows DE E B P B DB TB M, so 2 to 5 are birdie, par, bogey and double bogey, one
  // round for each.
  EXPECT_EQ(m.distribution[2], 18);  // birdies
  EXPECT_EQ(m.distribution[3], 18);
  EXPECT_EQ(m.distribution[4], 18);
  EXPECT_EQ(m.distribution[5], 9);
  EXPECT_EQ(m.scrambles, 0);
  // The four par 3s of each of the two rounds that hit their greens.
  EXPECT_EQ(m.greenies, 4 + 4);
}

// Only the first round has codes, so only its 18 holes count as long form; money and hours come
// from both rounds.
TEST_F(Set_Test, SplCodesMoneyAndTime) {
  Load({Make_Round(heron, Shape().Spl(1, "BS").Spl(2, "PHO").Spl(3, "B").Spl(4, "CY").Spl(5, "FL").Spl(6, "PP").Money(30, -5)),
        Make_Round(heron, Shape().Money(20.5, 12))});
  Summary m = Summarize(set, All());
  EXPECT_EQ(m.long_form_holes, 18);
  EXPECT_EQ(m.sand_saves.count, 1);
  // Holes 1 and 3 carry B. Hole 1 also has S, but counts once.
  EXPECT_EQ(m.sand_saves.of, 2);
  EXPECT_EQ(m.greenside_bunkers, 2);
  EXPECT_EQ(m.fairway_bunkers, 1);
  EXPECT_EQ(m.chip_ins, 1);
  EXPECT_EQ(m.up_and_downs, 1);
  // PHO gives three, L one and PP two: a letter repeated on a hole counts each time.
  EXPECT_EQ(m.penalties, 6);
  EXPECT_EQ(m.penalty_codes, (std::array<int, 4>{3, 1, 1, 1}));
  EXPECT_DOUBLE_EQ(m.cash, 50.5);
  EXPECT_DOUBLE_EQ(m.bets, 7);
  EXPECT_NEAR(m.hours, 2 * 4.2, 1e-9);
}

TEST_F(Set_Test, AnEmptySelectionGivesZeros) {
  Load({Make_Round(heron, Shape())});
  // The vector is spelled out because a bare {} would fit both overloads, the one for a selection
  // and the one for a filter.
  Summary m = Summarize(set, std::vector<int>{});
  EXPECT_EQ(m.rounds, 0);
  EXPECT_EQ(m.eighteen.best_round, -1);
  EXPECT_EQ(m.greens.Percent(), 0.0);
  EXPECT_TRUE(Summarize_Courses(set, {}).empty());
}

// Over the two Heron Creek rounds hole 7 averages +2.5, hole 2 +1 and hole 18 -0.5; the other
// holes are level at par, so only the ends of the ranking are asked for.
TEST_F(Set_Test, PerCourseHolesAreRankedByScoreAgainstPar) {
  data::RoundRecord a = With_Hole(Make_Round(heron, Shape()), heron, 7, 6);   // par 3: +3
  a = With_Hole(a, heron, 2, 6);                                                // par 4: +2
  data::RoundRecord b = With_Hole(Make_Round(heron, Shape()), heron, 7, 5);   // +2
  b = With_Hole(b, heron, 18, 4);                                               // par 5: -1
  Load({a, b, Make_Round(maple, Shape().Over(1)), Make_Round(maple, Shape()), Make_Round(maple, Shape())});
  std::vector<Course_Figures> courses = Summarize_Courses(set, All());
  ASSERT_EQ(courses.size(), 2u);
  EXPECT_EQ(courses[0].name, "Maple Ridge");  // most rounds first
  const Course_Figures& h = courses[1];
  EXPECT_EQ(h.name, "Heron Creek");
  EXPECT_EQ(h.summary.rounds, 2);
  EXPECT_EQ(h.holes[6].played, 2);
  EXPECT_DOUBLE_EQ(h.holes[6].average, 5.5);
  EXPECT_DOUBLE_EQ(h.holes[6].to_par, 2.5);
  EXPECT_EQ(h.holes[6].par, 3);
  // The putts stay at 2, so 6 and 5 strokes reach this par 3 in 4 and 3, not in 1.
  EXPECT_EQ(h.holes[6].greens.count, 0);
  EXPECT_EQ(Hardest_Holes(h, 2), (std::vector<int>{7, 2}));
  EXPECT_EQ(Easiest_Holes(h, 1), (std::vector<int>{18}));
  EXPECT_EQ(h.holes[6].rank, 1);
  EXPECT_EQ(h.holes[17].rank, 18);
}

// Filters, each part alone and together.
TEST_F(Set_Test, FiltersSelectTheRoundsAsked) {
  // The rounds are deliberately not in date order in the file; the expected lists are by date,
  // with the undated round first as date 0.
  Load({Make_Round(heron, Shape().Date("043025").Tees('B').Type(0)),
        Make_Round(maple, Shape().Date("050125").Holes(1, 9).Conditions(2)),
        Make_Round(heron, Shape().Date("060125").Gender('F').Type(3)),
        Make_Round(maple, Shape().Date("123199")),  // 1999
        Make_Round(heron, Shape().Date("070125").Holes(10, 18).Tees('R')),
        Make_Round(heron, Shape().Date("ab0125"))});  // no date
  auto dates = [&](const Filter& f) {
    std::vector<long> d;
    for (int i : Select(set, f)) d.push_back(set.rounds[std::size_t(i)].date);
    return d;
  };
  struct Case {
    const char* what;
    Filter filter;
    std::vector<long> expected;
  };
  Filter from, to, range, course, tees, gender, nine, eighteen, type, conditions, last, both;
  from.from = 20250501;
  // An end date also leaves out the undated round, although its 0 is less than any date.
  to.to = 20250501;
  range.from = 20250501, range.to = 20250601;
  course.course = "HERON c";
  tees.tees = 'R';
  gender.gender = 'F';
  // Any nine holes count, so the round over holes 10 to 18 is found beside the one over 1 to 9.
  nine.holes = 9;
  eighteen.holes = 18;
  type.play_type = 3;
  conditions.conditions = 2;
  last.last = 2;
  both.course = "heron", both.last = 2;
  const Case cases[] = {
      {"none", Filter{}, {0, 19991231, 20250430, 20250501, 20250601, 20250701}},
      {"from", from, {20250501, 20250601, 20250701}},
      {"to", to, {19991231, 20250430, 20250501}},
      {"range", range, {20250501, 20250601}},
      {"course, case-blind prefix", course, {0, 20250430, 20250601, 20250701}},
      {"tees", tees, {20250701}},
      {"gender", gender, {20250601}},
      {"9 holes", nine, {20250501, 20250701}},
      {"18 holes", eighteen, {0, 19991231, 20250430, 20250601}},
      {"play type", type, {20250601}},
      {"conditions", conditions, {20250501}},
      {"last 2", last, {20250601, 20250701}},
      {"last 2 of a course", both, {20250601, 20250701}},
  };
  // The name of the case is printed on a failure, since all cases share this line.
  for (const Case& c : cases) EXPECT_EQ(dates(c.filter), c.expected) << c.what;
  EXPECT_EQ(Describe(Filter{}), "all rounds");
  EXPECT_EQ(Describe(range), "2025-05-01 to 2025-06-01");
  EXPECT_EQ(Describe(both), "course heron..., last 2");
}

}  // namespace
}  // namespace stats
