// The backup of the data files, with its daily reminder.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "data/settings_file.h"
#include "filox/filox.h"
#include "filox/screens.h"
#include "platform/errors.h"
#include "platform/clock.h"
#include "platform/crt.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "ui/bar_menu.h"
#include "ui/dates.h"
#include "ui/file_picker.h"
#include "ui/header_window.h"
#include "ui/messages.h"
#include "ui/screen.h"
#include "ui/status_lines.h"

namespace filox {

namespace dos = platform::dos;
namespace crt = platform::crt;

namespace {

// Exactly two characters, a letter of either case and a colon: "A:" and "b:" pass, "A" and "A:\"
// do not. Typed_Target leaves such a target without a separator, and Target_Usable checks it by
// free space instead of by directory.
bool Drive_Alone(const std::string& t) {
  return t.size() == 2 && t[1] == ':' && ((t[0] >= 'A' && t[0] <= 'Z') || (t[0] >= 'a' && t[0] <= 'z'));
}

// Pads but never cuts: text as long as the width or longer comes back unchanged, so a caller with
// a hard limit has to cut first.
std::string Right(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// One line of the data list: the name right-aligned in 12 columns, a bar, the size in 5;
// a longer size takes room from the name, so that the line fits the box.
std::string List_Line(const std::string& name, int64_t size) {
  std::string s = Right(std::to_string(size), 5);
  std::size_t name_width = s.size() + 1 >= 19 ? 0 : 19 - 1 - s.size();
  if (name_width > 12) name_width = 12;
  std::string n = ui::Name_For_Screen(name).substr(0, name_width);
  return Right(n, name_width) + "\xB3" + s;
}

// The frame starts at row 2, and the list needs a row per file, a blank one and the total. Three
// files give bottom row 8, with rows 3 to 7 inside. From 18 files on the box stays at row 22 and
// the text scrolls. The progress box of the copy uses the same bottom.
int List_Bottom(std::size_t files) { return files < 18 ? int(files) + 5 : 22; }

}  // namespace

// Returns bare names without the path, grouped in the order of the masks. The separate limits add
// up to 285, but the whole list stops at 255: with 225 .GLF and 30 .DAT files no .OVR file gets
// in.
std::vector<std::string> Backup_List(const std::string& data_path) {
  std::vector<std::string> list;
  struct Group {
    const char* mask;
    std::size_t most;
  } groups[] = {{"*.GLF", 225}, {"*.DAT", 30}, {"*.OVR", 30}};
  for (const Group& g : groups) {
    std::size_t taken = 0;
    for (const dos::Dir_Entry& e : dos::Find_Files(data_path + g.mask, dos::kAnyFile)) {
      if (taken == g.most || list.size() == 255) break;
      list.push_back(e.name);
      ++taken;
    }
  }
  return list;
}

std::string Backup_Stamp() { return ui::Date_Time_Text(1, 1); }

// Compares the date alone, the first nine characters of a stamp such as "05-JAN-90 at 14:07", so
// one backup silences the reminder for the rest of that day. An empty last_backup differs from any
// date and makes the reminder due. Without a .GLF file it is not due, whatever .DAT or .OVR files
// there are.
bool Reminder_Due(const std::string& data_path, const std::string& last_backup) {
  if (!ui::Files_Match(data_path + "*.GLF")) return false;
  return Backup_Stamp().substr(0, 9) != last_backup.substr(0, 9);
}

// The result is put straight in front of file names, so a directory gets its separator here:
// "t/sub" becomes "t/sub/". An empty result means nothing was typed, which the caller turns into
// the last target.
std::string Typed_Target(const std::string& typed) {
  std::string t = ui::Strip_Blanks(typed);
  if (t == "\\" || t == "/") return {};  // just a separator is nothing typed
  if (t.empty() || Drive_Alone(t)) return t;
  return ui::Add_Backslash(t);
}

bool Target_Usable(const std::string& target) {
  if (Drive_Alone(target)) {
    char d = target[0];
    if (d >= 'a' && d <= 'z') d = char(d - 32);
    // Drives count from 1 for A, so "b:" is asked for as 2. A drive with no space left is refused
    // like one that is not ready.
    return dos::Free_Space(d - 'A' + 1) > 0;
  }
  std::string dir = target;
  // The separator goes before the change of directory, "t/sub/" becoming "t/sub". A lone "\" and a
  // root such as "C:\" keep theirs, because "C:" would mean the current directory of that drive.
  if (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/') && !Drive_Alone(dir.substr(0, dir.size() - 1)))
    dir.pop_back();
  std::string here = dos::Current_Directory();
  if (dos::Change_Directory(dir) != 0) return false;
  // PLG.DEF is in the directory the program started in: not getting back there is the end.
  if (int err = dos::Change_Directory(here)) throw platform::Run_Time_Error(err);
  return true;
}

// Returns 0 without drawing anything when no reminder is due, otherwise the answer to the
// question. Starting the backup is left to the caller.
char Backup_Reminder() {
  Program_State& p = Program();
  if (!Reminder_Due(p.data_path, data::Read_Setting(data::kPlgDef.Last_Backup))) return 0;
  ui::Open_Window(9, 8, 71, 20, ui::Double, 0x70, "! ATTENTION !");
  crt::Text_Attr(0x70);
  static const char* const kLines[] = {
      "",
      " I notice that you have not backed up your .GLF files today.",
      "",
      " As long as you are here, why not attend to this so that",
      " we can both sleep a bit better tonight.",
      "",
      " If you have not experienced the pain of data loss, then",
      " consider yourself very lucky.  Backing up to a floppy only",
      " takes a few minutes.  This is time very well invested.",
      "",
  };
  for (const char* line : kLines) crt::Write_Ln(line);
  crt::Write(" Do you want to back-up your data files now? (Y/N)");
  char answer = Yes_No_Echo();
  ui::Close_Window();
  return answer;
}

namespace {

// The files found, their sizes and the space they need, beside the text that says so; the
// bottom row of the list's box.
int Show_Found_Files(const std::vector<std::string>& files, const std::string& data_path) {
  crt::Text_Attr(0x07);
  static const char* const kFound[] = {
      "These files were found on disk \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF",
      "and are now ready to be copied to the   \xB3",
      "drive of your choice.  Use the up-down  \xC0\xC4\xC4\x10",
      "to select the destination.",
      "Hit ESC or select Cancel to abort.",
  };
  for (int i = 0; i < 5; ++i) {
    crt::GotoXY(2, 3 + i);
    crt::Write(kFound[i]);
  }
  int bottom = List_Bottom(files.size());
  ui::Open_Window(50, 2, 70, bottom, ui::Single, 0x4E, "DATA LIST");
  crt::Text_Attr(0x0A);
  crt::Clr_Scr();
  int64_t total = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    int64_t size = ui::File_Size(data_path + files[i]);
    total += size;
    if (i) crt::Write_Ln();
    crt::Write(List_Line(files[i], size));
  }
  crt::Write_Ln();
  crt::Write_Ln();
  char space[32];
  std::snprintf(space, sizeof space, "%5.1f", double(total) / 1024.0);
  crt::Write(std::string("Space Req:") + space + "K");
  return bottom;
}

// The drive and path typed for "Other": the last backup's when Enter alone; empty for Esc.
std::string Ask_Other_Target() {
  std::string last = data::Read_Setting(data::kPlgDef.Backup_Target);
  ui::Open_Window(8, 10, 67, 18, ui::Single_Double, 0x1E, "BACKUP FILE TARGET");
  crt::Text_Attr(0x1E);
  // Cut to its row: a longer line would push the entry out of the box.
  if (!last.empty()) crt::Write_Ln(" Last backup went to " + ui::Short_Path(last, 36));
  crt::Write_Ln();
  crt::Write_Ln(" Enter the drive and path to which these files should");
  crt::Write_Ln(" be copied.  You may send these to the default path in");
  crt::Write_Ln(" a drive by entering only the drive letter.   Hit ENTER");
  crt::Write(" with for same or ESC to cancel.");  // the next row is the entry's
  bool esc = false;
  // 25 cells, as many characters as a line of PLG.DEF holds.
  std::string typed = Read_Entry(2 + 8, 7 + 10, 25, &esc, 255);
  std::string target = esc ? std::string() : Typed_Target(typed);
  if (target.empty() && !esc) target = last;
  ui::Close_Window();
  return target;
}

// The target chosen from the menu (A:, B: or another typed); empty for Cancel and Esc.
std::string Choose_Target(bool advanced, const std::string& data_path) {
  ui::Menu_Entries entries{};
  std::string hot;
  static const char* const kTargets[4] = {"A:", "B:", "Other", "Cancel"};
  ui::Load_Menu_Entries(data_path + "BACKUP.MNU", kTargets, 4, "ABOC", entries, hot);
  Set_Menu_Settings(advanced, false, 5);
  Menu_Status_Line(advanced);
  int choice = ui::Bar_Menu(entries, hot, "BAK-UP", 4, 1);
  ui::Close_Window();
  ui::Bar_Settings().margin = 1;
  if (choice == 1) return "A:";
  if (choice == 2) return "B:";
  if (choice == 3) return Ask_Other_Target();
  return {};
}

// Copies the files to the target in a box of their own, each with its outcome, until Esc.
void Copy_Files(const std::vector<std::string>& files, const std::string& data_path, const std::string& target,
                int bottom) {
  crt::Text_Attr(0x07);
  static const char* const kBacking[] = {
      "I am nowing backing up these files\xC4\xBF  ",
      "to the drive/path indicated below. \xB3  ",
      "                                   \xC0\xC4\x10",
  };
  for (int i = 0; i < 3; ++i) {
    crt::GotoXY(2, 3 + i);
    crt::Write(kBacking[i]);
  }
  crt::GotoXY(2, 6);
  // Up to the window beside it; a longer target shows its end.
  std::string target_row = ui::Row_With_Name("Target \x10 ", target, "", 38);
  target_row.resize(std::max<std::size_t>(target_row.size(), std::min<std::size_t>(38, target_row.size() + 19)), ' ');
  crt::Write(target_row);
  crt::GotoXY(2, 7);
  crt::Write("Hit ESC to cancel                     ");
  ui::Status_Text(25, " Hit ESC to cancel.   When finished, press any key to continue.");
  ui::Open_Window(40, 2, 78, bottom, ui::Single, 0x4E, "BACKING UP");
  crt::Text_Attr(0x4E);
  crt::Write_Ln(std::to_string(files.size()) + " to backup");
  int backed_up = 0, not_backed_up = 0;
  bool stopped = false;
  for (const std::string& name : files) {
    if (!stopped && platform::Key_Available()) {
      platform::Key k = platform::Read_Key();
      if (k.ch == 27) {
        crt::Write_Ln("ESC pressed.");
        stopped = true;
      }
    }
    int64_t bytes = 0;
    if (!stopped) bytes = Copy_File(data_path + name, target + name, true, false);
    if (bytes > 0) {
      crt::Write_Ln("(" + std::to_string(bytes) + ")" + ui::Name_For_Screen(data_path + name) + " OK");
      ++backed_up;
    } else {
      crt::Write_Ln(ui::Name_For_Screen(data_path + name) + " did not backup");
      ++not_backed_up;
    }
  }
  data::Write_Setting(data::kPlgDef.Backup_Target, target);
  // The last line ends without a line feed: the box holds every line of a whole backup.
  crt::Write(std::to_string(backed_up) + " files backed up");
  if (not_backed_up) {
    crt::Write_Ln();
    crt::Write(std::to_string(not_backed_up) + " did not back up");
  }
  if (backed_up > 0) data::Write_Setting(data::kPlgDef.Last_Backup, Backup_Stamp());
}

}  // namespace

void Backup_Data_Files(bool advanced) {
  Program_State& p = Program();
  Full_Screen(0x0A);
  ui::Status_Text(1, " PLG BACK UP FACILITY");
  std::vector<std::string> files = Backup_List(p.data_path);
  if (files.empty()) {
    ui::Notice_Text(25, "NO GLF/DAT/OVR FILES FOUND!");
    return;
  }
  int bottom = Show_Found_Files(files, p.data_path);
  std::string target = Choose_Target(advanced, p.data_path);
  if (target.empty()) return;
  if (!Target_Usable(target)) {
    Full_Screen(0x0A);
    ui::Notice_Text(25, ui::Row_With_Name("    \x10", target, "\x11 NOT READY OR INVALID"));
    return;
  }
  Copy_Files(files, p.data_path, target, bottom);
  Flush_And_Wait_Key();
  ui::Close_Window();
  crt::Window(1, 1, 80, 25);
}

}  // namespace filox
