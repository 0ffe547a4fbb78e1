// The two layouts of a course: the standard page and the compact one of the report file @.
#pragma once
#include <string>
#include <string_view>

#include "data/course_file.h"
#include "listers/report_writer.h"

namespace listers {

// The course file name from the typed parameter: cut to 24 characters; the first point and
// the three characters after it are removed (a point before the last directory separator
// does not count).
std::string Course_File_Name(std::string_view param);

// file_name: as Course_File_Name gives it (".DAT" is added here).
void List_Course_Standard(Report_Writer& out, const data::CourseRecord& course, std::string_view file_name,
                          bool form_feed);
void List_Course_Viewer(Report_Writer& out, const data::CourseRecord& course, std::string_view file_name);

}  // namespace listers
