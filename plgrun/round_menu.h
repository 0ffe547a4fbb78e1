// Round-file editing: the round menu and the round-utilities menu, the choice of the round
// file, adding and editing rounds, the file's summary, and the form toggle.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "data/course_file.h"
#include "data/round_file.h"

namespace plgrun {

// The round unit's state while the program runs.
struct Round_Unit {
  std::string round_file;  // configuration line 4: name with extension, no path
  std::string data_path;   // configuration line 2, read each time the round menu is entered
  data::RoundRecord round;    // the round being added or edited
  data::CourseRecord course;  // the course found for it
};
Round_Unit& Round_State();

// The round file with its data path.
std::string Round_File_Path();

// The round menu, entered from the main menu; returns on Esc or its exit entry.
void Round_Menu(const std::string& course_file, bool advanced);
// The round menu's screen and bar menu: its choice, 0 for Esc (the header window stays open).
int Show_Round_Menu(bool advanced);
// The round-utilities loop and its screen.
void Round_Utilities(bool advanced);
int Show_Round_Utilities_Menu(bool advanced);

// Names or picks the current round file, tests it and stores it as configuration line 4.
void Choose_Round_File();

// The add/edit flow: the round list, the course list, the form, the warnings and the save.
void Add_Or_Edit_Round(const std::string& course_file);

// Lists the round file through the round lister into "@" and shows it with the viewer.
void Show_Round_Summary();

// Switches between the short and the long form and stores the choice as line 5.
void Toggle_Entry_Form();

// ---- pieces of the add/edit flow ----

constexpr std::string_view kAddEntry = "<<<     ADD A ROUND     >>>";

// The round-list entry of round n (31 columns; a round number of more than three digits
// takes its extra columns from the course name).
std::string Round_List_Entry(int n, const data::RoundRecord& round);
// The round list of a file of `slots` slots: the add entry, then rounds 1 .. slots - 1.
std::vector<std::string> Round_List(std::string_view path, int slots);

// The course file's courses, most used first.
struct Course_List {
  std::vector<int> slots;           // course slots in list order
  std::vector<std::string> names;   // the first 31 characters of each Name
  std::vector<int> counts;          // their use counts
};
// Reads the list; failures show their error line and give an empty list.
Course_List Read_Course_List(std::string_view path);
// "ACCESSES" + character 16 + each count right-aligned in 3 columns, cut to 59 characters.
std::string Accesses_Line(const std::vector<int>& counts);

// A new round: today's date, men's, white tees, scores empty; the player name is kept.
void Set_Round_Defaults(data::RoundRecord& round, bool long_form);

// The putts warnings over the holes played: putts not below the gross are noted (one notice
// each); a hole without gross has no putts, fairway or regulation.
void Putts_Warnings(data::RoundRecord& round);

// Derives the statistics and writes the round as round n, or (add) where the file ends at the
// moment of the save, with "SAVING ROUND#" and the number it gets. False when it was not saved
// (the file is as it was and the reason was shown).
bool Save_Round(std::string_view path, int n, data::RoundRecord& round, const data::CourseRecord& course,
                bool short_form, bool add = false);

}  // namespace plgrun
