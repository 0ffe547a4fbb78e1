// The pop-up list engine (a paged grid of items in a framed box) and the grid arithmetic that
// it and the pick list share: where an item sits, which rows a page shows, how arrows and
// page keys move.
#pragma once
#include <bitset>
#include <string>
#include <vector>

#include "ui/keyboard.h"
#include "ui/screen.h"

namespace ui {

// Items 1..count laid out across rows of `columns`, `page_rows` grid rows shown at once from
// grid row first_row (0-based).
struct List_Grid {
  int count = 0;
  int columns = 1;
  int page_rows = 1;
  int first_row = 0;

  int Rows() const { return columns > 0 ? (count + columns - 1) / columns : 0; }
  int Row_Of(int item) const { return (item - 1) / columns; }     // 0-based
  int Column_Of(int item) const { return (item - 1) % columns; }  // 0-based
  // Scrolls the page as little as it takes to show the row of item.
  void Show(int item);
  // The item delta rows away in the same column, kept inside the grid (a short last row
  // gives the item above it).
  int Paged(int item, int delta) const;
};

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

struct Pop_Up_Result {
  int chosen = 0;                    // the current item when the list ended; 0 when nothing could be chosen
  Command_Code command = cmd::Exit;  // what ended it: Enter (also for a hot letter), Exit, an edge command, 48
  Command_Code exit_command = cmd::None;  // with 48: the command of the exit set
};

// Runs the list until Enter, a hot letter, Esc, an exit command or (with end_at_edges) an edge.
Pop_Up_Result Pop_Up_List(const std::vector<Coded_String>& items, const Pop_Up_Options& options);

// The grid movement of the list, for items 1..count in `columns` columns: the item reached
// from item `at` by an arrow command (cmd::Up, Down, Left, Right). Wraps as the list does.
int Pop_Up_Move(int at, Command_Code direction, int count, int columns);

}  // namespace ui
