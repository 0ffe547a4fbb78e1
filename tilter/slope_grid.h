// The converter's side of the slope tables: a table typed as a plain text or CSV grid becomes
// the 3522-byte TEMSLOPE file.
//
// The grid: lines with fields separated by commas, semicolons or tabs (or, on a line with
// none of them, by blanks); '#' starts a comment; blank lines are skipped. The first line holds
// the column yardages, ascending, after an optional label in its first field; each further line
// a course rating (ascending, as TILTER reads a typed rating) followed by the slopes of its
// cells, one per column. An empty cell or "-" is a cell without a value (stored as 0); a row
// may end early.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "tilter/slope_table.h"

namespace tilter {

struct Grid_Result {
  Slope_Table table;
  int rows = 0, columns = 0;
  std::vector<std::string> warnings;
};

// Reads a grid for the gender ('M' or 'F'). False with a message naming the line when the grid
// cannot be a table.
bool Parse_Slope_Grid(std::string_view text, char gender, Grid_Result* result, std::string* error);

// The converter's command line: make_slope_table MEN|FEM GRID [OUTPUT]. Writes what it has
// to say into out and err (as the terminal is to show it) and returns the exit code: 0 made,
// 1 not made (the output is then untouched), 2 usage.
int Make_Slope_Table_Main(const std::vector<std::string>& args, std::string* out, std::string* err);

}  // namespace tilter
