// Renaming and duplicating a round file.
#include <algorithm>
#include <string>

#include "filox/filox.h"
#include "filox/screens.h"
#include "platform/crt.h"
#include "platform/dos.h"
#include "ui/file_picker.h"
#include "ui/header_window.h"
#include "ui/messages.h"
#include "ui/status_lines.h"

namespace filox {

namespace {

// The picked file of the data path, or "" when none was picked.
std::string Pick_Source(const char* status) {
  Full_Screen(0x07);
  Read_Configuration();
  ui::Status_Text(25, status);
  return Pick_Round_File(Program().data_path);
}

// A new name typed on the status line, asked again while that file exists; "" after Esc.
std::string Ask_New_Name(const std::string& question, int col) {
  const Program_State& p = Program();
  for (;;) {
    ui::Status_Text(25, question);
    bool esc = false;
    std::string typed = Read_Entry(col, 25, 8, &esc);
    if (esc) return {};
    std::string name = ui::Strip_Blanks(typed);
    if (!Usable_New_Name(name)) {
      ui::Notice_Text(25, " INVALID FILENAME");
      continue;
    }
    name += ".GLF";
    if (!ui::File_Exists(p.data_path + name)) return name;
  }
}

}  // namespace

void Rename_Round_File() {
  std::string old_name = Pick_Source(" Use the UpDn arrow keys to select a file to be renamed.  Hit ESC to cancel.");
  if (old_name.empty()) return;
  // A name longer than DOS allowed moves the entry to its right instead of under it.
  std::string shown = ui::Name_For_Screen(old_name);
  if (shown.size() > 40) shown = shown.substr(0, 39) + '\x10';
  std::string head = "NEW NAME FOR " + shown + "?";
  int col = std::max(27, int(head.size()) + 2);
  std::string new_name = Ask_New_Name(head + "           (Do not include the .GLF)", col);
  if (new_name.empty()) return;
  const std::string& dp = Program().data_path;
  if (platform::dos::Rename(dp + old_name, dp + new_name) == 0)
    ui::Notice_Text(25, " File has been renamed to " + new_name);
  else
    ui::Notice_Text(25, " ERROR : File not renamed!");
}

void Duplicate_Round_File() {
  std::string source =
      Pick_Source(" Use the UpDn arrow keys to select a file to be duplicated.  Hit ESC to cancel.");
  if (source.empty()) return;
  std::string new_name = Ask_New_Name("NAME FOR DUPLICATE?           (Do not include the .GLF)", 22);
  if (new_name.empty()) return;
  const std::string& dp = Program().data_path;
  platform::crt::Window(1, 1, 80, 24);
  platform::crt::GotoXY(1, 1);
  if (Copy_File(dp + source, dp + new_name, true, false) > 0)
    ui::Notice_Text(25, ui::Row_With_Name(" File " + new_name + " created from ", source));
  else
    ui::Notice_Text(25, " ERROR : File not duplicated!");
}

}  // namespace filox
