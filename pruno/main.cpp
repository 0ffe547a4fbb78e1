// PRUNO: deletes and sorts rounds and courses.
#include "platform/program.h"
#include "pruno/pruno.h"

int main(int argc, char** argv) { return platform::Run_Main(argc, argv, pruno::Run); }
