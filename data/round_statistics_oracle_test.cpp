// Derive_Round_Statistics against rows worked out by hand (regulations, scrambles, losses,
// greenies, totals beyond a byte), and against a model of every derived field over many random
// rounds and courses; the model is held to the hand-worked rows too.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "data/round_statistics.h"

namespace {

using data::CourseRecord;
using data::RoundRecord;
using data::SixByteReal;

// ---- The model ----

int Par_Of(const RoundRecord& r, const CourseRecord& c, int i) {
  // Worked out here without calling Hole_Par, so that a mistake in either one shows as a
  // difference.
  return (r.Gender == 'M' ? c.MensPar[i] : c.LadiesPar[i]) & 0xFF;
}

// Tees other than B, W and R give 0, so such a round must end with distance sums of 0.
int Distance_Of(const RoundRecord& r, const CourseRecord& c, int i) {
  switch (r.Tees) {
    case 'B': return c.BlueDistance[i];
    case 'W': return c.WhiteDistance[i];
    case 'R': return c.RedDistance[i];
    default: return 0;
  }
}

// Keeps par - 2 within 1 to 4, the index range of the par arrays below.
bool Regular_Par(int p) { return p >= 3 && p <= 6; }

// Steps and notices are kept in the order they arise, because Expect_Same compares them position
// by position.
struct Model_Result {
  RoundRecord round;
  std::vector<std::string> steps;
  std::vector<std::string> notices;
};

// char(16) is the same character as the \\x10 in the derivation's own text.
const std::string kProcessing = std::string("PROCESSING") + char(16);

// Works on its own copy of the round, so the caller can give the same input to the derivation. It
// repeats the rules without using the derivation's helpers, and a change to a rule must be made in
// both places.
Model_Result Model_Derive(RoundRecord r, const CourseRecord& c, bool short_form) {
  Model_Result m;
  // Regulations.
  m.steps.push_back(kProcessing + " REGULATIONS");
  bool any = false;
  for (int i = 1; i <= 18; ++i) any = any || r.Gross[i] != 0;
  // When no hole has a score, the pars become the scores; a par that reads as 0 leaves its hole
  // unplayed.
  if (!any) {
    m.notices.push_back(" WARNING!   Hole scores set to par because total gross=0");
    for (int i = 1; i <= 18; ++i) r.Gross[i] = uint8_t(Par_Of(r, c, i));
  }
  for (int i = 1; i <= 18; ++i) {
    const int p = Par_Of(r, c, i), g = r.Gross[i], u = r.Putts[i];
    // Comes before the test for unplayed holes and odd pars, so a par 3 loses its fairway flag
    // even when it was not played.
    if (p == 3) r.Fairway[i] = 0;
    if (!Regular_Par(p) || g == 0) continue;
    // A par 5 in 7 gets the flag with 7 - 5 + 2 = 4 putts and loses it with any other number. In 3
    // or fewer it gets the flag whatever the putts.
    if (g <= p - 2) r.Regulation[i] = 1;
    else if (g <= p + 2) r.Regulation[i] = u == g - p + 2 ? 1 : 0;
    else r.Regulation[i] = 0;  // no regulation above par + 2
  }
  // SPL codes.
  if (short_form) {
    // No step is recorded here, since the derivation reports none for the short form.
    r.LongForm = 0;
  } else {
    m.steps.push_back(kProcessing + " SPL DATA");
    r.LongForm = 1;
    // The string holds no zero character, so a zero byte inside an Spl text counts as unknown too.
    const std::string known = "!ABCFGHLOPSWXYZ";
    for (int i = 1; i <= 18; ++i)
      for (char ch : r.Spl[i].view())
        if (known.find(ch) == std::string::npos)
          m.notices.push_back("WARNING:  Unknown SPL code (" + std::to_string(i) + ")");
  }
  // Totals.
  m.steps.push_back(kProcessing + " TOTALS");
  int gross = 0, putts = 0, fairways = 0, regulations = 0, holes = 0;
  for (int i = 1; i <= 18; ++i) {
    // The hole is emptied before it is added, so old putts and flags do not reach the sums.
    if (r.Gross[i] == 0) {
      r.Putts[i] = 0;
      r.Regulation[i] = 0;
      r.Fairway[i] = 0;
      r.Spl[i] = "";
    }
    gross += r.Gross[i];
    putts += r.Putts[i];
    fairways += r.Fairway[i] != 0;
    regulations += r.Regulation[i] != 0;
    holes += r.Gross[i] > 0;
  }
  // Only a mark, not the real wording; Expect_Same recognises these two names and looks just for
  // the 255.
  if (gross > 255) m.notices.push_back("TotalGross");
  if (putts > 255) m.notices.push_back("TotalPutts");
  r.TotalGross = uint8_t(gross > 255 ? 255 : gross);
  r.TotalPutts = uint8_t(putts > 255 ? 255 : putts);
  r.TotalFairways = uint8_t(fairways);
  r.TotalRegulations = uint8_t(regulations);
  r.HolesPlayed = uint8_t(holes);
  // Uses the capped total, so 256 strokes give an adjusted score of 255.
  if (r.AdjustedScore == 0) r.AdjustedScore = r.TotalGross;
  const int t = r.Tees == 'B' ? 1 : r.Tees == 'W' ? 2 : r.Tees == 'R' ? 3 : 0;
  if (t) {
    // The operations are in the same order as in the derivation, because the two results must
    // agree to the last byte.
    r.CourseRating = SixByteReal::From_Double(c.Ratings[t].To_Double() / 18.0 * holes);
    r.Slope = uint8_t(c.Slopes[t] & 0xFF);
  }
  // Scoring.
  m.steps.push_back(kProcessing + " SCORING");
  r.Scoring.fill(0);
  for (int i = 1; i <= 18; ++i) {
    const int p = Par_Of(r, c, i), g = r.Gross[i];
    if (!Regular_Par(p) || g < 1 || g > 20) continue;
    const int d = g - p;
    // The columns are limited at both ends: a par 5 in 2 gives -3 and column 0, a par 4 in 9 gives
    // 5 and column 7.
    r.Scoring[d <= -3 ? 0 : d >= 4 ? 7 : d + 3] += 1;
  }
  // Scrambles, losses, greenies.
  m.steps.push_back(kProcessing + " SCRAMBLES/LOSSES/GREENIES");
  for (int i = 1; i <= 18; ++i) {
    const int p = Par_Of(r, c, i), g = r.Gross[i];
    if (!Regular_Par(p)) continue;
    // These three tests are independent: a par 3 in 4 with three putts counts in both 9 and 10.
    if (g == p && r.Putts[i] == 1) r.Scoring[8] += 1;
    if (g > p && r.Regulation[i] != 0) r.Scoring[9] += 1;
    if (p == 3 && r.Regulation[i] != 0) r.Scoring[10] += 1;
  }
  // Par groups and distances over first..last.
  int first = 18, last = 1;
  // If no score is found, first stays 18 and last stays 1, and the two loops over the range do
  // nothing.
  for (int i = 1; i <= 18; ++i)
    if (r.Gross[i] != 0) {
      first = i;
      break;
    }
  for (int i = 18; i >= 1; --i)
    if (r.Gross[i] != 0) {
      last = i;
      break;
    }
  m.steps.push_back(kProcessing + " COURSE QUANTITIES");
  r.ParStrokes.fill(0);
  r.ParOverUnder.fill(0);
  r.ParPutts.fill(0);
  r.Par3Count.fill(0);
  r.Par4Count.fill(0);
  r.Par5Count.fill(0);
  for (int i = first; i <= last; ++i) {
    const int p = Par_Of(r, c, i);
    if (!Regular_Par(p)) continue;
    // par - 2 turns pars 3 to 6 into places 1 to 4.
    r.ParStrokes[p - 2] = int16_t(r.ParStrokes[p - 2] + r.Gross[i]);
    r.ParPutts[p - 2] = int16_t(r.ParPutts[p - 2] + r.Putts[i]);
    r.ParOverUnder[p - 2] = int16_t(r.ParOverUnder[p - 2] + r.Gross[i] - p);
    (p == 3 ? r.Par3Count : p == 4 ? r.Par4Count : r.Par5Count)[1] += 1;
  }
  m.steps.push_back(kProcessing + " COURSE DISTANCES");
  r.Par3Distance = r.Par4Distance = r.Par5Distance = 0;
  for (int i = first; i <= last; ++i) {
    const int p = Par_Of(r, c, i);
    // Par 6 distances go into the par 5 sum, and a hole with any other par is left out.
    int16_t* sum = p == 3 ? &r.Par3Distance : p == 4 ? &r.Par4Distance : (p == 5 || p == 6) ? &r.Par5Distance : nullptr;
    if (sum) *sum = int16_t(*sum + Distance_Of(r, c, i));
  }
  // Time played.
  if (r.HoursPlayed.Is_Zero()) r.HoursPlayed = SixByteReal::From_Double(holes * 14.0 / 60.0);
  m.round = r;
  return m;
}

// ---- Comparison ----

struct Run {
  // What one call of the real derivation produced, in the same three parts as Model_Result so that
  // they can be compared.
  RoundRecord round;
  std::vector<std::string> steps, notices;
};

// Takes the round by value, because the derivation changes it in place and the model still needs
// the original.
Run Derive(RoundRecord r, const CourseRecord& c, bool short_form) {
  Run run;
  data::Statistics_Output out;
  // The text is copied into a string of its own, since the view may point into a temporary that is
  // gone after the call.
  out.step = [&](std::string_view s) { run.steps.emplace_back(s); };
  out.notice = [&](std::string_view s) { run.notices.emplace_back(s); };
  data::Derive_Round_Statistics(r, c, short_form, out);
  run.round = r;
  return run;
}

// Describes a run of encoded bytes; size is the stored size, so CourseName has 46 bytes for its 45
// characters and the length.
struct Field {
  const char* name;
  std::size_t offset, size;
};
// Has to cover the record without gaps or overlaps: each offset is the previous offset plus the
// previous size, up to 364 + 2 = 366.
constexpr Field kFields[] = {
    {"CourseName", 0, 46},      {"CourseFile", 46, 13},      {"DatePlayed", 59, 7},     {"HolesPlayed", 66, 1},
    {"PlayerName", 67, 33},     {"Gender", 100, 1},          {"Tees", 101, 1},          {"AdjustedScore", 102, 1},
    {"Conditions", 103, 2},     {"Temperature", 105, 2},     {"PlayType", 107, 2},      {"Gross", 109, 18},
    {"Putts", 127, 18},         {"Regulation", 145, 18},     {"Fairway", 163, 18},      {"LongForm", 181, 1},
    {"Spl", 182, 108},          {"TotalGross", 290, 1},      {"TotalPutts", 291, 1},    {"TotalFairways", 292, 1},
    {"TotalRegulations", 293, 1}, {"CashSpent", 294, 6},     {"BetsWonLost", 300, 6},   {"HoursPlayed", 306, 6},
    {"CourseRating", 312, 6},   {"Slope", 318, 1},           {"Scoring", 319, 11},      {"ParStrokes", 330, 8},
    {"ParOverUnder", 338, 8},   {"ParPutts", 346, 8},        {"Par3Count", 354, 2},     {"Par4Count", 356, 2},
    {"Par5Count", 358, 2},      {"Par3Distance", 360, 2},    {"Par4Distance", 362, 2},  {"Par5Distance", 364, 2},
};

// The fields whose bytes differ, with both byte runs, or empty.
std::string Differences(const RoundRecord& got, const RoundRecord& want) {
  // Encoded bytes are compared instead of members, so that bytes behind a text's length count as
  // well.
  const auto g = got.Encode(), w = want.Encode();
  std::string out;
  std::size_t covered = 0;
  for (const Field& f : kFields) {
    covered += f.size;
    bool same = true;
    for (std::size_t k = 0; k < f.size; ++k) same = same && g[f.offset + k] == w[f.offset + k];
    if (same) continue;
    out += std::string(f.name) + ": got";
    for (std::size_t k = 0; k < f.size; ++k) out += " " + std::to_string(g[f.offset + k]);
    out += " want";
    for (std::size_t k = 0; k < f.size; ++k) out += " " + std::to_string(w[f.offset + k]);
    out += "\n";
  }
  // Checks the table itself: a field left out or a wrong size makes the sum differ from 366.
  EXPECT_EQ(covered, RoundRecord::kSize);
  // A last guard for a difference at a byte that the table's entries do not reach.
  if (out.empty() && g != w) out = "bytes differ outside the field table\n";
  return out;
}

// Compares the derivation with the model; of a total's notice only the stored 255 is checked
// (the rest of its wording is the program's).
void Expect_Same(const RoundRecord& in, const CourseRecord& c, bool short_form, const std::string& what) {
  const Run run = Derive(in, c, short_form);
  const Model_Result m = Model_Derive(in, c, short_form);
  EXPECT_EQ(Differences(run.round, m.round), "") << what;
  EXPECT_EQ(run.steps, m.steps) << what;
  // Must stop the function here, because the loop below uses the model's count to index the
  // derivation's notices.
  ASSERT_EQ(run.notices.size(), m.notices.size()) << what;
  for (std::size_t k = 0; k < m.notices.size(); ++k) {
    if (m.notices[k] == "TotalGross" || m.notices[k] == "TotalPutts") {
      EXPECT_NE(run.notices[k].find("255"), std::string::npos) << what << ": " << run.notices[k];
    } else {
      EXPECT_EQ(run.notices[k], m.notices[k]) << what;
    }
  }
}

// ---- Random rounds and courses ----

struct Random {
  // One generator feeds all the choices, so adding or removing a draw changes the cases that
  // follow it.
  std::mt19937 gen;
  explicit Random(uint32_t seed) : gen(seed) {}
  // Both ends are included, so In(1, 3) can give 3.
  int In(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); }
  // The draw runs from 1 to 100, so 0 percent does not happen and 100 percent always does.
  bool Chance(int percent) { return In(1, 100) <= percent; }
  template <std::size_t N>
  void Fill_Text(data::Text<N>& t, const std::string& alphabet, int max_len) {
    for (std::size_t k = 1; k <= N; ++k) t.at1(k) = uint8_t(In(0, 255));  // what was there before
    std::string s;
    // The alphabet must not be empty: the last index is its size minus one.
    for (int n = In(0, max_len); n > 0; --n) s += alphabet[std::size_t(In(0, int(alphabet.size()) - 1))];
    t = s;
  }
  // Draws whole tenths: 55.0 to 80.0 becomes a number from 550 to 800, divided by 10.
  SixByteReal Real(double lo, double hi) { return SixByteReal::From_Double(In(int(lo * 10), int(hi * 10)) / 10.0); }
};

