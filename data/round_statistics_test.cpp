#include "data/round_statistics.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using data::CourseRecord;
using data::RoundRecord;

// Men's par 4 4 3 5 4 4 3 4 5 | 4 3 4 5 4 4 3 4 6 (36 + 37); ladies' par 5 on holes 1 and 10.
const int kMensPar[18] = {4, 4, 3, 5, 4, 4, 3, 4, 5, 4, 3, 4, 5, 4, 4, 3, 4, 6};

CourseRecord Course() {
  CourseRecord c;
  c.Name = "HERON CREEK";
  for (int h = 1; h <= 18; ++h) {
    c.MensPar[h] = uint16_t(kMensPar[h - 1]);
    c.LadiesPar[h] = uint16_t(h == 1 || h == 10 ? 5 : kMensPar[h - 1]);
    c.BlueDistance[h] = uint16_t(300 + h);
    c.WhiteDistance[h] = uint16_t(200 + h);
    c.RedDistance[h] = uint16_t(100 + h);
  }
  c.Ratings[1] = data::SixByteReal::From_Double(72.0);
  c.Ratings[2] = data::SixByteReal::From_Double(70.2);
  c.Ratings[3] = data::SixByteReal::From_Double(68.4);
  c.Slopes[1] = 0x0185;  // low byte 133
  c.Slopes[2] = 125;
  c.Slopes[3] = 117;
  return c;
}

// A men's round from the white tees: par on every hole, two putts.
RoundRecord Par_Round() {
  RoundRecord r;
  r.Gender = 'M';
  r.Tees = 'W';
  for (int h = 1; h <= 18; ++h) {
    r.Gross[h] = uint8_t(kMensPar[h - 1]);
    r.Putts[h] = 2;
  }
  return r;
}

struct Derived {
  RoundRecord r;
  std::vector<std::string> steps, notices;
};

Derived Derive(RoundRecord r, bool short_form = true, const CourseRecord& course = Course()) {
  Derived run;
  data::Statistics_Output out;
  out.step = [&](std::string_view t) { run.steps.emplace_back(t); };
  out.notice = [&](std::string_view t) { run.notices.emplace_back(t); };
  data::Derive_Round_Statistics(r, course, short_form, out);
  run.r = r;
  return run;
}

int Sum_Scoring(const RoundRecord& r, int from, int to) {
  int n = 0;
  for (int k = from; k <= to; ++k) n += r.Scoring[k];
  return n;
}

}  // namespace

TEST(RoundStatistics, StepsAreAnnouncedInOrder) {
  const std::vector<std::string> kLong = {
      "PROCESSING\x10 REGULATIONS",      "PROCESSING\x10 SPL DATA",          "PROCESSING\x10 TOTALS",
      "PROCESSING\x10 SCORING",          "PROCESSING\x10 SCRAMBLES/LOSSES/GREENIES",
      "PROCESSING\x10 COURSE QUANTITIES", "PROCESSING\x10 COURSE DISTANCES"};
  Derived long_form = Derive(Par_Round(), false);
  EXPECT_EQ(long_form.steps, kLong);
  EXPECT_EQ(long_form.r.LongForm, 1);
  std::vector<std::string> short_steps = kLong;
  short_steps.erase(short_steps.begin() + 1);  // the short form shows no SPL step
  RoundRecord was_long = Par_Round();
  was_long.LongForm = 1;
  Derived short_form = Derive(was_long, true);
  EXPECT_EQ(short_form.steps, short_steps);
  EXPECT_EQ(short_form.r.LongForm, 0);
  EXPECT_TRUE(short_form.notices.empty());
}

