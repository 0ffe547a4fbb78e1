#include "plgrun/utilities.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data/settings_file.h"
#include "plgrun/plgrun.h"
#include "platform/crt.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/exec.h"
#include "platform/keyboard.h"
#include "platform/line_session.h"
#include "platform/program.h"
#include "ui/bar_menu.h"
#include "ui/choices.h"
#include "ui/command_line.h"
#include "ui/file_picker.h"
#include "ui/header_window.h"
#include "ui/help_files.h"
#include "ui/launch.h"
#include "ui/messages.h"
#include "ui/screen.h"
#include "ui/status_lines.h"

namespace plgrun {

namespace crt = platform::crt;

namespace {

const char* const kStandardEntries[8] = {
    "Split, combine or backup data",    "Delete or sort courses & rounds", "edit or view Printer codes",
    "shell (temporary exit) to OS",     "View one of the .DOC files",      "switch to advanced Menu mode",
    "Edit or view configuration setup", "This, [X] or ESC for previous menu"};
const char* const kAdvancedEntries[8] = {"Split",    "Delete",    "Prn codes",   "OS shell",
                                         "View DOC", "Menu mode", "Edit config", "eXit"};
constexpr const char* kHotLetters = "SDPOVMEX";
// The menu files hold nine entry lines (the menu shows eight), then the hot letters.
constexpr int kMenuFileEntries = 9;


// Writes a configuration line; false when it could not be written (PLG.DEF is then as it
// was), a full disk included.
bool Save_Setting(const data::Setting& line, std::string_view value) {
  try {
    return data::Write_Setting(line, value);
  } catch (const platform::Run_Time_Error&) {
    return false;
  }
}

// Where a program of the system is: beside this program or in the current directory.
std::string Find_Own(std::string_view program) {
  int error = 0;
  return platform::dos::Find_Program(program, true, platform::Program_Directory(), &error);
}

}  // namespace

int Show_Utility_Menu() {
  const Program_Settings& p = Program();
  crt::Window(1, 1, 80, 25);
  crt::Text_Attr(0x0A);
  crt::Clr_Scr();
  ui::Fill_Rows(0, 24, 178, 2);
  ui::Status_Text(1, ui::Title_Line("* UTILITIES *", 34, kVersion));

  ui::Menu_Entries entries{};
  std::string hot;
  ui::Bar_Menu_Settings& bar = ui::Bar_Settings();
  bar.frame_style = ui::Single;
  bar.shadow = true;
  bar.esc_allowed = true;
  if (p.advanced) {
    ui::Load_Menu_Entries(p.data_path + "MAINU_A.MNU", kAdvancedEntries, 8, kHotLetters, entries, hot,
                          kMenuFileEntries);
    bar.margin = 3;
    bar.justification = 'L';
  } else {
    ui::Load_Menu_Entries(p.data_path + "MAINU_S.MNU", kStandardEntries, 8, kHotLetters, entries, hot,
                          kMenuFileEntries);
    bar.margin = 1;
    bar.justification = 'C';
  }
  ui::Show_Drive_Status(ui::Guide_Directory(p.doc_path), p.data_path);
  return ui::Bar_Menu(entries, hot, p.advanced ? "MAIN-UTILITY" : "UTILITY", 8, 1);
}

void Run_Utility(int choice) {
  switch (choice) {
    case Split_Combine: Run_Companion("FILOX.EXE"); break;
    case Delete_Sort: Run_Companion("PRUNO.EXE"); break;
    case Printer_Codes:
      Edit_Printer_Codes(true);
      Edit_Printer_Codes(false);
      break;
    case Shell: Command_Loop(); break;
    case View_Doc_File: View_Doc(); break;
    case Menu_Mode_Switch: Switch_Menu_Mode(); break;
    case Configuration: Run_Setplg(); break;
    default: break;
  }
}

int Utility_Menu() {
  int choice = Show_Utility_Menu();
  Run_Utility(choice);
  return choice;
}

void Run_Companion(std::string_view program) {
  ui::Status_Flag("WAIT", 76, 1);
  std::string directory;
  std::string path = Find_Own(program);
  if (path.empty()) {
    // A pointer file names the program's directory on its first line.
    std::string pointer = data::Base_Name(program) + ".DCE";
    if (!platform::dos::Exists(pointer)) {
      ui::Error_Text(" " + std::string(program) + " not available");
      return;
    }
    directory = ui::Add_Backslash(ui::Read_Line_Of_File(pointer, 1));
    int error = 0;
    path = platform::dos::Find_Program(directory + std::string(program), true, directory, &error);
    if (path.empty()) {
      ui::Error_Text(ui::Row_With_Name(" ", directory + std::string(program), " not available"));
      return;
    }
  }
  ui::Status_Text(25, ui::Row_With_Name(" Loading ", directory + std::string(program)));
  std::string error = ui::Start_Program(path, "");
  if (!error.empty()) ui::Show_Start_Error(directory + std::string(program), error);
}

void Edit_Printer_Codes(bool condensed) {
  const data::Setting& line = condensed ? data::kPlgDef.Printer_Condensed : data::kPlgDef.Printer_Normal;
  std::string codes = data::Read_Setting(line);
  ui::Open_Window(8, 10, 67, 18, ui::Single_Double, 30, condensed ? "CONDENSED PRINT MODE" : "NORMAL PRINT MODE");
  crt::Text_Attr(0x0E);
  crt::Clr_Scr();
  // Codes longer than the row are shown cut, so that the texts below stay in place.
  constexpr size_t kRoom = 58 - 10 - 1;
  crt::Write_Ln(" CURRENT\x10 " + (codes.size() > kRoom ? codes.substr(0, kRoom - 3) + "..." : codes));
  crt::Text_Attr(0x0A);
  crt::Write_Ln(" Enter the decimal codes that should be sent to your");
  ui::Write_Highlighted(condensed ? " printer to activate condensed mode.   ~ESC~ to cancel.~"
                                  : " printer to activate normal print mode.  ~ESC~ to cancel.~",
                        112);
  crt::Text_Attr(0x07);
  crt::Write_Ln(condensed ? " e.g., For EPSON compatible printers, condensed print"
                          : " e.g., For EPSON compatible printers, normal print");
  crt::Write_Ln(condensed ? " would be entered as 27 15" : " would be entered as 27 64");
  crt::Write_Ln();
  const crt::CrtState& w = crt::Crt();
  ui::Line_Result typed = ui::Read_Line_At(w.win_left + 1, w.win_top + 6, 30);
  ui::Close_Window();
  if (!typed.Escaped() && !Save_Setting(line, typed.text)) ui::Flash_Message("SETTING NOT SAVED!");
}

std::string Run_Command(const std::string& command) {
  // The user's shell runs the command once, with the terminal as it stands: its output stays
  // on the screen. Ctrl-C is the command's (this program ignores it while the command runs).
  int error = 0;
  const std::string shell = platform::dos::Get_Env("COMSPEC");
  std::string shell_path = shell.empty() ? "" : platform::dos::Find_Program(shell, false, "", &error);
  // A shell that is not there: /bin/sh in its place.
  if (shell_path.empty()) shell_path = platform::dos::Find_Program("/bin/sh", false, "", &error);
  if (!shell_path.empty()) {
    error = platform::dos::Exec_Program(shell_path, {"-c", command});
    if (error == 0) return "";  // run, whatever its exit code: a failed command is not run again
  }
  // No shell to be had: the first word is the program, the rest its arguments.
  size_t blank = command.find(' ');
  std::string program = command.substr(0, blank);
  std::string parameters = blank == std::string::npos ? "" : command.substr(blank + 1);
  std::string path = platform::dos::Find_Program(program, false, "", &error);
  if (!path.empty()) error = platform::dos::Exec_Program(path, platform::dos::Split_Parameters(parameters));
  if (path.empty() || error != 0) return program + ": " + ui::Start_Error_Text(error ? error : 2);
  return "";
}

void Command_Loop() {
  const long long free_kb = (long long)(platform::dos::Largest_Free_Block() / 1024);
  const std::string kb = std::to_string(free_kb);
  if (free_kb <= 5) {
    crt::Window(1, 1, 80, 25);
    crt::Text_Attr(0x0A);
    crt::Clr_Scr();
    crt::Write_Ln("Sorry bucko, you haven't enough RAM to shell another application.");
    crt::Write_Ln("RAM available : " + kb + "K");
    crt::Write_Ln("... Press any key");
    platform::Read_Key();
    return;
  }
  const uint8_t attr = crt::Text_Attr();
  const std::string directory = platform::dos::Current_Directory();
  const crt::CrtState window = crt::Crt();
  {
    // On the terminal's own screen, as a shell session: each command's output stays above
    // the next banner and prompt.
    platform::Line_Session lines;
    constexpr uint8_t kText = 0x0A;
    for (;;) {
      lines.Write("Temporarily in DOS (" + kb + "K available) ... Type ", kText);
      lines.Write("EXIT", 112);
      lines.Write(" to return to PLG\n", kText);
      lines.Write(ui::Name_For_Screen(platform::dos::Current_Directory()) + ">", kText);
      std::string typed;
      const platform::Line_Read read = lines.Read_Line(&typed);
      if (read == platform::Line_Read::Closed) {  // Ctrl-D, as EXIT
        lines.Write("\n", kText);
        break;
      }
      if (read == platform::Line_Read::Interrupted) lines.Write("\n", kText);  // a fresh prompt
      size_t first = typed.find_first_not_of(" \t");
      std::string command =
          first == std::string::npos ? "" : typed.substr(first, typed.find_last_not_of(" \t") - first + 1);
      if (ui::Upper_Text(command) == "EXIT") break;
      if (!command.empty()) {
        std::string failed = Run_Command(command);
        if (!failed.empty()) lines.Write(ui::Name_For_Screen(failed) + "\n", kText);
      }
      lines.Write("\n", kText);
    }
  }
  (void)platform::dos::Change_Directory(directory);
  crt::Crt() = window;
  crt::Text_Attr(attr);
  crt::Clr_Scr();
}

void View_Doc() {
  const Program_Settings& p = Program();
  const std::string viewer = data::Read_Setting(data::kPlgDef.Viewer);
  if (!ui::Program_Available(viewer)) {
    ui::Error_Text(ui::Row_With_Name("", viewer, " not available"));
    return;
  }
  // Without a DOC path the guide of the build or of the installation is shown.
  const std::string doc_path = ui::Guide_Directory(p.doc_path);
  const std::string mask = doc_path + "*.DOC";
  if (!ui::Files_Match(mask)) {
    ui::Error_Text(ui::Row_With_Name(" No .DOC files available in ", doc_path));
    return;
  }
  for (;;) {
    ui::Pick_Result picked = ui::Pick_File(mask);
    if (picked.status != ui::pick::Chosen) return;
    ui::Status_Flag("WAIT", 76, 1);
    // The viewer gets the file that was picked, as its one argument (blanks and all).
    std::string failed = ui::Start_Program_With(viewer, {platform::dos::Resolve_Path(picked.path)});
    if (!failed.empty()) ui::Show_Start_Error(viewer, failed);
  }
}

void Switch_Menu_Mode() {
  Program_Settings& p = Program();
  p.advanced = !p.advanced;
  p.menu_mode = p.advanced ? "ON" : "OFF";
  if (!Save_Setting(data::kPlgDef.Menu_Mode, p.menu_mode)) ui::Flash_Message("SETTING NOT SAVED!");
}

void Run_Setplg() {
  ui::Status_Flag("WAIT", 76, 1);
  std::string path = Find_Own("SETPLG.EXE");
  if (path.empty()) {
    ui::Error_Text(" SETPLG.EXE not available");
    return;
  }
  std::string error = ui::Start_Program(path, "");
  if (!error.empty()) {
    ui::Show_Start_Error("SETPLG.EXE", error);
    return;
  }
  Read_Configuration(true);
  // SETPLG sets the entry form too: the next round is entered on the form chosen there.
  Program().long_form = data::Long_Entry_Form(data::Read_Setting(data::kPlgDef.Entry_Form));
}

}  // namespace plgrun
