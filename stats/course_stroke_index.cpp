/*
 * Gives the courses of a set their stroke index for two genders and three tees, reading the
 * stroke-index file when a course file is first met and taking it from files_ for later courses
 * and later calls.
 */
#include "stats/course_stroke_index.h"

namespace stats {

void Stroke_Index_Reader::Fill(Round_Set* set, std::size_t from) {
  for (std::size_t i = from; i < set->courses.size(); ++i) {
    Course& c = set->courses[i];
    auto [it, fresh] = files_.try_emplace(c.file);
    if (fresh) {
      std::string path = Stroke_Index_Path(c.file);
      if (Read_Stroke_Index_File(path, &it->second) != 0) {
        set->notes.push_back(path + ": cannot be read; stroke index estimated");
        // An empty entry replaces whatever the failed read left behind. It stays in files_, so the
        // file is neither tried nor noted again.
        it->second = Stroke_Index_File{};
      }
      for (const Stroke_Index_Problem& p : it->second.problems)
        set->notes.push_back(path + " line " + std::to_string(p.line) + ": " + p.text);
    }
    const char genders[2] = {'M', 'F'}, tees[3] = {'B', 'W', 'R'};
    for (int g = 0; g < 2; ++g) {
      for (int t = 0; t < 3; ++t) {
        Stroke_Index si = Course_Stroke_Index(it->second, c.record, genders[g], tees[t]);
        for (std::size_t h = 0; h < 18; ++h) c.stroke_index[std::size_t(g)][std::size_t(t)][h] = uint8_t(si.hole[h]);
        c.estimated[std::size_t(g)] = si.estimated;
      }
    }
  }
}

}  // namespace stats
