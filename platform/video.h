// Video memory of the PC text screen: 80x25 cells of (character, attribute),
// cursor position and shape, and the video mode.
#pragma once
#include <cstdint>

namespace platform {

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;
constexpr int kRowBytes = kScreenCols * 2;
constexpr int kScreenBytes = kScreenRows * kRowBytes;  // 4000
constexpr int kVideoBytes = 8000;                      // room for a 50-row save

struct VideoState {
  uint8_t mem[kVideoBytes];
  int cursor_row = 1;  // 1-based screen position
  int cursor_col = 1;
  uint8_t cursor_start = 6;  // scan lines of the cursor
  uint8_t cursor_end = 7;
  bool cursor_hidden = false;
  int mode = 3;       // current BIOS video mode (2, 3 or 7)
  int start_mode = 3;  // mode found at start
};

VideoState& Video();
inline uint8_t* Video_Memory() { return Video().mem; }

// Byte offset of the cell at 1-based (row, col).
inline int Cell_Offset(int row, int col) { return ((row - 1) * kScreenCols + (col - 1)) * 2; }

void Put_Cell(int row, int col, uint8_t ch, uint8_t attr);
uint8_t Char_At(int row, int col);
uint8_t Attr_At(int row, int col);

void Set_Cursor_Position(int row, int col);
// Scan lines; start bit 5 set (or lines 0, 0) hides the cursor.
void Set_Cursor_Lines(uint8_t start, uint8_t end);
void Hide_Cursor();
void Set_Video_Mode(int mode);  // clears the screen like the BIOS does

// The BIOS equipment word says monochrome adapter (the mode found at start is 7).
bool Is_Monochrome_Adapter();

// Blank cells with attribute 07.
void Clear_Video();

}  // namespace platform
