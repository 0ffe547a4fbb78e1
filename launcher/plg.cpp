// plg: starts PLGRUN, and TALY whenever PLGRUN ends for it.
//
// A C++ program rather than a shell script: it finds its programs beside itself as the other
// programs do (no dependence on PATH or on how the script was started), answers --help and
// --version through the same helper, writes PLG.DEF through the same whole-file writer, and
// passes PLGRUN's arguments on without a shell ever reading them.
#include <clocale>
#include <cstdio>

#include "launcher/launcher.h"
#include "platform/program.h"
#include "platform/standard_options.h"

namespace {
constexpr platform::Program_About kAbout{
    "plg", "starts PLGRUN, and TALY whenever PLGRUN is left for it",
    "Usage: plg [--demo] [PLGRUN-ARGUMENTS]\n"
    "\n"
    "Runs plgrun; when plgrun ends with exit code 1 (TALY in the main menu) it runs\n"
    "taly, then plgrun again. Any other exit code of plgrun ends plg with that code.\n"
    "\n"
    "With a PLG.DEF in the current directory plg works there. Without one it works in\n"
    "${XDG_DATA_HOME:-~/.local/share}/parledger/, which it makes with a PLG.DEF naming\n"
    "the guide and a viewer on the first start.\n"
    "\n"
    "  --demo     work in demo/ of that data directory instead, written by make_demo\n"};
}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "");  // directory names are shown in the locale's character set
  launcher::Command command = launcher::Parse_Command(std::vector<std::string>(argv + 1, argv + argc));
  std::vector<std::string> rest = command.plgrun_args;
  std::string out, err;
  int code = platform::Standard_Options(rest, kAbout, &out, &err);
  std::fputs(out.c_str(), stdout);
  std::fputs(err.c_str(), stderr);
  if (code >= 0) return code;
  return platform::Run_Main(argc, argv, [&] { return launcher::Run(command); });
}
