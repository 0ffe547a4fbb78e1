// PC attributes on a terminal: colour numbers, the style a cell is drawn in for a
// 16-colour, 8-colour or colourless terminal, and the way back from a drawn style.
#pragma once
#include <cstdint>

namespace platform::colours {

// DOS colour n is curses (ANSI) colour n with bits 0 and 2 swapped; the swap is its own inverse.
constexpr int Dos_To_Curses(int c) { return (c & 0xA) | ((c & 1) << 2) | ((c >> 2) & 1); }
constexpr int Curses_To_Dos(int c) { return Dos_To_Curses(c); }

enum class Palette { Sixteen, Eight, Mono };

// How a cell is drawn: curses colour numbers (unused for Mono) and flags.
struct Style {
  int fg = 7, bg = 0;
  bool bold = false, blink = false, reverse = false, underline = false, invisible = false;
  bool operator==(const Style&) const = default;
};

// Sixteen: 16 foreground colours; bit 7 blinks over the background's low three bits (never a
// bright background and blink at once).
// Eight: bright foreground is bold, bright background (bit 7) is blink.
// Mono: the monochrome adapter's reading (07 normal, 0F bright, 70 reverse, 01 underline,
// 00 invisible, bit 7 blink).
Style Style_Of(uint8_t attr, Palette palette);

// The attribute a drawn style stands for, whichever palette drew it (a terminal's cell read
// back: default colours count as 7 on 0). Exact for Sixteen and Eight.
uint8_t Attr_Of(const Style& style);

// Colour pair of a foreground/background combination (curses numbers, colours per side 8 or 16).
// White on black is pair 0, so that every combination fits 0..colours*colours-1.
constexpr int Pair_Of(int fg, int bg, int colours) {
  int p = fg + colours * bg;
  return p == 7 ? 0 : p == 0 ? 7 : p;
}

}  // namespace platform::colours