uint16_t Random_Par(Random& rnd) {
  // Three quarters are ordinary pars; the rest reach the branches for par 6, for pars that are not
  // counted and for a high byte that is to be ignored.
  if (rnd.Chance(75)) return uint16_t(rnd.In(3, 5));
  switch (rnd.In(0, 5)) {
    case 0: return 6;
    case 1: return 0;  // never entered
    case 2: return uint16_t(rnd.In(1, 2));
    case 3: return uint16_t(rnd.In(7, 255));
    case 4: return uint16_t(0x100 + rnd.In(3, 6));  // the low byte is a par
    default: return uint16_t(rnd.In(0, 65535));
  }
}

CourseRecord Random_Course(Random& rnd) {
  CourseRecord c;
  rnd.Fill_Text(c.Name, "ABCDEFGHIJ klmnop", 45);
  rnd.Fill_Text(c.Comments, "abc xyz 0123", 45);
  // Decided once for the course, so most courses are complete; in the others a hole has a 30
  // percent chance of a gap.
  const bool missing = rnd.Chance(15);
  for (int i = 1; i <= 18; ++i) {
    const bool gap = missing && rnd.Chance(30);
    c.BlueDistance[i] = gap ? 0 : uint16_t(rnd.In(90, 699));
    c.WhiteDistance[i] = gap ? 0 : uint16_t(rnd.In(80, 560));
    c.RedDistance[i] = gap ? 0 : uint16_t(rnd.In(70, 599));
    // Such distances can go beyond the 16-bit sums, where the derivation and the model narrow the
    // value in the same way.
    if (rnd.Chance(1)) c.WhiteDistance[i] = uint16_t(rnd.In(0, 65535));  // beyond what the editor allows
    c.MensPar[i] = gap && rnd.Chance(50) ? 0 : Random_Par(rnd);
    c.LadiesPar[i] = gap && rnd.Chance(50) ? 0 : Random_Par(rnd);
  }
  // Together with a round without scores this gives the case where even setting the scores to par
  // leaves no hole played.
  if (rnd.Chance(2)) {  // no par entered at all
    c.MensPar.fill(0);
    c.LadiesPar.fill(0);
  }
  data::Total_Course(c);
  for (int t = 1; t <= 3; ++t) {
    c.Ratings[t] = missing && rnd.Chance(40) ? SixByteReal() : rnd.Real(55.0, 80.0);
    // Some slopes need more than a byte, of which only the low one is kept: 300 becomes 44.
    c.Slopes[t] = missing && rnd.Chance(40) ? 0 : rnd.Chance(90) ? uint16_t(rnd.In(55, 160)) : uint16_t(rnd.In(0, 65535));
  }
  c.TimesAccessed = uint16_t(rnd.In(0, 500));
  return c;
}

