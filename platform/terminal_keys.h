// Terminal input as PC keys: the BIOS pair of every plain character and named key, the
// terminfo key names, and a decoder that turns the bytes a terminal sends into keys.
#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/keyboard.h"

namespace platform::term_keys {

// The BIOS pair of a character typed (a code-page-437 byte, or a control character):
// Backspace is 7Fh or 08h, Enter 0Dh, Ctrl-Enter 0Ah, Esc 1Bh.
Key Plain_Key(uint8_t ch);

// Alt with a key, as the PC gives it (Alt-X is (0, 45)); none where the PC has no such key.
std::optional<Key> Alt_Of(Key k);

// Extended keys that take modifiers, and the modifier bits of xterm's parameter (m - 1).
enum class Named { Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del, Center, F1 };  // F1 + n - 1 for Fn
enum Mod : int { None = 0, Shift = 1, Alt = 2, Ctrl = 4 };
// Fn is Named::F1 with n = 1..12; other keys take n = 0.
std::optional<Key> Extended_Key(Named key, int n, int mods);

// The key of a terminfo key capability (kcuu1, kLFT5, kf13, kcbt...); none when unknown.
std::optional<Key> Key_Of_Capability(std::string_view name);
// Every capability name Key_Of_Capability knows.
const std::vector<std::string>& Capability_Names();

// The key of a complete xterm-style sequence (CSI or SS3, with modifiers); none for a
// sequence that is no key (answers, releases of the mouse, unknown keys).
std::optional<Key> Key_Of_Sequence(std::string_view seq);

// Mouse reports (SGR form) as the toolkit's mouse codes: left button 133, right 132,
// wheel up 128, wheel down 129.
std::optional<Key> Key_Of_Mouse(int button, bool press);

// A mouse report (SGR "CSI < b ; col ; row M/m" or X10 "CSI M b col row"), positions 1-based.
struct Mouse_Report {
  int button = 0;  // the report's button byte: bit 5 movement, bit 6 wheel, bits 0-1 the button
  int col = 0, row = 0;
  bool press = true;  // false for a release
  bool Movement() const { return (button & 32) && !(button & 64); }
};
std::optional<Mouse_Report> Mouse_Of_Sequence(std::string_view seq);

// Turns bytes into keys. Sequences the terminal description names come first, then the
// xterm forms. A lone Esc is a key only after the escape delay; a sequence begun is
// awaited for longer, so that one that arrives in pieces stays one key.
class Decoder {
 public:
  explicit Decoder(bool utf8 = true) : utf8_(utf8) {}
  void Define(std::string_view seq, Key key);
  void Push(std::string_view bytes) { buf_.append(bytes); }
  // Mouse movement reports become the codes 128 to 131 while wanted: one for every columns
  // (horizontal) or rows (vertical) the mouse moved since it was last seen.
  void Set_Movement(bool wanted, int columns, int rows);
  // The next key; none when the bytes so far make no key yet (or none at all). timed_out:
  // the wait that Wait_Ms asked for has passed without more bytes.
  std::optional<Key> Take(bool timed_out = false);
  // How long to wait for more bytes before calling Take(true): -1 when nothing is pending.
  int Wait_Ms(int escape_delay_ms) const;
  bool Empty() const { return buf_.empty() && queued_.empty(); }
  void Clear() {
    buf_.clear();
    queued_.clear();
  }

  static constexpr int kSequenceMs = 250;  // the rest of a sequence already begun

 private:
  enum class Parse { Key, Skip, Partial, Invalid };
  Parse Parse_At(size_t pos, bool timed_out, Key* key, size_t* used) const;
  Parse Parse_Escape(size_t pos, bool timed_out, Key* key, size_t* used) const;
  Parse Parse_Char(size_t pos, bool timed_out, Key* key, size_t* used) const;

  void Mouse_Seen(const Mouse_Report& m);

  bool utf8_;
  std::string buf_;
  std::deque<Key> queued_;  // movement codes of one report, in order
  bool movement_ = false;
  int move_cols_ = 1, move_rows_ = 1;
  bool seen_ = false;  // where the mouse was last seen is known
  int seen_col_ = 0, seen_row_ = 0;
  std::vector<std::pair<std::string, Key>> defined_;  // sorted by sequence
};

}  // namespace platform::term_keys
