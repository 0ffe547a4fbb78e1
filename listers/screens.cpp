/*
 * Shows the listers' help, information and error texts, either drawn on the terminal or written as
 * plain lines to a given writer. Each Show function tests the writer first: if there is one, the
 * text goes out, is flushed, and the function returns without touching screen or keyboard.
 * Otherwise pending standard output is flushed, the screen is started and the text is drawn. The
 * two text functions then ask for the screen to be kept at exit, while the format error closes its
 * window after a key. The remaining functions supply the lines for the information windows.
 */
#include "listers/screens.h"

#include <cstdio>

#include "platform/crt.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/video.h"
#include "ui/screen.h"

namespace listers {

namespace crt = platform::crt;

namespace {

// 78 is 0x4E: background 4 (red), foreground 14 (yellow).
constexpr uint8_t kWindowAttr = 78;  // yellow on red
// 112 is 0x70: background 7, foreground 0. It replaces the red inside on a monochrome adapter.
constexpr uint8_t kMonoInside = 112;  // black on light grey

// Text still held by stdio has to leave before the drawing starts, or it could come out later in
// the middle of the window.
void Start_Drawing() {
  std::fflush(stdout);
  ui::Start_Screen();
}

// The line as plain text: the tildes dropped.
std::string Without_Tildes(std::string_view s) {
  // For example "~/R~1" becomes "/R1". Tildes are only colour marks, so none of them reaches a
  // plain text listing.
  std::string out;
  for (char c : s)
    if (c != '~') out += c;
  return out;
}

}  // namespace

// Lines are drawn in order from the top of the window, with no paging: the frame on rows 2 and 23
// leaves 20 rows inside, so a longer list would not fit.
void Show_Text_Window(std::string_view title, const std::vector<Window_Line>& lines, Report_Writer* text_out) {
  if (text_out) {
    text_out->Line(title);
    for (const Window_Line& l : lines) {
      // Each entry gets its own line end here. The line_end flag matters only on the terminal,
      // where a break after the last row could scroll the window.
      text_out->Text(Without_Tildes(l.text));
      text_out->End_Line();
    }
    text_out->Flush();
    return;
  }
  Start_Drawing();
  // This is the colour of plain text and of the unmarked parts of highlighted lines; the frame and
  // the empty cells take kWindowAttr instead.
  crt::Text_Attr(0x07);
  ui::Open_Window(3, 2, 77, 23, ui::Solid, kWindowAttr, title);
  for (const Window_Line& l : lines) {
    // A highlight takes precedence and line_end is then not looked at, so such a line needs its
    // closing tilde to move to the next row.
    if (l.highlight)
      ui::Write_Highlighted(l.text, l.highlight);
    else if (l.line_end)
      crt::Write_Ln(l.text);
    else
      crt::Write(l.text);
  }
  platform::Keep_Screen_At_Exit(true);
}

// On the terminal this blocks until a key is pressed, and the text is not followed by a line
// break. With a writer it returns at once and does add the line end.
void Show_Text_And_Wait(std::string_view text, Report_Writer* text_out) {
  if (text_out) {
    text_out->Text(text);
    text_out->End_Line();
    text_out->Flush();
    return;
  }
  Start_Drawing();
  crt::Write(text);
  // Keys typed before the text showed are dropped.
  platform::Flush_Type_Ahead();
  platform::Read_Key();
  platform::Keep_Screen_At_Exit(true);
}

void Show_Format_Error(std::string_view program, std::string_view fixer, Report_Writer* text_out) {
  // The lines are built once for both outputs, so the window and the writer show the same words.
  const std::string lines[] = {
      std::string(" ATTENTION:  A read error has occured in ") + std::string(program),
      " Possibly this data file has not been converted?",
      " You might try using " + std::string(fixer) + " to fix this.",
  };
  if (text_out) {
    text_out->Line("!FILE FORMAT ERROR!");
    for (const std::string& l : lines) text_out->Line(l);
    text_out->Flush();
    return;
  }
  Start_Drawing();
  ui::Open_Window(14, 9, 66, 15, ui::Solid, kWindowAttr, "!FILE FORMAT ERROR!");
  // Fills the inside after the frame is drawn, so that frame and inside can differ in colour on a
  // monochrome adapter.
  ui::Clear_Screen_In(platform::Is_Monochrome_Adapter() ? kMonoInside : kWindowAttr);
  // The empty first row puts the text on rows 11 to 13. The inside spans rows 10 to 14, so the
  // line break after the last text still leaves the cursor in the window.
  crt::Write_Ln();
  for (const std::string& l : lines) crt::Write_Ln(l);
  platform::Read_Key();
  ui::Close_Window();
}

// The last line has no closing tilde, so the cursor stays on its row. The lines have to keep
// within the 20 rows of the text window.
std::vector<Window_Line> System_Information_Lines() {
  return {
      {"PARLEDGER keeps the golf statistics of a golfer or a small club."},
      {""},
      {"Each round is recorded hole by hole against a course: strokes, putts,"},
      {"fairways, greens in regulation, SPL codes, cost, bets, time and"},
      {"weather. When a round is saved, its scoring distribution and its sums"},
      {"per par are worked out and stored with it."},
      {""},
      {"Rounds are kept in round files (.GLF), courses in course files (.DAT,"},
      {"normally COURSE.DAT), one record each, all in the data path named on"},
      {"line 2 of PLG.DEF."},
      {""},
      {"  ~PLGRUN~    enters and edits rounds and courses, starts the others~", 15},
      {"  ~FILOX~     splits, combines, backs up and renames round files~", 15},
      {"  ~PRUNO~     deletes and sorts rounds and courses~", 15},
      {"  ~ROUNDLST~  lists the rounds of a round file~", 15},
      {"  ~COURSLST~  lists the courses of a course file~", 15},
      {"  ~TILTER~    estimates a temporary slope rating~", 15},
      {"  ~PIKRUN~    a menu for batch files", 15},
  };
}

// Only the exact name "COURSLST" selects the course text; any other name gets the text for
// ROUNDLST.
std::vector<Window_Line> Lister_Information_Lines(std::string_view program) {
  if (program == "COURSLST")
    return {
        {"COURSLST reads a course file and writes its courses as text; it never"},
        {"changes the file."},
        {""},
        {"The name given is cut to 24 characters and an extension is dropped;"},
        {"the file is looked for in the data path (line 2 of PLG.DEF) with .DAT"},
        {"added. Courses are numbered from 1 in the order of the file:"},
        {"~/C~n lists course n alone, ~/A~ lists them all.~", 15},
        {""},
        {"Each course shows the men's and ladies' par and the distances from the"},
        {"blue, white and red tees of its 18 holes, the totals of the front and"},
        {"back nine, the ratings and slopes of the three tees, and how often the"},
        {"course was used."},
        {""},
        {"The listing goes to standard output; send it to a printer or a file"},
        {"with >. ~/S~ leaves out the page feed after each course. ~/@~ writes the~", 15},
        {"courses into the file @ for the file viewer of PLGRUN."},
        {""},
        {"A course that does not look right (a name with control characters or a"},
        {"use count above 10000) stops the listing with a format error.", 0, false},
    };
  return {
      {"ROUNDLST reads a round file and writes its rounds as text; it never"},
      {"changes the file."},
      {""},
      {"The file is looked for in the data path (line 2 of PLG.DEF) under the"},
      {"name given, with .GLF added. Rounds are numbered from 1 in the order"},
      {"in which they were saved:"},
      {"~/R~n lists round n alone, ~/A~ lists them all.~", 15},
      {""},
      {"Each round fills about sixty lines: course, date, player and tees, the"},
      {"strokes and putts of every hole, fairways and greens hit, the SPL codes"},
      {"of the long form, money, time, rating and slope, and the scoring"},
      {"distribution from double eagle (DE) to greenies (G)."},
      {""},
      {"The listing goes to standard output; send it to a printer or a file"},
      {"with >. ~/S~ leaves out the page feed after each round.~", 15},
      {""},
      {"~/@~ writes one table row per round into the file @, for the file~", 15},
      {"viewer of PLGRUN (\"view .glf Summary\").", 0, false},
  };
}

}  // namespace listers
