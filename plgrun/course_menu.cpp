/*
 * Runs the course menu in a loop: draw it, wait for a choice, carry it out, draw it again. Adding
 * and editing both put a record into the shared Course_State().course and hand it to
 * Edit_And_Save_Course, which repeats form, completeness check and save question until the user is
 * done. Course_Menu must set the data path first, because Course_File_Path joins it with the file
 * name held by Program(). Listing courses and estimating a slope are left to separate programs.
 */
#include "plgrun/course_menu.h"

#include <algorithm>

#include "data/safe_replace.h"
#include "data/settings_file.h"
#include "plgrun/course_form.h"
#include "plgrun/plgrun.h"
#include "platform/clock.h"
#include "platform/crt.h"
#include "platform/errors.h"
#include "platform/exec.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/video.h"
#include "ui/bar_menu.h"
#include "ui/file_picker.h"
#include "ui/launch.h"
#include "ui/messages.h"
#include "ui/pick_list.h"
#include "ui/screen.h"
#include "ui/status_lines.h"
#include "ui/header_window.h"

namespace plgrun {

namespace crt = platform::crt;

namespace {

const char* const kStandardEntries[6] = {"Add a new course to the database", "Edit an existing course",
                                         "View all courses on screen",       "calculate temporary Slope value",
                                         "enter a different course file Name", "eXit to previous menu"};
const char* const kAdvancedEntries[6] = {"Add", "Edit", "View", "Slope", "new Name", "eXit"};
// Letter n belongs to entry n of both lists and to Choice n: S is the fourth letter, "Slope" the
// fourth entry, and Slope = 4. All of them must be reordered together.
constexpr const char* kHotLetters = "AEVSNX";
enum Choice : int { Add = 1, Edit = 2, View = 3, Slope = 4, New_Name = 5, Leave = 6 };


void Wait_Flag() { ui::Status_Flag("WAIT", 76, 1); }

}  // namespace

Course_Unit& Course_State() {
  static Course_Unit u;
  return u;
}

// Joined without a separator, so a data path that names a directory must end in its own.
std::string Course_File_Path() { return Course_State().data_path + Program().course_file; }

void Open_Header_Window(const std::string& course_file, const std::string& data_path) {
  // Wide enough for the data path and for the course file name, within the screen.
  int width = std::max(ui::Name_Width(data_path), ui::Name_Width(course_file) - 3);
  ui::Open_Header_Window(25 + width, 19, "COURSE FILE \x10 ", course_file, "DATA PATH   \x10 ", data_path);
}

int Show_Course_Menu(bool advanced) {
  const Course_Unit& u = Course_State();
  crt::Window(1, 1, 80, 25);
  crt::Text_Attr(0x0A);
  crt::Clr_Scr();
  ui::Fill_Rows(0, 24, 219, 3);
  ui::Status_Text(1, ui::Title_Line("* COURSE MENU *", 33));

  Open_Header_Window(Program().course_file, u.data_path);

  ui::Menu_Entries entries{};
  std::string hot;
  Load_Menu_Entries(u.data_path + (advanced ? "COURSE_A.MNU" : "COURSE_S.MNU"),
                    advanced ? kAdvancedEntries : kStandardEntries, 6, kHotLetters, entries, hot);

  // Held by reference: the values set here reach Bar_Menu through the library's settings, not as
  // arguments, so they must be set before the call.
  ui::Bar_Menu_Settings& bar = ui::Bar_Settings();
  bool mono = platform::Is_Monochrome_Adapter();
  bar.frame_style = ui::Single;
  bar.shadow = true;
  bar.esc_allowed = true;
  bar.window_attr = bar.entry_attr = mono ? 112 : 30;
  bar.bar_attr = mono ? 15 : 112;
  bar.hot_attr = mono ? 127 : 31;
  bar.margin = advanced ? 4 : 1;
  ui::Status_Text(25, advanced ? "                  Use \x18\x19 keys or press highlighted letter."
                               : "    Use \x18\x19 keys to position menu bar, then ENTER or press highlighted letter.");
  int choice = ui::Bar_Menu(entries, hot, advanced ? "COURSE" : "COURSE MENU", 6, 1);
  ui::Close_Window();
  return choice;
}

void Course_Menu(bool advanced) {
  // Read once on entry; a changed path setting takes effect when the menu is next entered.
  // Choose_Course_File changes only the file name.
  Course_State().data_path = data::Read_Setting(data::kPlgDef.Data_Path);
  for (;;) {
    int choice = Show_Course_Menu(advanced);
    switch (choice) {
      case Add: Add_Course(); break;
      case Edit: Edit_Course(); break;
      case View: View_Courses(); break;
      case Slope: Start_Slope_Estimator(); break;
      case New_Name: Choose_Course_File(); break;
      // Takes eXit and any other value Bar_Menu returns outside 1 to 5.
      default: return;
    }
  }
}

// Ratings and slopes use entries 1 to 3 and start at 70.0 and 113, the USGA slope of a course of
// standard difficulty. Distances and pars start at 0, which Check_Course_Entry reads as not
// entered.
void New_Course_Values(data::CourseRecord& c) {
  c = data::CourseRecord{};
  for (int i = 1; i <= 3; ++i) {
    c.Ratings[i] = data::SixByteReal::From_Double(70.0);
    c.Slopes[i] = 113;
  }
}

void Working_Flag() { ui::Status_Flag("WORKING", 1, 25); }

bool Show_Course_Search(data::Course_Search result, std::string_view file_name) {
  // An invalid file shows this error for 500 ms and then the "not found" line too, since only
  // Found counts as found.
  if (result == data::Course_Search::Invalid_File) {
    ui::Error_Text("ERROR:  Invalid course data file");
    platform::Delay(500);
  }
  bool found = result == data::Course_Search::Found;
  if (found) ui::Status_Text(25, "FOUND " + std::string(file_name));
  else ui::Error_Text("OOPS!  Course not found in " + std::string(file_name));
  platform::Delay(500);
  return found;
}

void Show_Course_Names_Problem(data::Course_Names::Problem problem) {
  if (problem == data::Course_Names::Not_Found) ui::Error_Text("COURSE DATA FILE NOT FOUND");
  if (problem == data::Course_Names::Not_A_Slot) ui::Error_Text("I/O ERROR seeking in course data file.");
  // Done whether or not there was a problem: it also wipes the WORKING flag from the bottom line.
  // The full window comes first because GotoXY counts from the window's corner.
  crt::Window(1, 1, platform::kScreenCols, platform::kScreenRows);
  crt::GotoXY(1, 25);
  crt::Clr_Eol();
}

namespace {
// Writes the course as number n, or where the file ends (add); "Saving #" with the number it
// gets, under the file's lock.
data::Write_Outcome Save_Course(int n, bool add, data::CourseRecord& c) {
  const std::string path = Course_File_Path();
  if (!add) {
    ui::Flash_Message("Saving #" + std::to_string(n));
    return data::Write_Course(path, n, c);
  }
  // n is not used when adding. The number comes from Append_Course, and can differ from the one on
  // the form if the file has grown since Add_Course counted it.
  return data::Append_Course(path, c, [](int number) { ui::Flash_Message("Saving #" + std::to_string(number)); });
}
}  // namespace

void Edit_And_Save_Course(int n, bool add) {
  data::CourseRecord& c = Course_State().course;
  bool returning = false;
  for (;;) {
    // On the first pass an unchanged course ends here without a question. After EDIT or Esc,
    // returning makes the form report true, so the question is asked again even if nothing more
    // was typed.
    if (!Edit_Course_Form(c, n, returning)) return;
    // Runs before the question, so YES saves the filled-in values and EDIT shows them in the form.
    Check_Course_Entry(c);
    switch (ui::Choice_Bar("Save this course?", "YES  NO  EDIT")) {
      case 1:
        try {
          if (Save_Course(n, add, c).status == data::Write_Outcome::Not_Positioned)
            ui::Error_Text("I/O ERROR seeking in course file.  Data NOT saved.");
        } catch (const platform::Run_Time_Error& e) {
          // The file is back as it was; only this choice ends.
          ui::Error_Text(ui::Row_With_Name(" I/O ERROR writing ", Course_File_Path(),
                                           ": " + ui::DOS_Error_Text(e.code) + "  Course NOT saved"));
        }
        return;
      case 2:
        ui::Notice_Text(25, " NOT SAVED");
        return;
      case 3:
        ui::Notice_Text(25, " RETURNING");
        returning = true;
        break;
      default:  // Esc: back to the form, as after EDIT; only YES and NO end the loop
        returning = true;
        break;
    }
  }
}

void Add_Course() {
  int n = data::Course_Count(Course_File_Path()) + 1;
  New_Course_Values(Course_State().course);
  Edit_And_Save_Course(n, true);
}

void Edit_Course() {
  std::string path = Course_File_Path();
  Working_Flag();
  data::Course_Names list = data::List_Course_Names(path);
  Show_Course_Names_Problem(list.problem);
  const std::vector<std::string>& names = list.names;
  if (names.empty()) return;
  ui::Set_Cursor_Shape(0);
  ui::Set_List_Colours(0, 7, 7, 0, 14, 0);
  ui::Status_Text(25, "                Use \x18\x19 keys to select a course.  ESC to cancel.");
  ui::Pick_List_Result picked = ui::Pick_List(names, 20);
  // The position in the list, counted from 1, is used as the record number for reading and saving,
  // so the names must stay in file order with none left out.
  if (picked.Escaped() || picked.chosen < 1) return;
  bool read_error = false;
  if (!data::Read_Course(path, picked.chosen, &Course_State().course, &read_error)) {
    if (read_error) ui::Error_Text("I/O ERROR reading course file.");
    return;
  }
  Edit_And_Save_Course(picked.chosen);
}

void Check_Course_Entry(data::CourseRecord& c) {
  const int bottom = platform::kScreenRows;
  bool incomplete = false;
  for (int h = 1; h <= 18; ++h) incomplete |= c.BlueDistance[h] == 0;
  if (incomplete) ui::Notice_Text(bottom, "WARNING:  COURSE DATA NOT COMPLETE!");

  // Only holes 1, 9 and 10 are looked at. Y copies holes 1 to 9 as they stand, zeros included,
  // over whatever holes 11 to 18 hold.
  if (c.BlueDistance[1] != 0 && c.BlueDistance[9] != 0 && c.BlueDistance[10] == 0) {
    ui::Status_Text(bottom, " REPLICATE FRONT 9 TO BACK? (Y/N)");
    uint8_t key = 0;
    while (key != 'Y' && key != 'N') {
      key = platform::Read_Key().ch;
      if (key >= 'a' && key <= 'z') key = uint8_t(key - 32);
    }
    if (key == 'Y')
      for (int i = 1; i <= 9; ++i) {
        c.BlueDistance[i + 9] = c.BlueDistance[i];
        c.MensPar[i + 9] = c.MensPar[i];
        // With blue 350 and no white on hole 2, hole 11 gets white 350. Red falls back to blue in
        // the same way, and ladies' par to men's par.
        c.WhiteDistance[i + 9] = c.WhiteDistance[i] ? c.WhiteDistance[i] : c.BlueDistance[i];
        c.RedDistance[i + 9] = c.RedDistance[i] ? c.RedDistance[i] : c.BlueDistance[i];
        c.LadiesPar[i + 9] = c.LadiesPar[i] ? c.LadiesPar[i] : c.MensPar[i];
      }
  }

  // Fills only zeros, and runs after the copy above so that the back nine is covered too. A source
  // of 0 leaves the value 0 but still costs the delay: an empty course makes 18 * 3 = 54 calls,
  // about 2.7 seconds.
  auto fill = [&](uint16_t& value, uint16_t from) {
    if (value != 0) return;
    value = from;
    ui::Status_Text(bottom, "REPLICATING");
    platform::Delay(50);
  };
  for (int h = 1; h <= 18; ++h) {
    fill(c.WhiteDistance[h], c.BlueDistance[h]);
    fill(c.RedDistance[h], c.BlueDistance[h]);
    fill(c.LadiesPar[h], c.MensPar[h]);
  }
}

// Everything needed is checked before anything is started: course file, lister, viewer, and that
// "@" can be written. The lister then writes its report to "@", the viewer shows it, and the
// report is deleted. Start_Program returns an empty string on success.
void View_Courses() {
  Wait_Flag();
  if (!platform::dos::Exists(Course_File_Path())) {
    ui::Error_Text(" You cannot view something that does not exist!");
    return;
  }
  if (!ui::Program_Available("courslst.exe")) {
    ui::Error_Text(" COURSLST.EXE not available.  This file must be in the default drive.");
    return;
  }
  std::string viewer = data::Read_Setting(data::kPlgDef.Viewer);
  if (!ui::Program_Available(viewer)) {
    ui::Error_Text("You need a file viewer to use this option.");
    return;
  }
  // The lister adds ".DAT" to the name it is given; the name is not cut to eight characters,
  // so that a longer name lists its own file.
  // The viewer would wait for ever on a FIFO, and the lister writes no report over it.
  if (data::Is_Special_File("@")) {
    ui::Error_Text(" ERROR:  @ is not an ordinary file.  Nothing listed.");
    return;
  }
  const std::string& course_file = Program().course_file;
  // "OLD.DAT" gives "OLD". A name without a dot is taken whole, because find then returns npos.
  std::string base = ui::Strip_Blanks(course_file.substr(0, course_file.find('.')));
  std::string failed = ui::Start_Program("courslst.exe", base + " /A /@");
  if (!failed.empty()) {
    ui::Show_Start_Error("COURSLST.EXE", failed);
    return;
  }
  Wait_Flag();
  failed = ui::Start_Program(viewer, "@");
  if (!failed.empty()) ui::Show_Start_Error(viewer, failed);
  // Also reached when the viewer could not be started, so the report does not stay behind.
  ui::Delete_File("@");
}

void Start_Slope_Estimator() {
  Wait_Flag();
  std::string failed = ui::Start_Program("tilter.exe", "");
  if (!failed.empty()) ui::Show_Start_Error("TILTER.EXE", failed);
}

void Choose_Course_File() {
  Program_Settings& p = Program();
  const std::string remembered = p.course_file;
  std::string name;
  ui::Enter_New_File_Name(name, ".DAT");
  const std::string& data_path = Course_State().data_path;
  if (name.empty() && ui::Files_Match(data_path + "*.DAT")) {
    ui::Pick_Result picked = ui::Pick_File(data_path + "*.DAT");
    // Stands for "nothing chosen". It remains when the list is left without a choice or the name
    // is too long, and the test for a leading dot below then puts the remembered name back.
    name = ".DAT";
    if (picked.status == ui::pick::Chosen) {
      // The file picked is the file used: its own name, not one rebuilt from a shortened
      // base name, as long as configuration line 1 can hold it.
      size_t slash = picked.path.find_last_of("/\\:");
      // Cuts at the last slash, backslash or colon. The 12 characters allowed are eight, a dot and
      // three.
      std::string own = slash == std::string::npos ? picked.path : picked.path.substr(slash + 1);
      if (own.size() <= 12)
        name = own;
      else
        ui::Error_Text(ui::Row_With_Name(" ", own, " : NAME LONGER THAN 12 CHARACTERS"));
    }
  }
  if (!name.empty() && name[0] != '.') {
    p.course_file = name.substr(0, 12);  // a typed name has at most 8 characters and ".DAT"
  } else {
    p.course_file = remembered;
  }
  // A failure leaves PLG.DEF as it was: the name holds for this run only.
  if (!data::Write_Setting(data::kPlgDef.Course_File, p.course_file)) ui::Flash_Message("SETTING NOT SAVED!");
}

}  // namespace plgrun
