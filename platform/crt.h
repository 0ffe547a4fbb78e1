// The runtime's screen unit: a text window, the cursor inside it, the text attribute,
// and write/writeln with wrapping and scrolling inside the window.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace platform::crt {

struct CrtState {
  int win_left = 1, win_top = 1, win_right = 80, win_bottom = 25;  // 1-based screen coordinates
  uint8_t text_attr = 0x07;
  bool bios_output = false;  // console text through the BIOS (same result here)
  bool check_snow = false;
  std::FILE* output_file = nullptr;  // console text sent to a file (print to file)
  std::string output_path;
};
CrtState& Crt();

void Window(int left, int top, int right, int bottom);
void GotoXY(int x, int y);  // relative to the window, 1-based
int WhereX();
int WhereY();
void Text_Attr(uint8_t attr);
uint8_t Text_Attr();
void Text_Color(int fg);       // keeps the background; 16+ sets blink
void Text_Background(int bg);  // keeps the foreground
void Clr_Scr();
void Clr_Eol();
// Writes bytes at the cursor: CR, LF, BS and BEL act as on the console; wraps and scrolls
// inside the window.
void Write(std::string_view s);
void Write_Ln(std::string_view s = {});
void Write_Char(uint8_t c);

}  // namespace platform::crt
