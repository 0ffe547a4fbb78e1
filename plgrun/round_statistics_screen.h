// The round derivation's announcements on PLGRUN's screen.
#pragma once
#include "data/round_statistics.h"

namespace plgrun {

// Each step on row 25 for 25 ms, the warnings as notices.
data::Statistics_Output Screen_Statistics_Output();

}  // namespace plgrun
