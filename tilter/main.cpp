// TILTER: the temporary slope rating of a course.
#include "platform/program.h"
#include "platform/standard_options.h"
#include "tilter/tilter.h"
#include "ui/startup.h"

namespace {
constexpr platform::Program_About kAbout{
    "tilter", "estimates a temporary slope rating for a course",
    "Usage: tilter\n"
    "\n"
    "Reads the slope tables TEMSLOPE.MEN and TEMSLOPE.FEM from the current directory,\n"
    "else from the data path (line 2 of PLG.DEF), and ends with exit code 0.\n"};
}  // namespace

int main(int argc, char** argv) {
  // A code of 0 also ends the program here; only a negative one, meaning no exit code was decided,
  // lets the run go on.
  if (int code = platform::Standard_Options(argc, argv, kAbout); code >= 0) return code;
  return platform::Run_Main(argc, argv, [] {
    // Kept inside the callback, so the library starts only once the options are settled.
    ui::Start_Library();
    return tilter::Run_Tilter();
  });
}
