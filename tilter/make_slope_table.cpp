// make_slope_table: writes TEMSLOPE.MEN or TEMSLOPE.FEM from a text or CSV grid.
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "data/safe_replace.h"
#include "platform/temporaries.h"
#include "tilter/slope_grid.h"

int main(int argc, char** argv) {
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
