/*
 * Carries the program from start-up to its exit code. Run fills the one settings object, then
 * Main_Loop shows the menu and calls the submenu functions stored in that object, until TALY or
 * EXIT is chosen. Start_Units has to run before Read_Configuration, which by default leaves the
 * course file name alone when PLG.DEF exists. Main_Menu leaves its header window open and
 * Main_Loop closes it before acting on the choice.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "data/settings_file.h"
#include "plgrun/course_menu.h"
#include "plgrun/plgrun.h"
#include "plgrun/utilities.h"
#include "plgrun/round_menu.h"
#include "platform/crt.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/keyboard.h"
#include "ui/bar_menu.h"
#include "ui/messages.h"
#include "ui/startup.h"
#include "ui/status_lines.h"
#include "ui/header_window.h"

namespace plgrun {

namespace crt = platform::crt;

// Built on the first call and handed out by reference, so a change made by a submenu is seen by
// the main loop on its next pass.
Program_Settings& Program() {
  static Program_Settings p;
  return p;
}

void Start_Units() {
  Program_Settings& p = Program();
  // Course unit: the course file name.
  p.course_file = data::Read_Setting(data::kPlgDef.Course_File_At_Start);
  // Storing the functions here replaces whatever was installed before; a caller that wants its own
  // menus sets them after this call.
  p.course_menu = Course_Menu;
  // Round unit: the entry form and the diagnostic flag.
  p.long_form = data::Long_Entry_Form(data::Read_Setting(data::kPlgDef.Entry_Form));
  p.debug = platform::dos::Exists("debug");
  p.utility_menu = Utility_Menu;
  p.round_menu = Round_Menu;
}

void Read_Configuration(bool with_course_file) {
  Program_Settings& p = Program();
  if (data::Config_Exists()) {
    if (with_course_file) p.course_file = data::Read_Setting(data::kPlgDef.Course_File);
    p.data_path = data::Read_Setting(data::kPlgDef.Data_Path);
    p.menu_mode = data::Read_Setting(data::kPlgDef.Menu_Mode);
    p.doc_path = data::Read_Setting(data::kPlgDef.Doc_Path);
  } else {
    // Without PLG.DEF the name is reset even when with_course_file is false, so the name read by
    // Start_Units does not survive here.
    p.course_file = "COURSE.DAT";
    p.data_path.clear();
    p.menu_mode.clear();
    p.doc_path.clear();
  }
  // Worked out after both branches, so that a cleared mode gives the standard menu instead of
  // keeping an earlier advanced flag.
  p.advanced = data::Advanced_Menu_Mode(p.menu_mode);
}

void Load_Menu_Entries(const std::string& menu_file, const char* const* built_in, int n, std::string_view built_in_hot,
                       ui::Menu_Entries& entries, std::string& hot) {
  ui::Load_Menu_Entries(menu_file, built_in, n, built_in_hot, entries, hot);
}

namespace {

const char* const kStandardEntries[5] = {
    "enter Round of golf or edit an old one", "add or edit Course information",
    "load TALY, (round compiler/report generator)", "Utilities and miscellaneous functions ",
    "all Done, exit to DOS"};
const char* const kAdvancedEntries[5] = {"Rounds", "Courses", "TALY", "Utility", "Done! "};
// One letter per entry, in entry order: S is third and so gives choice 3, TALY. The order must
// match Main_Choice and both entry lists.
constexpr const char* kHotLetters = "RCSUD";

// The built-in entries and hot letters of a menu, for the menu file to replace.
void Load_Entries(const std::string& menu_file, const char* const built_in[5], ui::Menu_Entries& entries,
                  std::string& hot) {
  Load_Menu_Entries(menu_file, built_in, 5, kHotLetters, entries, hot);
}


}  // namespace

int Main_Menu(int initial) {
  const Program_Settings& p = Program();
  crt::Window(1, 1, 80, 25);
  crt::Text_Attr(0x0A);
  crt::Clr_Scr();
  ui::Fill_Rows(0, 24, 178, 31);
  ui::Status_Text(1, ui::Title_Line("* MAIN MENU *", 34, kVersion));

  // The header window: wide enough for the data path and for the course file name.
  int header_width = std::max(ui::Name_Width(p.data_path), ui::Name_Width(p.course_file) - 3);
  // COURSE.DAT with an empty path gives 10 - 3 = 7 and a right edge at column 32; a path of 15
  // characters gives 40.
  ui::Open_Header_Window(25 + header_width, 19, "COURSE FILE \x10 ", p.course_file, "DATA PATH   \x10 ",
                         p.data_path);

  ui::Menu_Entries entries{};
  std::string hot;
  // This is a reference to settings that outlast the call, so margin and justification are set in
  // both branches below and do not depend on the menu shown before.
  ui::Bar_Menu_Settings& bar = ui::Bar_Settings();
  bar.frame_style = ui::Double_Single;
  bar.shadow = true;
  bar.esc_allowed = true;
  if (p.advanced) {
    Load_Entries(p.data_path + "MAIN_A.MNU", kAdvancedEntries, entries, hot);
    bar.margin = 3;
    bar.justification = 'L';
    ui::Status_Text(25, "                  Use \x18\x19 keys or press highlighted letter.");
  } else {
    Load_Entries(p.data_path + "MAIN_S.MNU", kStandardEntries, entries, hot);
    bar.margin = 1;
    bar.justification = 'C';
    ui::Status_Text(25, "    Use \x18\x19 keys to position menu bar, then ENTER or press highlighted letter.");
  }
  // Both modes use the same five positions, so the choice means the same to the caller in either.
  return ui::Bar_Menu(entries, hot, p.advanced ? "MAIN" : "MAIN MENU", 5, initial);
}

void Show_Information() {
  static const char* const kLines[] = {
      "PARLEDGER/ii keeps the statistics of your golf.",
      "",
      "Enter each round hole by hole: strokes, putts, fairways hit,",
      "greens in regulation, special shots, cost, bets, time played",
      "and the weather. The courses you play are kept in a course",
      "file with par, distances from every tee, ratings and slopes.",
      "When a round is saved its scoring distribution and sums are",
      "worked out and stored with it.",
      "",
      "The Courses menu lists the courses and estimates a temporary",
      "slope rating for a course that has none. The Utilities menu",
      "splits, combines, backs up, sorts and prunes the files, and",
      "sets the printer codes and the configuration.",
      "",
      "The TALY entry ends this program with exit code 1, so that",
      "the script that started it can run the report generator.",
  };
  constexpr int kWidth = 64;
  // The 16 lines give 20 rows, which puts the window on screen rows 3 to 22. The text takes window
  // rows 2 to 17 and the prompt row 18, so a longer text moves the prompt down with it.
  int rows = int(std::size(kLines)) + 4;
  int top = (25 - rows) / 2 + 1;
  int left = (80 - kWidth) / 2;
  ui::Open_Window(left, top, left + kWidth + 1, top + rows - 1, ui::Double, 0x1F,
                  std::string("PARLEDGER/ii ") + kVersion);
  crt::Text_Attr(0x1F);
  for (size_t i = 0; i < std::size(kLines); ++i) {
    crt::GotoXY(3, int(i) + 2);
    crt::Write(kLines[i]);
  }
  crt::Text_Attr(0x1E);
  // 28 is the length of the prompt: (64 - 28) / 2 + 1 starts it at column 19. Change the number
  // together with the text.
  crt::GotoXY((kWidth - 28) / 2 + 1, rows - 2);
  crt::Write("Press any key to go back ...");
  ui::Set_Cursor_Shape(0);
  // The key is thrown away; it does not reach the choice bar that is shown next.
  platform::Read_Key();
  ui::Close_Window();
}

bool Exit_Choice() {
  const std::string title = "Use \x1B\x1A then hit ENTER to select";
  // EXIT and RESUME are the ways out of this loop. INFO and Esc come back to a new bar.
  for (;;) {
    switch (ui::Choice_Bar(title, "EXIT   INFO   RESUME")) {
      case 1: return true;
      case 2: Show_Information(); break;
      case 3: return false;
      default: break;  // Esc: the bar again
    }
  }
}

int Main_Loop() {
  Program_Settings& p = Program();
  for (;;) {
    int choice = Main_Menu(1);
    // Done for all choices, Esc included, before any submenu runs; otherwise one more header
    // window would stay open after each pass.
    ui::Close_Window();
    switch (choice) {
      case Rounds:
        // The name is taken from the settings at this moment, so a course file chosen in the
        // course menu is the one the next round menu gets.
        if (p.round_menu) p.round_menu(p.course_file, p.advanced);
        break;
      case Courses:
        if (p.course_menu) p.course_menu(p.advanced);
        break;
      case Report_Generator:
        crt::Text_Attr(0x07);
        ui::Clear_From_Middle(0, 2);
        // Leaves at once, without the exit question.
        return 1;
      case Utilities:
        if (p.utility_menu) {
          int u;
          // The utilities menu is shown again after each of its functions: results 5, 5, 8 mean
          // three calls, then the main menu.
          do u = p.utility_menu();
          while (u != 0 && u != 8);
        }
        break;
      case Done:
        // RESUME falls through to the break and so to the main menu.
        if (Exit_Choice()) return 0;
        break;
      default:
        break;  // Esc: the menu again
    }
  }
}

int Run() {
  ui::Start_Library();
  Start_Units();
  Program_Settings& p = Program();
  // Saved before any menu is shown, since the information screen changes the cursor shape.
  p.saved_cursor = ui::Save_Cursor();
  Read_Configuration();
  int code = Main_Loop();
  // The cursor is put back after EXIT; with code 1 the program ends without this step.
  if (code == 0) {
    ui::Set_Cursor_Shape(5, 13);
    ui::Restore_Cursor(p.saved_cursor);
  }
  return code;
}

}  // namespace plgrun
