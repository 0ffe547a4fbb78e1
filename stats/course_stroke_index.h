// The stroke index of the courses of a set: from the stroke-index file beside each course
// file, else estimated.
#pragma once
#include <map>
#include <string>

#include "stats/round_set.h"
#include "stats/stroke_index.h"

namespace stats {

// Fills the stroke index and its estimated flags of the courses of a set as they are added;
// each stroke-index file is read once.
class Stroke_Index_Reader {
 public:
  // The courses from set->courses[from] on; what was skipped in a file goes to set->notes.
  void Fill(Round_Set* set, std::size_t from);

 private:
  std::map<std::string, Stroke_Index_File> files_;  // by course file
};

}  // namespace stats
