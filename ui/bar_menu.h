// Bar menus (a centred window of one-line entries under a moving bar, chosen by arrows,
// Enter or hot letter), menu files that replace their texts, the justification of entry
// texts, and the pop-up list engine (a paged grid of items in a framed box).
#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/keyboard.h"
#include "ui/screen.h"

namespace ui {

constexpr int kMaxBarEntries = 20;
constexpr int kBarEntryCapacity = 60;
constexpr int kHotLetterCapacity = 255;

// Entry i (1..20) of a bar menu is entries[i - 1].
using Menu_Entries = std::array<std::string, kMaxBarEntries>;

// Settings of every bar menu; they keep their values between calls.
struct Bar_Menu_Settings {
  int frame_style = 1;
  uint8_t window_attr = 0x1E;  // frame, title and empty cells
  uint8_t entry_attr = 0x1E;
  uint8_t bar_attr = 0x70;
  uint8_t hot_attr = 0x70;  // hot letter of the entries not under the bar
  char justification = 'C';
  char fill = ' ';
  int margin = 1;  // blanks left of every entry, counted twice in the width
  bool shadow = false;
  uint8_t shadow_char = 0xB0;
  uint8_t shadow_attr = 0x03;
  int shadow_columns = 1;  // 2: the wider shadow (two columns right, one cell longer below)
  bool esc_allowed = true;
};
Bar_Menu_Settings& Bar_Settings();

// Start-up of the bar menus: the settings take their start-up values and windows open
// and close silently.
void Start_Bar_Menus();

// Fits text to width by a justification code:
//   C centre, L left, R right, P pad behind, N all NULs, S strip leading fill,
//   T strip trailing fill, U upper-case, D lower-case A..Z. Other codes leave the text.
void Fit_Entry(char code, char fill, int width, std::string& text);

// Where a bar menu of n entries with inside width w sits on the screen.
struct Bar_Menu_Layout {
  int left, top, right, bottom;
  int width;  // inside width: longest entry (made even) + 2 x margin
};
Bar_Menu_Layout Bar_Menu_Place(const Menu_Entries& entries, int n, int margin);

// Runs a bar menu of entries 1..n (1..20) with the bar first on `initial`. Returns 0 for Esc,
// else the chosen entry. The screen under the menu is restored before it returns.
int Bar_Menu(const Menu_Entries& entries, std::string_view hot_letters, std::string_view title, int n,
             int initial = 1);

// Reads n entry lines and the hot-letter line of a menu file. Returns 0, or the DOS code
// when the file cannot be opened (the hot letters are then empty and the entries kept).
// A read error after opening ends the program with the run-time error report.
int Read_Menu_File(std::string_view path, Menu_Entries& entries, int n, std::string& hot_letters);

// ---- Pop-up list engine ----
// A list of items (Coded_Strings) in a grid of rows and columns, numbered across each row
// and then down, shown a page of rows at a time in a framed box.

constexpr int kMaxPopUpItems = 256;
constexpr int kMaxPopUpRows = 22;
constexpr int kPopUpBufferBytes = 2500;

struct Pop_Up_Options {
  std::string title;
  std::string footer;
  int rows = 0;              // rows of a page: 0 means 22; more than 22 are cut to 22
  int columns = 1;           // at most 22; fewer when they do not fit in 79 columns
  int fixed_width = 0;       // cells per item, spacing included; 0: from the longest item
  bool mark_column = false;  // three cells in front of each item for a mark
  std::bitset<kMaxPopUpItems + 1> marked;  // items shown with the mark (character 251)
  int hot_column = 1;        // an item's hot letter: its visible character here, upper-cased; 0 none
  std::string hot_letters;   // when not empty, item i's hot letter is hot_letters[i - 1]
  int initial = 1;           // taken modulo (items + 1); 0 gives 1
  int frame_style = 1;
  uint8_t frame_attr = 0x1E, text_attr = 0x1E, title_attr = 0x1E, bar_attr = 0x70;
  enum class Place { Near_Cursor, Centred } place = Place::Near_Cursor;
  std::bitset<kMaxPopUpItems> skip;  // item numbers 1..255 that cannot be chosen
  bool end_at_edges = false;  // Up out of the first row, Down out of the last, PgUp and PgDn end it
  Command_Set exit_set;       // further commands that end the list (returned as 48)
  enum class Describe { None, Status_Line, Above_Box, Below_Box } describe = Describe::None;
  std::vector<Coded_String> descriptions;  // descriptions[i - 1] describes item i
  bool set_help_index = false;  // the help context's field index follows the current item
  int list_flag = 0;            // the choice fields' flag; kept for them, the list does not use it
};

// Runs the list. *chosen receives the current item when the list ended (0 when nothing could
// be chosen); the command that ended it is left in Keyboard().command (Enter for a hot
// letter; 48 with Keyboard().exit_command for a command of the exit set). Returns *chosen.
int Pop_Up_List(const std::vector<Coded_String>& items, const Pop_Up_Options& options, int* chosen);

// The grid movement of the list, for items 1..count in `columns` columns: the item reached
// from item `at` by an arrow command (cmd::Up, Down, Left, Right). Wraps as the list does.
int Pop_Up_Move(int at, Command_Code direction, int count, int columns);

}  // namespace ui
