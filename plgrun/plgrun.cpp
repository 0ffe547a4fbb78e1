// PLGRUN: the main program.
#include "plgrun/plgrun.h"
#include "platform/program.h"

int main(int argc, char** argv) { return platform::Run_Main(argc, argv, plgrun::Run); }