RoundRecord Random_Round(Random& rnd) {
  RoundRecord r;
  // The zero character is added on its own, because a string built from a literal ends at the
  // first zero.
  const std::string spl_codes = "!ABCFGHLOPSWXYZ", other = std::string("aqDEIJK 1?*\x80\xFE") + '\0';
  rnd.Fill_Text(r.CourseName, "ABCDEFGHIJ klmnop", 45);
  rnd.Fill_Text(r.CourseFile, "COURSE.DAT", 12);
  rnd.Fill_Text(r.DatePlayed, "0123456789", 6);
  rnd.Fill_Text(r.PlayerName, "Pat Smith", 32);
  // About one round in nine gets 'x', which must be treated like 'F' when the par is chosen.
  r.Gender = rnd.Chance(45) ? 'M' : rnd.Chance(80) ? 'F' : 'x';
  const char tees[] = {'B', 'W', 'R', 'X', 0};
  // One round in ten has tees the course does not know, so its rating and slope must keep their
  // old values.
  r.Tees = tees[rnd.Chance(90) ? rnd.In(0, 2) : rnd.In(3, 4)];
  // Half the rounds have no adjusted score, so both taking the total and keeping a given score are
  // tried.
  r.AdjustedScore = rnd.Chance(50) ? 0 : uint8_t(rnd.In(1, 255));
  r.Conditions = uint16_t(rnd.In(0, 5));
  r.Temperature = uint16_t(rnd.In(0, 5));
  r.PlayType = uint16_t(rnd.In(0, 3));
  // Which holes: all 18, the front or back nine, none, or a few gaps.
  const int shape = rnd.In(0, 9);
  // High rounds have at least 15 strokes on each hole played; all 18 holes then give 270 or more,
  // which is beyond a byte.
  const bool high = rnd.Chance(8);
  for (int i = 1; i <= 18; ++i) {
    // Shapes 0 to 3 play all holes, 4 and 5 the front nine, 6 and 7 the back nine, and 8 leaves
    // random gaps. Shape 9 plays none, so the scores are set to par.
    bool played = shape <= 3 || (shape <= 5 && i <= 9) || (shape <= 7 && i >= 10) || (shape == 8 && !rnd.Chance(20));
    int g = !played ? 0 : high ? rnd.In(15, 255) : rnd.Chance(97) ? rnd.In(1, 10) : rnd.In(11, 30);
    r.Gross[i] = uint8_t(g);
    r.Putts[i] = uint8_t(rnd.Chance(93) ? rnd.In(0, 4) : high ? rnd.In(5, 255) : rnd.In(5, 9));
    // Flags above 1 show whether a flag is counted as one or added with its value.
    r.Regulation[i] = uint8_t(rnd.Chance(60) ? 0 : rnd.Chance(90) ? 1 : rnd.In(2, 255));
    r.Fairway[i] = uint8_t(rnd.Chance(50) ? 0 : rnd.Chance(90) ? 1 : rnd.In(2, 255));
    rnd.Fill_Text(r.Spl[i], rnd.Chance(85) ? spl_codes : spl_codes + other, rnd.Chance(60) ? 0 : 5);
    if (rnd.Chance(2)) r.Spl[i].bytes[0] = uint8_t(rnd.In(6, 255));  // a length byte beyond 5 reads as 5
  }
  r.LongForm = uint8_t(rnd.In(0, 1));
  // Derived fields hold leftovers from an earlier save.
  r.HolesPlayed = uint8_t(rnd.In(0, 255));
  // Random leftovers make a derived field that is not written again show up as a difference.
  r.TotalGross = uint8_t(rnd.In(0, 255));
  r.TotalPutts = uint8_t(rnd.In(0, 255));
  r.TotalFairways = uint8_t(rnd.In(0, 255));
  r.TotalRegulations = uint8_t(rnd.In(0, 255));
  r.Slope = uint8_t(rnd.In(0, 255));
  r.CourseRating = rnd.Real(0, 80);
  for (auto& x : r.Scoring) x = uint8_t(rnd.In(0, 255));
  for (auto* a : {&r.ParStrokes, &r.ParOverUnder, &r.ParPutts})
    for (auto& x : *a) x = int16_t(rnd.In(-300, 300));
  for (auto* a : {&r.Par3Count, &r.Par4Count, &r.Par5Count})
    for (auto& x : *a) x = uint8_t(rnd.In(0, 255));
  r.Par3Distance = int16_t(rnd.In(-999, 9999));
  r.Par4Distance = int16_t(rnd.In(-999, 9999));
  r.Par5Distance = int16_t(rnd.In(-999, 9999));
  r.CashSpent = rnd.Chance(50) ? SixByteReal() : rnd.Real(-50, 200);
  r.BetsWonLost = rnd.Chance(50) ? SixByteReal() : rnd.Real(-50, 50);
  r.HoursPlayed = rnd.Chance(50) ? SixByteReal() : rnd.Real(0.1, 9);
  if (r.HoursPlayed.Is_Zero() && rnd.Chance(20)) r.HoursPlayed.bytes = {0, 1, 2, 3, 4, 5};  // zero all the same
  return r;
}

