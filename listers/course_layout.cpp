/*
 * Writes one course record as text through a Report_Writer, in a spaced page or a compact one.
 * Both are put together from the same heading, halves and ratings, and differ in their blank
 * lines, in where the access count stands and in the page feed. The caller opens, flushes and
 * closes the output.
 */
#include "listers/course_layout.h"

namespace listers {

namespace {

using Holes = data::Indexed<uint16_t, 1, 18>;
using Totals = data::Indexed<uint16_t, 1, 5>;

void Hole_Row(Report_Writer& out, std::string_view label, const Holes& values, int first, uint16_t total) {
  out.Raw(label);
  // Values print as signed 16-bit numbers: a stored 40000 comes out as -25536.
  for (int h = first; h < first + 9; ++h) out.Number(int16_t(values[h]), 5);
  out.Number(int16_t(total), 7);
  out.End_Line();
}

// The hole numbers, the rule and the five rows of one half (holes first..first + 8).
void Half(Report_Writer& out, const data::CourseRecord& c, int first, const Totals& totals) {
  out.Raw("   HOLE NUMBER   ");
  for (int h = first; h < first + 9; ++h) out.Number(h, 5);
  out.End_Line();
  out.Blanks(3);
  // The indent of 3 and 66 characters make 69, the width of a row: label 17, nine holes of 5,
  // total 7.
  out.Repeat(196, 66);
  out.End_Line();
  // The totals are stored in another order than the rows are printed, so the index must be matched
  // to each label.
  Hole_Row(out, "        MENS PAR ", c.MensPar, first, totals[4]);
  Hole_Row(out, "            BLUE ", c.BlueDistance, first, totals[1]);
  Hole_Row(out, "           WHITE ", c.WhiteDistance, first, totals[2]);
  Hole_Row(out, "      LADIES PAR ", c.LadiesPar, first, totals[5]);
  Hole_Row(out, "             RED ", c.RedDistance, first, totals[3]);
}

void Heading(Report_Writer& out, const data::CourseRecord& c, std::string_view file_name) {
  out.Raw("COURSE FILE NAME : ");
  out.Text(file_name);
  out.Line(".DAT");
  out.Raw("  NAME OF COURSE : ");
  out.Text(c.Name.view());
  out.End_Line();
  out.Blanks(19);
  out.Text(c.Comments.view());
  out.End_Line();
}

void Ratings_And_Slopes(Report_Writer& out, const data::CourseRecord& c) {
  out.Raw("  COURSE RATINGS : ");
  for (int t = 1; t <= 3; ++t) out.Real(c.Ratings[t], 7, 1);
  out.End_Line();
  out.Raw("   COURSE SLOPES : ");
  // The line is left open: the compact page puts the access count on it, the standard page ends it
  // first.
  for (int t = 1; t <= 3; ++t) out.Number(int16_t(c.Slopes[t]), 7);
}

}  // namespace

std::string Course_File_Name(std::string_view param) {
  // The cut comes before the search for the point, so 24 letters and ".DAT" give just the 24
  // letters.
  std::string name(param.substr(0, 24));
  // The point of a directory ("../golf/") is no extension.
  std::size_t base = name.find_last_of("/\\");
  std::size_t point = name.find('.', base == std::string::npos ? 0 : base + 1);
  // erase stops at the end of the name, so "x.d" gives "x"; "my.datfile" gives "myfile" and ".dat"
  // an empty name.
  if (point != std::string::npos) name.erase(point, 4);
  return name;
}

void List_Course_Standard(Report_Writer& out, const data::CourseRecord& c, std::string_view file_name,
                          bool form_feed) {
  out.End_Line();
  Heading(out, c, file_name);
  out.End_Line();
  out.Line("OUT");
  Half(out, c, 1, c.OutTotals);
  out.End_Line();
  out.Line("IN ");
  Half(out, c, 10, c.InTotals);
  out.End_Line();
  Ratings_And_Slopes(out, c);
  out.End_Line();
  out.Raw("  TIMES ACCESSED : ");
  // Passed without the signed conversion, so 65535 prints as 65535.
  out.Number(c.TimesAccessed, 5);
  out.End_Line();
  if (form_feed) out.Line("\f");
}

void List_Course_Viewer(Report_Writer& out, const data::CourseRecord& c, std::string_view file_name) {
  Heading(out, c, file_name);
  out.Line("OUT");
  Half(out, c, 1, c.OutTotals);
  out.Line("IN ");
  Half(out, c, 10, c.InTotals);
  out.End_Line();
  Ratings_And_Slopes(out, c);
  out.Raw("     TIMES ACCESSED : ");
  out.Number(c.TimesAccessed, 5);
  out.End_Line();
  out.End_Line();
}

}  // namespace listers
