// Start-up of the library units in their fixed order.
#pragma once

namespace ui {

// The screen layer (terminal, video mode, colour set, windows, exit handler), the bar-menu
// settings, the dialogue units, then the command line with its BIOS switch.
void Start_Library();

}  // namespace ui
