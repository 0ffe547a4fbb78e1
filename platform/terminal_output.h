// The bytes that bring an ANSI terminal (xterm and its kin) from the cells it shows to the
// cells wanted: each cell is written where it changed, the cursor moved only where the next
// change is not where writing left it, in the shortest form, and colours and attributes sent
// only when they differ from the terminal's, in one sequence with only what changed.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Colours and attributes as the terminal has them.
struct Pen {
  int fg = -1, bg = -1;  // SGR colour numbers (30..37, 90..97; 40..47, 100..107); -1 the default
  bool bold = false, blink = false, reverse = false, underline = false, invisible = false;
  bool operator==(const Pen&) const = default;
};

class Ansi_Writer {
 public:
  // The terminal's cursor and pen are not known (at the start, after others wrote to it).
  void Forget() {
    row_ = col_ = 0;
    pen_known_ = false;
  }
  // Clears the screen in the pen's colours (the cursor goes to the top left).
  void Clear(const Pen& pen);
  // Writes one cell: glyph is its character as the terminal takes it (UTF-8).
  void Cell(int row, int col, const Pen& pen, std::string_view glyph);
  // Puts the cursor at row, col (1-based).
  void Move(int row, int col);
  // The bytes made so far, taken.
  std::string Take() { return std::move(out_); }
  bool Cursor_At(int row, int col) const { return row_ == row && col_ == col; }
  // The pen the terminal has, or nullptr when it is not known.
  const Pen* Current_Pen() const { return pen_known_ ? &pen_ : nullptr; }

 private:
  void Set_Pen(const Pen& pen);

  std::string out_;
  int row_ = 0, col_ = 0;  // where the cursor is; 0: not known
  Pen pen_;
  bool pen_known_ = false;
};

}  // namespace platform
