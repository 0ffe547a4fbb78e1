// The stroke index of a course's holes, which the course record does not hold: kept in a text
// file beside the course file (COURSE.SI for COURSE.DAT), one line per course and gender:
//
//   HERON CREEK,M,7,15,1,11,3,17,9,5,13,8,16,2,12,4,18,10,6,14
//
// the course name as in the course record (CP437 bytes), M or F, then the index of holes 1 to
// 18 (each of 1..18 once), separated by commas; lines end in CR LF. A course without a line
// gets an estimated index (Estimate_Stroke_Index), and says so.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "data/course_file.h"

namespace stats {

using Hole_Indexes = std::array<int, 18>;  // hole 1 at [0]

struct Stroke_Index {
  Hole_Indexes hole{};
  bool estimated = false;
};

struct Stroke_Index_Line {
  std::string course;  // the name, blanks at either end removed
  char gender = 'M';   // 'M' or 'F'
  Hole_Indexes hole{};
};

struct Stroke_Index_Problem {
  int line = 0;        // 1-based line of the file
  std::string text;    // what is wrong, e.g. "the number 7 appears twice"
};

struct Stroke_Index_File {
  std::vector<Stroke_Index_Line> lines;        // the good lines, in file order
  std::vector<Stroke_Index_Problem> problems;  // the lines skipped

  // The line of the course (name compared without blanks at either end) and gender; null when none.
  const Stroke_Index_Line* Find(std::string_view course, char gender) const;
  // Replaces the line of that course and gender, or adds one at the end. False (nothing changed)
  // for an index that is not each of 1..18 once, a gender other than M or F, or a name that is
  // empty, longer than a course name or holds a comma, a control character or a line end.
  bool Set(std::string_view course, char gender, const Hole_Indexes& hole);
};

// Each of 1..18 exactly once.
bool Valid_Stroke_Index(const Hole_Indexes& hole);

// The stroke-index file of a course file: its extension replaced by .SI (.si for a lower-case
// extension), or .SI added to a name without one. The path keeps its directory.
std::string Stroke_Index_Path(std::string_view course_file_path);

// Reads the file (a DOS path: case-blind, as every data file). Bad lines are put in problems and
// skipped; a line of more than kMaxStrokeIndexLine bytes is skipped without being held whole.
// 0 when read (a missing file is 0 with no lines), else the DOS error number (5 for a path
// that is not an ordinary file) and nothing in *out.
constexpr std::size_t kMaxStrokeIndexLine = 512;
[[nodiscard]] int Read_Stroke_Index_File(std::string_view path, Stroke_Index_File* out);
// The file's text: every line of file.lines, in order.
std::string Stroke_Index_Text(const Stroke_Index_File& file);
// Writes the file whole through the whole-file writer: 0, or the DOS error number with the
// file as it was.
[[nodiscard]] int Write_Stroke_Index_File(std::string_view path, const Stroke_Index_File& file);

// An index from par and distance, for a course without a line; estimated is set.
Stroke_Index Estimate_Stroke_Index(const data::CourseRecord& course, char gender, char tees);
// The course's own line for the gender; else the line of the other gender (estimated); else
// Estimate_Stroke_Index.
Stroke_Index Course_Stroke_Index(const Stroke_Index_File& file, const data::CourseRecord& course, char gender,
                                 char tees);

}  // namespace stats
