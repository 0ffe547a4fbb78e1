/*
 * Scans a program's arguments for the first word that has "--" and something after it, and answers
 * it with text and an exit code; the argv form gathers that text in strings and then prints it.
 */
#include "platform/standard_options.h"

#include <cstdio>

#ifndef PLG_VERSION
#error "the build defines PLG_VERSION"
#endif

namespace platform {

std::string_view Version() { return PLG_VERSION; }

std::string Help_Text(const Program_About& about) {
  std::string text;
  if (!about.summary.empty()) text += std::string(about.name) + " - " + std::string(about.summary) + "\n\n";
  text += about.usage;
  // A usage without a final newline gets one, so that the "\n" added next makes an empty line.
  if (!about.usage.empty() && about.usage.back() != '\n') text += '\n';
  text += "\n";
  text += "  --help     show this help and exit\n";
  text += "  --version  show the version and exit\n";
  return text;
}

int Standard_Options(const std::vector<std::string>& args, const Program_About& about, std::string* out,
                     std::string* err) {
  for (const std::string& a : args) {
    if (a == "--") break;
    // "-x" fails on size and "/--help" on the prefix; "--help=x" passes both and ends as unknown,
    // with 2.
    if (a.size() < 3 || a.compare(0, 2, "--") != 0) continue;
    if (a == "--help") {
      *out += Help_Text(about);
      return 0;
    }
    if (a == "--version") {
      *out += std::string(about.name) + " (PARLEDGER for Linux) " + std::string(Version()) + "\n";
      return 0;
    }
    *err += std::string(about.name) + ": unknown option " + a + "\n";
    *err += "Try '" + std::string(about.name) + " --help' for more information.\n";
    return 2;
  }
  return -1;
}

int Standard_Options(int argc, char** argv, const Program_About& about) {
  std::string out, err;
  // Skips the program's name, so argc must be at least 1.
  int code = Standard_Options(std::vector<std::string>(argv + 1, argv + argc), about, &out, &err);
  std::fputs(out.c_str(), stdout);
  std::fputs(err.c_str(), stderr);
  return code;
}

}  // namespace platform
