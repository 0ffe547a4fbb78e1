/*
 * Draws status, notice and error lines, shadowed boxes and simple screen effects, sounds their
 * tones, and wraps a few file queries. The line functions go through Line_Text, which resets the
 * output window, clears the row and writes the text straight into video memory; notices and errors
 * then play tones and wait in proportion to the text. Attributes are picked at each call from the
 * adapter in use. The list colours and the box colour persist in the shared settings, while the
 * window and text attribute are global screen state that each drawing call changes for whatever
 * runs next.
 */
#include "ui/status_lines.h"

#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "platform/crt.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/speaker.h"
#include "platform/video.h"

namespace ui {

namespace crt = platform::crt;

namespace {

bool Mono() { return platform::Is_Monochrome_Adapter(); }
uint8_t Pick(uint8_t colour, uint8_t mono) { return Mono() ? mono : colour; }

void Whole_Screen() { crt::Window(1, 1, platform::kScreenCols, platform::kScreenRows); }

// Writes text into video memory from (row, col) in attr, cut at the end of the row (a
// text longer than the row does not wrap and scroll the screen); the cursor ends after it.
void Put_Text(int row, int col, std::string_view text, uint8_t attr) {
  // The column is tested before each cell, so a text of 100 characters from column 1 stops after
  // column 80. The cursor is then held at column 80 instead of 81.
  int c = col;
  for (char ch : text) {
    if (c > platform::kScreenCols) break;
    platform::Put_Cell(row, c++, uint8_t(ch), attr);
  }
  platform::Set_Cursor_Position(row, c > platform::kScreenCols ? platform::kScreenCols : c);
}

// Column 1 of row, the attribute, clear to the end of the row, the text.
void Line_Text(int row, std::string_view text, uint8_t attr) {
  // The window is reset first because GotoXY counts from the window's corner, and the attribute is
  // set before Clr_Eol because the cleared cells take it.
  Whole_Screen();
  crt::GotoXY(1, row);
  crt::Text_Attr(attr);
  crt::Clr_Eol();
  Put_Text(row, 1, text, attr);
}

// The whole length counts, even characters cut at the end of the row: 6 characters give 450 ms.
void Reading_Pause(std::string_view text) { platform::Delay(75 * int(text.size())); }

}  // namespace

// ---- status line, notices and error line ----

std::string Title_Line(std::string_view title, int column, std::string_view version, std::string_view left) {
  std::string t(left);
  // The test for column > 1 keeps column - 1 from turning into a huge unsigned size when column is
  // 0 or negative.
  if (column > 1 && t.size() < std::size_t(column - 1)) t.resize(std::size_t(column - 1), ' ');
  t += title;
  if (!version.empty()) {
    // Padding to 75 characters puts the version at column 76; a longer line is not cut, and the
    // version follows it directly.
    if (t.size() < 75) t.resize(75, ' ');
    t += version;
  }
  return t;
}

void Status_Text(int row, std::string_view text) {
  Line_Text(row, text, Pick(status_attr::Status, status_attr::Status_Mono));
}

void Status_Flag(std::string_view text, int column, int row) {
  Whole_Screen();
  uint8_t attr = Pick(status_attr::Flag, status_attr::Flag_Mono);
  crt::GotoXY(column, row);
  crt::Text_Attr(attr);
  // Only the cells of the flag are written; unlike Line_Text, the rest of the row stays as it was.
  Put_Text(row, column, text.substr(0, 10), attr);
}

void Notice_Text(int row, std::string_view text) {
  Line_Text(row, text, Pick(status_attr::Notice, status_attr::Notice_Mono));
  Tone_Pattern(1, 200, 4, 1, 6000, 1, 300, 1, 9900, 5);
  Reading_Pause(text);
}

void Error_Text(std::string_view text) {
  Line_Text(platform::kScreenRows, text, Pick(status_attr::Error, status_attr::Error_Mono));
  Tone_Pattern(2, 50, 2, 1, 3000, 1, 8000, 1, 2000, 3);
  Tone_Pattern(1, 50, 2, 1, 500, 1, 500, 1, 50, 1);
  Reading_Pause(text);
}

void Tone_Pattern(int repeats, int pause, int count, int gap, int f1, int t1, int f2, int t2, int f3, int t3) {
  if (repeats > 20) repeats = 2;
  for (int r = 0; r < repeats; ++r) {
    for (int n = 0; n < count; ++n) {
      platform::Sound(f1);
      platform::Delay(t1);
      platform::Sound(f2);
      platform::Delay(t2);
      platform::Sound(f3);
      platform::Delay(t3);
      // The speaker is still on here, so the third tone lasts t3 + gap. With the values of
      // Notice_Text one round takes 1 + 1 + 5 + 1 = 8 ms.
      platform::Delay(gap);
    }
    platform::No_Sound();
    platform::Delay(pause);
  }
}

// ---- screen effects ----

void Fill_Rows(int first, int last, uint8_t ch, uint8_t attr) {
  Whole_Screen();
  // Rows count from 0 here but from 1 in Put_Cell, hence the limit of 24 and the r + 1 below.
  // After clamping, first > last fills nothing.
  if (last > platform::kScreenRows - 1) last = platform::kScreenRows - 1;
  if (first < 0) first = 0;
  for (int r = first; r <= last; ++r)
    for (int c = 1; c <= platform::kScreenCols; ++c) platform::Put_Cell(r + 1, c, ch, attr);
}

void Clear_From_Middle(int tone_factor, int pause) {
  Whole_Screen();
  const int m = 2 + (platform::kScreenRows - 1) / 2;  // row 14
  for (int d = 1; d <= 10; ++d) {
    // The half width grows by 4 columns a step, from 1 to 37, while the half height d grows by one
    // row. Step 1 clears columns 39-41 of rows 13-15, step 10 columns 3-77 of rows 4-24; the edges
    // left over go with the final Clr_Scr.
    int w = 1 + 4 * (d - 1);
    crt::Window(40 - w, m - d, 40 + w, m + d);
    crt::Clr_Scr();
    int hz = tone_factor * (w + 4);
    if (hz >= 19) platform::Sound(hz);
    platform::Delay(5);
    platform::No_Sound();
    platform::Delay(pause);
  }
  Whole_Screen();
  crt::Clr_Scr();
}

void Set_List_Colours(uint8_t c1, uint8_t c2, uint8_t c3, uint8_t c4, uint8_t c5, uint8_t c6) {
  Status_Lines_Settings& s = Status_Lines();
  if (!(c1 | c2 | c3 | c4 | c5 | c6)) {
    // The flag must be cleared before the call, since List_Colours would otherwise take the stored
    // colours as the ones in force and the defaults would not be put in.
    s.list_colours_set = false;
    List_Colours(s.list_colours);
    return;
  }
  const uint8_t v[6] = {c1, c2, c3, c4, c5, c6};
  std::memcpy(s.list_colours, v, 6);
  s.list_colours_set = true;
}

void List_Colours(uint8_t out[6]) {
  const Status_Lines_Settings& s = Status_Lines();
  if (s.list_colours_set) {
    std::memcpy(out, s.list_colours, 6);
    return;
  }
  // The defaults are chosen at each call, so they follow the adapter in use rather than what
  // list_colours holds.
  const uint8_t colour[6] = {4, 0, 0, 3, 14, 1};
  const uint8_t mono[6] = {4, 0, 0, 3, 0, 15};
  std::memcpy(out, Mono() ? mono : colour, 6);
}

// ---- boxes and short notices ----

void Shadow_Box(int top, int left, int bottom, int right, int style) {
  struct Frame {
    uint8_t top, bottom, side, tl, tr, bl, br;
  };
  static const Frame frames[4] = {
      {' ', ' ', ' ', ' ', ' ', ' ', ' '},
      {196, 196, 179, 218, 191, 192, 217},
      {205, 205, 186, 201, 187, 200, 188},
      {223, 220, 219, 219, 219, 219, 219},
  };
  // A style outside 0 to 3 gets the blank frame.
  const Frame& f = frames[(style < 0 || style > 3) ? 0 : style];
  Whole_Screen();
  const Status_Lines_Settings& s = Status_Lines();
  // A box_attr of 0 or more wins on both kinds of adapter; a negative one means the default.
  uint8_t attr = s.box_attr >= 0 ? uint8_t(s.box_attr) : Pick(status_attr::Box, status_attr::Box_Mono);
  crt::Text_Attr(attr);
  platform::Put_Cell(top, left, f.tl, attr);
  for (int c = left + 1; c <= right - 1; ++c) platform::Put_Cell(top, c, f.top, attr);
  platform::Put_Cell(top, right, f.tr, attr);
  for (int r = top + 1; r <= bottom - 1; ++r) platform::Put_Cell(r, right, f.side, attr);
  platform::Put_Cell(bottom, right, f.br, attr);
  for (int c = right - 1; c >= left + 1; --c) platform::Put_Cell(bottom, c, f.bottom, attr);
  platform::Put_Cell(bottom, left, f.bl, attr);
  for (int r = top + 1; r <= bottom - 1; ++r) platform::Put_Cell(r, left, f.side, attr);
  // Shadow: blanks in black on black.
  for (int c = left - 1; c <= right - 1; ++c) platform::Put_Cell(bottom + 1, c, ' ', 0x00);
  // The shadow falls to the lower left, in column left - 1 and row bottom + 1, so it needs left of
  // at least 2 and bottom of at most 24 to lie on the screen.
  for (int r = bottom + 1; r >= top + 1; --r) platform::Put_Cell(r, left - 1, ' ', 0x00);
  crt::Window(left + 1, top + 1, right - 1, bottom - 1);
  // The box attribute stays current after the return; Flash_Message reads it back to write its
  // text in the box colour.
  crt::Text_Attr(attr);
  crt::Clr_Scr();
}

void Flash_Message(std::string_view text) {
  platform::VideoState& v = platform::Video();
  // Half the length widens patch and box equally on both sides. For 9 characters it is 4: patch
  // columns 29-51, box columns 33-47, text from column 36. Up to 65 characters the patch stays
  // within the 80 columns.
  const int h = int(text.size()) / 2;
  // 1. Cursor hidden; screen image and cursor saved.
  const int row = v.cursor_row, col = v.cursor_col;
  const uint8_t start = v.cursor_start, end = v.cursor_end;
  // Read before Hide_Cursor changes it, so a cursor that was already hidden stays hidden
  // afterwards.
  const bool hidden = v.cursor_hidden;
  platform::Hide_Cursor();
  const std::vector<uint8_t> image(v.mem, v.mem + platform::kVideoBytes);
  // Kept because Shadow_Box replaces the current attribute.
  const uint8_t text_attr = crt::Text_Attr();
  // 2. The shaded patch, light magenta on the background then current.
  uint8_t shade = uint8_t((crt::Text_Attr() & 0xF0) | 0x0D);
  for (int r = 8; r <= 15; ++r)
    for (int c = 33 - h; c <= h + 47; ++c) platform::Put_Cell(r, c, 176, shade);
  // 3. The box and the text at its third column inside.
  Shadow_Box(10, 37 - h, 12, h + 43, 2);
  uint8_t attr = crt::Text_Attr();
  Put_Text(11, 37 - h + 3, text, attr);
  // 4. The wait.
  platform::Delay(int(text.size()) * 150);
  // 5. Screen, window and cursor back.
  std::memcpy(v.mem, image.data(), platform::kVideoBytes);
  // The caller's own window is not saved; the whole screen is the window afterwards.
  Whole_Screen();
  crt::Text_Attr(text_attr);
  platform::Set_Cursor_Position(row, col);
  v.cursor_start = start;
  v.cursor_end = end;
  v.cursor_hidden = hidden;
}

// ---- file helpers ----

void Delete_File(std::string_view name) {
  // A missing file is no error; only a failed deletion of an existing one throws.
  if (!platform::dos::Exists(name)) return;
  if (int e = platform::dos::Delete(name)) throw platform::Run_Time_Error(e);
}

bool Files_Match(std::string_view pattern) { return platform::dos::Any_File_Matches(pattern, platform::dos::kArchive); }

int Count_Files(std::string_view pattern) {
  return int(platform::dos::Find_Files(pattern, platform::dos::kArchive).size());
}

int64_t Free_Space(std::string_view path) {
  int drive = 0;
  if (path.find(':') != std::string_view::npos && !path.empty()) {
    char d = path[0];
    if (d >= 'a' && d <= 'z') d = char(d - 32);
    // Letters map to 1 for A up to 13 for M, so "c:\GOLF" asks for drive 3. Anything else leaves
    // 0, the current drive.
    if (d >= 'A' && d <= 'M') drive = d - 'A' + 1;
  }
  return platform::dos::Free_Space(drive);
}

std::string Strip_Blanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out.push_back(c);
  return out;
}

int64_t File_Size(std::string_view name) {
  int64_t n = platform::dos::File_Size(name);
  // A negative size, the sign of failure, becomes 0, so callers can't tell such a file from an
  // empty one.
  return n < 0 ? 0 : n;
}

}  // namespace ui
