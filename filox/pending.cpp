// A stand-in for the file picker until the library's own is in.
#include "filox/screens.h"

#include "platform/crt.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "ui/bar_menu.h"

namespace filox {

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

}  // namespace filox
