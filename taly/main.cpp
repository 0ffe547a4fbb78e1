// TALY: the report generator over round and course files.
#include "platform/program.h"
#include "taly/taly.h"

int main(int argc, char** argv) { return platform::Run_Main(argc, argv, [] { return taly::Main(platform::Arguments()); }); }
