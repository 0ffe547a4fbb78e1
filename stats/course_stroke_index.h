// The stroke index of the courses of a set: from the stroke-index file beside each course
// file, else estimated.
#pragma once
#include "stats/round_set.h"

namespace stats {

// Fills stroke_index_men / _ladies and their estimated flags of every course of the set.
void Read_Stroke_Indexes(Round_Set* set);

}  // namespace stats
