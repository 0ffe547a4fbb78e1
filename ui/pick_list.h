// The pick list: a framed box of one-line entries under a moving bar, any number of them,
// a page at a time; Enter chooses, Esc cancels, and with marking on the space bar puts a
// check mark (character 251) in front of the entry under the bar or takes it away. Its
// colours are the six list colours of Set_List_Colours (ui/status_lines.h), in the order
// frame foreground, frame background, entry background, entry foreground, bar foreground,
// bar background.
//
// Keys: Up and Down move one entry, PgUp and PgDn a page, Home and Ctrl-PgUp (or Ctrl-Home)
// go to the first entry, End and Ctrl-PgDn (or Ctrl-End) to the last; a letter or digit
// moves to the next entry that begins with it. The mouse, where it is on: the wheel moves
// one entry, the left button is Enter and the right button Esc (and is returned as that key).
#pragma once
#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace ui {

struct Pick_List_Options {
  int initial = 1;        // entry under the bar at first; outside 1..count gives 1
  bool marking = false;   // Space marks and unmarks
  int top = 0, left = 0;  // screen row and column of the frame's top left corner; 0: centred
  int rows = 0;           // entries shown at once; 0 as many as fit between rows 2 and 24 (21)
  std::vector<int> exit_keys;  // further key numbers (platform::Key_Number) that end the list
};

struct Pick_List_Result {
  int chosen = 0;   // the entry under the bar when Enter or an exit key ended the list; 0 for Esc
  int current = 0;  // the entry under the bar at the end, whatever ended it (0 for no entries)
  platform::Key last_key{27, 1};  // the key that ended the list (Esc for an empty list)
  int Last_Key_Number() const { return platform::Key_Number(last_key); }
  bool Escaped() const { return last_key.ch == 27; }
};

// Shows entries (each cut or padded to width cells, 1..76) and runs the list until Enter,
// Esc or an exit key. With marking on, *marks (resized to the entry count; may be null) holds
// the marks, and marks already set show from the start. The screen and cursor are put back
// before it returns. An empty list returns at once.
Pick_List_Result Pick_List(const std::vector<std::string>& entries, int width, const Pick_List_Options& options = {},
                           std::vector<bool>* marks = nullptr);

// Where a list of count entries of the given width stands: the frame's corners.
struct Pick_List_Box {
  int left, top, right, bottom;
  int page_rows;
};
Pick_List_Box Pick_List_Place(int count, int width, const Pick_List_Options& options);

}  // namespace ui
