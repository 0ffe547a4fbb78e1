/*
 * Builds the library's one settings object on the first call and hands out references to its
 * parts, so callers of an accessor all read and change the same state.
 */
#include "ui/settings.h"

namespace ui {

Library_Settings& Settings() {
  static Library_Settings s;
  return s;
}

Screen_State& Screen() { return Settings().screen; }
Keyboard_State& Keyboard() { return Settings().keyboard; }
Message_Settings_State& Message_Settings() { return Settings().messages; }
Bar_Menu_Settings& Bar_Settings() { return Settings().bar_menus; }
Status_Lines_Settings& Status_Lines() { return Settings().status_lines; }
Choice_State& Choices() { return Settings().choices; }
Command_Line_State& Command_Line_Unit() { return Settings().command_line; }

}  // namespace ui
