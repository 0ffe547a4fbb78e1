// Help-screen files of any bytes, loaded and shown: a damaged file is a notice, never a
// crash or a read outside the file.
// Input: [0] the screen number asked for, then the file's bytes.
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/headless.h"
#include "ui/keyboard.h"
#include "ui/messages.h"
#include "ui/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  platform::Headless_Backend& h = platform::Use_Headless();
  ui::Start_Screen();
  ui::Screen().window_sound = false;
  ui::Start_Messages();
  ui::Keyboard() = ui::Keyboard_State{};
  ui::Screen().view = ui::View{};
  ui::Build_Key_Bars();
  // Keys for the viewer, then Esc for it and for any notice.
  for (uint8_t scan : {platform::scan::Down, platform::scan::PgDn, platform::scan::End, platform::scan::PgUp})
    h.Press_Extended(scan);
  for (int i = 0; i < 8; ++i) h.Press(27, 1);

  const int number = data[0];
  std::vector<uint8_t> file(data + 1, data + size);  // its own block, so reads past it are seen
  ui::Loaded_Screen screen;
  try {
    if (ui::Load_Screen(ui::From_Library, file.data(), file.size(), "", number, ui::Help_Screen, &screen)) {
      FUZZ_CHECK(screen.image.cells.size() == screen.header.image_size);
      ui::Show_Options shown;
      shown.save_screen = true;
      ui::Show_Screen(screen, shown);
    }
  } catch (const platform::Keys_Exhausted&) {
    // a viewer that wanted more keys than were typed
  }
  return 0;
}
