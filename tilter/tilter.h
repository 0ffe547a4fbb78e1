// TILTER: estimates a temporary slope rating for a course that has a course rating but no
// slope rating, from the tables TEMSLOPE.MEN and TEMSLOPE.FEM.
#pragma once
#include <string>

#include "tilter/slope_table.h"

namespace tilter {

// The prompt-and-estimate loop until the user leaves it; returns the exit code (0). The
// screen stays standing after the end when a table is missing or the failsafe stopped it.
int Run_Tilter();

// The estimate for gender G ('M' or 'F'), rating and yardage (already clamped) from the
// table of that gender: the row and column written, then the result box. False when the
// failsafe stopped it (its message is written).
bool Estimate_Slope(const Slope_Table& table, char gender, double rating, int yardage);

// The damage test of a table: the warning when its cells are more than 1 away from the
// expected total (and a pause of 5 seconds). True when the table passed.
bool Check_Table(const Slope_Table& table, char gender);

// The clamps of the rating and yardage, each announced with its text and a pause.
void Clamp_Inputs(char gender, double* rating, int* yardage);

}  // namespace tilter
