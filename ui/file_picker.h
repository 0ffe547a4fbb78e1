// The file picker (a pop-up directory browser) and the prompt for a new file name.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

// The picker's fixed settings, the same in every program.
struct File_Picker_Settings {
  int top_row = 5;
  int entry_rows = 8;
  int brief_columns = 5;
  bool start_long = true;
  int mouse_columns = 3;  // horizontal mouse threshold
};
const File_Picker_Settings& File_Picker();

namespace pick {
constexpr int Chosen = 0, Cancelled = 1, No_Memory = 2, Nothing_To_Show = 3, No_Current_Directory = 99;
}

struct Pick_Result {
  std::string path;  // with Chosen: the listed directory followed by the file's name
  int status = pick::Cancelled;
};

// Lets the user walk the directory tree from the mask's directory and choose a file that
// matches the mask (for example "DATA\*.GLF", "*.DAT", "C:\GOLF\"). The screen and the
// cursor are put back as they were.
Pick_Result Pick_File(std::string_view mask);

// Edits a name of up to maximum characters at (row, column) of the current window, with the
// pointer character marking the typing position. Ins locks and unlocks typing; the lock
// lasts from one call to the next. Returns the key number that ended the entry (Enter also
// when the field was typed full).
int Edit_Name_Field(int row, int column, std::string& text, int maximum);

// The full-screen prompt for a new file name of up to eight characters. name becomes the
// typed name + extension, the extension alone (Enter on an empty field), or the old name cut
// to eight characters (Esc, or a name with a forbidden character).
void Enter_New_File_Name(std::string& name, std::string_view extension);

// True while typing is locked (Ins in the name field).
bool Name_Typing_Locked();

// The picker's texts of one entry (for tests): the brief view's 12 characters and the long
// view's 51, as shown.
struct Picker_Entry_Text {
  std::string brief, long_view;
};
Picker_Entry_Text Picker_Entry_Texts(std::string_view name, bool directory, int64_t size, int64_t mtime,
                                     uint8_t attr);
// A file name as screen bytes: UTF-8 letters as their code-page-437 bytes where there are
// such, other characters as "?", bytes that are no UTF-8 as they are.
std::string Name_For_Screen(std::string_view name);

}  // namespace ui
