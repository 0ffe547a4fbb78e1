// SETPLG: sets the lines of PLG.DEF in one form.
#include "platform/program.h"
#include "platform/standard_options.h"
#include "setplg/form.h"
#include "ui/startup.h"

namespace {
constexpr platform::Program_About kAbout{
    "setplg", "sets the lines of PLG.DEF in one form",
    "Usage: setplg\n"
    "\n"
    "Edits PLG.DEF in the current directory, writes only the lines that were changed\n"
    "and keeps the previous file as PLG.OLD.\n"};
}  // namespace

int main(int argc, char** argv) {
  // A code of 0 or more ends the program here with that code; only a negative one goes on to the
  // form.
  if (int code = platform::Standard_Options(argc, argv, kAbout); code >= 0) return code;
  return platform::Run_Main(argc, argv, [] {
    // The library comes first, since Run_Form uses its messages and screen from the start.
    ui::Start_Library();
    return setplg::Run_Form();
  });
}