TEST(RoundStatistics, ParRoundTotalsAndGroups) {
  RoundRecord in = Par_Round();
  in.Fairway[1] = in.Fairway[2] = in.Fairway[4] = 1;
  in.CashSpent = data::SixByteReal::From_Double(32.5);
  Derived run = Derive(in);
  const RoundRecord& r = run.r;
  EXPECT_EQ(r.TotalGross, 73);
  EXPECT_EQ(r.TotalPutts, 36);
  EXPECT_EQ(r.TotalFairways, 3);
  EXPECT_EQ(r.HolesPlayed, 18);
  EXPECT_EQ(r.AdjustedScore, 73);  // 0 becomes the total gross
  // Par with two putts is a green in regulation everywhere.
  EXPECT_EQ(r.TotalRegulations, 18);
  EXPECT_EQ(r.Scoring[3], 18);
  EXPECT_EQ(r.Scoring[10], 4);  // greenies: the four par 3s
  EXPECT_EQ(r.Scoring[8] + r.Scoring[9], 0);
  // Par groups: four par 3s, ten par 4s, three par 5s and one par 6 (counted with the 5s).
  EXPECT_EQ(r.Par3Count[1], 4);
  EXPECT_EQ(r.Par4Count[1], 10);
  EXPECT_EQ(r.Par5Count[1], 4);
  EXPECT_EQ(r.Par3Count[2] + r.Par4Count[2] + r.Par5Count[2], 0);
  EXPECT_EQ(r.ParStrokes[1], 12);
  EXPECT_EQ(r.ParStrokes[2], 40);
  EXPECT_EQ(r.ParStrokes[3], 15);
  EXPECT_EQ(r.ParStrokes[4], 6);
  EXPECT_EQ(r.ParPutts[1] + r.ParPutts[2] + r.ParPutts[3] + r.ParPutts[4], 36);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(r.ParOverUnder[k], 0) << k;
  // White distances 200 + hole: par 3s on 3, 7, 11, 16; par 5/6 on 4, 9, 13, 18.
  EXPECT_EQ(r.Par3Distance, 203 + 207 + 211 + 216);
  EXPECT_EQ(r.Par5Distance, 204 + 209 + 213 + 218);
  EXPECT_EQ(r.Par3Distance + r.Par4Distance + r.Par5Distance, 18 * 200 + 171);  // every hole
  EXPECT_DOUBLE_EQ(r.CourseRating.To_Double(), data::Round_To_Real(70.2 / 18 * 18));
  EXPECT_EQ(r.Slope, 125);
  EXPECT_DOUBLE_EQ(r.HoursPlayed.To_Double(), data::Round_To_Real(18 * 14 / 60.0));  // 4.2
  EXPECT_DOUBLE_EQ(r.CashSpent.To_Double(), data::Round_To_Real(32.5));
}

TEST(RoundStatistics, EveryGrossZeroBecomesPar) {
  RoundRecord in;
  in.Gender = 'M';
  in.Tees = 'W';
  for (int h = 1; h <= 18; ++h) in.Putts[h] = uint8_t(h % 3 + 1);
  Derived run = Derive(in);
  ASSERT_EQ(run.notices, std::vector<std::string>{" WARNING!   Hole scores set to par because total gross=0"});
  for (int h = 1; h <= 18; ++h) {
    EXPECT_EQ(run.r.Gross[h], kMensPar[h - 1]) << h;
    EXPECT_EQ(run.r.Putts[h], h % 3 + 1) << h;
  }
  EXPECT_EQ(run.r.HolesPlayed, 18);
  EXPECT_EQ(run.r.TotalGross, 73);
}

TEST(RoundStatistics, RegulationFlag) {
  struct Case {
    int hole, gross, putts, flag_before, flag_after;
  } cases[] = {
      {1, 4, 2, 0, 1},  // par 4, two putts
      {1, 4, 1, 1, 0},  // par 4, one putt: chipped in from off the green
      {1, 2, 3, 0, 1},  // par 4, gross 2 or 1: set whatever the putts
      {1, 1, 0, 0, 1},
      {4, 7, 4, 0, 1},  // par 5, gross 7, 4 putts
      {1, 6, 4, 0, 1},  // par 4 + 2, four putts
      {1, 6, 3, 1, 0},
      {1, 7, 4, 1, 0},  // above par + 2: cleared, not left from an earlier save
      {1, 20, 4, 1, 0},
      {3, 3, 1, 0, 0},  // par 3, one putt
      {3, 1, 0, 0, 1},  // par 3, ace
  };
  for (const Case& c : cases) {
    RoundRecord in = Par_Round();
    in.Gross[c.hole] = uint8_t(c.gross);
    in.Putts[c.hole] = uint8_t(c.putts);
    in.Regulation[c.hole] = uint8_t(c.flag_before);
    Derived run = Derive(in);
    EXPECT_EQ(run.r.Regulation[c.hole], c.flag_after)
        << "hole " << c.hole << " gross " << c.gross << " putts " << c.putts;
    EXPECT_EQ(run.r.TotalRegulations, 17 + c.flag_after);
  }
}

TEST(RoundStatistics, ScoringCounters) {
  struct Case {
    int hole, gross, putts;
    int counter;  // -1: in no counter 0..7
  } cases[] = {
      {3, 1, 0, 1},   // par 3, gross 1: eagle
      {1, 1, 0, 0},   // par 4, gross 1: double eagle
      {4, 2, 0, 0},   // par 5, gross 2
      {1, 3, 1, 2},   // birdie
      {1, 5, 2, 4},   // bogey
      {1, 6, 2, 5},   // double bogey
      {1, 7, 2, 6},   // triple bogey
      {1, 8, 2, 7},   // par 4, gross 8: more
      {1, 20, 2, 7},
      {18, 21, 2, -1},  // above 20: in no counter
  };
  for (const Case& c : cases) {
    RoundRecord in = Par_Round();
    in.Gross[c.hole] = uint8_t(c.gross);
    in.Putts[c.hole] = uint8_t(c.putts);
    Derived run = Derive(in);
    std::string what = "hole " + std::to_string(c.hole) + " gross " + std::to_string(c.gross);
    EXPECT_EQ(run.r.Scoring[3], 17) << what;
    EXPECT_EQ(Sum_Scoring(run.r, 0, 7), c.counter < 0 ? 17 : 18) << what;
    if (c.counter >= 0) {
      EXPECT_EQ(run.r.Scoring[c.counter], 1) << what;
    }
  }
}

