// The DOS exec service on Linux: finding a program file and running it as a child that
// gets the terminal while it runs. Never through a shell.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform::dos {

// The Linux file a program name stands for, or "" with *error set to the DOS error number
// (2 not found, 3 no such directory).
//  own: one of the system's programs. Its lower-case name without ".EXE"/".COM" is looked for
//       in `beside` (the running program's directory) first, then in the directory the name
//       gives (the current directory when none), where the name as given is found too.
//  otherwise: a name with a directory is taken there (case-blind, also without ".EXE");
//       a bare name is looked for on PATH, then in the current directory (so that a file in
//       a data directory cannot stand in for a program on PATH).
std::string Find_Program(std::string_view file, bool own, std::string_view beside, int* error);
// The first executable file of that name in a directory of PATH (unset: /usr/local/bin,
// /usr/bin, /bin); "" when there is none.
std::string Find_On_Path(std::string_view name);

// Parameter text split at blanks (spaces and tabs) into arguments.
std::vector<std::string> Split_Parameters(std::string_view text);

// Runs the program file (a Linux path) with the arguments (argv[1..]) and waits for it.
// The screen is shown first and the terminal handed to the child, then taken back and the
// screen drawn again whole. While the child runs, SIGINT, SIGQUIT and SIGTSTP are ignored
// here (Ctrl-C and Ctrl-Z are the child's; a child that stops stops this program with it,
// and both go on together); the child gets the default actions and no descriptor but 0, 1
// and 2.
// Returns 0, or the DOS error number of a failed start: 2 not found, 3 no such directory,
// 5 permission, 8 no memory, 11 not an executable. exit_code (optional) gets the child's
// exit status (128 + signal when a signal ended it).
[[nodiscard]] int Exec_Program(const std::string& path, const std::vector<std::string>& args,
                               int* exit_code = nullptr);

// The DOS number of an errno from starting a program.
int Exec_Error_From_Errno(int err);

}  // namespace platform::dos
