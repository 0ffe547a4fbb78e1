/*
 * Works out a round's statistics in place from its hole scores and the course record, and clears
 * derived values that an edit must have worked out again. Derive_Round_Statistics runs the steps
 * in a fixed order on one shared RoundRecord, and later steps use what earlier ones stored.
 * Regulations settles the scores and flags, Totals cleans unplayed holes and counts, Scoring
 * resets the counters that Scrambles adds to, and the par groups come last. Progress and warnings
 * leave through the two functions of Statistics_Output.
 */
#include "data/round_statistics.h"

#include <string>


namespace data {

int Hole_Par(const data::RoundRecord& round, const data::CourseRecord& course, int hole) {
  uint16_t par = round.Gender == 'M' ? course.MensPar[hole] : course.LadiesPar[hole];
  // A stored 0x0104 reads as par 4.
  return par & 0xFF;
}

int Hole_Distance(const data::RoundRecord& round, const data::CourseRecord& course, int hole) {
  switch (round.Tees) {
    case 'B': return course.BlueDistance[hole];
    case 'W': return course.WhiteDistance[hole];
    case 'R': return course.RedDistance[hole];
    default: return 0;
  }
}

int First_Hole_Played(const data::RoundRecord& round) {
  for (int i = 1; i <= 18; ++i)
    if (round.Gross[i] != 0) return i;
  // With 18 here and 1 from Last_Hole_Played, a loop from first to last does not run at all.
  return 18;
}

int Last_Hole_Played(const data::RoundRecord& round) {
  for (int i = 18; i >= 1; --i)
    if (round.Gross[i] != 0) return i;
  return 1;
}

namespace {

constexpr std::string_view kSplCodes = "!ABCFGHLOPSWXYZ";

// Callers use par - 2 as an index into arrays of 1 to 4, so this test also keeps them in bounds.
bool Counted_Par(int par) { return par >= 3 && par <= 6; }

// The space also ends the hex escape; a hex digit in its place would be read as part of it.
std::string Step(std::string_view name) { return std::string("PROCESSING\x10 ") + std::string(name); }

// A total into its byte: above 255 it is stored as 255, with a notice.
uint8_t Total_Byte(int total, std::string_view what, const Statistics_Output& out) {
  if (total <= 255) return uint8_t(total);
  out.notice(" WARNING!  " + std::string(what) + " of " + std::to_string(total) + " stored as 255");
  return 255;
}

void Regulations(data::RoundRecord& r, const data::CourseRecord& course, const Statistics_Output& out) {
  out.step(Step("REGULATIONS"));
  bool none = true;
  for (int i = 1; i <= 18; ++i) none = none && r.Gross[i] == 0;
  if (none) {
    out.notice(" WARNING!   Hole scores set to par because total gross=0");
    // A hole whose par reads as 0 stays at 0 and still counts as not played.
    for (int i = 1; i <= 18; ++i) r.Gross[i] = uint8_t(Hole_Par(r, course, i));
  }
  for (int i = 1; i <= 18; ++i) {
    int p = Hole_Par(r, course, i);
    if (p == 3) r.Fairway[i] = 0;
    // For other pars the flag the round came with is kept, unless Totals clears it on an unplayed
    // hole.
    if (!Counted_Par(p)) continue;
    int g = r.Gross[i], u = r.Putts[i];
    if (g == 0) continue;
    // On in regulation means reaching the green in par - 2 strokes. A par 4 in 2 must have done
    // so, whatever its putts. Otherwise the putts must make up the rest: a par 4 in 5 needs 5 - 2
    // = 3 putts.
    if (g <= p - 2)
      r.Regulation[i] = 1;
    else if (g <= p + 2)
      r.Regulation[i] = u == g - (p - 2) ? 1 : 0;
    else
      r.Regulation[i] = 0;  // the green cannot have been reached in regulation with at most 4 putts
  }
}

void Spl_Data(data::RoundRecord& r, bool short_form, const Statistics_Output& out) {
  // The short form leaves the Spl texts as they are, unchecked, and reports no step.
  if (short_form) {
    r.LongForm = 0;
    return;
  }
  out.step(Step("SPL DATA"));
  r.LongForm = 1;
  // One notice goes out for each unknown character, so a hole can be named more than once.
  for (int i = 1; i <= 18; ++i)
    for (char c : r.Spl[i].view())
      if (kSplCodes.find(c) == std::string_view::npos)
        out.notice("WARNING:  Unknown SPL code (" + std::to_string(i) + ")");
}

void Totals(data::RoundRecord& r, const data::CourseRecord& course, const Statistics_Output& out) {
  out.step(Step("TOTALS"));
  int gross = 0, putts = 0, fairways = 0, regulations = 0, holes = 0;
  for (int i = 1; i <= 18; ++i) {
    // Leftovers of an unplayed hole are cleared before the sums, so they reach neither the totals
    // nor the later steps.
    if (r.Gross[i] == 0) {
      r.Putts[i] = 0;
      r.Regulation[i] = 0;
      r.Fairway[i] = 0;
      r.Spl[i] = "";
    }
    gross += r.Gross[i];
    putts += r.Putts[i];
    // A flag may be any non-zero byte, so it is counted as one instead of added.
    fairways += r.Fairway[i] != 0;
    regulations += r.Regulation[i] != 0;
    holes += r.Gross[i] > 0;
  }
  r.TotalGross = Total_Byte(gross, "Total gross", out);
  r.TotalPutts = Total_Byte(putts, "Total putts", out);
  r.TotalFairways = uint8_t(fairways);
  r.TotalRegulations = uint8_t(regulations);
  r.HolesPlayed = uint8_t(holes);
  // 0 stands for \"not entered\"; a total capped at 255 is copied as 255.
  if (r.AdjustedScore == 0) r.AdjustedScore = r.TotalGross;
  int t = r.Tees == 'B' ? 1 : r.Tees == 'W' ? 2 : r.Tees == 'R' ? 3 : 0;
  if (t != 0) {
    // The rating is scaled to the holes played: 72.0 over 9 holes gives 36.0. For other tees
    // rating and slope keep their old values.
    r.CourseRating = data::SixByteReal::From_Double(course.Ratings[t].To_Double() / 18.0 * holes);
    r.Slope = uint8_t(course.Slopes[t] & 0xFF);
  }
}

void Scoring(data::RoundRecord& r, const data::CourseRecord& course, const Statistics_Output& out) {
  out.step(Step("SCORING"));
  // Also clears counters 8 to 10, so this must run before Scrambles.
  r.Scoring.fill(0);
  for (int i = 1; i <= 18; ++i) {
    int g = r.Gross[i], p = Hole_Par(r, course, i);
    if (g < 1 || g > 20 || !Counted_Par(p)) continue;
    int d = g - p;
    // Three or more under par share counter 0, par is 3, and four or more over share 7; a par 4 in
    // 6 goes to 5.
    int k = d <= -3 ? 0 : d >= 4 ? 7 : d + 3;
    ++r.Scoring[k];
  }
}

void Scrambles(data::RoundRecord& r, const data::CourseRecord& course, const Statistics_Output& out) {
  out.step(Step("SCRAMBLES/LOSSES/GREENIES"));
  for (int i = 1; i <= 18; ++i) {
    int g = r.Gross[i], p = Hole_Par(r, course, i);
    if (!Counted_Par(p)) continue;
    bool reg = r.Regulation[i] != 0;
    // An unplayed hole adds nothing here: its gross of 0 cannot equal a counted par, and Totals
    // has cleared its flag.
    if (g == p && r.Putts[i] == 1) ++r.Scoring[8];
    if (g > p && reg) ++r.Scoring[9];
    if (p == 3 && reg) ++r.Scoring[10];
  }
}

void Course_Quantities(data::RoundRecord& r, const data::CourseRecord& course, int first, int last,
                       const Statistics_Output& out) {
  out.step(Step("COURSE QUANTITIES"));
  r.ParStrokes.fill(0);
  r.ParOverUnder.fill(0);
  r.ParPutts.fill(0);
  r.Par3Count.fill(0);
  r.Par4Count.fill(0);
  r.Par5Count.fill(0);
  for (int i = first; i <= last; ++i) {
    int p = Hole_Par(r, course, i);
    if (!Counted_Par(p)) continue;
    int g = r.Gross[i];
    r.ParStrokes[p - 2] = int16_t(r.ParStrokes[p - 2] + g);
    r.ParPutts[p - 2] = int16_t(r.ParPutts[p - 2] + r.Putts[i]);
    r.ParOverUnder[p - 2] = int16_t(r.ParOverUnder[p - 2] + g - p);
    // Par 5 and 6 share a count although their strokes are kept apart; element 2 stays at 0.
    auto& count = p == 3 ? r.Par3Count : p == 4 ? r.Par4Count : r.Par5Count;
    ++count[1];
  }
}

void Course_Distances(data::RoundRecord& r, const data::CourseRecord& course, int first, int last,
                      const Statistics_Output& out) {
  out.step(Step("COURSE DISTANCES"));
  r.Par3Distance = r.Par4Distance = r.Par5Distance = 0;
  for (int i = first; i <= last; ++i) {
    int p = Hole_Par(r, course, i), d = Hole_Distance(r, course, i);
    int16_t* sum = p == 3 ? &r.Par3Distance : p == 4 ? &r.Par4Distance : (p == 5 || p == 6) ? &r.Par5Distance : nullptr;
    if (sum) *sum = int16_t(*sum + d);
  }
}

}  // namespace

void Derive_Round_Statistics(data::RoundRecord& round, const data::CourseRecord& course, bool short_form,
                             const Statistics_Output& out) {
  // A copy, so that empty functions can be replaced and the steps can call both without testing
  // them.
  Statistics_Output o = out;
  if (!o.step) o.step = [](std::string_view) {};
  if (!o.notice) o.notice = [](std::string_view) {};
  Regulations(round, course, o);
  Spl_Data(round, short_form, o);
  // The par groups run over the holes from the first to the last one played, as scored now.
  int first = First_Hole_Played(round), last = Last_Hole_Played(round);
  Totals(round, course, o);
  Scoring(round, course, o);
  Scrambles(round, course, o);
  Course_Quantities(round, course, first, last, o);
  Course_Distances(round, course, first, last, o);
  // 18 holes give 18 * 14 / 60 = 4.2 hours; a time already present is kept.
  if (round.HoursPlayed.Is_Zero()) round.HoursPlayed = data::SixByteReal::From_Double(round.HolesPlayed * 14 / 60.0);
}

void Forget_Derived_Values(RoundRecord& edited, const RoundRecord& as_derived) {
  // An adjusted 85 beside a total of 85 is cleared; an adjusted 80 stays.
  if (edited.AdjustedScore == as_derived.AdjustedScore && as_derived.AdjustedScore == as_derived.TotalGross)
    edited.AdjustedScore = 0;
  // This must remain the same calculation as in Derive_Round_Statistics, because the results are
  // compared byte for byte.
  const SixByteReal derived_hours = SixByteReal::From_Double(as_derived.HolesPlayed * 14 / 60.0);
  if (edited.HoursPlayed.bytes == as_derived.HoursPlayed.bytes && as_derived.HoursPlayed.bytes == derived_hours.bytes)
    edited.HoursPlayed = SixByteReal{};
}

}  // namespace data
