// FILOX: splits, combines, backs up, renames and duplicates round files.
#include "filox/filox.h"
#include "platform/program.h"
#include "ui/startup.h"

int main(int argc, char** argv) {
  return platform::Run_Main(argc, argv, [] {
    ui::Start_Library();
    return filox::Run();
  });
}
