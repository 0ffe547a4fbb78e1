// FILOX: splits, combines, backs up, renames and duplicates round files.
#include "filox/filox.h"
#include "platform/program.h"
#include "platform/standard_options.h"
#include "ui/startup.h"

namespace {
constexpr platform::Program_About kAbout{
    "filox", "splits, combines, backs up, renames and duplicates round files",
    "Usage: filox\n"
    "\n"
    "Works on the round files of the data path (line 2 of PLG.DEF in the current\n"
    "directory) and ends with exit code 0.\n"};
}  // namespace

int main(int argc, char** argv) {
  // A result of zero or more means the arguments were dealt with here and is the exit code; a
  // negative one lets the program start.
  if (int code = platform::Standard_Options(argc, argv, kAbout); code >= 0) return code;
  return platform::Run_Main(argc, argv, [] {
    // Run reads the settings and draws at once, so the library comes up first.
    ui::Start_Library();
    return filox::Run();
  });
}
