// The courses of the filtered rounds: per course its figures and a hole-by-hole table with
// the hardest and easiest holes marked, and the stroke-index editor.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/video.h"
#include "stats/stroke_index.h"
#include "taly/screens.h"
#include "ui/fields.h"
#include "ui/keyboard.h"
#include "ui/messages.h"
#include "ui/pick_list.h"
#include "ui/screen.h"
#include "ui/status_lines.h"

namespace taly {

namespace {

// One row of the list. The average, best and worst come from the 18-hole rounds if there are any,
// else from the 9-hole ones; the two are not mixed, as their scores do not compare. The Rounds
// column counts both kinds together with other lengths, so a course can show rounds and still have
// dashes.
std::string Course_Line(const stats::Course_Figures& c) {
  const stats::Summary& s = c.summary;
  const stats::Score_Figures& f = s.eighteen.rounds ? s.eighteen : s.nine;
  std::string holes = s.eighteen.rounds ? "18" : s.nine.rounds ? " 9" : "  ";
  // The fields must stay under the headings that Courses_Screen draws. At their pad widths they
  // take 30 + 6 + 3 + 2 + 1 + 18 = 60 characters, and the missing mark brings that to 69, within
  // the 70 given to the pick list.
  return Pad(c.name, 30) + Pad(std::to_string(s.rounds), 6, true) + "   " + holes + " " +
         Pad(f.rounds ? Fixed_Text(f.average, 1) : "-", 6, true) + Pad(f.rounds ? std::to_string(f.best) : "-", 6, true) +
         Pad(f.rounds ? std::to_string(f.worst) : "-", 6, true) + (c.course_index < 0 ? "  missing" : "");
}

// Hole h is on row kSiRow + h - 1, so hole 18 is on row 22 and rows 23 and 24 stay free for the
// hints.
constexpr int kSiRow = 5;  // row of hole 1 in the editor and the table

// The hole table of one course.
void Draw_Holes(const Screen_Model& m, const stats::Course_Figures& c) {
  const Screen_Colours& col = Colours();
  Screen_Frame(m, "* COURSE *", "F1 Help  S stroke index  Esc Courses");
  const stats::Summary& s = c.summary;
  std::string head = c.name + "   " + std::to_string(s.rounds) + " rounds";
  if (s.eighteen.rounds) head += ", average " + Fixed_Text(s.eighteen.average, 1) + ", best " +
                                 std::to_string(s.eighteen.best);
  Put_Text(3, 2, head, col.figure, 78);
  Put_Text(4, 2, "Hole  Par   SI  Played  Average  To par   GIR %  Putts", col.title);
  std::vector<int> hard = stats::Hardest_Holes(c, 3), easy = stats::Easiest_Holes(c, 3);
  // Null when the rounds name a course that the course file lacks. The table is still drawn from
  // the scores, with the stroke index left blank, so each use of course below has to allow for
  // null.
  const stats::Course* course = c.course_index >= 0 ? &m.set.courses[size_t(c.course_index)] : nullptr;
  for (int h = 1; h <= 18; ++h) {
    const stats::Hole_Figures& f = c.holes[size_t(h - 1)];
    int si = course ? course->Stroke_Index('M', 'W')[size_t(h - 1)] : 0;
    std::string line = Pad(std::to_string(h), 4, true) + Pad(f.par ? std::to_string(f.par) : "", 5, true) +
                       Pad(si ? std::to_string(si) : "", 5, true) + Pad(std::to_string(f.played), 8, true);
    // A hole nobody played has no average, greens or putts to show, so its line stops after the
    // played count of 0.
    if (f.played)
      line += Pad(Fixed_Text(f.average, 2), 9, true) + Pad(Signed_Text(f.to_par, 2), 8, true) +
              Pad(Percent_Text(f.greens), 10, true) + Pad(Fixed_Text(f.putts, 2), 7, true);
    bool is_hard = std::find(hard.begin(), hard.end(), h) != hard.end();
    bool is_easy = std::find(easy.begin(), easy.end(), h) != easy.end();
    uint8_t attr = is_hard ? col.mark : is_easy ? col.bar : col.figure;
    // The line has 60 cells from column 2, which ends it at column 61; the marks below start at
    // column 63 and are not overwritten.
    Put_Text(kSiRow + h - 1, 2, line, attr, 60);
    // The space after the escape is needed: a hex escape takes in every hex digit that follows it,
    // so an "e" directly after \x1E in the next line would become part of the number.
    if (is_hard) Put_Text(kSiRow + h - 1, 63, "\x1F hardest " + std::to_string(f.rank), col.mark);
    if (is_easy) Put_Text(kSiRow + h - 1, 63, "\x1E easiest", col.bar);
  }
  std::string si = !course ? "Not in the course file: no par, no stroke index."
                   : course->Estimated('M') ? "SI: men's stroke index, estimated (none in the stroke-index file)."
                                           : "SI: men's stroke index.";
  Put_Text(24, 2, si, col.dim, 78);
}

using Stroke_Indexes = std::array<uint8_t, 18>;

// The editor's window: the pars of each hole and the keys.
void Draw_Stroke_Index_Window(const stats::Course& course) {
  const Screen_Colours& col = Colours();
  ui::Open_Window(20, 3, 60, 24, ui::Double, col.frame, " STROKE INDEX ");
  // Clears the inside of the window, columns 21 to 59, without touching the frame at 20 and 60.
  for (int r = 4; r < 24; ++r) Put_Text(r, 21, "", col.back, 39);
  Put_Text(4, 22, "Hole  Par M  Par F    Men   Ladies", col.title);
  for (int h = 1; h <= 18; ++h) {
    // The par arrays of the record are read from 1, while the stroke-index arrays in this file
    // start at 0.
    std::string line = Pad(std::to_string(h), 4, true) + Pad(std::to_string(course.record.MensPar[h]), 7, true) +
                       Pad(std::to_string(course.record.LadiesPar[h]), 7, true);
    Put_Text(kSiRow + h - 1, 22, line, col.label);
  }
  Put_Text(23, 22, "PgDn write   Esc write nothing", col.dim);
}

// Field i of the editor, shown or edited: 0..17 the men's holes, 18..35 the ladies'.
ui::Command_Code Stroke_Index_Field(Stroke_Indexes& men, Stroke_Indexes& ladies, int i, bool edit) {
  ui::Field_Settings s;
  // Field 20, for example, is the ladies' hole 3: row 5 + 2 = 7, column 51, element 2 of ladies.
  s.row = kSiRow + i % 18;
  s.col = i < 18 ? 43 : 51;
  s.width = 2;
  s.display_mode = edit ? ui::Edit_Mode : ui::Show_Mode;
  s.show_attr = Colours().figure;
  s.justification = ui::Right_Justify;
  s.bounds_mode = ui::Both_Bounds;
  // The bounds cover a single number only. That no number is given twice can be judged only over
  // all 18 holes, which First_Wrong_Field does before the write.
  s.lower = data::SixByteReal::From_Double(1);
  s.upper = data::SixByteReal::From_Double(18);
  s.may_be_empty = false;
  s.prompt = std::string(" Stroke index of hole ") + std::to_string(i % 18 + 1) + (i < 18 ? ", men" : ", ladies") +
             ": 1 the hardest .. 18 the easiest, each once.";
  // A reference into the caller's array, so that a number stored through it is the one checked and
  // written later.
  uint8_t& v = i < 18 ? men[size_t(i)] : ladies[size_t(i - 18)];
  return ui::Edit_Number(v, s).command;
}

// Where the command that ended field at leads: another field, or the write.
struct Field_Step {
  int at;
  bool save;
};

// Page Down asks for the write from any field. Going back stops at field 0; any other command goes
// forward, so Enter on field 17 leads to 18, the first ladies' hole. On the last field, 35, Enter
// or Next_Field asks for the write and other commands stay there.
Field_Step Step_After(int at, ui::Command_Code c) {
  if (c == ui::cmd::Page_Down) return {at, true};
  if (c == ui::cmd::Previous_Field || c == ui::cmd::Up || c == ui::cmd::Page_Up) return {std::max(at - 1, 0), false};
  if (at < 35) return {at + 1, false};
  return {at, c == ui::cmd::Enter || c == ui::cmd::Next_Field};
}

// Each of 1..18 once: the field of the first number out of range or repeated (a repeat is
// said), -1 when all are right.
int First_Wrong_Field(const Stroke_Indexes& si, int first_field) {
  // Indexed by stroke index, holding the hole that has it; 0 means not given yet, which is why
  // holes are stored from 1. If holes 3 and 7 both have 5, seen[5] is 3 when hole 7 is reached,
  // and the result is field 6, or 24 for the ladies.
  std::array<int, 19> seen{};
  for (int h = 0; h < 18; ++h) {
    int v = si[size_t(h)];
    // Has to come before the lookup: v can be as high as 255 and seen ends at 18.
    if (v < 1 || v > 18) return first_field + h;
    if (seen[size_t(v)]) {
      Say("The number " + std::to_string(v) + " is given to holes " + std::to_string(seen[size_t(v)]) + " and " +
          std::to_string(h + 1) + (first_field ? " (ladies)" : " (men)") + ": each of 1 to 18 once.");
      return first_field + h;
    }
    seen[size_t(v)] = h + 1;
  }
  return -1;
}

// The fields edited until the indexes are to be written (true) or Esc leaves them (false).
bool Edit_Stroke_Indexes(Stroke_Indexes& men, Stroke_Indexes& ladies) {
  int at = 0;
  for (;;) {
    ui::Command_Code c = Stroke_Index_Field(men, ladies, at, true);
    // Numbers already typed remain in the two arrays; the caller drops them on false.
    if (c == ui::cmd::Exit || c == ui::cmd::Abort) return false;
    Field_Step step = Step_After(at, c);
    at = step.at;
    if (!step.save) continue;
    int bad = First_Wrong_Field(men, 0);
    // The ladies are checked only when the men are right, so one message at most is said, and the
    // field it concerns is edited next.
    if (bad < 0) bad = First_Wrong_Field(ladies, 18);
    if (bad < 0) return true;
    at = bad;
  }
}

// The course's indexes written into its stroke-index file; false, with the reason said, when
// nothing was written.
bool Write_Stroke_Indexes(const stats::Course& course, const Stroke_Indexes& men, const Stroke_Indexes& ladies,
                          const std::string& path) {
  stats::Stroke_Index_File file;
  if (int e = stats::Read_Stroke_Index_File(path, &file)) {
    Say(path + " cannot be read: " + ui::DOS_Error_Text(e) + ". Nothing was written.");
    return false;
  }
  // The file is written whole from the lines it could read: the others would be lost.
  if (!file.problems.empty()) {
    std::string name = path.substr(path.find_last_of("/\\") + 1);  // npos + 1: the whole path
    // 12 characters hold a full DOS name: 8, the dot and 3. The cut keeps the question short.
    if (name.size() > 12) name = name.substr(0, 12);
    // Any answer but Y leaves the file alone.
    if (ui::Display_Message(ui::msg::Verify, name + " has lines TALY cannot read; writing drops them. Write it") != 'Y') {
      Say("Nothing was written.");
      return false;
    }
  }
  stats::Hole_Indexes hm{}, hl{};
  for (int h = 0; h < 18; ++h) hm[size_t(h)] = men[size_t(h)], hl[size_t(h)] = ladies[size_t(h)];
  // Both sets of indexes are changed in memory first, so when a name is refused for either one the
  // file on disk has not been touched.
  if (!file.Set(course.name, 'M', hm) || !file.Set(course.name, 'F', hl)) {
    Say("The course name cannot be written in the stroke-index file. Nothing was written.");
    return false;
  }
  if (int e = stats::Write_Stroke_Index_File(path, file)) {
    Say(path + " cannot be written: " + ui::DOS_Error_Text(e) + ". The file is as it was.");
    return false;
  }
  return true;
}

}  // namespace

// True means that the file was written, even if reading the rounds again then failed; false covers
// Esc, a refused write and a course that is not in the course file.
bool Stroke_Index_Editor(Screen_Model& m, int course_index) {
  if (course_index < 0 || size_t(course_index) >= m.set.courses.size()) {
    Say("This course is not in the course file: it has no stroke index to edit.");
    return false;
  }
  const stats::Course& course = m.set.courses[size_t(course_index)];
  Set_Help(help_screen::Stroke_Index);
  // Copies, so leaving with Esc does not alter the model's course.
  Stroke_Indexes men = course.Stroke_Index('M', 'W'), ladies = course.Stroke_Index('F', 'W');
  Draw_Stroke_Index_Window(course);
  // All 36 numbers are shown first, because the edit loop handles one field at a time.
  for (int i = 0; i < 36; ++i) Stroke_Index_Field(men, ladies, i, false);
  ui::Arrow_Mode_Scope arrows(2);  // until the editor returns, the write's question included
  bool write = Edit_Stroke_Indexes(men, ladies);
  ui::Close_Window();
  if (!write) return false;

  // Taken while course is still good to use: it refers into m.set.courses, which the reload below
  // may replace. Nothing after the reload may use it.
  std::string path = stats::Stroke_Index_Path(course.file);
  if (!Write_Stroke_Indexes(course, men, ladies, path)) return false;
  // The handicap of every round at this course depends on it: read everything again.
  std::string failed;
  int e = m.Load(&failed);
  m.courses_said = true;
  if (e != 0)
    Say("Stroke index written to " + path + ". " + failed + ": " + ui::DOS_Error_Text(e) +
        " The figures shown are from before the edit.");
  else
    Say("Stroke index written to " + path + ".");
  return true;
}

// Two loops: the outer one shows the list, the inner one the holes of the chosen course. Esc in
// the inner loop returns to the list, with the bar on the same course, and Esc in the list returns
// to the menu. Each loop summarizes the rounds again, so an edited stroke index shows in both.
void Courses_Screen(Screen_Model& m) {
  const Screen_Colours& col = Colours();
  int current = 1;
  for (;;) {
    Set_Help(help_screen::Courses);
    std::vector<stats::Course_Figures> courses = stats::Summarize_Courses(m.set, m.selection);
    Screen_Frame(m, "* COURSES *", "F1 Help  Enter holes  Esc Menu");
    if (courses.empty()) {
      Put_Text(12, 20, "No rounds pass the filter.", col.figure);
      for (;;)
        if (Read_Screen_Key().ch == 27) return;
    }
    Put_Text(3, 4, "Course                        Rounds  Holes  Avg  Best Worst", col.title);
    std::vector<std::string> lines;
    for (const stats::Course_Figures& c : courses) lines.push_back(Course_Line(c));
    ui::Pick_List_Options o;
    o.initial = current;
    o.top = 4, o.left = 2, o.rows = 18;
    ui::Pick_List_Result r = Screen_Pick_List(lines, 70, o);
    if (r.Escaped() || r.chosen <= 0) return;
    current = r.chosen;
    // The course is kept by name, not by its place or a pointer, since the inner loop builds a new
    // vector each time round and a reload can change its contents.
    const std::string name = courses[size_t(r.chosen - 1)].name;
    for (;;) {
      // The figures again after an edit of the stroke index.
      std::vector<stats::Course_Figures> now = stats::Summarize_Courses(m.set, m.selection);
      auto it = std::find_if(now.begin(), now.end(), [&](const stats::Course_Figures& c) { return c.name == name; });
      // After a reload the course may have no rounds left in the selection; the list is then built
      // again.
      if (it == now.end()) break;
      Set_Help(help_screen::Holes);
      Draw_Holes(m, *it);
      platform::Key k = Read_Screen_Key();
      if (k.ch == 27) break;
      if (k.ch == 's' || k.ch == 'S') Stroke_Index_Editor(m, it->course_index);
    }
  }
}

}  // namespace taly
