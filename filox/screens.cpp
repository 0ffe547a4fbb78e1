// FILOX's start-up, main screen and menu, the way out, and the screen pieces its dialogues
// share.
#include "filox/screens.h"

#include <algorithm>

#include "data/settings_file.h"
#include "filox/filox.h"
#include "platform/crt.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "ui/choices.h"
#include "ui/file_picker.h"
#include "ui/header_window.h"
#include "ui/messages.h"
#include "ui/pick_list.h"
#include "ui/screen.h"
#include "ui/status_lines.h"

namespace filox {

namespace crt = platform::crt;

// Run calls this at the start and Pick_Source calls it before each pick, so a changed PLG.DEF is
// taken up while the program runs. split_file is left alone.
void Read_Configuration() {
  Program_State& p = Program();
  p.data_path = data::Read_Setting(data::kPlgDef.Data_Path);
  p.advanced = data::Filox_Advanced_Menu_Mode(data::Read_Setting(data::kPlgDef.Menu_Mode));
}

void Full_Screen(uint8_t attr) {
  // Clr_Scr clears only the current window and fills it with the current attribute, so both are
  // set before it.
  crt::Window(1, 1, 80, 25);
  crt::Text_Attr(attr);
  crt::Clr_Scr();
}

void Title_Line(const std::string& name) {
  ui::Status_Text(1, ui::Title_Line(name, ui::Centred_Column(name.size()), kVersion));
}

// Waits until Y or N is typed, in either case. Other keys, Esc included, are dropped without an
// echo.
char Yes_No_Echo() {
  for (;;) {
    platform::Key k = platform::Read_Key();
    char c = char(k.ch);
    if (c == 'y') c = 'Y';
    if (c == 'n') c = 'N';
    if (c == 'Y' || c == 'N') {
      crt::Write(std::string(1, c));
      return c;
    }
  }
}

// Bar_Settings is shared, so these values stay until they are set again; call this before
// Bar_Menu. A margin of 0 means the default for the mode: 3 advanced, 1 standard.
void Set_Menu_Settings(bool advanced, bool shadow, int margin) {
  ui::Bar_Menu_Settings& bar = ui::Bar_Settings();
  bar.shadow = shadow;
  bar.esc_allowed = true;
  bar.frame_style = ui::Single;
  bar.margin = margin ? margin : advanced ? 3 : 1;
  bool mono = platform::Is_Monochrome_Adapter();
  bar.window_attr = mono ? 0x70 : 0x1E;
  bar.entry_attr = mono ? 0x70 : 0x1E;
  bar.bar_attr = mono ? 0x0F : 0x70;
  bar.hot_attr = mono ? 0x7F : 0x1F;
}

void Menu_Status_Line(bool advanced) {
  if (advanced)
    ui::Status_Text(25, "                  Use \x18\x19 keys or press highlighted letter.");
  else
    ui::Status_Text(25, "    Use \x18\x19 keys to position menu bar, then ENTER or press highlighted letter.");
}

// esc must not be null, as it is always written. Look at it before using the text, which is
// returned after Esc too.
std::string Read_Entry(int col, int row, int width, bool* esc, int capacity) {
  ui::Line_Options options;
  options.capacity = capacity;
  ui::Line_Result line = ui::Read_Line_At(col, row, width, options);
  *esc = line.Escaped();
  return line.text;
}

std::vector<int> Mark_Items(const std::vector<std::string>& items) {
  ui::Set_List_Colours(14, 1, 1, 14, 0, 7);
  ui::Pick_List_Options options;
  options.marking = true;
  std::vector<bool> marks;
  ui::Pick_List(items, 27, options, &marks);
  std::vector<int> marked;
  // The result holds indexes from 0 in list order: marks on the first and third items give 0 and
  // 2. If marks comes back empty, so does the result.
  for (std::size_t i = 0; i < marks.size(); ++i)
    if (marks[i]) marked.push_back(int(i));
  return marked;
}

std::string Pick_Round_File(const std::string& data_path) {
  ui::Pick_Result picked = ui::Pick_File(data_path + "*.GLF");
  if (picked.status != ui::pick::Chosen) return {};
  // Callers put the data path in front again, so only the bare name is returned.
  return Picked_Name(picked.path);
}

// Keys typed ahead are dropped first, or one of them would end the wait before the message is
// read.
void Flush_And_Wait_Key() {
  platform::Flush_Type_Ahead();
  platform::Read_Key();
}

int Main_Menu() {
  const Program_State& p = Program();
  Full_Screen(0x0A);
  ui::Fill_Rows(0, 24, 178, 0x0B);
  Title_Line("Roundfiler");

  std::string last = data::Read_Setting(data::kPlgDef.Last_Backup);
  // Replaced before the width is taken, because this text counts towards it.
  if (last.empty()) last = "* BACKUP REQUIRED *";
  // The wider of the two values sets the window: with the 19 characters of the backup notice and a
  // shorter path, the width is 19 + 25 = 44. Both labels have 14 characters, so the values line
  // up.
  int w = std::max(int(last.size()), ui::Name_Width(p.data_path));
  ui::Open_Header_Window(w + 25, 19, "DATA PATH   \x10 ", p.data_path, "LAST BACKUP \x10 ", last);

  ui::Menu_Entries entries{};
  std::string hot;
  static const char* const kAdvanced[6] = {"-Split-", "Combine", "Backup", "Rename", "Duplicate", "eXit"};
  static const char* const kStandard[6] = {"Split a .GLF file into two", "Combine two or more .GLF",
                                           "Backup .GLF/.DAT files",     "Rename a .GLF file",
                                           "Duplicate a .GLF file",      "eXit to Previous"};
  // Entry n, letter n of "SCBRDX" and choice n in Run belong together; reordering one means
  // reordering all three.
  ui::Load_Menu_Entries(p.data_path + (p.advanced ? "FILOX_A.MNU" : "FILOX_S.MNU"),
                        p.advanced ? kAdvanced : kStandard, 6, "SCBRDX", entries, hot);
  Set_Menu_Settings(p.advanced, true);
  Menu_Status_Line(p.advanced);
  int choice = ui::Bar_Menu(entries, hot, p.advanced ? "MAIN" : "FILOX MENU", 6, 1);
  ui::Close_Window();
  return choice;
}

int Run() {
  Read_Configuration();
  for (;;) {
    // Main_Menu draws the screen and reads the last backup anew on each pass, so a dialogue need
    // not restore anything behind it.
    int choice = Main_Menu();
    if (choice == 1) Split_Round_File();
    if (choice == 2) Combine_Round_Files();
    if (choice == 3) Backup_Data_Files(Program().advanced);
    if (choice == 4) Rename_Round_File();
    if (choice == 5) Duplicate_Round_File();
    if (choice == 0 || choice == 6) break;
  }
  // Only the standard menu reminds on the way out; in advanced mode the && stops before
  // Backup_Reminder is called.
  if (!Program().advanced && Backup_Reminder() == 'Y') Backup_Data_Files(Program().advanced);
  crt::Text_Attr(0x0F);
  ui::Set_Cursor_Shape(8, 13);
  ui::Clear_From_Middle(0, 3);
  return 0;
}

}  // namespace filox
