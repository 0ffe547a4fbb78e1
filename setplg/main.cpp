// SETPLG: sets the lines of PLG.DEF in one form.
#include "platform/program.h"
#include "setplg/form.h"
#include "ui/startup.h"

int main(int argc, char** argv) {
  return platform::Run_Main(argc, argv, [] {
    ui::Start_Library();
    return setplg::Run_Form();
  });
}
