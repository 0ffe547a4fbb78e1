// Bar menus (a centred window of one-line entries under a moving bar, chosen by arrows,
// Enter or hot letter), menu files that replace their texts and the justification of entry
// texts. The pop-up list engine is in ui/list_grid.h (included here for its callers).
#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/keyboard.h"
#include "ui/list_grid.h"
#include "ui/screen.h"

namespace ui {

constexpr int kMaxBarEntries = 20;
constexpr int kBarEntryCapacity = 60;
constexpr int kHotLetterCapacity = 255;

// Entry i (1..20) of a bar menu is entries[i - 1].
using Menu_Entries = std::array<std::string, kMaxBarEntries>;

// Settings of every bar menu; they keep their values between calls (in ui/settings.h).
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
  bool help_key = false;  // F1 runs the help of the view's help context (ui::Run_Help)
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

// A menu's entries 1..n and hot letters: those of the menu file when it is there and holds a
// visible entry, else the built-in ones; a file that is there but cannot be read leaves the
// built-in entries without hot letters. The file holds file_lines entry lines (n when 0),
// of which the menu shows the first n.
void Load_Menu_Entries(std::string_view menu_file, const char* const* built_in, int n, std::string_view built_in_hot,
                       Menu_Entries& entries, std::string& hot, int file_lines = 0);

}  // namespace ui