// ---- Rows worked by hand ----

// Men's par 4 on every hole but the first, which each row sets.
CourseRecord Hand_Course(int first_par) {
  // Ratings, slopes and distances keep their defaults, as the tests by hand do not look at them.
  CourseRecord c;
  c.Name = "HAND";
  for (int i = 1; i <= 18; ++i) c.MensPar[i] = c.LadiesPar[i] = 4;
  // Only the men's par changes, so a round must have gender 'M' to see it.
  c.MensPar[1] = uint16_t(first_par);
  return c;
}

// The derivation's round and the model's.
std::pair<RoundRecord, RoundRecord> Both(const RoundRecord& in, const CourseRecord& c) {
  // Uses the short form, so no SPL notice can join those about the totals.
  return {Derive(in, c, true).round, Model_Derive(in, c, true).round};
}

TEST(RoundStatisticsOracle, RegulationsScramblesLossesAndGreeniesByHand) {
  // Hole 1 as in the row; hole 18 par 4 in 5 with two putts (on in three: no flag, no S, L or
  // G); the others not played. S: par with one putt; L: over par though on in regulation;
  // G: a par 3 on in regulation.
  struct Row {
    const char* what;
    // flag_before is what Regulation[1] holds beforehand, to tell a flag that is set or cleared
    // from one left alone.
    int par, gross, putts, flag_before;
    int flag, s, l, g;
  } rows[] = {
      {"par 4 in 4, two putts: on in two", 4, 4, 2, 0, 1, 0, 0, 0},
      {"par 4 in 4, one putt: on in three, a scramble", 4, 4, 1, 1, 0, 1, 0, 0},
      {"par 4 in 2, three putts: set whatever the putts", 4, 2, 3, 0, 1, 0, 0, 0},
      {"par 4 in 1", 4, 1, 0, 0, 1, 0, 0, 0},
      {"par 4 in 3, holed from off the green", 4, 3, 0, 1, 0, 0, 0, 0},
      {"par 4 in 5, three putts: on in two, a loss", 4, 5, 3, 0, 1, 0, 1, 0},
      {"par 4 in 5, two putts: on in three", 4, 5, 2, 1, 0, 0, 0, 0},
      {"par 4 in 6, four putts: on in two, a loss", 4, 6, 4, 0, 1, 0, 1, 0},
      {"par 4 in 7, five putts: above par + 2, cleared", 4, 7, 5, 1, 0, 0, 0, 0},
      {"par 3 in 3, two putts: a greenie", 3, 3, 2, 0, 1, 0, 0, 1},
      {"par 3 in 3, one putt: a scramble, no greenie", 3, 3, 1, 0, 0, 1, 0, 0},
      {"par 3 in 4, three putts: a greenie and a loss", 3, 4, 3, 0, 1, 0, 1, 1},
      {"par 3 in 1: an ace is on in one", 3, 1, 0, 0, 1, 0, 0, 1},
      {"par 5 in 7, four putts: on in three, a loss", 5, 7, 4, 0, 1, 0, 1, 0},
      {"par 5 in 5, one putt: a scramble", 5, 5, 1, 0, 0, 1, 0, 0},
      {"par 6 in 8, four putts: on in four, a loss", 6, 8, 4, 0, 1, 0, 1, 0},
      {"par 6 in 5, one putt: on in four, under par", 6, 5, 1, 0, 1, 0, 0, 0},
      {"par 7 is no par: the old flag stays, nothing counts", 7, 7, 1, 1, 1, 0, 0, 0},
      {"par 2 is no par: the old flag stays clear", 2, 2, 1, 0, 0, 0, 0, 0},
      {"par 4 not played: putts and flag cleared", 4, 0, 2, 1, 0, 0, 0, 0},
  };
  for (const Row& row : rows) {
    RoundRecord in;
    in.Gender = 'M';
    in.Tees = 'W';
    in.Gross[1] = uint8_t(row.gross);
    in.Putts[1] = uint8_t(row.putts);
    in.Regulation[1] = uint8_t(row.flag_before);
    // 5 strokes less 2 putts is 3, one too many for the flag. This hole also keeps the round from
    // being empty; otherwise the row with gross 0 would have its scores set to par.
    in.Gross[18] = 5;
    in.Putts[18] = 2;
    auto [got, model] = Both(in, Hand_Course(row.par));
    // The same expectations are put to the derivation and then to the model, so a mistake common
    // to both still fails.
    for (int m = 0; m < 2; ++m) {
      const RoundRecord& r = m ? model : got;
      const char* who = m ? " (model)" : " (derivation)";
      EXPECT_EQ(r.Regulation[1], row.flag) << row.what << who;
      EXPECT_EQ(r.Regulation[18], 0) << row.what << who;
      // Hole 18 adds none, so the total is hole 1's flag, including the old flag kept on the par
      // 7.
      EXPECT_EQ(r.TotalRegulations, row.flag) << row.what << who;
      EXPECT_EQ(r.Scoring[8], row.s) << row.what << who;
      EXPECT_EQ(r.Scoring[9], row.l) << row.what << who;
      EXPECT_EQ(r.Scoring[10], row.g) << row.what << who;
      // An unplayed hole 1 loses its putts, which leaves the two of hole 18.
      EXPECT_EQ(r.TotalPutts, row.gross ? row.putts + 2 : 2) << row.what << who;
    }
  }
}

