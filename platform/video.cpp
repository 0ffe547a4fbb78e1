/*
 * Holds the text screen as pairs of character and attribute bytes in a single VideoState, which
 * the functions here reach through Video(). The first call fills the memory with blanks of
 * attribute 07; later calls return the same object, so writes, reads and cursor changes share one
 * state. Cells outside the screen are ignored on writing and read as a blank with attribute 07,
 * while cursor positions are clamped to the nearest edge.
 */
#include "platform/video.h"

#include <cstring>

namespace platform {

namespace {
VideoState& Make_Video() {
  static VideoState v;
  static bool init = false;
  if (!init) {
    init = true;
    for (int i = 0; i < kVideoBytes; i += 2) {
      v.mem[i] = ' ';
      v.mem[i + 1] = 0x07;
    }
  }
  return v;
}
}  // namespace

VideoState& Video() { return Make_Video(); }

void Put_Cell(int row, int col, uint8_t ch, uint8_t attr) {
  if (row < 1 || row > kScreenRows || col < 1 || col > kScreenCols) return;
  uint8_t* p = Video().mem + Cell_Offset(row, col);
  p[0] = ch;
  p[1] = attr;
}

uint8_t Char_At(int row, int col) {
  if (row < 1 || row > kScreenRows || col < 1 || col > kScreenCols) return ' ';
  return Video().mem[Cell_Offset(row, col)];
}

uint8_t Attr_At(int row, int col) {
  if (row < 1 || row > kScreenRows || col < 1 || col > kScreenCols) return 0x07;
  return Video().mem[Cell_Offset(row, col) + 1];
}

void Set_Cursor_Position(int row, int col) {
  VideoState& v = Video();
  v.cursor_row = row < 1 ? 1 : (row > kScreenRows ? kScreenRows : row);
  v.cursor_col = col < 1 ? 1 : (col > kScreenCols ? kScreenCols : col);
}

void Set_Cursor_Lines(uint8_t start, uint8_t end) {
  VideoState& v = Video();
  v.cursor_start = start;
  v.cursor_end = end;
  v.cursor_hidden = (start & 0x20) != 0 || (start == 0 && end == 0);
}

void Hide_Cursor() { Set_Cursor_Lines(0x20, 0); }

bool Is_Monochrome_Adapter() { return Video().start_mode == 7; }

void Clear_Video() {
  // All 8000 bytes are blanked, so anything kept beyond the 4000 of the visible screen is lost
  // too.
  uint8_t* m = Video().mem;
  for (int i = 0; i < kVideoBytes; i += 2) {
    m[i] = ' ';
    m[i + 1] = 0x07;
  }
}

void Set_Video_Mode(int mode) {
  // start_mode keeps its value, so Is_Monochrome_Adapter does not change its answer with the mode.
  Video().mode = mode;
  Clear_Video();
  Set_Cursor_Position(1, 1);
}

}  // namespace platform
