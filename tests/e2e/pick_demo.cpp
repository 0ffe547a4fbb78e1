// A small program of the pick list: a list of numbered entries on a shaded screen.
//   pick_demo [entries] [mark]
// After each list the result stands on row 3 ("CHOSEN n KEY k MARKED m") and the list opens
// again on the chosen entry; Esc in the list ends the program.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/crt.h"
#include "platform/program.h"
#include "platform/video.h"
#include "ui/pick_list.h"
#include "ui/startup.h"
#include "ui/status_lines.h"

int main(int argc, char** argv) {
  return platform::Run_Main(argc, argv, [] {
    ui::Start_Library();
    const std::vector<std::string>& args = platform::Arguments();
    long n = args.size() > 0 ? std::strtol(args[0].c_str(), nullptr, 10) : 30;
    n = n < 0 ? 0 : n > 1000000 ? 1000000 : n;
    bool marking = args.size() > 1 && args[1] == "mark";
    std::vector<std::string> entries;
    for (long i = 1; i <= n; ++i) entries.push_back("entry " + std::to_string(i) + " of the list");
    ui::Fill_Rows(0, 24, 0xB1, 0x17);
    ui::Status_Text(1, " PICK DEMO");
    ui::Status_Text(25, marking ? "  SPACE marks, ENTER or ESC ends." : "  Use the arrow keys, then ENTER.  ESC ends.");
    ui::Pick_List_Options o;
    o.marking = marking;
    std::vector<bool> marks;
    for (;;) {
      ui::Pick_List_Result r = ui::Pick_List(entries, 31, o, &marks);
      int marked = 0;
      for (bool m : marks) marked += m;
      ui::Status_Text(3, "CHOSEN " + std::to_string(r.chosen) + " KEY " + std::to_string(r.Last_Key_Number()) +
                             " MARKED " + std::to_string(marked));
      if (r.Escaped()) break;
      o.initial = r.chosen;
    }
    platform::crt::Text_Attr(0x07);
    platform::crt::Clr_Scr();
    return 0;
  });
}
