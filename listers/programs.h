// The two lister programs, run once through their command line.
#pragma once
#include <vector>

#include "listers/screens.h"

namespace roundlst {
// ROUNDLST name [/Rn | /A] [/S] [/@] [/MT] [/I]; the parameters are platform::Arguments().
int Main();
std::vector<listers::Window_Line> Help_Lines();
}  // namespace roundlst

namespace courslst {
// COURSLST name [/Cn | /A] [/S] [/@] [/MT] [/I].
int Main();
std::vector<listers::Window_Line> Help_Lines();
}  // namespace courslst

namespace listers {
// Both programs' main: the locale's character set, then the program inside Run_Main.
int Run_Program(int argc, char** argv, int (*program)());
}  // namespace listers
