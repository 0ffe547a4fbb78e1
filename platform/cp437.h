// Code page 437: the glyph of every byte as Unicode, with the stand-ins used where the
// terminal cannot show Unicode (its own line characters, else plain ASCII), and the way back.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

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

// Text written outside the screen (standard output and error, report files) is in the
// locale's character set: UTF-8 through the glyphs, otherwise the bytes themselves.
enum class Charset { Utf8, Bytes };

// The character set of LC_CTYPE as the program has set it.
Charset Locale_Charset();

// What one byte becomes in a character set. Printable ASCII stays as it is. In UTF-8 every
// other byte is its glyph. As bytes, the control codes (0-31, 127) and the 8-bit controls
// (128-159) become their ASCII stand-ins, and 160-255 stay as they are. So no byte of a name
// or a record can send a command to a terminal or a printer.
struct Encoded {
  char bytes[3];
  uint8_t count;
};
const Encoded& Encode(uint8_t code, Charset cs);
// The 256 of them, indexed by the byte; the bytes past count are zero.
const Encoded* Encoding_Table(Charset cs);

// A whole text through Encode: every text that came from outside (records, file names,
// arguments) is written this way.
std::string To_Charset(std::string_view cp437, Charset cs);
inline std::string To_Locale(std::string_view cp437) { return To_Charset(cp437, Locale_Charset()); }

}  // namespace platform::cp437
