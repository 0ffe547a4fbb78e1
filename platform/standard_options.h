// The options every program answers besides its own switches, as Linux programs do: --help
// and --version on standard output with exit code 0, and an unknown --option refused on
// standard error with exit code 2. The programs' own switches (/A, /R3, BIOS ...) and plain
// words pass untouched; a lone "--" ends the options looked at here.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct Program_About {
  std::string_view name;     // as typed: "roundlst"
  std::string_view summary;  // one line: what the program does ("": usage has its own title)
  std::string_view usage;    // the rest of --help: synopsis and switches, lines ended by '\n'
};

// The project's version, as the build gives it.
std::string_view Version();

// The --help text: "Usage" lines from usage, the summary, and the standard options.
std::string Help_Text(const Program_About& about);

// -1 when the program is to run with these arguments (argv[1..]); otherwise the exit code,
// the answer already written to out or err.
int Standard_Options(const std::vector<std::string>& args, const Program_About& about, std::string* out,
                     std::string* err);
// The same on argv, writing to standard output and standard error.
int Standard_Options(int argc, char** argv, const Program_About& about);

}  // namespace platform
