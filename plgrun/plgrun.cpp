// PLGRUN: the main program.
#include "plgrun/plgrun.h"
#include "platform/program.h"
#include "platform/standard_options.h"

namespace {
// The usage text states the exit codes of Run, so the two have to change together.
constexpr platform::Program_About kAbout{
    "plgrun", "the main program: rounds, courses and the utilities menu",
    "Usage: plgrun [BIOS]\n"
    "\n"
    "Works in the current directory, with its PLG.DEF. Ends with exit code 0, or 1\n"
    "when TALY is chosen in the main menu (plg then starts taly).\n"
    "\n"
    "  BIOS       accepted as on DOS; the screen is drawn the same way\n"};
}  // namespace

int main(int argc, char** argv) {
  // A code of 0 or more ends the program here, before the screen library starts; a negative one
  // lets it go on to Run.
  if (int code = platform::Standard_Options(argc, argv, kAbout); code >= 0) return code;
  return platform::Run_Main(argc, argv, plgrun::Run);
}
