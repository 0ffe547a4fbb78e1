// Where a help-screen file is found: in the help directory (the current directory unless set)
// first, then beside the running program, where the build puts the packed help files.
#pragma once
#include <string>
#include <string_view>

namespace ui {

// The name to give Load_Screen for the help-screen file: the name itself when the help
// directory holds it (any case), else the path of the file beside the program when that one
// exists, else the name itself (so that the failure names the file that was looked for).
std::string Find_Help_File(std::string_view name);

}  // namespace ui
