// Program start and end: exit handlers, the run-time error report, the exit code.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Exit handlers run in reverse order of installation when the program ends.
void Add_Exit_Handler(std::function<void()> handler);
void Run_Exit_Handlers();

// Leaves the final screen visible on the terminal after the program has ended.
void Keep_Screen_At_Exit(bool keep);
bool Keep_Screen_At_Exit();

// The command line as given (argv[1..]).
const std::vector<std::string>& Arguments();
// argv[0] resolved: the directory of the running program.
const std::string& Program_Directory();

// Runs body as a program's main: catches Run_Time_Error ("Runtime error N", exit N) and
// Halt_Request, runs the exit handlers, restores the terminal and returns the exit code.
// Memory exhausted is "Runtime error 203"; any other exception "Internal error: what",
// exit code 255.
int Run_Main(int argc, char** argv, const std::function<int()>& body);

}  // namespace platform
