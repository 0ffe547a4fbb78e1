/*
 * Turns a PC attribute byte into the colours and flags a terminal cell is drawn with, and folds
 * such a style back into a byte.
 */
#include "platform/terminal_colours.h"

namespace platform::colours {

Style Style_Of(uint8_t attr, Palette palette) {
  Style s;
  int fg = attr & 0x0F, bg = attr >> 4;
  switch (palette) {
    case Palette::Sixteen:
      // Bit 7 blinks over the background's low three bits, as a PC colour screen shows it.
      s.fg = Dos_To_Curses(fg);
      s.bg = Dos_To_Curses(bg & 7);
      s.blink = (attr & 0x80) != 0;
      break;
    case Palette::Eight:
      s.fg = Dos_To_Curses(fg & 7);
      s.bg = Dos_To_Curses(bg & 7);
      s.bold = (fg & 8) != 0;
      s.blink = (bg & 8) != 0;
      break;
    case Palette::Mono: {
      int f = fg & 7, b = bg & 7;
      s.blink = (attr & 0x80) != 0;
      if (f == 0 && b == 0) {
        s.invisible = true;
        break;
      }
      s.bold = (fg & 8) != 0;
      // Black on any lit background reverses, so 20h (f 0, b 2) does as 70h does, while 17h (f 7,
      // b 1) stays plain.
      if (b == 7 || (b != 0 && f == 0))
        s.reverse = true;
      else if (f == 1 && b == 0)
        s.underline = true;
      break;
    }
  }
  return s;
}

uint8_t Attr_Of(const Style& s) {
  int fg = Curses_To_Dos(s.fg & 15), bg = Curses_To_Dos(s.bg & 15);
  // The swap comes before the flags: bold reversed 7 on 0 becomes 0 on 7, then 78h.
  if (s.reverse) {
    int t = fg;
    fg = bg;
    bg = t;
  }
  if (s.underline && fg == 7 && bg == 0) fg = 1;
  if (s.bold) fg |= 8;
  if (s.blink) bg |= 8;
  if (s.invisible) fg = bg = 0;
  return uint8_t(fg | bg << 4);
}

}  // namespace platform::colours
