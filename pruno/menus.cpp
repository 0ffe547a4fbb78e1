// The screens of PRUNO: main, course and round menus, the marking and confirming of a
// deletion, the use counter, the erasing of whole files, the start and the way out.
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "data/course_file.h"
#include "data/slot_file.h"
#include "data/text_field.h"
#include "platform/clock.h"
#include "platform/crt.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "pruno/pruno.h"
#include "ui/bar_menu.h"
#include "ui/choices.h"
#include "ui/file_picker.h"
#include "ui/header_window.h"
#include "ui/messages.h"
#include "ui/pick_list.h"
#include "ui/screen.h"
#include "ui/startup.h"
#include "ui/status_lines.h"

namespace pruno {

namespace crt = platform::crt;

namespace {

// Puts the dialogues on an 80 by 25 text screen and hands the work on the records to Sort_Courses,
// Sort_Rounds_By_Date, Delete_Records and Write_Times_Accessed. Run reads the configuration once
// and then loops over Main_Menu, whose number leads into Course_Menu or Round_Menu; these draw
// themselves again after an action, because the dialogues write over them, and return on Esc or
// eXit. The screens share Program_State, filled before the first menu, and the bar-menu settings,
// which a menu sets again before it calls Bar_Menu. Prompts and notices go to row 25.
constexpr int kStatusRow = 25;

void Notice(std::string_view text) { ui::Notice_Text(kStatusRow, text); }
void Status(std::string_view text) { ui::Status_Text(kStatusRow, text); }

// An upper-cased key, waiting until it is one of the accepted characters.
char Key_Of(std::string_view accepted) {
  // Small letters become capitals before the look-up (y, 121, becomes Y, 89), so accepted has to
  // hold capitals; a small letter in it would never match. Esc and other keys pass unchanged, and
  // a key that is not accepted is dropped silently.
  for (;;) {
    platform::Key k = platform::Read_Key();
    char c = char(k.ch >= 'a' && k.ch <= 'z' ? k.ch - 32 : k.ch);
    if (c != 0 && accepted.find(c) != std::string_view::npos) return c;
  }
}

// The title line: " PARLEDGER/ii", the title in the middle, the version at the right.
std::string Title_Line(std::string_view title) { return ui::Title_Line(title, 41 - int(title.size()) / 2, kVersion); }

// The header box at the top left: one row per line, texts from text_column. Wide enough for
// the data path, and for the longest text as far as the screen allows.
void Open_Header(int text_column, const std::vector<ui::Header_Line>& lines) {
  int width = ui::Name_Width(State().data_path);
  for (const ui::Header_Line& l : lines) width = std::max(width, ui::Name_Width(l.text) - 3);
  ui::Open_Header_Window(width + 25, text_column, lines);
}

// Entries of a menu from its menu file in the data path, else the built-in ones.
void Menu_Texts(std::string_view menu_file, const std::vector<std::string>& built_in, std::string_view hot_letters,
                ui::Menu_Entries& entries, std::string& hot) {
  std::vector<const char*> texts;
  // The pointers borrow the strings of built_in. The menus pass a temporary list, so these texts
  // are good only until Menu_Texts returns.
  for (const std::string& t : built_in) texts.push_back(t.c_str());
  ui::Load_Menu_Entries(State().data_path + std::string(menu_file), texts.data(), int(texts.size()), hot_letters,
                        entries, hot);
}

// The bar-menu settings of every PRUNO menu; margin as given.
void Menu_Settings(int margin) {
  // The settings are shared and the margins differ (3 or 4 with the short advanced texts, 1 with
  // the long ones), so a menu calls this before its own Bar_Menu; otherwise the margin of the menu
  // shown before would still hold.
  ui::Bar_Menu_Settings& bar = ui::Bar_Settings();
  const bool mono = platform::Is_Monochrome_Adapter();
  bar.shadow = true;
  bar.shadow_columns = 2;
  bar.esc_allowed = true;
  bar.frame_style = 1;
  bar.margin = margin;
  // An attribute has the background in its high four bits and the text colour in its low four:
  // 0x1E is yellow (14) on blue (1), 0x70 is black (0) on light grey (7).
  bar.window_attr = mono ? 0x70 : 0x1E;
  bar.entry_attr = mono ? 0x70 : 0x1E;
  bar.bar_attr = mono ? 0x0F : 0x70;
  bar.hot_attr = mono ? 0x7F : 0x1F;
}

// Rows 7 to 19 lie between the two parts of the marking explanation.
constexpr int kRowsBetweenExplanations = 11;

// The pick list of PRUNO: default list colours, entries from the first; at most rows entries
// at once (0: as many as fit).
ui::Pick_List_Result Pick(const std::vector<std::string>& entries, bool marking, std::vector<bool>* marks,
                          int rows = 0) {
  ui::Set_List_Colours(0, 0, 0, 0, 0, 0);
  ui::Pick_List_Options options;
  options.marking = marking;
  options.rows = rows;
  // A Round_Entry takes 31 columns and Course_List cuts names to 31, so the list normally keeps
  // one width. Round 1000 needs a fourth digit and widens it to 32; 76 is the limit on the
  // 80-column screen.
  int width = 31;
  for (const std::string& e : entries) width = std::max(width, int(e.size()));
  return ui::Pick_List(entries, std::min(width, 76), options, marks);
}

// Writes rows 2 to 6 and two or three more from row 20 down, leaving the rows between for the pick
// list. Positions count from the corner of the current window and nothing is cleared here, so
// Delete_Marked_Records sets the full window and clears it first.
void Explain_Marking(std::string_view k, bool rounds) {
  const std::string K(k);
  crt::Text_Attr(0x07);
  const std::string top[] = {
      " Each time you press the SPACE BAR, a \xFB character will either appear or will",
      " be removed from the left side of the " + K + ".  If the character is there, it",
      " means that you want this " + K + " deleted from the file.  You can mark as",
      " many as you would like by using the up/down arrow keys and the SPACE BAR.",
      " When you hit ENTER, the " + K + "s will be deleted."};
  for (int i = 0; i < 5; ++i) {
    crt::GotoXY(1, 2 + i);
    crt::Write(top[i]);
  }
  crt::GotoXY(1, 20);
  crt::Write(" Use ESC or unmark them to cancel.  Your original data file will be preserved");
  crt::GotoXY(1, 21);
  crt::Write(" using a .OLD extension.  ");
  if (rounds) {
    crt::Write("As a precaution, you should make a duplicate before");
    crt::GotoXY(1, 22);
    crt::Write(" deleting rounds.  (Use Split/Delete/Backup to make GLF duplicates)");
  }
}

// The name a picked file is asked about: its own name in the data path, the path the picker
// gave for a file of another directory, so that it is not taken for the one in the data path.
std::string Name_To_Confirm(const std::string& picked) {
  const std::size_t slash = picked.find_last_of("\\/");
  if (slash == std::string::npos) return picked;
  // Device and inode are compared instead of the path texts, so two spellings of one directory
  // count as the same. When either path cannot be examined the answer is false, and the question
  // then shows the longer, unmistakable path.
  auto same_directory = [](const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
  };
  // An empty data path stands for the current directory, which needs a name of its own here
  // because stat fails on an empty path.
  const std::string data_dir = State().data_path.empty() ? "." : platform::dos::Resolve_Path(State().data_path);
  const std::string picked_dir = platform::dos::Resolve_Path(picked.substr(0, slash + 1));
  if (same_directory(data_dir, picked_dir)) return picked.substr(slash + 1);
  return picked;
}

}  // namespace

// ---------------------------------------------------------------- deleting

void Delete_Marked_Records(File_Kind kind) {
  const bool courses = kind == File_Kind::Course;
  crt::Window(1, 1, 80, 25);
  crt::Text_Attr(0x07);
  crt::Clr_Scr();
  std::vector<std::string> entries;
  if (!(courses ? Course_List(&entries) : Round_List(&entries))) return;
  // Course_List succeeds with no entries when the file has no course, so this case ends here
  // without a notice. Round_List reports an empty file itself and returns false.
  if (entries.empty()) return;
  const bool explained = !State().advanced;
  if (explained) Explain_Marking(courses ? "course" : "round", !courses);
  Status(courses ? "     SPACEBAR to mark course(s) for deletion.   ENTER=Continues  ESC=Cancels"
                 : "     Use SPACE BAR mark rounds for deletion.    ENTER=Continues   ESC=Cancels");
  // One mark for each listed record, in file order: marks[k - 1] belongs to record k, which is how
  // Delete_Records reads them. Sorting or filtering entries before the pick would delete the wrong
  // records.
  std::vector<bool> marks(entries.size(), false);
  // Under the explanation the list is held to 11 entries so that it fits the 13 free rows 7 to 19;
  // in advanced mode there is no text to spare and it may take what fits.
  ui::Pick_List_Result r = Pick(entries, true, &marks, explained ? kRowsBetweenExplanations : 0);
  if (r.Escaped()) return;
  long count = long(std::count(marks.begin(), marks.end(), true));
  Status("CONFIRM REMOVAL OF " + std::to_string(count) + (courses ? " COURSES  (Y/N)" : " ROUNDS  (Y/N)"));
  if (Key_Of("YN") != 'Y') return;
  // The file was not locked while the user was marking. Delete_Records takes the lock, copies
  // records added since then, and stops with the source unchanged if fewer records are left than
  // there are marks. It shows its own notices, so the result is not needed here.
  Delete_Records(kind, marks);
}

// ---------------------------------------------------------------- use counter

void Set_Times_Accessed() {
  std::vector<std::string> entries;
  if (!Course_List(&entries) || entries.empty()) return;
  Status("     Use up-down arrow keys with ENTER to select.       ESC to cancel.");
  ui::Pick_List_Result r = Pick(entries, false, nullptr);
  // A chosen entry is numbered from 1 and serves directly as the slot number, since slot 0 comes
  // before the first course.
  if (r.Escaped() || r.chosen < 1) return;

  data::Slot_File in(data::CourseRecord::kSize, 1);
  // The order matters: the file has to be open before the seek, and the seek has to succeed before
  // the read, so the first failure skips the rest and leads to the one notice below.
  bool read = in.Open(State().data_path + State().course_file) == 0 && in.Seek_Slot(r.chosen) &&
              in.Read() == data::Slot_File::Read_Result::Record;
  if (!read) {
    Notice("ERROR reading course data");
    return;
  }
  uint16_t accesses = data::le::U16(in.data() + data::course_offsets::TimesAccessed);
  in.Close();
  Status(("CURRENT ACCESSES = " + std::to_string(accesses) + "  NEW VALUE?").substr(0, 40));
  ui::Line_Options digits;
  digits.allowed = ui::Char_Set_Of("0123456789");
  // from_chars does not skip leading blanks, so they are taken off before the number is read.
  std::string typed = ui::Strip_Blanks(ui::Read_Line_At(35, kStatusRow, 3, digits).text);
  unsigned value = 0;
  auto [end, ec] = std::from_chars(typed.data(), typed.data() + typed.size(), value);
  // Nothing typed leaves the counter as it was. The whole text has to be a number, and it has to
  // fit the 16-bit field: without the limit the cast below would turn 65536 into 0.
  if (typed.empty() || ec != std::errc() || end != typed.data() + typed.size() || value > 65535) return;
  // Write_Times_Accessed reports its own failure, so only success is announced here.
  if (Write_Times_Accessed(r.chosen, uint16_t(value))) Notice("Ok, ACCESS=" + std::to_string(value));
}

// ---------------------------------------------------------------- erasing

void Erase_Data_File(std::string_view extension, std::string_view kind_word) {
  const std::string E(extension), K(kind_word);
  const std::string mask = State().data_path + "*" + E;
  if (!ui::Files_Match(mask)) {
    Notice(" No " + K + " (" + E + ") files found");
    return;
  }
  crt::Window(1, 1, 80, 25);
  crt::Text_Attr(0x0F);
  crt::Clr_Scr();
  crt::GotoXY(1, 2);
  crt::Write("      Hey!   This feature is to delete " + K + " files from disk.  Please pay");
  crt::GotoXY(1, 3);
  crt::Write("             attention to what you are doing here!");
  // After an erasure, a refusal or an error the user is back at the picker, so several files can
  // be erased in one visit; leaving the picker without a choice is the way out. Unlike the
  // deletion of records, this makes no .OLD copy.
  for (;;) {
    Status(" Use the \x18\x19 keys to select, then hit ENTER to delete the file.  ESC to cancel.");
    ui::Pick_Result picked = ui::Pick_File(mask);
    if (picked.status != ui::pick::Chosen || picked.path.empty()) return;
    // The file picked is the file erased, in whatever directory it was picked.
    const std::string name = Name_To_Confirm(picked.path);
    crt::Window(1, 1, 80, 25);
    crt::Text_Attr(platform::Is_Monochrome_Adapter() ? 0x70 : 0x4E);
    // The question starts at column 13, so 80 - 12 = 68 columns are left for it on the row.
    crt::GotoXY(13, 12);
    // A long name shows its end, so that the question and the keys stay on their rows.
    crt::Write(ui::Row_With_Name("Are you sure you want to delete ", name, "?", 80 - 12));
    Status(ui::Row_With_Name(" Press ENTER to delete ", name, "  Any other key to cancel."));
    platform::Key k = platform::Read_Key();
    // The attribute is set back before Clr_Eol, which fills the row with the current colours;
    // otherwise a bar in the warning colours would stay behind the picker.
    crt::Text_Attr(0x0F);
    crt::GotoXY(1, 12);
    crt::Clr_Eol();
    // Only Enter (13) confirms. A file that has vanished while the question stood is passed over
    // without an error. The check and the erasing use picked.path, because name may have lost its
    // directory and serves for display only.
    if (k.ch != 13 || !platform::dos::Exists(picked.path)) continue;
    if (int e = platform::dos::Delete(picked.path)) Notice(ui::Row_With_Name(" ERROR:  Unable to delete ", name, ".  " + ui::DOS_Error_Text(e)));
  }
}

// ---------------------------------------------------------------- menus

void Course_Menu() {
  const Program_State& s = State();
  for (;;) {
    crt::Window(1, 1, 80, 25);
    crt::Text_Attr(0x0A);
    crt::Clr_Scr();
    ui::Fill_Rows(0, 24, 219, 0x03);
    ui::Status_Text(1, Title_Line("PRUNO Course Menu"));
    Open_Header(19, {{"COURSE FILE \x10 ", s.course_file}, {"DATA PATH   \x10 ", s.data_path}});
    Status("   Use up-down arrow keys with ENTER to select or press highlighted key.");
    ui::Menu_Entries entries{};
    std::string hot;
    // The texts, the hot letters and the cases below go by position: D is the second letter,
    // belongs to the second entry and gives choice 2. A new entry has to be put in the same place
    // in both lists, both letter strings and the switch.
    if (s.advanced)
      Menu_Texts("PRUCRS_A.MNU", {"Sort", "Delete course", "set Access", "Erase file", "eXit"}, "SDAEX", entries, hot);
    else
      Menu_Texts("PRUCRS_S.MNU",
                 {"Sort courses in " + ui::Name_For_Screen(s.course_file), "select course(s) for Deletion",
                  "set times Accessed variable", "Erase a course file from disk", "eXit to previous"},
                 "SDAEX", entries, hot);
    Menu_Settings(s.advanced ? 4 : 1);
    int choice = ui::Bar_Menu(entries, hot, s.advanced ? "COURSES" : "COURSE MENU", 5, 1);
    ui::Close_Window();
    switch (choice) {
      case 1: {
        Status("SORT COURSES BY ACCESSES OR NAMES?  (A, N or ESC)");
        char key = Key_Of("AN\x1B");
        // Sort_Courses takes any key but A as a sort by name, so Esc has to be held back here or
        // cancelling would sort the file.
        if (key != '\x1B') Sort_Courses(key);
        break;
      }
      case 2: Delete_Marked_Records(File_Kind::Course); break;
      case 3: Set_Times_Accessed(); break;
      // The extension offers every .dat file that matches in the data path, not just the
      // configured course file.
      case 4: Erase_Data_File(".dat", "course"); break;
      default: return;  // Esc or eXit
    }
  }
}

void Round_Menu() {
  const Program_State& s = State();
  for (;;) {
    crt::Window(1, 1, 80, 25);
    ui::Fill_Rows(0, 24, 178, 0x02);
    ui::Status_Text(1, Title_Line("PRUNO Round Menu"));
    Open_Header(14, {{"GLF FILE  \x10 ", s.round_file}, {"DATA PATH \x10 ", s.data_path}});
    Status("         Use \x18\x19 keys with ENTER to select or press highlighted key.");
    ui::Menu_Entries entries{};
    std::string hot;
    // As in the course menu, both lists and the letters SDEX follow the order of the cases: E is
    // third and gives choice 3.
    if (s.advanced)
      Menu_Texts("PRURND_A.MNU", {"Sort rounds", "Delete round", "Erase GLF", "eXit"}, "SDEX", entries, hot);
    else
      Menu_Texts("PRURND_S.MNU",
                 {"Sort rounds by playdate", "select round(s) for Deletion", "Erase an entire GLF file",
                  "eXit to previous"},
                 "SDEX", entries, hot);
    Menu_Settings(s.advanced ? 4 : 1);
    int choice = ui::Bar_Menu(entries, hot, s.advanced ? "ROUNDS" : "ROUND MENU", 4, 1);
    ui::Close_Window();
    switch (choice) {
      case 1: Sort_Rounds_By_Date(); break;
      case 2: Delete_Marked_Records(File_Kind::Round); break;
      case 3: Erase_Data_File(".glf", "round"); break;
      default: return;
    }
  }
}

// Draws and asks once, then returns the entry number, with 1 for courses and 2 for rounds. The
// loop is in Run, which takes any other number as the wish to leave.
int Main_Menu() {
  const Program_State& s = State();
  crt::Window(1, 1, 80, 25);
  ui::Fill_Rows(0, 24, 178, 0x0B);
  ui::Status_Text(1, Title_Line("Delete-Sort Menu"));
  Open_Header(19,
              {{"GLF FILE    \x10 ", s.round_file},
               {"COURSE FILE \x10 ", s.course_file},
               {"DATA PATH   \x10 ", s.data_path}});
  ui::Menu_Entries entries{};
  std::string hot;
  if (s.advanced) {
    Menu_Texts("PRUNO_A.MNU", {"Courses", "Rounds", "eXit"}, "CRX", entries, hot);
    Status("                  Use \x18\x19 keys or press highlighted letter.");
  } else {
    Menu_Texts("PRUNO_S.MNU", {"select from the Course menu", "manipulate Round data (GLF files)", "eXit to previous"},
               "CRX", entries, hot);
    Status("    Use \x18\x19 keys to position menu bar, then ENTER or press highlighted letter.");
  }
  Menu_Settings(s.advanced ? 3 : 1);
  int choice = ui::Bar_Menu(entries, hot, s.advanced ? "PRUNO" : "PRUNO MENU", 3, 1);
  ui::Close_Window();
  return choice;
}

int Run() {
  ui::Start_Library();
  crt::Window(1, 1, 80, 25);
  crt::Text_Attr(0x0A);
  crt::Clr_Scr();
  // This has to come before the search for data files and before any menu, as both use the data
  // path it fills in.
  Read_Configuration();
  const Program_State& s = State();
  // One kind of file is enough to go on, so the notice comes only when both searches find nothing.
  // The exit code is 0 in that case too.
  if (!ui::Files_Match(s.data_path + "*.GLF") && !ui::Files_Match(s.data_path + "*.DAT")) {
    Notice(" No data files available!");
    return 0;
  }
  for (;;) {
    int choice = Main_Menu();
    if (choice == 1) Course_Menu();
    else if (choice == 2) Round_Menu();
    else break;
  }
  platform::Delay(250);
  // The full window and the plain light grey on black are set again before the screen is cleared,
  // so the menu colours are not left behind.
  crt::Window(1, 1, 80, 25);
  crt::Text_Attr(0x07);
  ui::Clear_From_Middle(0, 2);
  return 0;
}

}  // namespace pruno
