// TILTER: the temporary slope rating of a course.
#include "platform/program.h"
#include "tilter/tilter.h"
#include "ui/startup.h"

int main(int argc, char** argv) {
  return platform::Run_Main(argc, argv, [] {
    ui::Start_Library();
    return tilter::Run_Tilter();
  });
}