TEST(RoundStatistics, ScramblesLossesGreenies) {
  RoundRecord in = Par_Round();
  in.Putts[1] = 1;                 // par 4 in 4 with one putt: a scramble
  in.Putts[2] = 1;
  in.Putts[5] = 3;                 // par 4 in 5 with 3 putts: green in regulation, lost a stroke
  in.Gross[5] = 5;
  in.Gross[7] = 4;                 // par 3 in 4 with 2 putts: no regulation, no greenie
  Derived run = Derive(in);
  EXPECT_EQ(run.r.Scoring[8], 2);
  EXPECT_EQ(run.r.Scoring[9], 1);
  EXPECT_EQ(run.r.Scoring[10], 3);
}

TEST(RoundStatistics, ParThreeFairwayIsCleared) {
  RoundRecord in = Par_Round();
  in.Fairway[3] = 1;   // par 3
  in.Fairway[1] = 1;
  Derived run = Derive(in);
  EXPECT_EQ(run.r.Fairway[3], 0);
  EXPECT_EQ(run.r.Fairway[1], 1);
  EXPECT_EQ(run.r.TotalFairways, 1);
}

TEST(RoundStatistics, NineHolesOnTheBackNine) {
  RoundRecord in = Par_Round();
  for (int h = 1; h <= 9; ++h) {
    in.Gross[h] = 0;
    in.Fairway[h] = 1;
    in.Spl[h] = "ZZ";
  }
  in.Tees = 'B';
  Derived run = Derive(in, false);
  const RoundRecord& r = run.r;
  EXPECT_EQ(r.HolesPlayed, 9);
  EXPECT_EQ(r.TotalGross, 37);
  EXPECT_EQ(r.TotalPutts, 18);
  EXPECT_EQ(r.TotalFairways, 0);
  for (int h = 1; h <= 9; ++h) {
    EXPECT_EQ(r.Putts[h], 0) << h;
    EXPECT_EQ(r.Fairway[h], 0) << h;
    EXPECT_TRUE(r.Spl[h].empty()) << h;
  }
  EXPECT_DOUBLE_EQ(r.CourseRating.To_Double(), data::Round_To_Real(72.0 / 18 * 9));
  EXPECT_EQ(r.Slope, 0x85);  // the low byte of the slope
  EXPECT_EQ(r.Par3Count[1], 2);
  EXPECT_EQ(r.Par4Count[1], 5);
  EXPECT_EQ(r.Par5Count[1], 2);
  EXPECT_EQ(r.ParStrokes[1] + r.ParStrokes[2] + r.ParStrokes[3] + r.ParStrokes[4], 37);
  EXPECT_EQ(r.Par3Distance, 311 + 316);
  EXPECT_EQ(r.Par5Distance, 313 + 318);
  EXPECT_DOUBLE_EQ(r.HoursPlayed.To_Double(), data::Round_To_Real(9 * 14 / 60.0));
}

TEST(RoundStatistics, UnplayedHoleBetweenPlayedOnes) {
  RoundRecord in = Par_Round();
  in.Gross[10] = 0;  // par 4, white 210
  Derived run = Derive(in);
  const RoundRecord& r = run.r;
  EXPECT_EQ(r.HolesPlayed, 17);
  EXPECT_EQ(r.Putts[10], 0);
  EXPECT_EQ(r.ParOverUnder[2], -4);
  EXPECT_EQ(r.Par4Count[1], 10);
  EXPECT_EQ(Sum_Scoring(r, 0, 7), 17);
  Derived all = Derive(Par_Round());
  EXPECT_EQ(r.Par4Distance, all.r.Par4Distance);
  EXPECT_EQ(r.TotalRegulations, 17);
}

TEST(RoundStatistics, LadiesParAndTees) {
  RoundRecord in = Par_Round();
  in.Gender = 'F';  // ladies' par 5 on holes 1 and 10: gross 4 there is a birdie
  in.Tees = 'R';
  Derived run = Derive(in);
  EXPECT_EQ(run.r.Scoring[2], 2);
  EXPECT_EQ(run.r.Par5Count[1], 6);
  EXPECT_EQ(run.r.Par4Distance + run.r.Par3Distance + run.r.Par5Distance, 18 * 100 + 171);
  EXPECT_EQ(run.r.Slope, 117);
  RoundRecord odd = Par_Round();
  odd.Gender = 'x';  // anything but M takes the ladies' par
  EXPECT_EQ(Derive(odd).r.Scoring[2], 2);
}

