/*
 * Writes text into video memory inside the current window. The cursor is kept in the shared video
 * state, the window and attribute in Crt(), and a flag here holds back the wrap after the last
 * column. Write and Write_Ln hand their bytes to Write_Char, which acts on control codes, settles
 * a held wrap through Line_Feed and then puts the cell.
 */
#include "platform/crt.h"

#include <cstring>

#include "platform/speaker.h"
#include "platform/video.h"

namespace platform::crt {

namespace {
// Set after a character went into the window's last column: the wrap happens with the next
// character, so that the bottom-right cell can be written without scrolling.
bool g_pending_wrap = false;

void Scroll_Up() {
  CrtState& c = Crt();
  // Goes from the top down, so each row is read before it is overwritten.
  for (int r = c.win_top; r < c.win_bottom; ++r)
    for (int col = c.win_left; col <= c.win_right; ++col) Put_Cell(r, col, Char_At(r + 1, col), Attr_At(r + 1, col));
  for (int col = c.win_left; col <= c.win_right; ++col) Put_Cell(c.win_bottom, col, ' ', c.text_attr);
}

void Line_Feed() {
  CrtState& c = Crt();
  VideoState& v = Video();
  if (v.cursor_row >= c.win_bottom)
    Scroll_Up();
  else
    ++v.cursor_row;
}
}  // namespace

CrtState& Crt() {
  static CrtState s;
  return s;
}

void Window(int left, int top, int right, int bottom) {
  // Bad bounds leave the old window and cursor as they were.
  if (left < 1 || top < 1 || right > kScreenCols || bottom > kScreenRows || left > right || top > bottom) return;
  CrtState& c = Crt();
  c.win_left = left;
  c.win_top = top;
  c.win_right = right;
  c.win_bottom = bottom;
  GotoXY(1, 1);
}

void GotoXY(int x, int y) {
  CrtState& c = Crt();
  // In a window whose left column is 11, x = 1 gives screen column 11.
  int col = c.win_left + x - 1, row = c.win_top + y - 1;
  if (x < 1 || y < 1 || col > c.win_right || row > c.win_bottom) return;
  g_pending_wrap = false;
  Set_Cursor_Position(row, col);
}

int WhereX() { return Video().cursor_col - Crt().win_left + 1; }
int WhereY() { return Video().cursor_row - Crt().win_top + 1; }

void Text_Attr(uint8_t attr) { Crt().text_attr = attr; }
uint8_t Text_Attr() { return Crt().text_attr; }

void Text_Color(int fg) {
  uint8_t& a = Crt().text_attr;
  // Bit 4 of fg moves to the blink bit: attribute 0x17 with fg 0x1E gives 0x9E. A colour below 16
  // clears blink.
  a = uint8_t((a & 0x70) | (fg & 0x0F) | ((fg & 0x10) ? 0x80 : 0));
}

void Text_Background(int bg) {
  uint8_t& a = Crt().text_attr;
  a = uint8_t((a & 0x8F) | ((bg & 0x07) << 4));
}

void Clr_Scr() {
  CrtState& c = Crt();
  for (int r = c.win_top; r <= c.win_bottom; ++r)
    for (int col = c.win_left; col <= c.win_right; ++col) Put_Cell(r, col, ' ', c.text_attr);
  g_pending_wrap = false;
  Set_Cursor_Position(c.win_top, c.win_left);
}

void Clr_Eol() {
  CrtState& c = Crt();
  VideoState& v = Video();
  for (int col = v.cursor_col; col <= c.win_right; ++col) Put_Cell(v.cursor_row, col, ' ', c.text_attr);
}

void Write_Char(uint8_t ch) {
  CrtState& c = Crt();
  // With an output file set, control codes go out as plain bytes and the cursor stays put.
  if (c.output_file) {
    std::fputc(ch, c.output_file);
    return;
  }
  VideoState& v = Video();
  // A cursor moved outside the window (by direct positioning) is taken back into it.
  if (v.cursor_row < c.win_top || v.cursor_row > c.win_bottom || v.cursor_col < c.win_left ||
      v.cursor_col > c.win_right) {
    g_pending_wrap = false;
    Set_Cursor_Position(c.win_top, c.win_left);
  }
  switch (ch) {
    case 7:
      Bell();
      return;
    case 8:
      g_pending_wrap = false;
      if (v.cursor_col > c.win_left) --v.cursor_col;
      return;
    case 10:
      g_pending_wrap = false;
      Line_Feed();
      return;
    case 13:
      // Dropping the held wrap makes a line that exactly fills the window advance one row at
      // Write_Ln, not two.
      g_pending_wrap = false;
      v.cursor_col = c.win_left;
      return;
    default:
      break;
  }
  if (g_pending_wrap) {
    g_pending_wrap = false;
    v.cursor_col = c.win_left;
    Line_Feed();
  }
  Put_Cell(v.cursor_row, v.cursor_col, ch, c.text_attr);
  if (v.cursor_col >= c.win_right)
    g_pending_wrap = true;
  else
    ++v.cursor_col;
}

void Write(std::string_view s) {
  for (char ch : s) Write_Char(uint8_t(ch));
}

void Write_Ln(std::string_view s) {
  Write(s);
  Write_Char(13);
  Write_Char(10);
}

}  // namespace platform::crt
