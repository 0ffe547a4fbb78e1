// The handicap index by the World Handicap System, reckoned from stored rounds.
//
// Pure values: the caller gives one Score_Input per round, and Compute_Handicap
// gives back the index with a history of every round. All arithmetic is done in integers:
// differentials and indexes in tenths of a stroke (132 is 13.2), course ratings in hundredths
// (a nine-hole round of a 71.3 course stores 35.65). Every published step rounds half upward,
// toward plus infinity (-1.55 gives -1.5).
#pragma once
#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "data/round_file.h"
#include "data/six_byte_real.h"

namespace stats {

using Tenths = int;      // 132 = 13.2 strokes
using Hundredths = int;  // 3565 = 35.65 strokes

constexpr Tenths kMaxIndex = 540;      // no index is above 54.0
constexpr int kRecentScores = 20;      // the index looks at the latest 20 scores
constexpr int kLowIndexDays = 365;     // the low index looks back this many days

// Which round of which file: file is the caller's number of the round file, record the round's
// slot number in it.
struct Score_Id {
  int file = 0;
  int record = 0;
  friend bool operator==(const Score_Id&, const Score_Id&) = default;
};

struct Play_Date {
  int year = 0, month = 0, day = 0;  // full year
  // Days since 1 January of year 1 (proleptic Gregorian calendar); 0 for an invalid date.
  long Day_Number() const;
  bool Valid() const;
  friend auto operator<=>(const Play_Date&, const Play_Date&) = default;
};

// One stored round as the handicap sees it. Arrays run over holes 1..18 at [0..17].
struct Score_Input {
  Score_Id id;
  Play_Date date;
  int holes_played = 0;                 // HolesPlayed as stored (the rating is scaled to it)
  std::array<int, 18> gross{};          // 0 = hole not played
  std::array<int, 18> par{};            // the hole's par for the round's gender; 0 = not entered
  std::array<int, 18> stroke_index{};   // 1..18, each once
  bool stroke_index_estimated = false;  // the stroke index is an estimate (see stroke_index.h)
  Hundredths rating = 0;                // CourseRating as stored: scaled to the holes played
  int slope = 0;                        // Slope as stored
  int adjusted_score = 0;               // AdjustedScore
  int total_gross = 0;                  // TotalGross
  char gender = 'M';                    // 'M' or 'F'
};

// The stored six-byte real in hundredths, rounded half up.
Hundredths Rating_Hundredths(const data::SixByteReal& rating);
// The round record's own fields made into a Score_Input; the caller gives the hole pars
// (data::Hole_Par for the round's gender) and the stroke index of the course played.
Score_Input Score_From_Round(const data::RoundRecord& round, Score_Id id, const std::array<int, 18>& par,
                             const std::array<int, 18>& stroke_index, bool stroke_index_estimated);

// What was done with a round.
enum class Score_Use {
  kEighteen,     // an 18-hole score
  kNineWaiting,  // a nine-hole score still waiting for its partner
  kNineHeld,     // a nine-hole score joined later to `partner`: the score is made there
  kNinePaired,   // a nine-hole score joined to the earlier `partner` into one 18-hole score
  kCompleted,    // 10 to 17 holes: the holes not played counted at net par
  kTooShort,     // fewer than 9 holes: not used
  kDamaged,      // not used: no valid date, slope or rating, holes that do not match
                 // HolesPlayed, or a hole not played without its par (10-17 holes)
};
// The round made an 18-hole score of its own (its differential is one of the record).
inline bool Makes_Score(Score_Use use) {
  return use == Score_Use::kEighteen || use == Score_Use::kNinePaired || use == Score_Use::kCompleted;
}

enum class Cap { kNone, kSoft, kHard };
std::string_view Cap_Text(Cap cap);  // "none", "soft", "hard"

// One round of the history, with the state of the index right after it.
struct Score_Entry {
  Score_Id id;
  Score_Use use = Score_Use::kDamaged;
  Score_Id partner;                 // kNineHeld / kNinePaired: the other nine
  Play_Date date;                   // the round's date (a paired score is dated by the later)
  int adjusted_gross = 0;           // of this round alone; with net par for kCompleted
  bool own_adjusted_score = false;  // the golfer's AdjustedScore was used
  bool estimated = false;           // net double bogey or net par used an estimated stroke index
  // Filled where a score is made (kEighteen, kNinePaired, kCompleted):
  int score_adjusted_gross = 0;     // of the score (a pair: both nines)
  Hundredths score_rating = 0;      // 18-hole rating the differential was taken against
  int score_slope = 0;
  Tenths differential = 0;          // as made
  Tenths reduction = 0;             // exceptional score reduction this score set off (10 or 20)
  Tenths differential_now = 0;      // after every reduction up to the end of the history
  bool counted_then = false;        // among the counted of the latest 20 right after it
  bool counted_now = false;         // among the counted of the latest 20 at the end
  // The state after this round (also for rounds that made no score):
  std::optional<Tenths> index;      // none before 54 holes
  std::optional<Tenths> low_index;  // lowest index of the 365 days before this score
  Cap cap = Cap::kNone;
  std::optional<Tenths> index_in_effect;  // before the round: the one used for its hole caps
  int course_handicap = 0;          // from index_in_effect (0 while there was none)
};

struct Handicap_Result {
  std::vector<Score_Entry> history;  // history[k] is of rounds[k]
  std::optional<Tenths> index;       // the current index
  int scores = 0;                    // scores in the record (at most the latest 20 count)
  int scores_used = 0;               // differentials the index is the average of
  int holes = 0;                     // holes of all scores made
  std::optional<Tenths> low_index;
  Cap cap = Cap::kNone;
  bool estimated = false;            // a counted score used an estimated stroke index
};

// The whole history. The rounds are taken in play order: by date, rounds of one day in the
// order given (a round without a valid date is not used). The history keeps the order given.
// Each hole played is capped from the index in effect before the round: the course handicap of
// 18 holes (the stored rating scaled back to 18 holes, the par of the 18 holes) gives the
// strokes by stroke index, for nine-hole rounds too. A hole without its par counts as played.
// The index needs 54 holes of scores made: a pair counts 18, a round of 10-17 its holes played.
Handicap_Result Compute_Handicap(std::span<const Score_Input> rounds);

// The same reckoning one round at a time, for rounds that come in play order (by date; the
// rounds of one day in the order given), holding only what the index still needs.
struct Handicap_Reckoner;
class Handicap_Stream {
 public:
  Handicap_Stream();
  ~Handicap_Stream();
  Handicap_Stream(Handicap_Stream&&) noexcept;
  Handicap_Stream& operator=(Handicap_Stream&&) noexcept;

