// What a dialogue changes on its way and must give back on every way out: screen cells,
// the cursor, the scrolling view, the caller's exit set and the windows it opened. A guard
// saves the parts it is asked for and puts them back when Restore is called or, at the
// latest, when it goes out of scope (an exception included).
#pragma once
#include <cstdint>
#include <exception>
#include <vector>

#include "ui/keyboard.h"
#include "ui/screen.h"

namespace ui {

class Dialog_Guard {
 public:
  Dialog_Guard() : exceptions_(std::uncaught_exceptions()) {}
  // Restores; when an exception leaves the dialogue and the backend says its screen stands
  // (a test script that ran out of keys), screen cells, windows and cursor stay as they are.
  ~Dialog_Guard();
  Dialog_Guard(const Dialog_Guard&) = delete;
  Dialog_Guard& operator=(const Dialog_Guard&) = delete;

  // Each call saves its part now; a part asked for twice keeps its first saving.
  Dialog_Guard& Whole_Screen(size_t bytes = 0);  // the first bytes of video memory; 0: the 80x25 screen
  Dialog_Guard& Screen_Area(int left, int top, int right, int bottom);  // clipped to the screen
  Dialog_Guard& Cursor();           // position, shape and visibility
  Dialog_Guard& Cursor_Position();  // position only
  Dialog_Guard& View_State();       // Screen().view
  Dialog_Guard& Exit_Set();         // Keyboard().exit_set
  Dialog_Guard& Windows();          // windows opened after this call are closed again

  const View& Saved_View() const { return view_; }

  // Puts back what was saved, in the order windows, screen, view, exit set, cursor; the
  // guard is then empty (a second Restore does nothing).
  void Restore();
  // Forgets what was saved: nothing is put back.
  void Release();

 private:
  void Put_Back(bool cells);

  struct Area {
    int left, top, right, bottom;
    std::vector<uint8_t> cells;
  };
  std::vector<uint8_t> screen_;
  bool has_screen_ = false;
  std::vector<Area> areas_;
  bool has_cursor_ = false, cursor_position_only_ = false;
  Cursor_Save cursor_;
  bool has_view_ = false;
  View view_;
  bool has_exit_set_ = false;
  Command_Set exit_set_;
  int window_depth_ = -1;
  int exceptions_ = 0;
};

}  // namespace ui
