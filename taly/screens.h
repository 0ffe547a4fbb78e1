// TALY's full-screen face: the main menu and the screens behind it, on the screen and
// dialogue library of the other programs.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"
#include "taly/screen_model.h"
#include "ui/pick_list.h"

namespace taly {

// The colours of the screens, for colour and for monochrome.
struct Screen_Colours {
  uint8_t back, title, frame, label, figure, filter, bar, average, axis, mark, keys, dim;
};
const Screen_Colours& Colours();

// Help screens of TALY.PCS, one for each screen.
namespace help_screen {
constexpr int Menu = 1, Dashboard = 2, Filter = 3, Rounds = 4, Round = 5, Courses = 6, Holes = 7, Stroke_Index = 8,
              Trends = 9, Handicap = 10, Export = 11, Files = 12;
}
// F1 shows this help screen from now on.
void Set_Help(int screen);

// The text cut or filled with blanks to width cells, to the left of them or (right) to the right.
std::string Pad(std::string text, size_t width, bool right = false);
// The text cut or padded to width cells at (row, col), in attr; width 0: as long as it is.
void Put_Text(int row, int col, std::string_view text, uint8_t attr, int width = 0);
// The screen of a TALY screen: cleared, the title row, the filter line on row 2, the key bar.
void Screen_Frame(const Screen_Model& m, std::string_view title, std::string_view keys);
// The bottom row: keys and what they do ("F1 Help  Esc Back").
void Key_Bar(std::string_view keys);
// Waits for a key; F1 shows the help of the screen and waits again.
platform::Key Read_Screen_Key();
// A pick list of a screen in TALY's list colours; F1 shows the screen's help and the list
// goes on where it was.
ui::Pick_List_Result Screen_Pick_List(const std::vector<std::string>& lines, int width, ui::Pick_List_Options o);
// A notice box with the text (Esc or Enter closes it).
void Say(const std::string& text);
// The missing courses and damaged records of the set, said once after a load.
void Say_Load_Problems(Screen_Model& m);

// The screens. Each returns when the user leaves it with Esc.
void Dashboard(Screen_Model& m);
// The filter form; true when a new filter was set (Esc keeps the old one).
bool Filter_Form(Screen_Model& m);
void Rounds_Screen(Screen_Model& m);
void Round_Detail(const Screen_Model& m, int round);
void Courses_Screen(Screen_Model& m);
// The stroke-index editor of a course; true when the file was written.
bool Stroke_Index_Editor(Screen_Model& m, int course_index);
void Trends_Screen(Screen_Model& m);
void Handicap_Screen(Screen_Model& m);
void Export_Screen(Screen_Model& m);
void Files_Screen(Screen_Model& m);

// The main menu; returns the exit code.
int Main_Loop(Screen_Model& m);

// The plot screen of one trend drawn into video memory (no key loop).
void Draw_Trend(const Screen_Model& m, Trend t, int average);
// An export would go over a file PARLEDGER reads (a round, course, stroke-index or settings file).
bool Is_Data_File(const Screen_Model& m, const std::string& linux_path);
// Writes export `what` (1 rounds, 2 holes, 3 courses as CSV, 4 JSON, 5 the report page) whole;
// 0 or the DOS error number with the file as it was.
int Write_Export(const Screen_Model& m, int what, const std::string& dos_path);

// The dashboard drawn into video memory (no key loop), for the screen and the benchmark.
void Draw_Dashboard(const Screen_Model& m);

}  // namespace taly
