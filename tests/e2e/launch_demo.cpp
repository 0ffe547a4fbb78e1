// A small program that starts other programs: launch_demo PROGRAM [PARAMETERS...]
//   S starts PROGRAM with the parameters (a failed start shows the EXEC ERROR window),
//   then row 3 counts the returns; D draws the drive-status box for the current directory;
//   Esc ends.
#include <string>

#include "platform/crt.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/video.h"
#include "ui/launch.h"
#include "ui/screen.h"
#include "ui/startup.h"

int main(int argc, char** argv) {
  return platform::Run_Main(argc, argv, [] {
    ui::Start_Library();
    const auto& args = platform::Arguments();
    std::string program = args.empty() ? "" : args[0];
    std::string parameters;
    for (size_t i = 1; i < args.size(); ++i) parameters += (i > 1 ? " " : "") + args[i];
    namespace crt = platform::crt;
    crt::Text_Attr(0x1F);
    crt::Clr_Scr();
    crt::GotoXY(1, 1);
    crt::Write("LAUNCH DEMO  S start, D drive status, Esc end");
    for (int r = 5; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) platform::Put_Cell(r, c, uint8_t('A' + (r + c) % 26), uint8_t(0x10 + r % 7));
    int returns = 0;
    for (;;) {
      platform::Key k = platform::Read_Key();
      if (k.ch == 27) break;
      if ((k.ch | 0x20) == 'd') ui::Show_Drive_Status("", "");
      if ((k.ch | 0x20) == 's') {
        std::string error = ui::Start_Program(program, parameters);
        if (!error.empty()) {
          std::string name = program;
          for (char& c : name)
            if (c >= 'a' && c <= 'z') c = char(c - 32);
          ui::Show_Start_Error(name, error);
        }
        ++returns;
        crt::GotoXY(1, 3);
        crt::Text_Attr(0x1E);
        crt::Write("BACK " + std::to_string(returns) + " " + (error.empty() ? "ok" : error) + "   ");
      }
    }
    return 0;
  });
}
