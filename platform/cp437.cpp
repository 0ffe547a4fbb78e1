/*
 * Translates between code-page-437 bytes and what a modern terminal or text stream uses, in both
 * directions. A constant table of 256 glyphs is the single source. Going out, it is expanded into
 * one ready-made table of short byte strings per character set, and text is converted by a lookup
 * for each byte. Coming back, the same glyphs plus a few look-alikes are sorted by code point and
 * searched. The derived tables are built on first use and not changed afterwards, so callers need
 * no set-up call.
 */
#include "platform/cp437.h"

#include <langinfo.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace platform::cp437 {

namespace {

const Glyph kGlyphs[256] = {
    {0x0020, 0, ' '},
    {0x263A, 0, '@'},
    {0x263B, 0, '@'},
    {0x2665, 0, '*'},
    {0x2666, '`', '*'},
    {0x2663, 0, '*'},
    {0x2660, 0, '*'},
    {0x2022, '~', '*'},
    {0x25D8, 0, '#'},
    {0x25CB, 0, 'o'},
    {0x25D9, 0, 'O'},
    {0x2642, 0, 's'},
    {0x2640, 0, 'f'},
    {0x266A, 0, '*'},
    {0x266B, 0, '*'},
    {0x263C, 0, '*'},
    {0x25BA, 0, '>'},
    {0x25C4, 0, '<'},
    {0x2195, 0, '|'},
    {0x203C, 0, '!'},
    {0x00B6, 0, 'P'},
    {0x00A7, 0, 'S'},
    {0x25AC, 0, '_'},
    {0x21A8, 0, '|'},
    {0x2191, 0, '^'},
    {0x2193, 0, 'v'},
    {0x2192, 0, '>'},
    {0x2190, 0, '<'},
    {0x221F, 0, 'L'},
    {0x2194, 0, '-'},
    {0x25B2, 0, '^'},
    {0x25BC, 0, 'v'},
    {0x0020, 0, ' '},
    {0x0021, 0, '!'},
    {0x0022, 0, '"'},
    {0x0023, 0, '#'},
    {0x0024, 0, '$'},
    {0x0025, 0, '%'},
    {0x0026, 0, '&'},
    {0x0027, 0, '\''},
    {0x0028, 0, '('},
    {0x0029, 0, ')'},
    {0x002A, 0, '*'},
    {0x002B, 0, '+'},
    {0x002C, 0, ','},
    {0x002D, 0, '-'},
    {0x002E, 0, '.'},
    {0x002F, 0, '/'},
    {0x0030, 0, '0'},
    {0x0031, 0, '1'},
    {0x0032, 0, '2'},
    {0x0033, 0, '3'},
    {0x0034, 0, '4'},
    {0x0035, 0, '5'},
    {0x0036, 0, '6'},
    {0x0037, 0, '7'},
    {0x0038, 0, '8'},
    {0x0039, 0, '9'},
    {0x003A, 0, ':'},
    {0x003B, 0, ';'},
    {0x003C, 0, '<'},
    {0x003D, 0, '='},
    {0x003E, 0, '>'},
    {0x003F, 0, '?'},
    {0x0040, 0, '@'},
    {0x0041, 0, 'A'},
    {0x0042, 0, 'B'},
    {0x0043, 0, 'C'},
    {0x0044, 0, 'D'},
    {0x0045, 0, 'E'},
    {0x0046, 0, 'F'},
    {0x0047, 0, 'G'},
    {0x0048, 0, 'H'},
    {0x0049, 0, 'I'},
    {0x004A, 0, 'J'},
    {0x004B, 0, 'K'},
    {0x004C, 0, 'L'},
    {0x004D, 0, 'M'},
    {0x004E, 0, 'N'},
    {0x004F, 0, 'O'},
    {0x0050, 0, 'P'},
    {0x0051, 0, 'Q'},
    {0x0052, 0, 'R'},
    {0x0053, 0, 'S'},
    {0x0054, 0, 'T'},
    {0x0055, 0, 'U'},
    {0x0056, 0, 'V'},
    {0x0057, 0, 'W'},
    {0x0058, 0, 'X'},
    {0x0059, 0, 'Y'},
    {0x005A, 0, 'Z'},
    {0x005B, 0, '['},
    {0x005C, 0, '\\'},
    {0x005D, 0, ']'},
    {0x005E, 0, '^'},
    {0x005F, 0, '_'},
    {0x0060, 0, '`'},
    {0x0061, 0, 'a'},
    {0x0062, 0, 'b'},
    {0x0063, 0, 'c'},
    {0x0064, 0, 'd'},
    {0x0065, 0, 'e'},
    {0x0066, 0, 'f'},
    {0x0067, 0, 'g'},
    {0x0068, 0, 'h'},
    {0x0069, 0, 'i'},
    {0x006A, 0, 'j'},
    {0x006B, 0, 'k'},
    {0x006C, 0, 'l'},
    {0x006D, 0, 'm'},
    {0x006E, 0, 'n'},
    {0x006F, 0, 'o'},
    {0x0070, 0, 'p'},
    {0x0071, 0, 'q'},
    {0x0072, 0, 'r'},
    {0x0073, 0, 's'},
    {0x0074, 0, 't'},
    {0x0075, 0, 'u'},
    {0x0076, 0, 'v'},
    {0x0077, 0, 'w'},
    {0x0078, 0, 'x'},
    {0x0079, 0, 'y'},
    {0x007A, 0, 'z'},
    {0x007B, 0, '{'},
    {0x007C, 0, '|'},
    {0x007D, 0, '}'},
    {0x007E, 0, '~'},
    {0x2302, 0, '^'},
    {0x00C7, 0, 'C'},
    {0x00FC, 0, 'u'},
    {0x00E9, 0, 'e'},
    {0x00E2, 0, 'a'},
    {0x00E4, 0, 'a'},
    {0x00E0, 0, 'a'},
    {0x00E5, 0, 'a'},
    {0x00E7, 0, 'c'},
    {0x00EA, 0, 'e'},
    {0x00EB, 0, 'e'},
    {0x00E8, 0, 'e'},
    {0x00EF, 0, 'i'},
    {0x00EE, 0, 'i'},
    {0x00EC, 0, 'i'},
    {0x00C4, 0, 'A'},
    {0x00C5, 0, 'A'},
    {0x00C9, 0, 'E'},
    {0x00E6, 0, 'a'},
    {0x00C6, 0, 'A'},
    {0x00F4, 0, 'o'},
    {0x00F6, 0, 'o'},
    {0x00F2, 0, 'o'},
    {0x00FB, 0, 'u'},
    {0x00F9, 0, 'u'},
    {0x00FF, 0, 'y'},
    {0x00D6, 0, 'O'},
    {0x00DC, 0, 'U'},
    {0x00A2, 0, 'c'},
    {0x00A3, '}', 'L'},
    {0x00A5, 0, 'Y'},
    {0x20A7, 0, 'P'},
    {0x0192, 0, 'f'},
    {0x00E1, 0, 'a'},
    {0x00ED, 0, 'i'},
    {0x00F3, 0, 'o'},
    {0x00FA, 0, 'u'},
    {0x00F1, 0, 'n'},
    {0x00D1, 0, 'N'},
    {0x00AA, 0, 'a'},
    {0x00BA, 0, 'o'},
    {0x00BF, 0, '?'},
    {0x2310, 0, '-'},
    {0x00AC, 0, '-'},
    {0x00BD, 0, '%'},
    {0x00BC, 0, '%'},
    {0x00A1, 0, '!'},
    {0x00AB, 0, '<'},
    {0x00BB, 0, '>'},
    {0x2591, 'h', '#'},
    {0x2592, 'a', '#'},
    {0x2593, 'a', '#'},
    {0x2502, 'x', '|'},
    {0x2524, 'u', '+'},
    {0x2561, 'u', '+'},
    {0x2562, 'u', '+'},
    {0x2556, 'k', '+'},
    {0x2555, 'k', '+'},
    {0x2563, 'u', '+'},
    {0x2551, 'x', '|'},
    {0x2557, 'k', '+'},
    {0x255D, 'j', '+'},
    {0x255C, 'j', '+'},
    {0x255B, 'j', '+'},
    {0x2510, 'k', '+'},
    {0x2514, 'm', '+'},
    {0x2534, 'v', '+'},
    {0x252C, 'w', '+'},
    {0x251C, 't', '+'},
    {0x2500, 'q', '-'},
    {0x253C, 'n', '+'},
    {0x255E, 't', '+'},
    {0x255F, 't', '+'},
    {0x255A, 'm', '+'},
    {0x2554, 'l', '+'},
    {0x2569, 'v', '+'},
    {0x2566, 'w', '+'},
    {0x2560, 't', '='},
    {0x2550, 'q', '+'},
    {0x256C, 'n', '='},
    {0x2567, 'v', '+'},
    {0x2568, 'v', '+'},
    {0x2564, 'w', '+'},
    {0x2565, 'w', '+'},
    {0x2559, 'm', '+'},
    {0x2558, 'm', '+'},
    {0x2552, 'l', '+'},
    {0x2553, 'l', '+'},
    {0x256B, 'n', '+'},
    {0x256A, 'n', '+'},
    {0x2518, 'j', '+'},
    {0x250C, 'l', '+'},
    {0x2588, '0', '#'},
    {0x2584, '0', '#'},
    {0x258C, '0', '#'},
    {0x2590, '0', '#'},
    {0x2580, '0', '#'},
    {0x03B1, 0, 'a'},
    {0x00DF, 0, 'B'},
    {0x0393, 0, 'G'},
    {0x03C0, '{', 'p'},
    {0x03A3, 0, 'S'},
    {0x03C3, 0, 's'},
    {0x00B5, 0, 'm'},
    {0x03C4, 0, 't'},
    {0x03A6, 0, 'F'},
    {0x0398, 0, 'T'},
    {0x03A9, 0, 'O'},
    {0x03B4, 0, 'd'},
    {0x221E, 0, '8'},
    {0x03C6, 0, 'f'},
    {0x03B5, 0, 'E'},
    {0x2229, 0, 'n'},
    {0x2261, 0, '='},
    {0x00B1, 'g', '+'},
    {0x2265, 'z', '>'},
    {0x2264, 'y', '<'},
    {0x2320, 0, '('},
    {0x2321, 0, ')'},
    {0x00F7, 0, '/'},
    {0x2248, 0, '='},
    {0x00B0, 'f', 'o'},
    {0x2219, '~', '.'},
    {0x00B7, '~', '.'},
    {0x221A, 0, 'v'},
    {0x207F, 0, 'n'},
    {0x00B2, 0, '2'},
    {0x25A0, 0, '#'},
    {0x00A0, 0, ' '},
};

// Look-alikes a terminal may hand back for a glyph (the VT100 line-drawing set as a
// terminal shows it, and near twins).
const std::pair<char32_t, uint8_t> kLookAlikes[] = {
    {0x25C6, 0x04}, {0x25AE, 0xDB}, {0x03B2, 0xE1}, {0x2211, 0xE4}, {0x03BC, 0xE6}, {0x2126, 0xEA},
    {0x2205, 0xED}, {0x2208, 0xEE}, {0x00D8, 0xED}, {0x25CF, 0x07}, {0x2260, 0xF0},
};

// Pairs of code point and byte, sorted so that Code_Of can use a binary search.
struct Inverse {
  // Sized for bytes 1 to 255 plus the look-alikes. The constructor must fill every slot, since one
  // left over would be a zero pair that sorts first and makes code point 0 read back as byte 0.
  std::array<std::pair<char32_t, uint8_t>, 255 + std::size(kLookAlikes)> map;
  Inverse() {
    size_t n = 0;
    // Byte 0 shares U+0020 with byte 32. If it were entered, its pair would sort ahead of 32 and a
    // space would be found as 0.
    for (int c = 1; c < 256; ++c) map[n++] = {kGlyphs[c].unicode, uint8_t(c)};  // 0 reads back as 32
    for (auto& p : kLookAlikes) map[n++] = p;
    // Pairs compare by code point first and then by byte, so if two bytes ever shared a code point
    // the lower one would be found.
    std::sort(map.begin(), map.end());
  }
};

// Splits the code point into groups of six bits behind a lead byte: U+00E9 becomes C3 A9 and
// U+2190 becomes E2 86 90. There is no four-byte form, so u must not exceed 0xFFFF; the glyph
// table stays below that.
Encoded Utf8_Of(char32_t u) {
  if (u < 0x80) return Encoded{{char(u)}, 1};
  if (u < 0x800) return Encoded{{char(0xC0 | (u >> 6)), char(0x80 | (u & 0x3F))}, 2};
  return Encoded{{char(0xE0 | (u >> 12)), char(0x80 | ((u >> 6) & 0x3F)), char(0x80 | (u & 0x3F))}, 3};
}

// All 256 results for one character set, worked out once so that converting text needs no
// decisions per byte.
struct Encoding {
  Encoded of[256];
  explicit Encoding(Charset cs) {
    for (int b = 0; b < 256; ++b) {
      const Glyph& g = kGlyphs[b];
      // Tested before the character set, because printable ASCII is the same in both.
      if (b >= 32 && b < 127)
        of[b] = Encoded{{char(b)}, 1};
      else if (cs == Charset::Utf8)
        of[b] = Utf8_Of(g.unicode == 0 ? U' ' : g.unicode);
      else if (b < 32 || (b >= 127 && b < 160))
        of[b] = Encoded{{g.ascii ? g.ascii : '?'}, 1};
      else
        of[b] = Encoded{{char(b)}, 1};
    }
  }
};

}  // namespace

