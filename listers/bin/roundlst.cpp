/*
 * Entry point of the round lister, which differs from the course lister's in its usage text and in
 * handing roundlst::Main to Run_Program once the standard options have declined the command line.
 */
#include "listers/programs.h"
#include "platform/standard_options.h"

namespace {
constexpr platform::Program_About kAbout{
    "roundlst", "lists the rounds of a round file as text",
    "Usage: roundlst NAME [/Rn | /A] [/S] [/@]\n"
    "       roundlst /MT | /I\n"
    "\n"
    "NAME is the round file NAME.GLF in the data path (line 2 of PLG.DEF).\n"
    "\n"
    "  /Rn        round n\n"
    "  /A         every round\n"
    "  /S         no page feed after each round\n"
    "  /@         one summary line per round into the file @\n"
    "  /MT        about PARLEDGER and its programs\n"
    "  /I         about roundlst and its listings\n"
    "\n"
    "Without a switch after NAME, or without NAME, the help window is shown.\n"};
}  // namespace

int main(int argc, char** argv) {
  // Must come before Run_Program: a result of 0 or more ends the run without any listing.
  if (int code = platform::Standard_Options(argc, argv, kAbout); code >= 0) return code;
  return listers::Run_Program(argc, argv, roundlst::Main);
}
