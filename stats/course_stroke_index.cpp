#include "stats/course_stroke_index.h"

namespace stats {

void Read_Stroke_Indexes(Round_Set* set) {
  for (Course& c : set->courses) {
    c.men_estimated = c.ladies_estimated = true;
  }
}

}  // namespace stats
