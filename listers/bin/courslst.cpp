/*
 * Starts the course lister by passing courslst::Main to listers::Run_Program.
 */
#include "listers/programs.h"

int main(int argc, char** argv) { return listers::Run_Program(argc, argv, courslst::Main); }
