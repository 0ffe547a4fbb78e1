// ROUNDLST: the rounds of a round file as text.
#include <string>
#include <vector>

#include "data/round_file.h"
#include "data/slot_file.h"
#include "listers/lister_support.h"
#include "listers/programs.h"
#include "listers/round_layout.h"
#include "listers/screens.h"
#include "platform/program.h"
#include "ui/command_line.h"

namespace roundlst {

using listers::Window_Line;

// A tilde pair marks the part shown in the highlight colour, and the last tilde of such a line
// ends its row. The last line has line_end false, so no line break follows it. Byte 0x10 is a
// right-pointing arrowhead in code page 437.
std::vector<Window_Line> Help_Lines() {
  return {
      {"0H30"},
      {" PURPOSE: Displays records within .GLF files created with PLGRUN"},
      {""},
      {"  SYNTAX:  ROUNDLST GLF_file [switches]"},
      {""},
      {"EXAMPLES:"},
      {""},
      {"   ROUNDLST VOSS ~/R~1       Shows 1st round entered into VOSS.GLF~", 15},
      {"   ROUNDLST SAM ~/R~8        Displays the 8th round in SAM.GLF~", 15},
      {"   ROUNDLST BILL ~/A~        Display all rounds~", 15},
      {"   ROUNDLST MARY ~/A~>MARY   Write all rounds to a file called MARY~", 15},
      {"   ROUNDLST MARY ~/A /S~>X   Write all rounds to a file called X~", 15},
      {"                           but to not include pagefeeds (/S=supress #12)"},
      {"   ROUNDLST ~/MT~            About PARLEDGER and its programs~", 15},
      {"   ROUNDLST ~/I~             About ROUNDLST and its listings~", 15},
      {""},
      {" ~WARNING~:  DO NOT redirect output back to the .GLF file!!!~", 12},
      {"           You would never do this \x10 ROUNDLST JOHN /A>JOHN.GLF", 0, false},
  };
}

// Each path returns 0, so a missing file, an unknown round or a format error shows up in the text
// alone and not in the exit code.
int Main() {
  listers::Console console;
  std::string name;
  long wanted = 0;
  // A wanted of 0 leads to the branch that lists the whole file; a positive one picks a single
  // round.
  if (!listers::Start_Listing("ROUNDLST", Help_Lines(), console, "/R", &name, &wanted)) return 0;
  std::string data_path = listers::Data_Path();

  data::Slot_File file(data::RoundRecord::kSize);
  if (file.Open(data_path + name + ".GLF") != 0) {
    listers::Show_Text_And_Wait("ROUNDLST ERROR:  " + data_path + name + ".GLF not found", console.Screen_Text());
    return 0;
  }
  // The summary is made only when the whole file is listed. With a round number the standard form
  // is written even if /@ is given.
  bool summary = ui::Switch_Present("/@");
  bool form_feed = !ui::Switch_Present("/S");
  listers::Charset charset = listers::Locale_Charset();
  listers::Report_Writer out(listers::Report_Writer::Fd_Sink(1), charset);
  listers::Report_File report(charset);
  bool advanced = false;
  if (summary && wanted == 0) advanced = listers::Advanced_Menu_Mode();

  // Whatever was listed is written out before the program ends.
  auto finish = [&] {
    // Used by the normal end and by format_error. The report exists only once a first round was
    // read, so without one there is no closing to write and nothing to close.
    out.Flush();
    if (report.Created()) {
      if (!advanced) listers::Write_Summary_Closing(report.Out());
      report.Close();
    }
  };
  // The rounds read before the bad one are written out first, then the error is shown. The 0 it
  // returns is meant to be passed on as the result of Main.
  auto format_error = [&] {
    finish();
    listers::Show_Format_Error("ROUNDLST", "FIXOLDG.EXE", console.Screen_Text());
    file.Close();
    return 0;
  };

  data::RoundRecord round;
  if (wanted > 0) {
    // Asking for round 12 in a file of 10 writes "ROUND #12 not found" to the listing and then
    // ends the normal way.
    if (wanted <= file.Count()) {
      // The slot lies within the count, so even an End result is treated as a format error here.
      if (!file.Seek_Slot(wanted) || file.Read() != data::Slot_File::Read_Result::Record) return format_error();
      round.Decode(file.data());
      listers::List_Round_Standard(out, round, wanted, name, form_feed);
    } else {
      out.Raw("ROUND #");
      out.Number(wanted);
      out.Line(" not found");
    }
  } else {
    if (!file.Seek_Slot(1)) return format_error();
    // There is one seek before the loop, then each Read takes the next record. The count serves
    // only as the round number in the output; End or Failed stops the loop.
    for (long count = 1;; ++count) {
      data::Slot_File::Read_Result got = file.Read();
      if (got == data::Slot_File::Read_Result::End) break;
      if (got == data::Slot_File::Read_Result::Failed) return format_error();
      round.Decode(file.data());
      if (summary) {
        // The first round creates the file and is passed to the header; later rounds find the
        // report created and add only their rows.
        if (!report.Created()) listers::Write_Summary_Header(report.Create(), round, advanced);
        listers::List_Round_Summary(report.Out(), round, count);
      } else {
        listers::List_Round_Standard(out, round, count, name, form_feed);
      }
    }
  }
  file.Close();
  finish();
  return 0;
}

}  // namespace roundlst
