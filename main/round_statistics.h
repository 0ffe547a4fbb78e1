// The statistics of a round, derived from its hole scores and the course played each time
// the round is saved.
#pragma once
#include <functional>
#include <string_view>

#include "data/course_file.h"
#include "data/round_file.h"

namespace plgrun {

// Where the derivation tells what it does: each step's "PROCESSING" line and its pause,
// and the warnings. The default shows them on row 25 of the screen.
struct Statistics_Output {
  std::function<void(std::string_view text)> step;    // status line, then the step's pause
  std::function<void(std::string_view text)> notice;  // a warning notice
};
Statistics_Output Screen_Statistics_Output();

// The hole's par for the round's gender (men's for 'M', ladies' otherwise), low byte only.
int Hole_Par(const data::RoundRecord& round, const data::CourseRecord& course, int hole);
// The hole's distance from the tees played (0 for tees other than B, W and R).
int Hole_Distance(const data::RoundRecord& round, const data::CourseRecord& course, int hole);
// First and last hole with a non-zero gross (18 and 1 when none).
int First_Hole_Played(const data::RoundRecord& round);
int Last_Hole_Played(const data::RoundRecord& round);

// Fills every derived field of the round from its scores and the course record, in place:
// regulations, SPL check, totals, scoring distribution, par groups, distances, time played.
void Derive_Round_Statistics(data::RoundRecord& round, const data::CourseRecord& course, bool short_form,
                             const Statistics_Output& out = Screen_Statistics_Output());

}  // namespace plgrun
