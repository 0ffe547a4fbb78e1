// Code page 437: the glyph of every byte as Unicode, with the stand-ins used where the
// terminal cannot show Unicode (its own line characters, else plain ASCII), and the way back.
#pragma once
#include <cstdint>

namespace platform::cp437 {

struct Glyph {
  char32_t unicode;  // what the PC shows for the byte (0 and 255 are blanks)
  char acs;          // VT100 line-drawing character standing in for it, or 0
  char ascii;        // printable ASCII stand-in, never a blank unless the glyph is one
};

const Glyph& Glyph_Of(uint8_t code);

// The byte whose glyph is u (also accepts the usual look-alikes a terminal may show, such as
// those of the VT100 line-drawing set); -1 when none.
int Code_Of(char32_t u);

}  // namespace platform::cp437
