// The course menu: adding and editing courses on the course form, listing them through the
// course lister and the file viewer, starting the slope estimator, and naming another
// course file.
#pragma once
#include <string>
#include <string_view>

#include "data/course_file.h"

namespace plgrun {

// The course unit's state while the program runs (the course file name is
// Program().course_file).
struct Course_Unit {
  std::string data_path;      // configuration line 2, read each time the menu is entered
  data::CourseRecord course;  // the course being added or edited
};
Course_Unit& Course_State();

// The course file with its data path.
std::string Course_File_Path();

// The menu loop, entered from the main menu; returns on Esc or its exit entry.
void Course_Menu(bool advanced);
// The window of the course file and the data path at the top left (rows 3 to 6): as wide
// as they need, within the screen; a path too long for it shows its end after "...".
void Open_Header_Window(const std::string& course_file, const std::string& data_path);
// The menu's screen and bar menu: its choice, 0 for Esc (the header window is closed).
int Show_Course_Menu(bool advanced);

// A new course: no name or comments, distances and pars 0, ratings 70.0, slopes 113.
void New_Course_Values(data::CourseRecord& course);
// Add (a new course at the end of the file) and Edit (a course picked from the list).
void Add_Course();
void Edit_Course();
// The form, the completeness check and the save question for course number n, until YES or NO.
// A new course (add) goes where the file ends when it is saved, whatever n the form showed.
void Edit_And_Save_Course(int n, bool add = false);

// The completeness warning, the offer to copy the front nine to the back nine, and the fills
// of white and red distances and ladies' pars from the blue distances and men's pars.
void Check_Course_Entry(data::CourseRecord& course);

// The outcomes of the course file's operations on the screen, with the waits they take:
// the WORKING flag before a search or a list, then what was found or the error line.
void Working_Flag();
// "FOUND " or the not-found error line (after the invalid-file line), each followed by 500 ms.
bool Show_Course_Search(data::Course_Search result, std::string_view file_name);
// The error lines of a list that could not be made; the bottom row cleared.
void Show_Course_Names_Problem(data::Course_Names::Problem problem);

// Lists the courses through the course lister into "@" and shows it with the viewer.
void View_Courses();
// Starts TILTER.
void Start_Slope_Estimator();
// Names or picks another course file and stores it as configuration line 1.
void Choose_Course_File();

}  // namespace plgrun
