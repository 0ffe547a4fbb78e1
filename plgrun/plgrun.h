// The main program: its settings, start-up, main screen and main menu.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "ui/bar_menu.h"
#include "ui/screen.h"

namespace plgrun {

constexpr const char* kVersion = "0k21";

struct Program_Settings {
  std::string course_file;       // configuration line 1, 12 characters
  std::string data_path;         // line 2, whole
  std::string doc_path;          // line 6, whole
  std::string menu_mode;         // line 3, 3 characters
  bool advanced = false;         // menu_mode is "ON"
  bool long_form = false;        // line 5 selects the long entry form
  bool debug = false;            // a file "debug" was in the current directory at start
  ui::Cursor_Save saved_cursor;  // the cursor at start

  // The menus behind main menu entries 1, 2 and 4, installed by their units' start-up.
  // While one is not installed its entry leads back to the main menu.
  std::function<void(const std::string& course_file, bool advanced)> round_menu;
  std::function<void(bool advanced)> course_menu;
  std::function<int()> utility_menu;  // its choice: 0 Esc, 8 the exit entry
};
Program_Settings& Program();

// Main menu choices.
enum Main_Choice : int { Esc = 0, Rounds = 1, Courses = 2, Report_Generator = 3, Utilities = 4, Done = 5 };

// The program's own units, in their start-up order (course file name, entry form, debug flag).
void Start_Units();
// Lines 2, 3 and 6 of PLG.DEF (and line 1 when with_course_file), or the defaults when it is
// missing.
void Read_Configuration(bool with_course_file = false);

// A menu's entries 1..n and hot letters: those of the menu file when it is there and holds a
// visible entry, else the built-in ones; a file that is there but cannot be read leaves the
// built-in entries without hot letters.
void Load_Menu_Entries(const std::string& menu_file, const char* const* built_in, int n, std::string_view built_in_hot,
                       ui::Menu_Entries& entries, std::string& hot);

// The main screen, header window and menu; returns the menu's choice (0 for Esc). The header
// window stays open for the caller to close.
int Main_Menu(int initial);
// The exit choice bar: true for EXIT, false for RESUME.
bool Exit_Choice();
void Show_Information();
// The main loop; returns the exit code (0 after EXIT, 1 for the report generator).
int Main_Loop();

// Start-up, main loop and the way out; returns the exit code.
int Run();

}  // namespace plgrun
