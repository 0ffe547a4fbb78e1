// The round-entry forms on the screen: the short form (scores, putts and fairways of every
// hole) and the long form (the same and the SPL codes), edited field by field.
#pragma once
#include <string>

#include "data/round_file.h"

namespace plgrun {

// Runs the short or the long form on the round, in place. The round number is shown in
// field 3; the cursor starts at first_field. True when a field was changed (always true with
// returning set). On leaving, a hole whose gross is 0 has no putts, no fairway and no SPL codes.
bool Round_Form(data::RoundRecord& round, int round_number, int first_field, bool returning, bool long_form);
inline bool Short_Form(data::RoundRecord& round, int round_number, int first_field, bool returning) {
  return Round_Form(round, round_number, first_field, returning, false);
}
inline bool Long_Form(data::RoundRecord& round, int round_number, int first_field, bool returning) {
  return Round_Form(round, round_number, first_field, returning, true);
}

}  // namespace plgrun