TEST(RoundStatisticsOracle, TotalsBeyondAByteByHand) {
  // Par 4 everywhere; gross and putts as in the row, adjusted score 0 unless given.
  struct Row {
    const char* what;
    // The lists start at index 0 and the holes at 1, so entry k belongs to hole k + 1.
    std::vector<int> gross, putts;  // holes 1, 2, ...; the rest not played
    int adjusted_before;
    int total_gross, total_putts, adjusted, holes, more;  // more: Scoring[7], gross 8 to 20
    std::vector<std::string> notices;
  } rows[] = {
      {"17 holes of 15: 255 fits", std::vector<int>(17, 15), std::vector<int>(17, 2), 0, 255, 34, 255, 17, 17, {}},
      {"one stroke more: 256 is kept as 255",
       [] { std::vector<int> g(17, 15); g.push_back(1); return g; }(), std::vector<int>(18, 2), 0, 255, 36, 255, 18, 17,
       {" WARNING!  Total gross of 256 stored as 255"}},
      {"18 holes of 20 with 15 putts: both totals kept as 255", std::vector<int>(18, 20), std::vector<int>(18, 15), 0,
       255, 255, 255, 18, 18,
       {" WARNING!  Total gross of 360 stored as 255", " WARNING!  Total putts of 270 stored as 255"}},
      {"255 on one hole and a bogey: 260, counted in no column", {255, 5}, {2, 2}, 90, 255, 4, 90, 2, 0,
       {" WARNING!  Total gross of 260 stored as 255"}},
  };
  for (const Row& row : rows) {
    RoundRecord in;
    in.Gender = 'M';
    in.Tees = 'W';
    // Where this is 0 the capped total is expected afterwards; the 90 in the last row must stay.
    in.AdjustedScore = uint8_t(row.adjusted_before);
    for (std::size_t k = 0; k < row.gross.size(); ++k) in.Gross[int(k) + 1] = uint8_t(row.gross[k]);
    for (std::size_t k = 0; k < row.putts.size(); ++k) in.Putts[int(k) + 1] = uint8_t(row.putts[k]);
    const CourseRecord c = Hand_Course(4);
    // Checked on the derivation alone, because the model holds only marks for these notices.
    EXPECT_EQ(Derive(in, c, true).notices, row.notices) << row.what;
    auto [got, model] = Both(in, c);
    for (int m = 0; m < 2; ++m) {
      const RoundRecord& r = m ? model : got;
      const char* who = m ? " (model)" : " (derivation)";
      EXPECT_EQ(r.TotalGross, row.total_gross) << row.what << who;
      EXPECT_EQ(r.TotalPutts, row.total_putts) << row.what << who;
      EXPECT_EQ(r.AdjustedScore, row.adjusted) << row.what << who;
      EXPECT_EQ(r.HolesPlayed, row.holes) << row.what << who;
      // 15 on a par 4 is 11 over and goes to column 7. The single stroke is 3 under and goes to
      // column 0, and 255 is beyond the limit of 20.
      EXPECT_EQ(r.Scoring[7], row.more) << row.what << who;
    }
  }
}

TEST(RoundStatisticsOracle, RandomRoundsMatchTheModel) {
  // The fixed seed repeats the same cases on each run with the same library, so the case number in
  // a message is enough to find one again.
  Random rnd(20261224);
  for (int n = 0; n < 20000; ++n) {
    const CourseRecord c = Random_Course(rnd);
    const RoundRecord r = Random_Round(rnd);
    // Drawn for each case, so that both forms meet all kinds of rounds and courses.
    const bool short_form = rnd.Chance(50);
    Expect_Same(r, c, short_form, "random case " + std::to_string(n));
    if (HasFailure()) break;  // one case is enough to read
  }
}

}  // namespace
