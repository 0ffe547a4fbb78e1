// Packing help screens: a plain-text source of screen blocks becomes a help-screen file
// (index records, then each screen's header and its packed stream in 16-byte records).
//
// Source format (UTF-8 or plain bytes; box-drawing and other code-page-437 glyphs may be
// written as themselves):
//
//   # a comment line
//   screen 2          optional: the screen's number (default: one more than the last)
//   width 60          cells a row, 1 to 80
//   above 1           fixed rows at the top (default 0)
//   below 1           fixed rows at the bottom (default 0)
//   visible 10        scrolling rows shown at once (default: all of them)
//   colour 103        colour code at the start (default 7)
//   clear 96          clear the screen in this colour code before the screen is shown
//   shadow            draw a shadow
//   hints             show PgUp/PgDn in the last row
//   text
//   ...rows of the screen, taken as they stand, up to the line "end"...
//   end
//
// Inside the rows, {N} switches to colour code N (0 to 255), {#N} is the character byte N,
// and {{ is a brace. Rows shorter than the width are filled with blanks in the colour in
// force; the scrolling rows are the rows between the fixed ones.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace helptool {

struct Help_Screen_Source {
  int number = 0;
  int width = 0;
  int above = 0, below = 0, visible = -1;
  int colour = 7;
  int clear_colour = -1;  // -1: no clearing
  bool shadow = false, hints = false;
  // Each row as (character, colour-switch) items: a colour switch is {-1 - code}.
  std::vector<std::vector<int>> rows;
  int line = 0;  // where the block starts in the source
};

// Parses a source; false with *error ("line N: ...") on the first fault.
bool Parse_Help_Source(std::string_view text, std::vector<Help_Screen_Source>* screens, std::string* error);

// The packed stream of one screen (first byte the colour code; repeats of four and more,
// and the bytes 0 and 255, as 255 N X).
std::vector<uint8_t> Pack_Screen(const Help_Screen_Source& s);

// The whole file; false with *error when the screens do not fit its 16-bit fields.
bool Build_Help_File(const std::vector<Help_Screen_Source>& screens, std::vector<uint8_t>* file, std::string* error);

// pack_help SOURCE OUTPUT: returns the exit code; messages go to err.
int Pack_Help_Main(const std::vector<std::string>& args, std::string* out, std::string* err);

}  // namespace helptool
