// PRUNO: deletes and sorts rounds and courses.
#include "platform/program.h"
#include "platform/standard_options.h"
#include "pruno/pruno.h"

namespace {
// Holds the about text for the standard options and starts the program: main lets Standard_Options
// answer first, and only a negative code from it leads on to Run_Main with pruno::Run.
constexpr platform::Program_About kAbout{
    "pruno", "deletes and sorts rounds and courses",
    "Usage: pruno\n"
    "\n"
    "Works on the round and course files of the data path (line 2 of PLG.DEF in the\n"
    "current directory), keeps the previous file as .OLD and ends with exit code 0.\n"};
}  // namespace

int main(int argc, char** argv) {
  if (int code = platform::Standard_Options(argc, argv, kAbout); code >= 0) return code;
  return platform::Run_Main(argc, argv, pruno::Run);
}
