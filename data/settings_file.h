// The configuration file PLG.DEF, one setting per fixed line number.
//
// Every read opens the file, reads up to the line and closes it (Read_Line_Of_File);
// nothing is cached, so every caller sees the current file. Every write changes one line
// (Replace_Line_Of_File) and keeps the previous file as PLG.OLD.
#pragma once
#include <string>
#include <string_view>

namespace data {

constexpr std::string_view kConfigFile = "PLG.DEF";  // always in the current directory

// A line of PLG.DEF as one program reads it.
struct Setting {
  int line;                    // 1-based line number
  int capacity;                // the string it is read into: longer content is cut
  std::string_view no_file{};  // the value when PLG.DEF does not exist at all
};

// The lines of PLG.DEF, named (line number, capacity, default). A missing line reads as empty.
// Paths and program names are read whole (a line holds 255); the names the files store keep
// their capacities.
struct Plg_Def_Lines {
  Setting Course_File{1, 12};            // without path, e.g. COURSE.DAT
  Setting Course_File_At_Start{1, 12, "COURSE.DAT"};  // the main program's start-up read
  Setting Data_Path{2, 255};             // prefix ending in a separator, or empty
  Setting Menu_Mode{3, 3};               // "ON" advanced (see Advanced_Menu_Mode)
  Setting Round_File{4, 255};            // current round file, without path
  Setting Entry_Form{5, 9};              // "FORM=LONG" long form
  Setting Doc_Path{6, 255};              // directory of the .DOC files
  Setting Printer_Condensed{7, 255};     // decimal byte values separated by blanks
  Setting Last_Backup{8, 255};           // Date_Time_Text of the last backup
  Setting Backup_Target{9, 255};         // drive and path of the last backup
  Setting Viewer{10, 255};               // file viewer program, with its options
  Setting Printer_Normal{12, 255};       // printer codes back to normal print
};
inline constexpr Plg_Def_Lines kPlgDef{};

// True when PLG.DEF exists as an ordinary file that can be opened.
bool Config_Exists();

// The setting's line cut to its capacity; the no_file value when PLG.DEF does not exist.
std::string Read_Setting(const Setting& setting);

// Makes value line setting.line of PLG.DEF (padding a shorter file, creating a missing one).
// False when the line could not be written (the new file could not be created, or PLG.DEF is
// read-only); the file is then as it was. Ends the program (platform::Run_Time_Error) on a failure while writing.
bool Write_Setting(const Setting& setting, std::string_view value);

// The text of a new PLG.DEF: COURSE.DAT, the standard menus, the short form, the printer codes
// 27 15 and 27 64, and the round file, DOC path and viewer given; DOS line ends.
std::string New_Config_Text(std::string_view round_file, std::string_view doc_path, std::string_view viewer);
// The viewer a new PLG.DEF names: less when it is on PATH, else more.
std::string Default_Viewer();

// Line 3 as read: "ON" exactly selects the advanced menu mode (main program, PRUNO, the
// round lister); the round-file utility uses the advanced mode unless the line is exactly "OFF".
bool Advanced_Menu_Mode(std::string_view menu_mode_line);
bool Filox_Advanced_Menu_Mode(std::string_view menu_mode_line);
// Line 5 as read: the long entry form when its first 9 characters are "FORM=LONG".
bool Long_Entry_Form(std::string_view entry_form_line);

}  // namespace data
