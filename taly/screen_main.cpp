// TALY's main screen and menu, and the pieces every screen of it uses.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "data/settings_file.h"
#include "platform/crt.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "taly/screens.h"
#include "taly/taly.h"
#include "ui/bar_menu.h"
#include "ui/header_window.h"
#include "ui/help_files.h"
#include "ui/messages.h"
#include "ui/screen.h"
#include "ui/startup.h"
#include "ui/status_lines.h"

namespace taly {

namespace crt = platform::crt;

// Both tables are static, so the reference stays valid for callers that keep it. The values go by
// position and must follow the order of the fields in Screen_Colours.
const Screen_Colours& Colours() {
  static const Screen_Colours colour{0x17, 0x1E, 0x1E, 0x1B, 0x1F, 0x70, 0x1A, 0x1E, 0x17, 0x1C, 0x1E, 0x13};
  static const Screen_Colours mono{0x07, 0x70, 0x07, 0x07, 0x0F, 0x70, 0x0F, 0x07, 0x07, 0x0F, 0x70, 0x07};
  return platform::Is_Monochrome_Adapter() ? mono : colour;
}

// Sets which help F1 opens from now on, so each screen calls it before it waits for a key. The
// table is static because the help context keeps a pointer to it after the return.
void Set_Help(int screen) {
  static std::array<uint8_t, 1> table{};
  table[0] = uint8_t(screen);
  ui::Help_Context& help = ui::Screen().view.help;
  // Cleared first, so that nothing set for the last screen is left in the fields not assigned
  // here.
  help = ui::Help_Context{};
  help.source = 1;
  help.file_name = ui::Find_Help_File("TALY.PCS");
  help.table = table.data();
  help.table_size = table.size();
}

// Writes straight into screen cells. With a width, longer text is cut and shorter text filled with
// blanks, which also wipes what stood there; with none, the text's own length is used. Cells off
// the screen are skipped, so callers need not clip.
void Put_Text(int row, int col, std::string_view text, uint8_t attr, int width) {
  if (width <= 0) width = int(text.size());
  for (int i = 0; i < width; ++i) {
    int c = col + i;
    if (c < 1 || c > platform::kScreenCols || row < 1 || row > platform::kScreenRows) continue;
    platform::Put_Cell(row, c, i < int(text.size()) ? uint8_t(text[size_t(i)]) : uint8_t(' '), attr);
  }
}

// Returns exactly width characters. Text too long loses its end even when set to the right:
// "12345" in three cells gives "123".
std::string Pad(std::string text, size_t width, bool right) {
  if (text.size() > width) text.resize(width);
  // The cut above makes sure the text is no longer than width, so this unsigned subtraction cannot
  // wrap.
  if (right) return std::string(width - text.size(), ' ') + text;
  text.resize(width, ' ');
  return text;
}

void Key_Bar(std::string_view keys) { ui::Status_Text(25, std::string(" ") + std::string(keys)); }

namespace {

std::string Title_Line(std::string_view title) {
  return ui::Title_Line(title, ui::Centred_Column(title.size()), kVersion, " PARLEDGER/ii  TALY");
}

}  // namespace

// Clears the whole screen, then fills the title row, the filter row and the key row. It has to
// come before a screen's own text, which it would wipe.
void Screen_Frame(const Screen_Model& m, std::string_view title, std::string_view keys) {
  const Screen_Colours& c = Colours();
  crt::Window(1, 1, 80, 25);
  crt::Text_Attr(c.back);
  crt::Clr_Scr();
  ui::Status_Text(1, Title_Line(title));
  std::string right = std::to_string(m.selection.size()) + " of " + std::to_string(m.set.rounds.size()) + " rounds ";
  std::string left = " Filter: " + stats::Describe(m.filter);
  // The round count is always shown whole and the filter gets the rest of the row. "12 of 340
  // rounds " takes 17 columns, leaving 63, so a longer filter text is cut to 60 and three dots.
  int room = 80 - int(right.size());
  if (int(left.size()) > room) left = left.substr(0, size_t(room - 3)) + "...";
  Put_Text(2, 1, left, c.filter, room);
  Put_Text(2, 1 + room, right, c.filter);
  Key_Bar(keys);
}

// F1 is dealt with here and does not reach the caller, so screens that read keys this way get help
// without code of their own.
platform::Key Read_Screen_Key() {
  for (;;) {
    ui::Set_Cursor_Shape(0);
    platform::Key k = platform::Read_Key();
    // The scan code is compared only when the character is 0, the mark of a key that has no
    // character.
    if (k.ch == 0 && k.scan == platform::scan::F1) {
      ui::Run_Help();
      continue;
    }
    return k;
  }
}

// Takes the options by value, since it adds an exit key and moves the starting line without
// touching the caller's copy.
ui::Pick_List_Result Screen_Pick_List(const std::vector<std::string>& lines, int width, ui::Pick_List_Options o) {
  if (platform::Is_Monochrome_Adapter())
    ui::Set_List_Colours(0, 0, 0, 0, 0, 0);  // the monochrome defaults
  else
    ui::Set_List_Colours(14, 1, 1, 15, 0, 7);
  // F1 as the list numbers it, 128 plus the scan code. As an exit key it closes the list, so help
  // can run before the list is opened again.
  const int f1 = 128 + platform::scan::F1;
  o.exit_keys.push_back(f1);
  for (;;) {
    ui::Pick_List_Result r = ui::Pick_List(lines, width, o);
    if (r.Last_Key_Number() != f1) return r;
    ui::Run_Help();
    // Reopens the list on the line the bar stood on when F1 was pressed, not where it first
    // started.
    o.initial = r.current;
  }
}

// Shows a text in a box over the screen and returns once Esc or Enter is pressed, so the caller
// can carry on drawing afterwards.
void Say(const std::string& text) {
  // The message box holds one short line; a longer text gets a box of its own, word-wrapped.
  constexpr size_t kWidth = 60;
  std::vector<std::string> lines;
  std::string line;
  // Takes one word a pass and steps over the space behind it. The end of the text counts as the
  // end of the last word.
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    while (word.size() > kWidth) lines.push_back(word.substr(0, kWidth)), word.erase(0, kWidth);
    // The 1 is the space between the words: a line of 55 characters and a word of 5 would need 61,
    // so the word starts a new line.
    if (!line.empty() && line.size() + 1 + word.size() > kWidth) lines.push_back(line), line.clear();
    line += (line.empty() ? "" : " ") + word;
    at = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  // Eighteen lines and four rows for borders and margins make 22, from row 2 to row 23, so the box
  // stays on the screen.
  if (lines.size() > 18) lines.resize(18);
  const bool mono = platform::Is_Monochrome_Adapter();
  const uint8_t frame = mono ? 0x70 : 0x47, body = mono ? 0x70 : 0x4F;
  int rows = int(lines.size()) + 4;
  int top = (25 - rows) / 2 + 1, left = (80 - int(kWidth) - 4) / 2 + 1;
  ui::Open_Window(left, top, left + int(kWidth) + 3, top + rows - 1, ui::Double, frame, " Notice ");
  for (int r = 1; r < rows - 1; ++r) Put_Text(top + r, left + 1, "", body, int(kWidth) + 2);
  for (size_t i = 0; i < lines.size(); ++i) Put_Text(top + 1 + int(i), left + 2, lines[i], body);
  Put_Text(top + rows - 2, left + int(kWidth) - 14, "Esc: go on", body);
  ui::Cursor_Save cursor = ui::Save_Cursor();
  ui::Set_Cursor_Shape(0);
  // Keys pressed before the notice appeared are dropped, otherwise one of them could close it
  // unread.
  platform::Flush_Type_Ahead();
  for (;;) {
    platform::Key k = platform::Read_Key();
    if (k.ch == 27 || k.ch == 13) break;
  }
  ui::Close_Window();
  ui::Restore_Cursor(cursor);
}

// Speaks once for each set loaded: the flag is raised here and lowered by Adopt. That lets the
// menu call it every time it is shown without repeating the messages.
void Say_Load_Problems(Screen_Model& m) {
  if (m.courses_said) return;
  m.courses_said = true;
  if (!m.set.missing_courses.empty()) {
    std::string names;
    for (const std::string& n : m.set.missing_courses) names += (names.empty() ? "" : ", ") + n;
    const std::string& file = m.files.course_file;
    // Tells a course file that does not exist from one that merely lacks the courses, since the
    // user has to mend these differently.
    std::string text = !file.empty() && !platform::dos::Exists(file) ? file + " is not there; no course found: " + names
                                                                      : "Not in the course file: " + names;
    // Cut to 107 characters and three dots, so a long list of names cannot crowd out the sentence
    // added next.
    if (text.size() > 110) text = text.substr(0, 107) + "...";
    Say(text + ". Their rounds count without par.");
  }
  if (!m.set.notes.empty()) {
    // Only the first note is given in full and the others are counted: three notes show the first
    // and "(and 2 more)".
    std::string text = m.set.notes.front();
    if (m.set.notes.size() > 1) text += " (and " + std::to_string(m.set.notes.size() - 1) + " more)";
    Say(text + ". What cannot be read is not used.");
  }
  if (m.set.damaged > 0) Say(std::to_string(m.set.damaged) + " damaged records were skipped.");
}

namespace {

// The place in this list, counted from 1, is the choice number Main_Loop switches on. The short
// list and the hot letters below must keep the same order.
const char* const kStandard[9] = {"Dashboard: the figures at a glance",  "Rounds one by one, hole by hole",
                                  "Courses and their hardest holes",     "Trends of score, greens and putts",
                                  "Handicap index and its history",      "Filter: which rounds count",
                                  "Export as CSV, JSON or HTML",         "fIles: round files, course file",
                                  "eXit TALY"};
const char* const kAdvanced[9] = {"Dashboard", "Rounds", "Courses", "Trends", "Handicap",
                                  "Filter",    "Export", "fIles",   "eXit"};
// One letter for each entry, in order. Filter and Export already take F and E, so fIles and eXit
// use their second letter, which their texts show as a capital.
constexpr const char* kHot = "DRCTHFEIX";

std::string Files_Text(const Screen_Model& m) {
  if (m.files.round_files.empty()) return "(none)";
  std::string t = m.files.round_files.front();
  if (m.files.round_files.size() > 1) t += " and " + std::to_string(m.files.round_files.size() - 1) + " more";
  return t;
}

// Draws the menu from scratch and returns the number chosen. The file names are read from m each
// time, so a change made on the files screen shows at the next call.
int Main_Menu(Screen_Model& m, bool advanced, int initial, const std::string& data_path) {
  crt::Window(1, 1, 80, 25);
  crt::Text_Attr(0x0A);
  crt::Clr_Scr();
  ui::Fill_Rows(0, 24, 178, platform::Is_Monochrome_Adapter() ? 0x07 : 0x13);
  ui::Status_Text(1, Title_Line("* TALY *"));
  std::string rounds = Files_Text(m), course = m.files.course_file;
  // The header window is sized for the longer of the two names, 20 columns more than it but no
  // wider than 78.
  int width = int(std::max(rounds.size(), course.size()));
  ui::Open_Header_Window(std::min(20 + width, 78), 16, "GLF FILES   \x10 ", rounds, "COURSE FILE \x10 ", course);

  ui::Menu_Entries entries{};
  std::string hot;
  ui::Bar_Menu_Settings& bar = ui::Bar_Settings();
  bar.frame_style = ui::Double_Single;
  bar.shadow = true;
  bar.esc_allowed = true;
  if (advanced) {
    ui::Load_Menu_Entries(data_path + "TALY_A.MNU", kAdvanced, 9, kHot, entries, hot);
    bar.margin = 3;
    bar.justification = 'L';
    ui::Status_Text(25, "                  Use \x18\x19 keys or press highlighted letter.   F1 help");
  } else {
    ui::Load_Menu_Entries(data_path + "TALY_S.MNU", kStandard, 9, kHot, entries, hot);
    bar.margin = 1;
    bar.justification = 'C';
    ui::Status_Text(25, "  Use \x18\x19 keys to position menu bar, then ENTER or press highlighted letter.");
  }
  // Said here because the menu is already on the screen behind it; clearing it keeps it from
  // coming back at the next call.
  if (!m.start_notice.empty()) Say(m.start_notice), m.start_notice.clear();
  Say_Load_Problems(m);
  Set_Help(help_screen::Menu);
  // Switched on only while the menu runs, because these settings are shared and would otherwise
  // stay on for the next bar menu.
  bar.help_key = true;
  int choice = ui::Bar_Menu(entries, hot, advanced ? "TALY" : "TALY MENU", 9, initial);
  bar.help_key = false;
  ui::Close_Window();  // the header window
  return choice;
}

}  // namespace

// Returns to the menu after each screen, with the bar on the entry last used. Choice 0 or the last
// entry ends the loop.
int Main_Loop(Screen_Model& m) {
  const bool advanced = data::Advanced_Menu_Mode(data::Read_Setting(data::kPlgDef.Menu_Mode));
  const std::string data_path = data::Read_Setting(data::kPlgDef.Data_Path);
  int at = 1;
  for (;;) {
    int choice = Main_Menu(m, advanced, at, data_path);
    if (choice == 0 || choice == 9) return kDone;
    at = choice;
    switch (choice) {
      case 1: Dashboard(m); break;
      case 2: Rounds_Screen(m); break;
      case 3: Courses_Screen(m); break;
      case 4: Trends_Screen(m); break;
      case 5: Handicap_Screen(m); break;
      case 6:
        // The form opens only a window, so the frame is drawn behind it first. Its result is not
        // needed here: when applied, it has already set the filter in m.
        Screen_Frame(m, "* FILTER *", "F1 Help  PgDn apply  Esc keep the old filter");
        Filter_Form(m);
        break;
      case 7: Export_Screen(m); break;
      case 8: Files_Screen(m); break;
      default: break;
    }
  }
}

int Run_Screen(const Options& options) {
  ui::Start_Library();
  ui::Cursor_Save saved = ui::Save_Cursor();
  Screen_Model m;
  m.options = options;
  // Set before Load, because Adopt applies the filter the model holds to the rounds just read.
  m.filter = options.filter;
  std::string failed;
  // A failed load does not end the program: the set stays empty, the reason is kept for the first
  // menu, and other files can be chosen from there.
  int e = m.Load(&failed);
  if (e != 0) m.start_notice = failed + ": " + ui::DOS_Error_Text(e) + ". Choose other files under fIles.";
  else if (m.files.round_files.empty()) m.start_notice = "PLG.DEF names no round file (line 4): choose one under fIles.";
  int code = Main_Loop(m);
  crt::Window(1, 1, 80, 25);
  crt::Text_Attr(0x07);
  crt::Clr_Scr();
  ui::Set_Cursor_Shape(5, 13);
  ui::Restore_Cursor(saved);
  return code;
}

}  // namespace taly
