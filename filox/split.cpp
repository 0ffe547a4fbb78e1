// The split menu and the split of a round file in two.
#include <algorithm>
#include <string>

#include "data/round_file.h"
#include "filox/filox.h"
#include "filox/screens.h"
#include "platform/clock.h"
#include "platform/crt.h"
#include "ui/header_window.h"
#include "ui/messages.h"
#include "ui/screen.h"
#include "ui/status_lines.h"

namespace filox {

namespace crt = platform::crt;

namespace {

// The explanation box in Split_Round_File is sized by hand to these texts: rows 17 to 24 for the
// six lines here, rows 17 to 23 for the five of kExplainChosen. Adding or removing a line means
// changing its bottom row as well.
const char* const kExplainNone[] = {
    " Splitting a file means creating two files from one.   Perhaps  you have",
    " entered an entire year into a single file but now you are curious about",
    " how your stats compare, e.g. the 1st month relative to the most recent.",
    " Before continuing, you should know at which round you wish to break the",
    " .GLF file. Use ROUNDLST.EXE or the \"view summary\" in PLGRUN-Round Edit.",
    " The original file will not be altered by this operation.",
};
const char* const kExplainChosen[] = {
    " Ok, you have selected a file to be split.  Now move the menu bar down",
    " to \"Split the chosen file\" or just press the [S] key.   You will then",
    " then be prompted for the names of the files to create.  Remember, you",
    " will need to know at which round number you wish to split the file.  ",
    " Use ROUNDLST.EXE or the \"view summary\" function in PLGRUN-Round Edit.",
};

// Rows are counted on the whole screen, so the window is reset first. The attribute is set before
// the loop because Clr_Eol blanks with the current one. Both settings stay in force for the
// caller.
void Clear_Rows(int first, int last) {
  crt::Window(1, 1, 80, 25);
  crt::Text_Attr(0x07);
  for (int r = first; r <= last; ++r) {
    crt::GotoXY(1, r);
    crt::Clr_Eol();
  }
}

void Label(int col, int row, const char* text, uint8_t attr) {
  crt::GotoXY(col, row);
  crt::Text_Attr(attr);
  crt::Write(text);
}

// One of the two new names, asked until it is usable; "" after Esc.
std::string Ask_Name(int row, const char* label, const char* status, const std::string& other) {
  const Program_State& p = Program();
  for (;;) {
    Label(10, row, label, 0x1E);
    ui::Status_Text(25, status);
    bool esc = false;
    std::string typed = Read_Entry(20, row, 8, &esc);
    if (esc) return {};
    std::string name = New_Round_Name(typed);
    if (name.empty()) {
      ui::Notice_Text(25, " INVALID FILENAME");
      continue;
    }
    // The second name has to be compared with the first by hand: neither file is created until
    // Do_Split, so File_Exists cannot catch the repeat. The existence test still runs after this
    // notice, and a repeated name then falls through to another turn of the loop.
    bool same = !other.empty() && Same_Name(name, other);
    if (same) ui::Notice_Text(25, " The 2nd file name cannot be the same as the 1st!");
    if (ui::File_Exists(p.data_path + name)) {
      ui::Notice_Text(25, " That file already exists!  Select a different filename.");
      continue;
    }
    if (!same) return name;
  }
}

// The names and the round number, confirmed; false when nothing is to be split.
bool Ask_Split(std::string* first, std::string* second, int64_t* last_of_first) {
  Program_State& p = Program();
  // This is a reference to the shared split_file, so f turns empty as soon as p.split_file is
  // cleared. Any message that names the file has to be written before the clear.
  const std::string& f = p.split_file;
  int64_t n = data::Round_Count(p.data_path + f);
  // Each half must get at least one round, so two is the smallest count that can be divided.
  // Clearing split_file makes the menu go back to its state with nothing chosen, as Esc at any of
  // the three entries below does.
  if (n < 2) {
    ui::Notice_Text(25, " You cannot split a file with less than 2 rounds!");
    p.split_file.clear();
    return false;
  }
  Full_Screen(0x07);
  crt::Write(" There are " + std::to_string(n) + " rounds in " + f);
  *first = Ask_Name(10, "1st FILE", "Enter the name of the first file that you will wish to create.", "");
  if (first->empty()) {
    p.split_file.clear();
    return false;
  }
  // The entry repeats until Parse_Split_Round gives a positive number; zero or less counts as a
  // refusal. The number is the last round of the first file, not the first round of the second.
  for (;;) {
    Label(40, 10, "REC#", 0x1E);
    ui::Status_Text(25, "At which round in the original should this file end?");
    bool esc = false;
    std::string typed = Read_Entry(45, 10, Round_Digits(n), &esc);
    if (esc) {
      p.split_file.clear();
      return false;
    }
    *last_of_first = Parse_Split_Round(typed, n);
    if (*last_of_first > 0) break;
    ui::Notice_Text(25, " Invalid round number.  Please enter again.");
  }
  *second = Ask_Name(12, "2nd FILE", "Enter the name of the second file that you will wish to create.", *first);
  if (second->empty()) {
    p.split_file.clear();
    return false;
  }

  // The summary is placed by screen coordinates, so the window is set back to the full 80 by 25
  // first. With 18 as the last round of the first file, it announces rounds 1 thru 18 and then 19
  // to the end.
  crt::Window(1, 1, 80, 25);
  Label(2, 15, "Ok, here is what is about to happen:", 0x0E);
  crt::Text_Attr(0x07);
  crt::GotoXY(2, 17);
  crt::Write("Two files will be created from " + f);
  crt::GotoXY(2, 18);
  crt::Write("The 1st file (" + *first + ") will contain rounds 1 thru " + std::to_string(*last_of_first));
  crt::GotoXY(2, 19);
  crt::Write("The 2nd file (" + *second + ") will contain rounds " + std::to_string(*last_of_first + 1) +
             " to the end.");
  crt::Text_Attr(0x0A);
  crt::GotoXY(2, 20);
  crt::Write(f + " will not be modified in any way.");
  crt::Text_Attr(0x0F);
  crt::GotoXY(2, 21);
  crt::Write("Is this what you want to do? (Y/N)");
  // Nothing has been written up to here, so N only wipes the summary. Unlike Esc above, it leaves
  // split_file set, and the menu still offers the split of the same file.
  if (Yes_No_Echo() == 'N') {
    Clear_Rows(15, 22);
    return false;
  }
  return true;
}

// Runs the confirmed split and reports on it in a status window. It relies on Ask_Split having
// checked both names, which are bare file names that get data_path put in front here. split_file
// is not changed, so the file is still chosen when the menu returns.
void Do_Split(const std::string& first, const std::string& second, int64_t last_of_first) {
  const Program_State& p = Program();
  const std::string& f = p.split_file;
  crt::Text_Attr(0x07);
  crt::GotoXY(2, 22);
  crt::Write("STARTED: " + Backup_Stamp());
  ui::Open_Window(10, 10, 60, 20, ui::Single_Double, 0x1E, "SPLITTING STATUS");
  crt::Text_Attr(0x1E);
  Split_Result r = Split_File(p.data_path + f, p.data_path + first, p.data_path + second, last_of_first);
  // The name that could not be created comes from r.failed. This message stays for a second and a
  // half and needs no key, while the other outcomes wait for one.
  if (r.status == Split_Result::Create_Failed) {
    crt::Write_Ln("ERROR opening " + r.failed);
    crt::Write_Ln("Split aborted.");
    platform::Delay(1500);
    ui::Close_Window();
    return;
  }
  if (r.status == Split_Result::Source_Not_Opened) {
    crt::Write_Ln("ERROR opening " + f + "  Split cancelled.");
  } else {
    crt::Write_Ln("Split operation successful.");
    crt::Write_Ln("ROUND SUMMARY:");
    if (!p.data_path.empty()) crt::Write_Ln("Files written to " + p.data_path);
    // The sizes are read from disk after Split_File has returned, while the round counts come from
    // its result.
    crt::Write_Ln(std::to_string(r.count1) + " in " + first + " (" +
                  std::to_string(ui::File_Size(p.data_path + first)) + " bytes)");
    crt::Write_Ln(std::to_string(r.count2) + " in " + second + " (" +
                  std::to_string(ui::File_Size(p.data_path + second)) + " bytes)");
    crt::Write_Ln("All files, safe and sound.");
  }
  Flush_And_Wait_Key();
  ui::Close_Window();
  Clear_Rows(15, 22);
}

}  // namespace

// Each turn of the loop draws the whole menu again from split_file, the one piece of state that
// decides between the two forms of it. Picking a file, cancelling and splitting all just return to
// the top of the loop.
void Split_Round_File() {
  Program_State& p = Program();
  Full_Screen(0x0A);
  Read_Configuration();
  // A choice left from an earlier visit is dropped, so the menu starts with splitting disabled.
  p.split_file.clear();
  if (!ui::Files_Match(p.data_path + "*.GLF")) {
    ui::Notice_Text(25, " No .GLF files to split!");
    return;
  }
  for (;;) {
    bool chosen = !p.split_file.empty();
    // Repainting the backdrop covers whatever the picker or the split dialogue left on the screen
    // in the previous turn.
    ui::Fill_Rows(0, 24, 178, 0x03);
    if (!p.advanced) {
      ui::Open_Window(3, 17, chosen ? 76 : 77, chosen ? 23 : 24, ui::Single, 0x70, "");
      crt::Text_Attr(0x70);
      if (chosen)
        for (std::size_t i = 0; i < std::size(kExplainChosen); ++i) {
          // The line break goes before each line except the first, so none follows the last line,
          // where it could scroll the box.
          if (i) crt::Write_Ln();
          crt::Write(kExplainChosen[i]);
        }
      else
        for (std::size_t i = 0; i < std::size(kExplainNone); ++i) {
          if (i) crt::Write_Ln();
          crt::Write(kExplainNone[i]);
        }
    }
    Title_Line("File Splitter Menu");
    // Wide enough for the chosen name too, as the main screen's box is for its texts.
    int right = std::max(ui::Name_Width(p.data_path), ui::Name_Width(p.split_file)) + 25;
    ui::Open_Header_Window(right, 19, "DATA PATH   \x10 ", p.data_path, "SPLIT FILE  \x10 ", p.split_file);

    ui::Menu_Entries entries{};
    if (p.advanced) {
      entries[0] = "Choose";
      // Dashes stand in for the split entry while no file is chosen. Choice 2 is tested together
      // with chosen below, so taking that entry anyway only redraws the menu.
      entries[1] = chosen ? "Split" : "---";
      entries[2] = "eXit";
    } else {
      entries[0] = "Choose a .GLF file to split";
      entries[1] = chosen ? "Split the chosen file" : "---------------";
      entries[2] = "eXit to Previous";
    }
    Set_Menu_Settings(p.advanced, true);
    Menu_Status_Line(p.advanced);
    int choice = ui::Bar_Menu(entries, "CSX", p.advanced ? "SPLIT" : "SPLIT MENU", 3, 1);
    // The header window was opened last and is closed first; the explanation box exists only
    // outside advanced mode, so its close has the same condition as its opening. An unmatched
    // close would upset the window stack.
    ui::Close_Window();
    if (!p.advanced) ui::Close_Window();
    if (choice == 0 || choice == 3) return;
    if (choice == 1) {
      ui::Status_Text(25, "     Use the up-down arrow keys to select a file to split.  ESC to cancel.");
      // The picker returns an empty name when nothing is picked, so cancelling also drops a file
      // chosen before.
      p.split_file = Pick_Round_File(p.data_path);
    } else if (choice == 2 && chosen) {
      Clear_Rows(15, 22);
      std::string first, second;
      int64_t last_of_first = 0;
      if (Ask_Split(&first, &second, &last_of_first)) Do_Split(first, second, last_of_first);
    }
  }
}

}  // namespace filox
