// The launcher plg: runs PLGRUN; when PLGRUN ends with exit code 1 (TALY chosen in the main
// menu) it runs TALY, then PLGRUN again; any other exit code of PLGRUN ends it with that
// code, as the batch file that started the DOS programs did.
//
// Where it runs: in the current directory when that holds a PLG.DEF, as every program does;
// otherwise in the user's data directory, ${XDG_DATA_HOME:-~/.local/share}/parledger/,
// made with a PLG.DEF on the first start. With --demo, in the demo directory "demo" there,
// written by make_demo.
#pragma once
#include <string>
#include <vector>

namespace launcher {

// ${XDG_DATA_HOME:-$HOME/.local/share}/parledger/ from the two variables; "" when neither
// gives an absolute directory (a relative XDG_DATA_HOME is ignored, as the XDG rules say).
std::string Data_Home(const std::string& xdg_data_home, const std::string& home);

// plg's command line after the standard options: --demo (anywhere before "--") is taken
// out, the rest goes to PLGRUN.
struct Command {
  bool demo = false;
  std::vector<std::string> plgrun_args;
};
Command Parse_Command(const std::vector<std::string>& args);

// The whole launcher; the exit code.
int Run(const Command& command);

}  // namespace launcher
