// The pieces of screen and keyboard that FILOX's dialogues share.
#pragma once
#include <string>
#include <vector>

#include "ui/bar_menu.h"

namespace filox {

// The whole screen as the window, cleared in attr.
void Full_Screen(uint8_t attr);
// " PARLEDGER/ii", blanks, the name, blanks, the version, on row 1.
void Title_Line(const std::string& name);
// Y or N (either case), echoed; no other key is taken.
char Yes_No_Echo();
// The line editor at a screen column and row; *esc tells an Esc from Enter on nothing. A
// capacity above the width lets the line scroll inside its cells.
std::string Read_Entry(int col, int row, int width, bool* esc, int capacity = 0);
// The bar-menu settings of FILOX's menus (margin 3 advanced, 1 standard unless given).
void Set_Menu_Settings(bool advanced, bool shadow, int margin = 0);
void Menu_Status_Line(bool advanced);
// The picker on data path + "*.GLF"; the name of the file picked, or "" for none.
std::string Pick_Round_File(const std::string& data_path);
// The combine list with marking; the numbers (0-based) of the marked items in list order.
std::vector<int> Mark_Items(const std::vector<std::string>& items);
// Drops the keys typed while the program was busy, then waits for a key: keys that come
// with the answer are kept for what follows.
void Flush_And_Wait_Key();

}  // namespace filox
