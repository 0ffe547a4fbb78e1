// PIKRUN: a menu for shell scripts; the exit code is the chosen item.
#include <clocale>
#include <cstdio>

#include "pikrun/pikrun.h"
#include "platform/cp437.h"
#include "platform/program.h"
#include "platform/standard_options.h"
#include "ui/startup.h"

int main(int argc, char** argv) {
  const platform::Program_About about{"pikrun", "", pikrun::Information_Text()};
  if (int code = platform::Standard_Options(argc, argv, about); code >= 0) return code;
  int code = platform::Run_Main(argc, argv, [] {
    if (pikrun::Wants_Information(platform::Arguments())) {
      std::fputs(pikrun::Information_Text(), stdout);
      return 0;
    }
    ui::Start_Library();
    return pikrun::Batch_Menu();
  });
  // The screen is gone by now: an error end is repeated where the script's user sees it, in
  // the glyphs of the screen (a name in it sends nothing to the terminal).
  if (!pikrun::Last_Error_Text().empty()) {
    std::setlocale(LC_CTYPE, "");
    std::fprintf(stderr, "pikrun: %s\n", platform::cp437::To_Locale(pikrun::Last_Error_Text()).c_str());
  }
  return code;
}