TEST(RoundStatistics, SplCodes) {
  RoundRecord in = Par_Round();
  in.Spl[7] = "AQ";
  in.Spl[2] = "!BCFG";
  in.Spl[3] = "HLOPS";
  in.Spl[4] = "WXYZ";
  in.Spl[12] = "a1";
  Derived run = Derive(in, false);
  EXPECT_EQ(run.notices, (std::vector<std::string>{"WARNING:  Unknown SPL code (7)", "WARNING:  Unknown SPL code (12)",
                                                    "WARNING:  Unknown SPL code (12)"}));
  EXPECT_EQ(run.r.Spl[7].str(), "AQ");  // kept as typed
  EXPECT_EQ(run.r.Spl[12].str(), "a1");
  EXPECT_TRUE(Derive(in, true).notices.empty());
}

TEST(RoundStatistics, HoursAndAdjustedScoreAsEntered) {
  RoundRecord in = Par_Round();
  in.HoursPlayed = data::SixByteReal::From_Double(3.5);
  in.AdjustedScore = 70;
  Derived run = Derive(in);
  EXPECT_DOUBLE_EQ(run.r.HoursPlayed.To_Double(), 3.5);
  EXPECT_EQ(run.r.AdjustedScore, 70);
}

TEST(RoundStatistics, TotalAboveAByteIsStoredAs255) {
  RoundRecord in = Par_Round();
  for (int h = 1; h <= 18; ++h) in.Gross[h] = 20;  // 360 strokes
  Derived run = Derive(in);
  EXPECT_EQ(run.r.TotalGross, 255);
  EXPECT_EQ(run.r.AdjustedScore, 255);
  ASSERT_EQ(run.notices.size(), 1u);
  EXPECT_EQ(run.notices[0], " WARNING!  Total gross of 360 stored as 255");
  EXPECT_EQ(run.r.Scoring[7], 18);
}

TEST(RoundStatistics, DerivedFieldsFromAnEarlierSaveAreRecomputed) {
  RoundRecord in = Par_Round();
  in.Scoring.fill(9);
  in.ParStrokes.fill(99);
  in.Par3Count[2] = 7;
  in.Par3Distance = 1234;
  Derived once = Derive(Par_Round());
  Derived again = Derive(in);
  EXPECT_EQ(again.r.Encode(), once.r.Encode());
  // Deriving a derived round changes nothing.
  EXPECT_EQ(Derive(once.r).r.Encode(), once.r.Encode());
}

// An edit derives again what the last save derived (the adjusted score from the total, the
// time from the holes) and keeps what the golfer typed.
TEST(RoundStatistics, AnEditDerivesAgainOnlyTheDerivedValues) {
  const RoundRecord saved = Derive(Par_Round()).r;  // adjusted = the total, 18 holes x 14 min
  ASSERT_EQ(saved.AdjustedScore, saved.TotalGross);
  const int total = saved.TotalGross + 7;  // the edit adds 7 strokes on hole 1
  const data::SixByteReal typed_hours = data::SixByteReal::From_Double(5.5);
  struct Case {
    const char* what;
    bool typed_score, typed_hours;
    int adjusted;     // after the edit's derivation
    double hours;
  } cases[] = {
      {"both derived", false, false, total, 18 * 14 / 60.0},
      {"score typed", true, false, 75, 18 * 14 / 60.0},
      {"hours typed", false, true, total, 5.5},
  };
  for (const Case& c : cases) {
    RoundRecord as_read = saved;
    if (c.typed_score) as_read.AdjustedScore = 75;
    if (c.typed_hours) as_read.HoursPlayed = typed_hours;
    RoundRecord edited = as_read;
    edited.Gross[1] = uint8_t(edited.Gross[1] + 7);
    data::Forget_Derived_Values(edited, as_read);
    RoundRecord again = Derive(edited).r;
    EXPECT_EQ(again.TotalGross, total) << c.what;
    EXPECT_EQ(again.AdjustedScore, c.adjusted) << c.what;
    EXPECT_EQ(again.HoursPlayed.To_Double(), data::SixByteReal::From_Double(c.hours).To_Double()) << c.what;
  }
  // A value changed in the form is the golfer's, even where the old one was derived.
  RoundRecord edited = saved;
  edited.AdjustedScore = 70;
  data::Forget_Derived_Values(edited, saved);
  EXPECT_EQ(edited.AdjustedScore, 70);
}
