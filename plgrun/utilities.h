// The utilities menu of the main program: the companion programs, the printer codes, the
// temporary command loop, the .DOC files, the menu mode and the configuration program.
#pragma once
#include <string>
#include <string_view>

#include "data/settings_file.h"

namespace plgrun {

// Utilities menu choices.
enum Utility_Choice : int {
  Utility_Esc = 0, Split_Combine = 1, Delete_Sort = 2, Printer_Codes = 3, Shell = 4, View_Doc_File = 5,
  Menu_Mode_Switch = 6, Configuration = 7, Utility_Exit = 8
};

// The menu and the action of its choice; returns the choice (0 Esc, 8 the exit entry).
int Utility_Menu();
// The utilities screen and menu alone: the choice.
int Show_Utility_Menu();
// The action of a choice 1 to 7.
void Run_Utility(int choice);

// Starts FILOX.EXE or PRUNO.EXE: beside this program, else from the directory its pointer
// file (FILOX.DCE, PRUNO.DCE) names on its first line.
void Run_Companion(std::string_view program);

// The printer-code editor of a configuration line (7 condensed, 12 normal print).
void Edit_Printer_Codes(bool condensed);

// The temporary command loop on the terminal's own screen, until EXIT (or the end of input).
void Command_Loop();
// One command of the loop through the user's shell, run once; the terminal is the command's
// while it runs, and its output stays on the screen. The direct start (the command's first
// word as a program, the rest its arguments) is used only when the shell cannot be started.
// Returns "" or the text of a failed start.
std::string Run_Command(const std::string& command);

// Picks a .DOC file of the DOC path and shows it with the viewer of line 10, until none is picked.
void View_Doc();

// Inverts the menu mode and writes line 3; "SETTING NOT SAVED!" when it cannot.
void Switch_Menu_Mode();

// Starts the configuration program, then reads lines 1, 2, 3, 5 and 6 again.
void Run_Setplg();

}  // namespace plgrun
