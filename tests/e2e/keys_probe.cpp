// Shows the Command_Code of every key typed, for the keyboard's end-to-end tests.
//   keys_probe [arrow=N] [exit=C,C,...] [help=FILE.PCS]
// Row 3 shows the last command: "#NNNN cmd=CC ch=KKK key=CCC,SSS exit=EE" (the key is the
// BIOS pair read last); the bottom row shows the key bars (F2) or the prompt. "!" ends the
// program, which then writes every command to standard output (when it is not the terminal).
// With help=FILE, F1 shows screen 1 of that help-screen file as the form's help.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/crt.h"
#include "platform/program.h"
#include "platform/video.h"
#include "ui/keyboard.h"
#include "ui/messages.h"
#include "ui/screen.h"
#include "ui/startup.h"

namespace {

std::string Three(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%03d", v);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  return platform::Run_Main(argc, argv, [] {
    ui::Start_Library();
    ui::Keyboard_State& k = ui::Keyboard();
    static const uint8_t help_table[1] = {1};
    for (const std::string& a : platform::Arguments()) {
      if (a.rfind("arrow=", 0) == 0) k.arrow_mode = uint8_t(std::stoi(a.substr(6)));
      if (a.rfind("exit=", 0) == 0) {
        std::string list = a.substr(5);
        for (size_t i = 0; i < list.size();) {
          size_t j = list.find(',', i);
          if (j == std::string::npos) j = list.size();
          k.exit_set.Add(std::stoi(list.substr(i, j - i)));
          i = j + 1;
        }
      }
      if (a.rfind("help=", 0) == 0) {
        ui::Help_Context& h = ui::Screen().view.help;
        h.source = 1;
        h.file_name = a.substr(5);
        h.table = help_table;
        h.table_size = sizeof help_table;
      }
    }
    platform::crt::Text_Attr(0x07);
    platform::crt::Clr_Scr();
    ui::Write_Coded(1, 1, 80, std::string("\0\x1E", 2) + " KEYS PROBE  arrow mode " + std::to_string(k.arrow_mode));
    k.field_prompt = "Type keys; ! ends";
    ui::Show_Bottom_Line();
    platform::Set_Cursor_Position(3, 1);

    std::string log;
    for (int n = 1;; ++n) {
      ui::Key_Command read = ui::Get_Command();
      ui::Command_Code c = read.command;
      std::string line = "#" + std::string(4 - std::to_string(n % 10000).size(), '0') + std::to_string(n % 10000) +
                         " cmd=" + Three(c).substr(1) + " ch=" + Three(read.key_char) + " key=" + Three(read.key.ch) +
                         "," + Three(read.key.scan) + " exit=" + Three(read.exit_command).substr(1);
      ui::Write_Coded(3, 1, 80, std::string("\0\x07", 2) + line);
      log += line.substr(6) + "\n";
      ui::Show_Bottom_Line(c);
      platform::Set_Cursor_Position(3, 1);
      if (c == ui::cmd::Character && read.key_char == '!') break;
    }
    if (!::isatty(1)) std::fputs(log.c_str(), stdout);
    return 0;
  });
}
