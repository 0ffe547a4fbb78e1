// make_slope_table: writes TEMSLOPE.MEN or TEMSLOPE.FEM from a text or CSV grid.
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "data/safe_replace.h"
#include "platform/standard_options.h"
#include "platform/temporaries.h"
#include "tilter/slope_grid.h"

namespace {
constexpr platform::Program_About kAbout{
    "make_slope_table", "writes TILTER's slope table TEMSLOPE.MEN or TEMSLOPE.FEM from a grid",
    "Usage: make_slope_table MEN|FEM GRID [OUTPUT]\n"
    "\n"
    "GRID is a text or CSV grid: a first line of column yardages, then one line per\n"
    "course rating with the slope of each column. OUTPUT defaults to TEMSLOPE.MEN or\n"
    "TEMSLOPE.FEM in the current directory.\n"};
}  // namespace

int main(int argc, char** argv) {
  if (int code = platform::Standard_Options(argc, argv, kAbout); code >= 0) return code;
  std::setlocale(LC_ALL, "");
  // An interrupted run leaves no temporary file behind; a file too large fails as a write.
  platform::Prepare_Process();
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string out, err;
  int code = tilter::Make_Slope_Table_Main(args, &out, &err);
  std::fputs(out.c_str(), stdout);
  std::fputs(err.c_str(), stderr);
  return code;
}
