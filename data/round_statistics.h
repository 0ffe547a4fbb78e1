// The statistics of a round, derived from its hole scores and the course played each time
// the round is saved.
#pragma once
#include <functional>
#include <string_view>

#include "data/course_file.h"
#include "data/round_file.h"

namespace data {

// Where the derivation tells what it does: each step's "PROCESSING" line and the warnings.
// An empty function says nothing; PLGRUN shows them on row 25 of its screen.
struct Statistics_Output {
  std::function<void(std::string_view text)> step;    // a step begins
  std::function<void(std::string_view text)> notice;  // a warning notice
};

// The hole's par for the round's gender (men's for 'M', ladies' otherwise), low byte only.
int Hole_Par(const RoundRecord& round, const CourseRecord& course, int hole);
// The hole's distance from the tees played (0 for tees other than B, W and R).
int Hole_Distance(const RoundRecord& round, const CourseRecord& course, int hole);
// First and last hole with a non-zero gross (18 and 1 when none).
int First_Hole_Played(const RoundRecord& round);
int Last_Hole_Played(const RoundRecord& round);

// Fills every derived field of the round from its scores and the course record, in place:
// regulations, SPL check, totals, scoring distribution, par groups, distances, time played.
void Derive_Round_Statistics(RoundRecord& round, const CourseRecord& course, bool short_form,
                             const Statistics_Output& out = {});

// Before a round is derived again (an edit): its AdjustedScore and HoursPlayed are cleared, so
// that they are derived from the new scores, where they still are what the last derivation
// (the round as last derived) made of them: its TotalGross, and its HolesPlayed x 14 / 60.
// A value the golfer typed (any other) stays.
void Forget_Derived_Values(RoundRecord& edited, const RoundRecord& as_derived);

}  // namespace data
