// pack_help SOURCE OUTPUT.PCS: packs the help screens of a text source into a help-screen file.
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "data/safe_replace.h"
#include "platform/temporaries.h"
#include "helptool/help_pack.h"
#include "platform/standard_options.h"

namespace {
constexpr platform::Program_About kAbout{
    "pack_help", "packs help screens from a text source into a help-screen file",
    "Usage: pack_help SOURCE OUTPUT.PCS\n"
    "\n"
    "The source holds screen blocks (width, fixed rows, colours, then the rows between\n"
    "\"text\" and \"end\"); OUTPUT.PCS is written whole, or not at all.\n"};
}  // namespace

int main(int argc, char** argv) {
  if (int code = platform::Standard_Options(argc, argv, kAbout); code >= 0) return code;
  std::setlocale(LC_CTYPE, "");  // names in messages are shown in the locale's character set
  // An interrupted run leaves no temporary file behind; a file too large fails as a write.
  platform::Prepare_Process();
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string out, err;
  int code = helptool::Pack_Help_Main(args, &out, &err);
  std::fputs(out.c_str(), stdout);
  std::fputs(err.c_str(), stderr);
  return code;
}
