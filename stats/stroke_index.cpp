#include "stats/stroke_index.h"

namespace stats {

const Stroke_Index_Line* Stroke_Index_File::Find(std::string_view, char) const { return nullptr; }
bool Stroke_Index_File::Set(std::string_view, char, const Hole_Indexes&) { return false; }
bool Valid_Stroke_Index(const Hole_Indexes&) { return false; }
std::string Stroke_Index_Path(std::string_view p) { return std::string(p); }
int Read_Stroke_Index_File(std::string_view, Stroke_Index_File* out) {
  *out = {};
  return 0;
}
std::string Stroke_Index_Text(const Stroke_Index_File&) { return {}; }
int Write_Stroke_Index_File(std::string_view, const Stroke_Index_File&) { return 0; }
Stroke_Index Estimate_Stroke_Index(const data::CourseRecord&, char, char) { return {}; }
Stroke_Index Course_Stroke_Index(const Stroke_Index_File&, const data::CourseRecord&, char, char) { return {}; }

}  // namespace stats