// Asks the C library on each call, so a later setlocale takes effect. A program that never calls
// setlocale is in the "C" locale and normally gets Bytes, as does any codeset name other than
// these two exact spellings.
Charset Locale_Charset() {
  const char* cs = nl_langinfo(CODESET);
  if (cs && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0)) return Charset::Utf8;
  return Charset::Bytes;
}

// The pointer refers to static storage: it stays valid and the caller must not free it.
const Encoded* Encoding_Table(Charset cs) {
  // Both tables are built together on the first call, whichever set is asked for.
  static const Encoding utf8(Charset::Utf8), bytes(Charset::Bytes);
  return (cs == Charset::Utf8 ? utf8 : bytes).of;
}

const Encoded& Encode(uint8_t code, Charset cs) { return Encoding_Table(cs)[code]; }

std::string To_Charset(std::string_view cp437, Charset cs) {
  std::string out;
  // Exact for Bytes, where each byte yields one; UTF-8 output may grow to three times this and
  // reallocate.
  out.reserve(cp437.size());
  for (char c : cp437) {
    // The cast matters where char is signed: 0x9B would otherwise be a negative number instead of
    // index 155.
    const Encoded& e = Encode(uint8_t(c), cs);
    // The count is needed because the encoded bytes are not a terminated string. Converted UTF-8
    // must not be passed through again, as each of its bytes would be taken for a glyph of its
    // own.
    out.append(e.bytes, e.count);
  }
  return out;
}

const Glyph& Glyph_Of(uint8_t code) { return kGlyphs[code]; }

// Both U+2022 and its look-alike U+25CF give 7, and U+0020 gives 32.
int Code_Of(char32_t u) {
  static const Inverse inv;
  auto it = std::lower_bound(inv.map.begin(), inv.map.end(), u,
                             [](const std::pair<char32_t, uint8_t>& p, char32_t v) { return p.first < v; });
  // The search stops at the first code point not below u, which may be a larger one or the end, so
  // both must be ruled out.
  if (it == inv.map.end() || it->first != u) return -1;
  return it->second;
}

}  // namespace platform::cp437
