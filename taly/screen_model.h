// What TALY's screens show: the round set, the filter in force and the figures of the
// rounds it lets through, the handicap of each round file. Every figure comes from the
// library; this is where the screens keep them between keys.
#pragma once
#include <string>
#include <vector>

#include "stats/export.h"
#include "stats/filter.h"
#include "stats/handicap.h"
#include "stats/round_handicap.h"
#include "stats/round_set.h"
#include "stats/summary.h"
#include "taly/taly.h"
#include "taly/texts.h"

namespace taly {

// The handicap of one round file (one golfer): the history runs over its rounds in play order.
struct Golfer : stats::Golfer_Handicap {
  // The highest score over 18 holes that lowers the index, at the course and tees of the
  // latest round; none when no index or no such score.
  std::optional<int> lowering_score;
  std::string lowering_at;  // the course and tees of that score
};

struct Screen_Model {
  Options options;
  stats::Load_Options files;
  stats::Round_Set set;
  stats::Filter filter;
  std::vector<int> selection;  // the rounds the filter lets through
  stats::Summary summary;
  std::vector<Golfer> handicaps;          // per round file with rounds, in file order: of all its
                                          // rounds up to the filter's end date
  long handicaps_to = 0;                  // the end date they were reckoned to
  bool handicaps_fresh = false;           // reckoned for the rounds of this set
  std::vector<int> round_handicap_entry;  // per set.rounds: its entry in its file's history
  bool courses_said = false;              // the missing courses have been said
  std::string start_notice;               // said over the main menu when it first shows

  // Reads the files; 0 or the DOS number of a round file that cannot be read (named in *failed).
  int Load(std::string* failed = nullptr);
  // Takes a set read elsewhere (the command line's) and works out its handicaps.
  void Adopt(stats::Round_Set loaded);
  // Applies a filter: the selection, its summary and its handicaps.
  void Set_Filter(const stats::Filter& f);
  // The history entry of a round (null when its file gave none).
  const stats::Score_Entry* Entry_Of(int round) const;
  // The handicap of a round file (null when it has no rounds).
  const Golfer* Handicap_Of_File(int file) const;
  // What the exports say of the handicap: per round of the set, and the index of the first file.
  stats::Handicap_Export Export_Handicap() const;
};

// The handicap of every round file, as the command line reckons it (of all its rounds up to the
// filter's end date), with the score that would lower it.
std::vector<Golfer> Handicaps_Of(const stats::Round_Set& set, const stats::Filter& filter);


// The series a trend plot draws, one value a round of the selection.
struct Trend_Series {
  std::string title;
  std::vector<double> values;
  std::vector<std::string> dates;
  std::vector<int> rounds;  // the rounds drawn (indices into set.rounds)
  int decimals = 0;
};
enum class Trend { Score, Differential, Greens, Putts, Fairways };
constexpr int kTrends = 5;
Trend_Series Trend_Of(const Screen_Model& m, Trend t);

}  // namespace taly
