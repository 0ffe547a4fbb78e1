/*
 * Runs the round menu and its utilities submenu, and does the jobs behind them: choosing the round
 * file, switching the entry form and showing a file's summary. Each loop draws its menu, closes
 * the header window the drawing left open, runs the choice and starts again, until the choice is 0
 * or 4. File name and data path are kept in Round_State and the form type in Program; both are
 * read on each draw, so a change shows in the next menu.
 */
#include "plgrun/round_menu.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "data/settings_file.h"
#include "plgrun/plgrun.h"
#include "platform/crt.h"
#include "platform/dos.h"
#include "platform/exec.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/video.h"
#include "ui/bar_menu.h"
#include "ui/dates.h"
#include "ui/file_picker.h"
#include "ui/launch.h"
#include "ui/messages.h"
#include "ui/status_lines.h"
#include "ui/header_window.h"

namespace plgrun {

namespace crt = platform::crt;

namespace {

// One of the round unit's menus: its built-in entries in both modes, the menu files that
// replace them, and the title.
struct Menu_Texts {
  const char* const* standard;
  const char* const* advanced;
  // One letter per entry, in entry order, shared by both modes, so both built-in texts of an entry
  // must contain it: the X of ANUX serves eXit in either.
  const char* hot;
  const char* standard_file;
  const char* advanced_file;
  const char* standard_title;
  const char* advanced_title;
};


// Draws the shaded screen, the title line and the header window (rows 3 to 6, from column 3
// to column 25 + extra, at most 78), then runs the bar menu. The header window stays open.
int Run_Menu(const Menu_Texts& m, bool advanced, uint8_t shade, std::string_view title, int extra,
             const std::string& first_label, const std::string& first_text, const std::string& second_label,
             const std::string& second_text, const char* const* standard_override = nullptr) {
  const Round_Unit& u = Round_State();
  crt::Window(1, 1, 80, 25);
  crt::Text_Attr(0x0A);
  crt::Clr_Scr();
  ui::Fill_Rows(0, 24, 178, shade);
  ui::Status_Text(1, ui::Title_Line(title, 33));

  ui::Open_Header_Window(std::min(25 + std::max(extra, 0), 78), 14, first_label, first_text, second_label,
                         second_text);

  ui::Menu_Entries entries{};
  std::string hot;
  // These settings are held by reference and outlast this call, so each run sets them again.
  // Margin and justification are set in both branches, or one mode would inherit the other's.
  ui::Bar_Menu_Settings& bar = ui::Bar_Settings();
  bar.frame_style = ui::Single;
  bar.shadow = true;
  bar.esc_allowed = true;
  if (advanced) {
    Load_Menu_Entries(u.data_path + m.advanced_file, m.advanced, 4, m.hot, entries, hot);
    bar.margin = 3;
    bar.justification = 'L';
    ui::Status_Text(25, "                  Use \x18\x19 keys or press highlighted letter.");
  } else {
    // Only the standard texts can be overridden; the advanced entry reads Toggle whichever form is
    // in use.
    Load_Menu_Entries(u.data_path + m.standard_file, standard_override ? standard_override : m.standard, 4, m.hot,
                      entries, hot);
    bar.margin = 1;
    bar.justification = 'C';
    ui::Status_Text(25, "    Use \x18\x19 keys to position menu bar, then ENTER or press highlighted letter.");
  }
  return ui::Bar_Menu(entries, hot, advanced ? m.advanced_title : m.standard_title, 4, 1);
}

const char* const kRoundStandard[4] = {"Add or edit a round", "get a New GLF (golfer) file name",
                                       "select from the Utilities menu", "eXit to previous menu"};
const char* const kRoundAdvanced[4] = {"AddEdit", "New GLF", "Utils", "eXit"};
const Menu_Texts kRoundMenu = {kRoundStandard, kRoundAdvanced, "ANUX",       "ROUND_S.MNU",
                               "ROUND_A.MNU",  "ROUND MENU",   "ROUNDS"};

// This set and the next differ only in the third entry, which names the form the toggle leads to,
// not the one in use.
const char* const kUtilShort[4] = {"Pop-up calendar to verify a date", "view .glf Summary on screen",
                                   "Toggle to long data form", "eXit to previous menu"};
const char* const kUtilLong[4] = {"Pop-up calendar to verify a date", "view .glf Summary on screen",
                                  "Toggle short form", "eXit to previous menu"};
const char* const kUtilAdvanced[4] = {"Pop-cal", "See glf", "Toggle", "eXit"};
const Menu_Texts kUtilMenu = {kUtilShort, kUtilAdvanced, "PSTX", "ROUNDU_S.MNU", "ROUNDU_A.MNU", "R-UTIL",
                              "ROUND UTILITY"};

// The name a picked file is stored under: the file itself, relative to the data path, so
// that data path + name opens the file that was picked.
std::string Picked_Name(const std::string& picked, const std::string& data_path) {
  namespace fs = std::filesystem;
  // With an error code, a failure in fs::relative is reported here instead of thrown. Both paths
  // are resolved first so that like is compared with like: data path /GOLF/ and a pick of
  // /GOLF/OLD/A.GLF give OLD/A.GLF.
  std::error_code ec;
  fs::path file = platform::dos::Resolve_Path(picked);
  // An empty data path means the current directory, just as it does when joined in front of a
  // name.
  fs::path dir = data_path.empty() ? fs::path(".") : fs::path(platform::dos::Resolve_Path(data_path));
  fs::path rel = fs::relative(file, dir, ec);
  if (ec || rel.empty()) return file.filename().string();
  return rel.generic_string();
}

// The lister's parameter for a round file: the name without its ".GLF" (the lister adds it).
std::string Lister_Name(std::string_view name) {
  std::string n(name);
  // The length test keeps a bare ".GLF" from shrinking to nothing; club.glf becomes club.
  if (n.size() > 4) {
    std::string ext = n.substr(n.size() - 4);
    // The cast is needed because toupper is undefined for negative values, which a plain char
    // above 127 may have.
    for (char& c : ext) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (ext == ".GLF") n.resize(n.size() - 4);
  }
  return n;
}

// Starts the round lister with the file's name as one argument, blanks and all (a parameter
// text would be split at them). Returns "" or the failed start's error text.
std::string Start_Round_Lister(const std::string& name) { return ui::Start_Program_With("roundlst.exe", {name, "/@"}); }

}  // namespace

// The header window is still open on return, and the caller has to close it. The data path counts
// in full towards the width, the file name only beyond 8 columns: a name 12 wide asks for 4.
int Show_Round_Menu(bool advanced) {
  const Round_Unit& u = Round_State();
  int extra = std::max(ui::Name_Width(u.data_path), ui::Name_Width(u.round_file) - 8);
  return Run_Menu(kRoundMenu, advanced, 18, "* ROUND ENTRY *", extra, "GLF FILE  \x10 ", u.round_file,
                  "DATA PATH \x10 ", u.data_path);
}

int Show_Round_Utilities_Menu(bool advanced) {
  const Round_Unit& u = Round_State();
  bool long_form = Program().long_form;
  int extra = ui::Name_Width(u.data_path + u.round_file);
  return Run_Menu(kUtilMenu, advanced, 39, "* ROUND UTILS *", extra, "GLF FILE  \x10 ", u.data_path + u.round_file,
                  long_form ? "FORM TYPE \x10 LONG" : "FORM TYPE \x10 SHORT", "", long_form ? kUtilLong : kUtilShort);
}

void Round_Menu(const std::string& course_file, bool advanced) {
  Round_Unit& u = Round_State();
  u.round_file = data::Read_Setting(data::kPlgDef.Round_File);
  u.data_path = data::Read_Setting(data::kPlgDef.Data_Path);
  for (;;) {
    // Tested on every pass: if no file is chosen the name stays empty, the menu is shown all the
    // same, and the question comes back on the next pass.
    if (u.round_file.empty()) Choose_Round_File();
    int choice = Show_Round_Menu(advanced);
    ui::Close_Window();
    switch (choice) {
      case 1: Add_Or_Edit_Round(course_file); break;
      case 2: Choose_Round_File(); break;
      case 3: Round_Utilities(advanced); break;
      default: break;
    }
    if (choice == 0 || choice == 4) return;
  }
}

void Round_Utilities(bool advanced) {
  for (;;) {
    int choice = Show_Round_Utilities_Menu(advanced);
    ui::Close_Window();
    switch (choice) {
      case 1:
        if (platform::Is_Monochrome_Adapter())
          ui::Show_Calendar(10, 3, 0, 7, 5);
        else
          ui::Show_Calendar(10, 3, 14, 1, 5);
        break;
      case 2: Show_Round_Summary(); break;
      case 3: Toggle_Entry_Form(); break;
      default: break;
    }
    if (choice == 0 || choice == 4) return;
  }
}

void Toggle_Entry_Form() {
  Program_Settings& p = Program();
  // Changed in memory before it is written, so the new form is used in this run even when the
  // write fails.
  p.long_form = !p.long_form;
  if (!data::Write_Setting(data::kPlgDef.Entry_Form, p.long_form ? "FORM=LONG" : "FORM=SHORT"))
    ui::Flash_Message("SETTING NOT SAVED!");
}

// Asks for a typed name first and, if that is left empty, offers the picker when the data path
// holds matching files. A name that is empty or starts with a dot counts as no choice, and the
// remembered file stays current.
void Choose_Round_File() {
  Round_Unit& u = Round_State();
  std::string remembered = u.round_file;
  std::string name;
  ui::Enter_New_File_Name(name, ".GLF");
  if (name.empty() && ui::Files_Match(u.data_path + "*.glf")) {
    ui::Pick_Result picked = ui::Pick_File(u.data_path + "*.GLF");
    // A pick that is not completed becomes ".GLF", whose leading dot the tests below take as no
    // choice.
    name = picked.status == ui::pick::Chosen && !picked.path.empty() ? Picked_Name(picked.path, u.data_path) : ".GLF";
  }
  // Only a file that exists has its format checked, so the name of a new file passes. A bad format
  // clears the name, which keeps the old file.
  if (!name.empty() && name[0] != '.' && platform::dos::Exists(u.data_path + name) &&
      data::Check_Round_File(u.data_path + name) != data::kRoundFileValid) {
    ui::Error_Text(" GLF FILE FORMAT INVALID.  Possible remedy:  Try FIXOLDG.EXE");
    name.clear();
  }
  if (!name.empty() && name[0] != '.') {
    u.round_file = name;
    if (!data::Write_Setting(data::kPlgDef.Round_File, name)) ui::Flash_Message("SETTING NOT SAVED!");
  } else {
    u.round_file = remembered;
  }
}

void Show_Round_Summary() {
  const Round_Unit& u = Round_State();
  bool debug = Program().debug;
  if (!platform::dos::Exists(Round_File_Path())) {
    ui::Notice_Text(25, " Current GLF file not available.");
    return;
  }
  const std::string name = Lister_Name(u.round_file);
  if (debug) ui::Notice_Text(25, ui::Row_With_Name(" Executing ROUNDLST ", name, " /@"));
  (void)platform::dos::Delete("@");  // a report left from before is not this file's
  ui::Status_Flag("WAIT", 76, 1);
  std::string error = Start_Round_Lister(name);
  if (!error.empty()) {
    ui::Show_Start_Error("ROUNDLST.EXE", error);
    return;
  }
  // An empty error text tells only that the lister could be started, so its output is looked for
  // before the viewer is given it.
  if (!platform::dos::Exists("@")) {
    ui::Error_Text(" ERROR:  The summary file @ could not be written.");
    return;
  }
  std::string viewer = data::Read_Setting(data::kPlgDef.Viewer);
  if (!ui::Program_Available(viewer)) {
    ui::Notice_Text(25, ui::Row_With_Name(" ERROR: ", viewer, " not available."));
    return;
  }
  if (debug) ui::Notice_Text(25, ui::Row_With_Name(" Executing ", viewer, " @"));
  ui::Status_Flag("WAIT", 76, 1);
  error = ui::Start_Program(viewer, "@");
  // There is no return here, so that @ is deleted whether or not the viewer started.
  if (!error.empty()) ui::Show_Start_Error(viewer, error);
  ui::Delete_File("@");
  if (debug) ui::Notice_Text(25, " Now erasing the @ file");
}

}  // namespace plgrun
