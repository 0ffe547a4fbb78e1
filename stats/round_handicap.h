// The handicap index of the rounds of a set: each round file is one golfer, whose rounds are
// taken in play order.
#pragma once
#include <vector>

#include "stats/export.h"
#include "stats/filter.h"
#include "stats/handicap.h"
#include "stats/round_set.h"

namespace stats {

// The round as the handicap reckoning takes it.
Score_Input Score_Of(const Round_Set& set, int index);
// The same of a round read on its own (set gives the courses).
Score_Input Score_Of(const Round_Set& set, const Round& round);

// The handicap over the rounds given (one golfer's), in play order.
Handicap_Result Handicap_Of(const Round_Set& set, const std::vector<int>& rounds);

// One golfer's handicap and its history, kept with the rounds it was made of.
struct Golfer_Handicap {
  int file = 0;
  std::vector<int> rounds;  // indices into set.rounds, as result.history
  Handicap_Result result;
};
// Per round file with rounds in the selection, in file order.
std::vector<Golfer_Handicap> Handicaps_By_File(const Round_Set& set, const std::vector<int>& selection);

// The golfers' own handicaps: of every round of each file up to the filter's end date, in play
// order; the other parts of the filter choose which rounds are shown, not the index.
bool In_Index(const Round& round, const Filter& filter);
std::vector<int> Handicap_Rounds(const Round_Set& set, const Filter& filter);
std::vector<Golfer_Handicap> Golfer_Handicaps(const Round_Set& set, const Filter& filter);

// What the exports say of one round from its entry of the history.
Round_Handicap Export_Of(const Score_Entry& entry);

// What the exports say about them.
Handicap_Export Export_Of(const Round_Set& set, const std::vector<Golfer_Handicap>& golfers);

// The 18-hole rating (hundredths) and slope of the tees of a course; false when the course
// has no rating for them.
bool Rating_Of(const Course& course, char tees, Hundredths* rating, int* slope);

}  // namespace stats