  // The next round: its entry as Compute_Handicap gives it, but for what later rounds change
  // (a waiting nine later held, differential_now, counted_now).
  const Score_Entry& Add(const Score_Input& round);
  // A nine-hole score waits for its partner.
  bool Nine_Waiting() const;
  // The result as Compute_Handicap gives it, but its history holds only the scores made of the
  // latest 20 and of the year before the latest (what Highest_Lowering_Score needs), settled.
  Handicap_Result Finish();

 private:
  std::unique_ptr<Handicap_Reckoner> reckoner_;
  Score_Entry entry_;
  long taken_ = 0;
  std::deque<Score_Entry> made_;
  std::deque<std::pair<long, long>> made_at_;  // the entry number and day of each
};

// ---- The steps, each as published ----

// num / den rounded half toward plus infinity (den > 0).
long long Round_Half_Up(long long num, long long den);
// 113 / slope x (adjusted gross - rating), PCC 0, in tenths rounded half up. Slope > 0.
Tenths Score_Differential(int adjusted_gross, Hundredths rating, int slope);
// The index of the table for 3 to 20 differentials (the latest 20 when more are given),
// rounded half up and at most 54.0; none for fewer than 3. *used (optional) receives how many
// of the lowest were averaged.
std::optional<Tenths> Index_From_Differentials(std::span<const Tenths> differentials, int* used = nullptr);
// The soft cap (half of the rise above 3.0, rounded half up) and the hard cap (at most 5.0
// above the low index). *cap (optional) says which one acted.
Tenths Apply_Caps(Tenths index, Tenths low_index, Cap* cap = nullptr);
// The reduction a differential sets off against the index in effect: 20 when it is 10.0 or
// more below it, 10 when 7.0 to 9.9, else 0.
Tenths Exceptional_Reduction(Tenths differential, Tenths index_in_effect);
// index x slope / 113 + (rating - par), rounded half up; rating of 18 holes, par of 18 holes.
int Course_Handicap(Tenths index, int slope, Hundredths rating, int par);
// Strokes a hole receives from a course handicap by its stroke index (1..18); a plus
// handicap (below 0) gives strokes back from stroke index 18 on, as a negative number.
int Strokes_Received(int course_handicap, int stroke_index);
// par + 2 + the strokes received.
int Net_Double_Bogey(int par, int stroke_index, int course_handicap);

// The highest adjusted gross score over the next 18 holes, at the given 18-hole rating and
// slope, that would make the index lower than it is at the end of the history; none while
// there is no index or when no score would lower it. date: the day it would be played (the
// latest score's day when not valid).
std::optional<int> Highest_Lowering_Score(const Handicap_Result& result, Hundredths rating_18, int slope,
                                          Play_Date date = {});

}  // namespace stats
