/*
 * Carries rounds from a set to their handicap and on to the export. Golfer_Handicaps selects
 * rounds by end date, Handicaps_By_File splits them by file, and Handicap_Of turns each into a
 * Score_Input for Compute_Handicap. Rounds travel as indices into set.rounds, and their order must
 * be kept, because Export_Of pairs them with the history by position.
 */
#include "stats/round_handicap.h"

namespace stats {

Score_Input Score_Of(const Round_Set& set, int index) { return Score_Of(set, set.rounds[std::size_t(index)]); }

Score_Input Score_Of(const Round_Set& set, const Round& r) {
  Score_Input s;
  s.id = {r.file, r.number};
  // Splits the yyyymmdd key: 20250401 becomes 2025, 4, 1.
  s.date = {int(r.date / 10000), int(r.date / 100 % 100), int(r.date % 100)};
  s.holes_played = r.holes_played;
  for (std::size_t h = 0; h < 18; ++h) {
    s.gross[h] = r.holes[h].gross;
    s.par[h] = r.holes[h].par;
    s.stroke_index[h] = r.holes[h].stroke_index;
  }
  // Without a course the stroke index counts as estimated; the test also keeps course_index from
  // being used when there is none.
  s.stroke_index_estimated = r.Course_Found() ? set.courses[std::size_t(r.course_index)].Estimated(r.gender) : true;
  s.rating = r.rating_hundredths;
  s.slope = r.slope;
  s.adjusted_score = r.adjusted;
  s.total_gross = r.gross;
  s.gender = r.gender;
  return s;
}

Handicap_Result Handicap_Of(const Round_Set& set, const std::vector<int>& rounds) {
  std::vector<Score_Input> inputs;
  inputs.reserve(rounds.size());
  for (int i : rounds) inputs.push_back(Score_Of(set, i));
  return Compute_Handicap(inputs);
}

std::vector<Golfer_Handicap> Handicaps_By_File(const Round_Set& set, const std::vector<int>& selection) {
  std::vector<std::vector<int>> by_file(set.files.size());
  // Appending keeps the selection's order within each file. The file number of every selected
  // round must be a valid index into set.files.
  for (int i : selection) by_file[std::size_t(set.rounds[std::size_t(i)].file)].push_back(i);
  std::vector<Golfer_Handicap> out;
  for (std::size_t f = 0; f < by_file.size(); ++f) {
    if (by_file[f].empty()) continue;
    Golfer_Handicap g;
    g.file = int(f);
    g.rounds = std::move(by_file[f]);
    g.result = Handicap_Of(set, g.rounds);
    out.push_back(std::move(g));
  }
  return out;
}

// Builds the same end-date filter as Handicap_Rounds; change both together, or a round could be
// reported as counting when it was not selected.
bool In_Index(const Round& round, const Filter& filter) {
  Filter up_to;
  up_to.to = filter.to;
  return Passes(round, up_to);
}

std::vector<int> Handicap_Rounds(const Round_Set& set, const Filter& filter) {
  Filter up_to;
  up_to.to = filter.to;
  return Select(set, up_to);
}

std::vector<Golfer_Handicap> Golfer_Handicaps(const Round_Set& set, const Filter& filter) {
  return Handicaps_By_File(set, Handicap_Rounds(set, filter));
}

Round_Handicap Export_Of(const Score_Entry& e) {
  Round_Handicap h;
  bool made = Makes_Score(e.use);
  h.used = made;
  h.differential = e.differential;
  // An entry that makes a score reports that score's adjusted gross, any other entry its own.
  h.adjusted_gross = made ? e.score_adjusted_gross : e.adjusted_gross;
  h.has_index = e.index.has_value();
  h.index_after = e.index.value_or(0);
  h.estimated = e.estimated;
  return h;
}

Handicap_Export Export_Of(const Round_Set& set, const std::vector<Golfer_Handicap>& golfers) {
  Handicap_Export x;
  // One slot for each round of the set, so rounds outside the golfers' lists keep the default
  // values.
  x.rounds.resize(set.rounds.size());
  for (const Golfer_Handicap& g : golfers) {
    const Handicap_Result& r = g.result;
    for (std::size_t k = 0; k < g.rounds.size() && k < r.history.size(); ++k) {
      x.rounds[std::size_t(g.rounds[k])] = Export_Of(r.history[k]);
    }
    File_Handicap f;
    f.file = g.file;
    // The player's name is taken from the last round in the golfer's list.
    if (!g.rounds.empty()) f.player = set.rounds[std::size_t(g.rounds.back())].player;
    f.has_index = r.index.has_value();
    f.index = r.index.value_or(0);
    f.scores_used = r.scores_used;
    f.scores = r.scores;
    f.has_low_index = r.low_index.has_value();
    f.low_index = r.low_index.value_or(0);
    f.cap = std::string(Cap_Text(r.cap));
    f.estimated = r.estimated;
    x.files.push_back(std::move(f));
  }
  // The page-wide fields describe one golfer, so they are filled only when there is exactly one
  // file; otherwise they keep their defaults.
  if (x.files.size() == 1) {
    const File_Handicap& f = x.files[0];
    x.has_index = f.has_index;
    x.index = f.index;
    x.scores_used = f.scores_used;
    x.has_low_index = f.has_low_index;
    x.low_index = f.low_index;
    x.cap = f.cap;
    x.estimated = f.estimated;
  }
  return x;
}

// Both outputs are written even when the result is false, so look at the result before using them.
// The mask reads the slope as 0 to 255.
bool Rating_Of(const Course& course, char tees, Hundredths* rating, int* slope) {
  int t = Course::Tees_Slot(tees) + 1;
  *rating = Rating_Hundredths(course.record.Ratings[t]);
  *slope = course.record.Slopes[t] & 0xFF;
  return *rating > 0 && *slope > 0;
}

}  // namespace stats
