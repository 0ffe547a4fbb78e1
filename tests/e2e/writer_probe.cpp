// A program caught in the middle of a write: it starts the screen layer, begins FILE through
// the whole-file writer (half of it written), shows WRITING and waits for a key; C commits
// the file and ends, any other key ends without it. With "start" it only starts and ends.
//   writer_probe FILE | writer_probe start
#include <string>

#include "data/safe_replace.h"
#include "platform/crt.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "ui/startup.h"

int main(int argc, char** argv) {
  return platform::Run_Main(argc, argv, [] {
    const std::string target = platform::Arguments().empty() ? "start" : platform::Arguments()[0];
    ui::Start_Library();
    if (target == "start") return 0;
    data::Whole_File_Writer w;
    if (w.Open(target) != 0 || w.Write("half of the new file") != 0) return 1;
    platform::crt::GotoXY(1, 1);
    platform::crt::Write("WRITING");
    platform::Key k = platform::Read_Key();
    if (k.ch == 'c' || k.ch == 'C') return w.Commit() == 0 ? 0 : 1;
    return 0;
  });
}
