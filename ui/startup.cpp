#include "ui/startup.h"

#include "platform/program.h"
#include "ui/bar_menu.h"
#include "ui/command_line.h"
#include "ui/keyboard.h"
#include "ui/messages.h"
#include "ui/screen.h"
#include "ui/status_lines.h"

namespace ui {

void Start_Library() {
  Start_Screen();
  Build_Key_Bars();  // part of the screen layer's start-up
  Start_Bar_Menus();
  // Each unit's start-up follows here, in order.
  Start_Messages();
  Start_Command_Line(platform::Arguments());
}

}  // namespace ui
