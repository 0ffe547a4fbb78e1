// Stand-ins for the line editor, the file picker and the marking list until the library's
// own are in.
#include "filox/screens.h"

#include "platform/crt.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "ui/bar_menu.h"

namespace filox {

std::string Read_Entry(int col, int row, int width, bool* esc) {
  std::string line;
  *esc = false;
  for (;;) {
    for (int i = 0; i < width; ++i)
      platform::Put_Cell(row, col + i, i < int(line.size()) ? uint8_t(line[size_t(i)]) : ' ', 0x70);
    platform::Set_Cursor_Position(row, col + std::min(int(line.size()), width - 1));
    platform::Key k = platform::Read_Key();
    if (k.ch == 27) {
      *esc = true;
      return {};
    }
    if (k.ch == 13) return line;
    if (k.ch == 8 && !line.empty()) line.pop_back();
    else if (k.ch >= 32) {
      if (int(line.size()) < width) line.push_back(char(k.ch));
      else line.back() = char(k.ch);
    }
  }
}

std::string Pick_Round_File(const std::string& data_path) {
  std::vector<ui::Coded_String> items;
  for (auto& e : platform::dos::Find_Files(data_path + "*.GLF", 0x21)) items.push_back(e.name);
  if (items.empty()) return {};
  ui::Pop_Up_Options o;
  o.place = ui::Pop_Up_Options::Place::Centred;
  int chosen = 0;
  ui::Pop_Up_List(items, o, &chosen);
  if (ui::Keyboard().command != ui::cmd::Enter || chosen < 1) return {};
  return items[size_t(chosen - 1)];
}

std::vector<int> Mark_Items(const std::vector<std::string>& items) {
  std::vector<int> marked;
  for (;;) {
    platform::Key k = platform::Read_Key();
    if (k.ch == 13 || k.ch == 27) return marked;
    if (k.ch >= '1' && k.ch <= '9' && size_t(k.ch - '1') < items.size()) marked.push_back(k.ch - '1');
  }
}

}  // namespace filox
