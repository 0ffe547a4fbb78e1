// TALY on a terminal without options: what it found, and how to get the reports.
#include <cstdlib>

#include "platform/crt.h"
#include "platform/keyboard.h"
#include "stats/round_handicap.h"
#include "ui/screen.h"
#include "ui/startup.h"
#include "taly/taly.h"

namespace taly {

namespace {

// Collects the text before anything is drawn. With no round file named, or when loading fails, the
// list holds that one message; otherwise it has a line per file, then the damaged records and
// missing courses if there are any.
std::vector<std::string> Found_Lines(const Options& options) {
  std::vector<std::string> lines;
  stats::Round_Set set;
  stats::Load_Options files = Files_Of(options, false);
  std::string failed;
  if (files.round_files.empty()) {
    lines.push_back(" No round file is named in PLG.DEF (line 4).");
    return lines;
  }
  if (int e = stats::Load_Round_Set(files, &set, &failed)) {
    lines.push_back(" " + failed.substr(0, 50) + " cannot be read (error " + std::to_string(e) + ").");
    return lines;
  }
  for (std::size_t f = 0; f < set.files.size(); ++f) {
    std::vector<int> rounds = stats::Rounds_Of_File(set, stats::Select(set, {}), int(f));
    // The name is cut to 40 characters to leave room for the figures: with 123 rounds and index
    // 12.3 the line takes 1 + 40 + 2 + 3 + 7 + 8 + 4 = 65 of the 68 columns between the window's
    // borders.
    std::string line = " " + set.files[f].substr(0, 40) + ": " + std::to_string(rounds.size()) + " rounds";
    if (!rounds.empty()) {
      stats::Handicap_Result r = stats::Handicap_Of(set, rounds);
      line += ", index ";
      if (!r.index) {
        line += "none yet";
      } else {
        // The index is held in tenths: 123 prints as 12.3 and -5 as +0.5. The sign is taken off
        // first because -5 / 10 is 0 and would lose it, while -5 % 10 would be -5.
        int a = std::abs(*r.index);  // a plus handicap is written +x
        line += (*r.index < 0 ? "+" : "") + std::to_string(a / 10) + "." + std::to_string(a % 10);
      }
    }
    lines.push_back(line);
  }
  if (set.damaged) lines.push_back(" " + std::to_string(set.damaged) + " damaged records skipped.");
  if (!set.missing_courses.empty())
    lines.push_back(" " + std::to_string(set.missing_courses.size()) + " courses not in the course file.");
  return lines;
}

}  // namespace

int Run_Screen(const Options& options) {
  std::vector<std::string> found = Found_Lines(options);
  ui::Start_Library();
  ui::Clear_Screen_In(0x07);
  ui::Open_Window(6, 5, 75, 19, ui::Double, 0x1E, " TALY - the report generator ");
  namespace crt = platform::crt;
  crt::Text_Attr(0x1E);
  crt::Write_Ln();
  // Six lines at most are printed, in the order they were collected, so the notes on damaged
  // records and missing courses show only when the file lines leave room.
  for (std::size_t i = 0; i < found.size() && i < 6; ++i) crt::Write_Ln(found[i]);
  crt::Write_Ln();
  crt::Text_Attr(0x1F);
  crt::Write_Ln(" The reports, from a shell:");
  crt::Text_Attr(0x1E);
  crt::Write_Ln("   taly --report          the figures and the handicap index");
  crt::Write_Ln("   taly --handicap        the index of every round file");
  crt::Write_Ln("   taly --csv rounds      (or holes, courses) a table to export");
  crt::Write_Ln("   taly --json            everything as one JSON document");
  crt::Write_Ln("   taly --help            the filters and the other options");
  crt::Write_Ln();
  crt::Write(" Press any key to leave.");
  ui::Set_Cursor_Shape(0);
  (void)platform::Read_Key();
  ui::Close_Window();
  return kDone;
}

}  // namespace taly
