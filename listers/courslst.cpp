// COURSLST: the courses of a course file as text.
#include <string>
#include <vector>

#include "data/course_file.h"
#include "data/slot_file.h"
#include "listers/course_layout.h"
#include "listers/lister_support.h"
#include "listers/programs.h"
#include "listers/screens.h"
#include "platform/errors.h"
#include "platform/program.h"
#include "ui/command_line.h"

namespace courslst {

using listers::Window_Line;

// In the last line the space after \x10 ends the hexadecimal escape; a letter from A to F or a
// digit there would be read as part of it.
std::vector<Window_Line> Help_Lines() {
  return {
      {"0h30"},
      {" PURPOSE: Displays course records within .DAT files created with PLGRUN"},
      {""},
      {"EXAMPLES:"},
      {""},
      {"   COURSLST COURSE ~/C~1     Shows 1st course into COURSE.DAT ~", 15},
      {"   COURSLST HOME ~/C~8       Displays the 8th course in HOME.DAT~", 15},
      {"   COURSLST MICHIGAN ~/A~    Display all courses in MICHIGAN.DAT~", 15},
      {"   COURSLST MY ~/A~>MINE     Write all courses to a file called MINE~", 15},
      {"   COURSLST MY ~/A /S~>X     Write all courses to a file called X~", 15},
      {"                           but to not include pagefeeds (/S=supress #12)"},
      {"   COURSLST ~/MT~            About PARLEDGER and its programs~", 15},
      {"   COURSLST ~/I~             About COURSLST and its listings~", 15},
      {""},
      {" ~WARNING~:  DO NOT redirect output back to the .DAT file!!!~", 12},
      {"           You would never do this \x10 COURSLST COURSE /A>COURSE.DAT", 0, false},
  };
}

// Lists one course if a positive number was given, otherwise all of them. A missing file, an
// unknown course number and a record of the wrong format end with 0 after a message; a failed read
// throws.
int Main() {
  listers::Console console;
  std::string typed;
  long wanted = 0;
  if (!listers::Start_Listing("COURSLST", Help_Lines(), console, "/C", &typed, &wanted)) return 0;
  // The cleaned name is used both for opening the file and in the heading of each page; both add
  // ".DAT" themselves.
  std::string name = listers::Course_File_Name(typed);
  std::string data_path = listers::Data_Path();

  data::Slot_File file(data::CourseRecord::kSize);
  if (file.Open(data_path + name + ".DAT") != 0) {
    console.Err().Text(name);
    console.Err().Line(".DAT not found");
    console.Err().Flush();
    return 0;
  }
  // Counts only when all courses are listed; a single course has the standard page in any case.
  bool viewer = ui::Switch_Present("/@");
  bool form_feed = !ui::Switch_Present("/S");
  listers::Charset charset = listers::Locale_Charset();
  listers::Report_Writer out(listers::Report_Writer::Fd_Sink(1), charset);
  listers::Report_File report(charset);

  // Whatever was listed is written out before the program ends.
  auto finish = [&] {
    out.Flush();
    report.Close();
  };
  auto read_failure = [&] {
    // Must come before the throw, so that the courses listed so far are not lost in the buffer.
    finish();
    throw platform::Run_Time_Error(platform::doserr::DiskRead);
  };
  auto format_error = [&] {
    // The listing is completed before the error screen appears.
    finish();
    listers::Show_Format_Error("COURSLST", "FIXOLDC.EXE", console.Screen_Text());
    file.Close();
    return 0;
  };

  data::CourseRecord course;
  if (wanted > 0) {
    // A number past the end is no read failure: it gets a line in the listing itself.
    if (wanted <= file.Count()) {
      if (!file.Seek_Slot(wanted) || file.Read() != data::Slot_File::Read_Result::Record) read_failure();
      course.Decode(file.data());
      // Checked after decoding and before printing, so no line of a rejected record is listed.
      if (!data::Check_Course_Record(course)) return format_error();
      listers::List_Course_Standard(out, course, name, form_feed);
    } else {
      out.Raw("COURSE #");
      out.Number(wanted);
      out.Line(" not found");
    }
  } else {
    // Slots count from 1.
    if (!file.Seek_Slot(1)) read_failure();
    for (;;) {
      data::Slot_File::Read_Result got = file.Read();
      // The end of the file is the normal way out of the loop, and an empty file lists nothing.
      if (got == data::Slot_File::Read_Result::End) break;
      if (got == data::Slot_File::Read_Result::Failed) read_failure();
      course.Decode(file.data());
      if (!data::Check_Course_Record(course)) return format_error();
      // The report file is created with the first course and used again for the rest, so without a
      // course none is made.
      if (viewer)
        listers::List_Course_Viewer(report.Created() ? report.Out() : report.Create(), course, name);
      else
        listers::List_Course_Standard(out, course, name, form_feed);
    }
  }
  file.Close();
  finish();
  return 0;
}

}  // namespace courslst
