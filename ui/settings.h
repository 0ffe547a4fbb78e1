// What the library keeps for the whole run of a program, in one place: what the system makes
// global on purpose (the colour sets and the screen's state, the open windows, the keyboard
// tables with the insert/overwrite state all fields share, the menu and list colours, the
// choice fields' automatic list, the name entry's typing lock, the command line). Each unit
// reaches its part through its own accessor (Screen(), Keyboard(), Bar_Settings() ...); the
// dialogues themselves keep nothing here and return what they found.
#pragma once
#include <vector>

#include "ui/bar_menu.h"
#include "ui/choices.h"
#include "ui/command_line.h"
#include "ui/keyboard.h"
#include "ui/messages.h"
#include "ui/screen.h"
#include "ui/status_lines.h"

namespace ui {

struct Library_Settings {
  Screen_State screen;
  std::vector<Saved_Window> windows;  // the open windows, the innermost last
  Keyboard_State keyboard;
  Message_Settings_State messages;
  Bar_Menu_Settings bar_menus;
  Status_Lines_Settings status_lines;
  Choice_State choices;
  bool name_typing_locked = false;  // Ins in the name field locks typing until pressed again
  Command_Line_State command_line;
};
Library_Settings& Settings();

}  // namespace ui
