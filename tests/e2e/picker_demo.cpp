// A small program around the file picker: picker_demo MASK
//   P opens the picker on MASK, N asks for a new file name (".GLF"); row 2 shows the result.
//   Esc ends.
#include <string>

#include "platform/crt.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/video.h"
#include "ui/file_picker.h"
#include "ui/startup.h"

namespace {
void Background() {
  namespace crt = platform::crt;
  crt::Window(1, 1, 80, 25);
  crt::Text_Attr(0x1F);
  crt::Clr_Scr();
  crt::Write("PICKER DEMO  P pick, N new name, Esc end");
  for (int r = 4; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) platform::Put_Cell(r, c, 0xB1, uint8_t(0x10 + r % 7));
}
void Result(const std::string& text) {
  namespace crt = platform::crt;
  crt::GotoXY(1, 2);
  crt::Text_Attr(0x1E);
  crt::Clr_Eol();
  crt::Write(text);
}
}  // namespace

int main(int argc, char** argv) {
  return platform::Run_Main(argc, argv, [] {
    ui::Start_Library();
    const auto& args = platform::Arguments();
    std::string mask = args.empty() ? "*.*" : args[0];
    Background();
    for (;;) {
      platform::Key k = platform::Read_Key();
      if (k.ch == 27) break;
      if ((k.ch | 0x20) == 'p') {
        ui::Pick_Result r = ui::Pick_File(mask);
        Result("STATUS " + std::to_string(r.status) + " PATH " + r.path + "|");
      } else if ((k.ch | 0x20) == 'n') {
        std::string name;
        ui::Enter_New_File_Name(name, ".GLF");
        Background();
        Result("NAME " + name + "|");
      }
    }
    return 0;
  });
}
