/*
 * Entry point of the course lister: the standard options get the command line first, and only when
 * they leave it unanswered does Run_Program take the locale's character set and run
 * courslst::Main.
 */
#include "listers/programs.h"
#include "platform/standard_options.h"

namespace {
constexpr platform::Program_About kAbout{
    "courslst", "lists the courses of a course file as text",
    "Usage: courslst NAME [/Cn | /A] [/S] [/@]\n"
    "       courslst /MT | /I\n"
    "\n"
    "NAME is the course file NAME.DAT in the data path (line 2 of PLG.DEF).\n"
    "\n"
    "  /Cn        course n\n"
    "  /A         every course\n"
    "  /S         no page feed after each course\n"
    "  /@         every course into the file @\n"
    "  /MT        about PARLEDGER and its programs\n"
    "  /I         about courslst and its listings\n"
    "\n"
    "Without a switch after NAME, or without NAME, the help window is shown.\n"};
}  // namespace

int main(int argc, char** argv) {
  // A code of 0 or more is the finished exit code; a negative one means go on.
  if (int code = platform::Standard_Options(argc, argv, kAbout); code >= 0) return code;
  return listers::Run_Program(argc, argv, courslst::Main);
}
