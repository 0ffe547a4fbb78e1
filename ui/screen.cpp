/*
 * Keeps the screen state of the user interface and draws from it into video memory, where a cell
 * is a character byte and an attribute byte. Start_Screen fills that state from the settings
 * block: the video mode, the colour set behind Role, the cursor shapes and what the exit handler
 * must put back. Windows form a stack of saved cells, so they close in the reverse order of
 * opening. A view shows part of a larger cell image: Draw_View and Scroll_View copy rows out of
 * it, and Save_View_Row copies screen cells back in so that they survive the next redraw.
 */
#include "ui/screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/crt.h"
#include "platform/errors.h"
#include "platform/program.h"
#include "platform/speaker.h"
#include "platform/video.h"
#include "ui/settings.h"

namespace ui {

namespace crt = platform::crt;

namespace {

// The settings block in the program image, between its length-prefixed markers, so that a
// configuration tool can patch it in the executable.
#define PLG_SET32(a) a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a
// Each marker is a length byte and six characters, 7 bytes in all. The order between them must
// match Decode_Screen_Defaults, which reads by position. Leaving out a byte still compiles,
// because the end is filled with zeros, but it shifts every later field and the closing marker.
// Volatile makes the program read the bytes at run time, so patched values take effect.
[[gnu::used]] volatile const uint8_t kDefaultsImage[7 + kScreenDefaultsBytes + 7] = {
    6, 'D', 'D', 'L', 'D', 'E', 'O',
    0, 0, 0, 0, 0,  // reserved
    1, 1, 1, 1,     // reserved
    0,              // snow check
    255,            // preferred display
    // colour set, roles 1..128
    0x00, 0x20, 0x2F, 0x00, 0x47, 0x4F, 0x4E, 0xCE, 0x00, 0x57, 0x5F, 0x5E, 0xDE, 0x00, 0x67, 0x6F,
    0x6E, 0xEE, 0x00, 0x07, 0x0A, 0x0F, 0x00, 0x4F, 0x70, 0x2F, 0x70, 0x3F, 0x70, 0x5F, 0x70, 0x00,
    0x78, 0x75, 0x7F, 0x5F, 0x00, 0x74, 0x74, 0x4F, 0x7F, 0x78, 0x00, 0x70, 0x74, 0x4F, 0x7F, 0x78,
    0x0E, 0x0A, 0x00, 0x30, 0x3E, 0x6F, 0x3F, 0x38, 0x39, 0x34, 0x0E, 0x0A, 0x00, 0x67, 0x6E, 0x60,
    0x62, 0x6F, 0x6A, 0x00, 0x17, 0x1E, 0x1F, 0x1B, 0x4F, 0x74, 0x18, 0x1A, 0x0E, 0x0A, 0x09, 0x07,
    PLG_SET32(0x07), 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07,
    // black-and-white set
    0x00, 0x07, 0x0F, 0x00, 0x07, 0x0F, 0x07, 0x70, 0x00, 0x07, 0x0F, 0x07, 0x70, 0x00, 0x07, 0x0F,
    0x07, 0x70, 0x00, 0x07, 0x0F, 0x07, 0x00, 0x07, 0x70, 0x07, 0x70, 0x07, 0x70, 0x07, 0x70, 0x00,
    0x07, 0x07, 0x0F, 0x70, 0x00, 0x07, 0x07, 0x70, 0x0F, 0x08, 0x00, 0x07, 0x07, 0x70, 0x0F, 0x00,
    0x07, 0x0F, 0x00, 0x07, 0x07, 0x70, 0x0F, 0x07, 0x0F, 0x07, 0x07, 0x0F, 0x00, 0x07, 0x07, 0x0F,
    0x07, 0x0F, 0x70, 0x00, 0x07, 0x07, 0x0F, 0x07, 0x70, 0x07, 0x00, 0x70, 0x07, 0x0F, 0x0F, 0x07,
    PLG_SET32(0x07), 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07,
    // monochrome set
    0x00, 0x07, 0x0F, 0x00, 0x07, 0x0F, 0x07, 0x70, 0x00, 0x07, 0x0F, 0x07, 0x70, 0x00, 0x07, 0x0F,
    0x07, 0x70, 0x00, 0x07, 0x0F, 0x07, 0x00, 0x07, 0x70, 0x07, 0x70, 0x07, 0x70, 0x07, 0x70, 0x00,
    0x07, 0x07, 0x07, 0x70, 0x00, 0x07, 0x07, 0x70, 0x0F, 0x08, 0x00, 0x07, 0x0F, 0x70, 0x07, 0x07,
    0x07, 0x0F, 0x00, 0x07, 0x0F, 0x70, 0x07, 0x07, 0x07, 0x07, 0x07, 0x0F, 0x00, 0x07, 0x07, 0x07,
    0x07, 0x07, 0x07, 0x00, 0x07, 0x07, 0x07, 0x07, 0x70, 0x01, 0x00, 0x70, 0x07, 0x0F, 0x0F, 0x07,
    PLG_SET32(0x07), 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07,
    1, 0,                  // reserved
    80, 0,                 // beep time
    0xD0, 0x07,            // message time 2000
    6, 'D', 'E', 'O', 'D', 'D', 'L',
};
#undef PLG_SET32
static_assert(sizeof(kDefaultsImage) == 7 + kScreenDefaultsBytes + 7);

std::vector<Saved_Window>& Stack() { return Settings().windows; }

// Each style holds the corners top left, top right, bottom left and bottom right, then the
// horizontal and vertical line, then the characters put before and after a title. Styles count
// from 1.
void Define_Borders() {
  static const uint8_t styles[6][8] = {
      {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3, ' ', ' '}, {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA, ' ', ' '},
      {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA, ' ', ' '}, {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3, ' ', ' '},
      {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '},       {0xDB, 0xDB, 0xDB, 0xDB, 0xDC, 0xDB, ' ', ' '},
  };
  for (int i = 0; i < 6; ++i) std::memcpy(Screen().borders[i + 1].c, styles[i], 8);
}

void Init_State() {
  Screen_State& s = Screen();
  // A zero first character means that the borders are not filled in yet. The test keeps later
  // calls from overwriting styles changed by Set_Border_Style.
  if (s.borders[1].c[0] == 0) Define_Borders();
}

// Both ends are included and the sign of step gives the direction; step must not be 0. Opening a
// window plays 60, 160 and so on to 1860, 19 tones of 5 ms, and the caller waits for them.
void Sweep(int from, int to, int step, int ms) {
  if (!Screen().window_sound) return;
  for (int f = from; step > 0 ? f <= to : f >= to; f += step) {
    platform::Sound(f);
    platform::Delay(ms);
  }
  platform::No_Sound();
}

}  // namespace

// Points at the opening marker; the settings begin 7 bytes further on.
const uint8_t* Screen_Defaults_Image() { return const_cast<const uint8_t*>(kDefaultsImage); }

Screen_Defaults Decode_Screen_Defaults(const uint8_t* b) {
  Screen_Defaults d{};
  size_t o = 0;
  std::memcpy(d.reserved1, b + o, 5), o += 5;
  std::memcpy(d.reserved2, b + o, 4), o += 4;
  d.snow_check = b[o++];
  d.preferred_display = b[o++];
  std::memcpy(d.colour, b + o, 128), o += 128;
  std::memcpy(d.black_white, b + o, 128), o += 128;
  std::memcpy(d.monochrome, b + o, 128), o += 128;
  std::memcpy(d.reserved3, b + o, 2), o += 2;
  // Words are stored low byte first: 0xD0, 0x07 is 0x07D0, or 2000.
  d.beep_time = uint16_t(b[o] | b[o + 1] << 8), o += 2;
  d.message_time = uint16_t(b[o] | b[o + 1] << 8);
  return d;
}

// Both markers must stand at the right distance from each other, so a chance match of the first
// alone is passed over. The first full match wins; without one, *out is left as it was.
bool Find_Screen_Defaults(const uint8_t* image, size_t size, Screen_Defaults* out) {
  // The markers are taken from the block itself, so that the image holds them only once.
  const uint8_t* before = Screen_Defaults_Image();
  const uint8_t* after = before + 7 + kScreenDefaultsBytes;
  if (size < 14 + size_t(kScreenDefaultsBytes)) return false;
  for (size_t i = 0; i + 14 + kScreenDefaultsBytes <= size; ++i) {
    if (std::memcmp(image + i, before, 7) == 0 &&
        std::memcmp(image + i + 7 + kScreenDefaultsBytes, after, 7) == 0) {
      *out = Decode_Screen_Defaults(image + i + 7);
      return true;
    }
  }
  return false;
}

// Roles count from 1, so element 0 of the set is unused. A number out of range gives light grey on
// black.
uint8_t Role(int role) {
  if (role < 1 || role > 128) return 0x07;
  return Screen().colour_set[role];
}

void Set_Role(int role, uint8_t attr) {
  if (role >= 1 && role <= 128) Screen().colour_set[role] = attr;
}

// Modes 0 and 2 are black-and-white text, 1 and 3 colour text, and 7 is monochrome, which no
// preference can change. The 40-column modes 0 and 1 become their 80-column partners. The built-in
// preference 255 matches neither 2 nor 3, so a start in mode 1 gives 3.
int Select_Video_Mode(int m, uint8_t preferred) {
  if (m == 0 || m == 2) return preferred == 3 ? 3 : 2;
  if (m == 1 || m == 3) return preferred == 2 ? 2 : 3;
  if (m == 7) return 7;
  return 3;
}

// The colour set is copied first and then replaced for modes 7 and 2. Cursor lines run from 0 to
// 13 in monochrome and from 0 to 7 otherwise.
void Apply_Video_Mode(int t) {
  Screen_State& s = Screen();
  std::memcpy(s.colour_set + 1, s.defaults.colour, 128);
  if (t == 7) {
    s.video_segment = 0xB000;
    s.defaults.snow_check = 0;
    s.insert_cursor[0] = 12, s.insert_cursor[1] = 13;
    s.block_cursor[0] = 0, s.block_cursor[1] = 13;
    std::memcpy(s.colour_set + 1, s.defaults.monochrome, 128);
  } else {
    s.video_segment = 0xB800;
    s.insert_cursor[0] = 6, s.insert_cursor[1] = 7;
    s.block_cursor[0] = 0, s.block_cursor[1] = 7;
    if (t == 2) std::memcpy(s.colour_set + 1, s.defaults.black_white, 128);
  }
  platform::VideoState& v = platform::Video();
  if (t != v.mode) platform::Set_Video_Mode(t);
  crt::Crt().check_snow = s.defaults.snow_check != 0;
}

// The starting mode, cursor lines and colour are recorded before Apply_Video_Mode and
// Set_Cursor_Shape change them, since Screen_Exit_Handler goes back to them. A repeated call
// starts afresh: it drops the saved windows without redrawing what lay beneath and decodes the
// settings again.
void Start_Screen() {
  Screen_State& s = Screen();
  Init_State();
  platform::Backend& b = platform::Current_Backend();
  platform::VideoState& v = platform::Video();
  v.start_mode = v.mode = b.Start_Mode();
  Stack().clear();
  s.window_sound = true;
  s.defaults = Decode_Screen_Defaults(Screen_Defaults_Image() + 7);
  s.start_mode = v.start_mode;
  s.start_cursor_start = v.cursor_start;
  s.start_cursor_end = v.cursor_end;
  s.start_attr = platform::Attr_At(v.cursor_row, v.cursor_col);
  crt::Text_Attr(s.start_attr);
  Reset_Output();
  Apply_Video_Mode(Select_Video_Mode(v.start_mode, s.defaults.preferred_display));
  Reset_Palette();
  Set_Cursor_Shape(s.block_cursor[0], s.block_cursor[1]);
  // Must come after Apply_Video_Mode, which fills the colour set that Role reads.
  s.role77_at_start = Role(role::Status_Text);
  s.role78_at_start = Role(role::Status_Highlight);
  // Registers the handler once, however often the screen is started.
  if (!s.started) platform::Add_Exit_Handler(Screen_Exit_Handler);
  s.started = true;
}

void Screen_Exit_Handler() {
  Screen_State& s = Screen();
  platform::VideoState& v = platform::Video();
  crt::Text_Attr(s.start_attr);
  if (!platform::Keep_Screen_At_Exit()) {
    if (v.mode == s.start_mode) {
      // Clr_Scr clears only the current window, so the window is widened to the full screen first.
      crt::Window(1, 1, 80, 25);
      crt::Clr_Scr();
    } else {
      platform::Set_Video_Mode(s.start_mode);
    }
  }
  platform::Set_Cursor_Lines(s.start_cursor_start, s.start_cursor_end);
}

void Clear_Screen_In(uint8_t attr) {
  crt::Text_Attr(attr);
  crt::Clr_Scr();
}

void Reset_Output() {
  crt::CrtState& c = crt::Crt();
  if (c.output_file) {
    std::FILE* f = c.output_file;
    // The pointer is cleared before closing, so that output written by the notice cannot go to the
    // closed file. A failed close can mean that buffered data was not written; the incomplete file
    // is then removed, which is why its path is cleared last.
    c.output_file = nullptr;
    if (std::fclose(f) != 0) {
      if (Screen().dos_error_notice) Screen().dos_error_notice(platform::doserr::DiskWrite);
      if (!c.output_path.empty()) std::remove(c.output_path.c_str());
    }
    c.output_path.clear();
  }
}

// Counts the cells a coded string fills. A colour switch is a zero byte and an attribute byte and
// fills none, so the 4 bytes A, 0, 0x1E, B give 4 - 2 = 2. The search resumes after the attribute,
// which may itself be 0. A lone zero byte gives 1 - 2 = -1 and so the notice.
int TextLen(const Coded_String& s) {
  int count = 0;
  size_t i = s.find('\0');
  while (i != std::string::npos) {
    ++count;
    if (i + 2 >= s.size()) break;
    i = s.find('\0', i + 2);
  }
  int len = int(s.size()) - 2 * count;
  if (len < 0) {
    // Malformed: a colour switch without its code byte.
    if (Screen().notice) Screen().notice("Improper color coded string detected by function TextLen.");
    return int(s.size());
  }
  return len;
}

// Width is a minimum: shorter text is padded, while longer text runs on to the end of the buffer
// row. The blanks are appended to the string, so they take the last colour switched to. At column
// 78 of 80 there is room for 3 cells.
void Write_Coded(uint8_t* buffer, int buffer_width, int row, int col, int width, const Coded_String& text) {
  if (width <= 0 || buffer_width <= 0 || row < 1 || col < 1 || col > buffer_width) return;
  Coded_String s = text;
  int visible = TextLen(s);
  if (visible < width) s.append(size_t(width - visible), ' ');
  uint8_t* target = buffer + ((row - 1) * buffer_width + (col - 1)) * 2;
  // Text before the first colour switch takes the attribute already in the first target cell.
  uint8_t attr = target[1];
  int room = buffer_width - col + 1;  // a coded line never runs past its buffer row
  std::vector<uint8_t> cells;
  cells.reserve(size_t(width) * 2);
  for (size_t i = 0; i < s.size(); ++i) {
    uint8_t ch = uint8_t(s[i]);
    if (ch == 0) {
      if (i + 1 < s.size()) attr = uint8_t(s[++i]);
      continue;
    }
    if (int(cells.size() / 2) >= room) break;
    cells.push_back(ch);
    cells.push_back(attr);
  }
  Video_Copy(cells.data(), target, cells.size());
}

void Write_Coded(int row, int col, int width, const Coded_String& s) {
  // The buffer version does not know how many rows there are, so the lower edge is checked here.
  if (row > platform::kScreenRows) return;
  Write_Coded(platform::Video_Memory(), platform::kScreenCols, row, col, width, s);
}

void Reset_Palette() {
  for (int i = 0; i < 128; ++i) Screen().palette[i] = uint8_t(i);
}

// The first packed byte is the starting attribute. After it, 0 brings a new attribute, 255 a count
// and a character to repeat, and any other byte is a character. So 07 41 00 1E FF 03 C4 gives one
// A in 07 and three C4 in 1E. Attributes below 128 go through the palette. A code cut off at the
// end stops the decoding, and cells beyond image_size are dropped.
void Expand_Screen(const uint8_t* packed, uint8_t* image, size_t length, size_t image_size) {
  if (length == 0) return;
  auto colour_of = [](uint8_t k) { return k < 128 ? Screen().palette[k] : k; };
  uint8_t attr = colour_of(packed[0]);
  size_t out = 0;
  auto put = [&](uint8_t ch) {
    if (out + 2 > image_size) return;
    image[out++] = ch;
    image[out++] = attr;
  };
  for (size_t i = 1; i < length; ++i) {
    uint8_t b = packed[i];
    if (b == 0) {
      if (i + 1 >= length) break;
      attr = colour_of(packed[++i]);
    } else if (b == 255) {
      if (i + 2 >= length) break;
      uint8_t n = packed[i + 1], x = packed[i + 2];
      i += 2;
      for (int k = 0; k < n; ++k) put(x);
    } else {
      put(b);
    }
  }
}

void Video_Copy(const uint8_t* from, uint8_t* to, size_t count) {
  // Snow checking waited for the display retrace; a terminal has none.
  std::memmove(to, from, count);
}

void Fill_Attributes(int row, int col, int count, uint8_t attr) {
  for (int i = 0; i < count; ++i) {
    int c = col + i;
    if (c > platform::kScreenCols) break;
    platform::Put_Cell(row, c, platform::Char_At(row, c), attr);
  }
}

namespace {

void Copy_Image_Row(const uint8_t* src, int screen_row) {
  const View& v = Screen().view;
  if (screen_row < 1 || screen_row > platform::kScreenRows || v.left_col > platform::kScreenCols) return;
  // Only the part of the row that lies on the screen is copied.
  int col = v.left_col, cells = v.width;
  // With left_col -1 and width 10, the first 2 cells are skipped and 8 are drawn from column 1.
  if (col < 1) src += size_t(1 - col) * 2, cells -= 1 - col, col = 1;
  if (col + cells - 1 > platform::kScreenCols) cells = platform::kScreenCols - col + 1;
  if (cells <= 0) return;
  Video_Copy(src, platform::Video_Memory() + platform::Cell_Offset(screen_row, col), size_t(cells) * 2);
}

// top_row is where the scrolling part begins; the fixed rows stand above it. The result can be
// below 1, and Copy_Image_Row skips such rows.
int First_Screen_Row() { return Screen().view.top_row - Screen().view.rows_above; }

void Draw_Scrolling_Part() {
  const View& v = Screen().view;
  if (!v.scroll_start) return;
  for (int i = 0; i < v.visible_rows; ++i) {
    int r = v.current_row + i;
    if (r > v.scrolling_rows) break;
    Copy_Image_Row(v.scroll_start + size_t(r - 1) * v.width * 2, v.top_row + i);
  }
}

// The hint goes on the last row of the view and keeps the attributes there. With 25 scrolling rows
// and 10 visible, row 1 at the top gives PgDn, row 16 gives PgUp and those between give both.
void Draw_Hints() {
  const View& v = Screen().view;
  if (!v.hints) return;
  bool up = v.current_row > 1;
  bool down = v.current_row + v.visible_rows - 1 < v.scrolling_rows;
  if (!up && !down) return;
  std::string label = up && down ? " PgUp/PgDn " : up ? " PgUp " : " PgDn ";
  int last_row = First_Screen_Row() + v.rows_above + v.visible_rows + v.rows_below - 1;
  if (int(label.size()) > v.width) label.resize(size_t(v.width > 0 ? v.width : 0));
  int col = v.left_col + (v.width - int(label.size())) / 2;
  for (size_t i = 0; i < label.size(); ++i) {
    int c = col + int(i);
    platform::Put_Cell(last_row, c, uint8_t(label[i]), platform::Attr_At(last_row, c));
  }
}

}  // namespace

void Draw_View() {
  const View& v = Screen().view;
  if (!v.image) return;
  int row = First_Screen_Row();
  for (int i = 0; i < v.rows_above; ++i) Copy_Image_Row(v.image + size_t(i) * v.width * 2, row + i);
  // Redraw the scrolling rows from their saved image rows first, so that the hints of an
  // earlier drawing do not stay behind.
  Draw_Scrolling_Part();
  const uint8_t* below = v.image + size_t(v.rows_above + v.scrolling_rows) * v.width * 2;
  int below_row = v.top_row + v.visible_rows;
  for (int i = 0; i < v.rows_below; ++i) Copy_Image_Row(below + size_t(i) * v.width * 2, below_row + i);
  Draw_Hints();
  if (v.shadow) {
    int height = v.rows_above + v.visible_rows + v.rows_below;
    int right = v.left_col + v.width;
    for (int r = row; r < row + height; ++r) platform::Put_Cell(r, right, ' ', 0);
    int under = row + height;
    if (under <= platform::kScreenRows)
      for (int c = v.left_col + 1; c < v.left_col + v.width; ++c) platform::Put_Cell(under, c, ' ', 0);
  }
}

void Scroll_View(int delta) {
  View& v = Screen().view;
  int target = v.current_row + delta;
  // With 30 scrolling rows and 20 visible the last top row is 11. When everything fits this can
  // fall below 1, so the limit of 1 is applied second.
  int highest = v.scrolling_rows - v.visible_rows + 1;
  if (target > highest) target = highest;
  if (target < 1) target = 1;
  if (target != v.current_row) {
    v.current_row = target;
    Draw_Scrolling_Part();
    // The rows below hold the hints; restore them before writing new ones.
    if (v.image) {
      const uint8_t* below = v.image + size_t(v.rows_above + v.scrolling_rows) * v.width * 2;
      for (int i = 0; i < v.rows_below; ++i)
        Copy_Image_Row(below + size_t(i) * v.width * 2, v.top_row + v.visible_rows + i);
    }
  }
  Draw_Hints();
}

// Gives the screen row of a form row, or 0 when it is not showing. With first_scrolling_form_row
// 5, top_row 6, 30 scrolling rows, 10 visible and current_row 4: form row 3 is 2 above, at 4; form
// row 10 is scrolling row 6, at 8; form row 36 is the second row below, at 17.
int View_Row_Of(int form_row, int first_scrolling_form_row) {
  const View& v = Screen().view;
  if (form_row < first_scrolling_form_row) {
    int r = v.top_row - (first_scrolling_form_row - form_row);
    return r >= 1 ? r : 0;
  }
  int s = form_row - first_scrolling_form_row + 1;
  if (s <= v.scrolling_rows) {
    if (s < v.current_row || s > v.current_row + v.visible_rows - 1) return 0;
    return v.top_row + (s - v.current_row);
  }
  int b = s - v.scrolling_rows;
  if (b > v.rows_below) return 0;
  return v.top_row + v.visible_rows + b - 1;
}

// image_row counts within the scrolling part, from 1. Cells to the left or right of the view are
// left out.
void Save_View_Row(int image_row, int screen_row, int first_col, int width) {
  const View& v = Screen().view;
  if (!v.scroll_start || image_row < 1 || image_row > v.scrolling_rows) return;
  int image_col = first_col - v.left_col;  // 0-based column inside the image row
  for (int i = 0; i < width; ++i) {
    int ic = image_col + i;
    if (ic < 0 || ic >= v.width) continue;
    uint8_t* cell = Row_Address(image_row) + ic * 2;
    cell[0] = platform::Char_At(screen_row, first_col + i);
    cell[1] = platform::Attr_At(screen_row, first_col + i);
  }
}

uint8_t* Row_Address(int row) {
  const View& v = Screen().view;
  return v.scroll_start + size_t(row - 1) * v.width * 2;
}

// Draws only the border and leaves the inside alone. Sides that lie off the screen are cut off,
// not moved in.
void Draw_Frame(int left, int top, int right, int bottom, int style, uint8_t attr) {
  const Border_Chars& b = Border_Style(style);
  for (int r = std::max(top, 1); r <= std::min(bottom, platform::kScreenRows); ++r) {
    for (int c = std::max(left, 1); c <= std::min(right, platform::kScreenCols); ++c) {
      uint8_t ch = ' ';
      if (r == top) ch = c == left ? b.c[0] : c == right ? b.c[1] : b.c[4];
      else if (r == bottom) ch = c == left ? b.c[2] : c == right ? b.c[3] : b.c[4];
      else if (c == left || c == right) ch = b.c[5];
      else continue;
      platform::Put_Cell(r, c, ch, attr);
    }
  }
}

void Open_Window(int left, int top, int right, int bottom, int style, uint8_t attr, std::string_view title) {
  Init_State();
  left = std::clamp(left, 1, platform::kScreenCols);
  top = std::clamp(top, 1, platform::kScreenRows);
  if (right > platform::kScreenCols) right = platform::kScreenCols;
  if (bottom > platform::kScreenRows) bottom = platform::kScreenRows;
  if (right < left) right = left;
  if (bottom < top) bottom = top;
  Saved_Window e{left, top, right, bottom, {}};
  // Nothing has been drawn or pushed yet, so a failure here leaves the screen and the stack in
  // step.
  try {
    e.saved.resize(size_t(right - left + 1) * (bottom - top + 1) * 2);
  } catch (const std::bad_alloc&) {
    std::fputs("I be heapless dude\n", stderr);
    throw platform::Halt_Request{1};
  }
  uint8_t* vm = platform::Video_Memory();
  size_t w = size_t(right - left + 1) * 2;
  for (int r = top; r <= bottom; ++r)
    std::memcpy(e.saved.data() + (r - top) * w, vm + platform::Cell_Offset(r, left), w);
  Sweep(60, 1880, 100, 5);
  const Border_Chars& b = Border_Style(style);
  Draw_Frame(left, top, right, bottom, style, attr);
  if (!title.empty()) {
    // Leaves space for the two title end characters between the corners: columns 10 to 29 allow 16
    // characters, or 18 with the ends, which fill columns 11 to 28.
    int room = right - left - 3;
    std::string t(title.substr(0, room > 0 ? size_t(room) : 0));
    t = std::string(1, char(b.c[6])) + t + std::string(1, char(b.c[7]));
    int col = left + (right - left + 1) / 2 - int(t.size()) / 2;
    for (size_t i = 0; i < t.size(); ++i)
      if (col + int(i) >= left && col + int(i) <= right) platform::Put_Cell(top, col + int(i), uint8_t(t[i]), attr);
  }
  Stack().push_back(std::move(e));
  uint8_t keep = crt::Text_Attr();
  // Below 3 by 3 cells there is no inside, so the output window stays as it was.
  if (right - left >= 2 && bottom - top >= 2) {
    crt::Window(left + 1, top + 1, right - 1, bottom - 1);
    crt::Text_Attr(attr);
    crt::Clr_Scr();
  }
  crt::Text_Attr(keep);
}

// Puts back the cells saved by the last Open_Window, then moves text output to the inside of the
// window beneath, or to the whole screen when none is left. Does nothing when no window is open.
void Close_Window() {
  auto& s = Stack();
  if (s.empty()) return;
  Sweep(2000, 50, -150, 4);
  Saved_Window e = std::move(s.back());
  s.pop_back();
  uint8_t* vm = platform::Video_Memory();
  size_t w = size_t(e.right - e.left + 1) * 2;
  for (int r = e.top; r <= e.bottom; ++r)
    std::memcpy(vm + platform::Cell_Offset(r, e.left), e.saved.data() + (r - e.top) * w, w);
  if (s.empty())
    crt::Window(1, 1, platform::kScreenCols, platform::kScreenRows);  // the whole screen
  else {
    const Saved_Window& p = s.back();
    if (p.right - p.left >= 2 && p.bottom - p.top >= 2) crt::Window(p.left + 1, p.top + 1, p.right - 1, p.bottom - 1);
  }
}

int Window_Depth() { return int(Stack().size()); }

void Set_Border_Style(int style, const uint8_t chars[8]) {
  // Fills in the built-in styles first; otherwise a later Init_State could overwrite the one set
  // here.
  Init_State();
  if (style < 1 || style > 6) return;
  std::memcpy(Screen().borders[style].c, chars, 8);
}

const Border_Chars& Border_Style(int style) {
  Init_State();
  if (style < 1 || style > 6) style = 1;
  return Screen().borders[style];
}

void Set_Cursor_Shape(int first, int last) {
  if (first == 0 && last == 0)
    platform::Hide_Cursor();
  else
    platform::Set_Cursor_Lines(uint8_t(first), uint8_t(last));
}

void Set_Cursor_Shape(int n) {
  if (n == 0)
    platform::Hide_Cursor();
  else
    platform::Set_Cursor_Lines(uint8_t(n), 13);
}

Cursor_Save Save_Cursor() {
  const platform::VideoState& v = platform::Video();
  return Cursor_Save{v.cursor_row, v.cursor_col, v.cursor_start, v.cursor_end, v.cursor_hidden};
}

void Restore_Cursor(const Cursor_Save& c) {
  platform::Set_Cursor_Position(c.row, c.col);
  platform::Set_Cursor_Lines(c.start, c.end);
  // Written last, so the saved value stands whatever the calls before it do to the flag.
  platform::Video().cursor_hidden = c.hidden;
}

void Beep() {
  platform::Bell();
  platform::Sound(800);
  platform::Delay(Screen().defaults.beep_time ? Screen().defaults.beep_time : 80);
  platform::No_Sound();
}

// Each ~ switches between the current colour and attr and is not printed: "~F1~ Help" highlights
// F1. An opening ~ at the very end instead ends the line, so "Done~" writes Done and a line break.
// Both ways out restore the current colour.
void Write_Highlighted(std::string_view s, uint8_t attr) {
  uint8_t normal = crt::Text_Attr();
  bool on = false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '~') {
      on = !on;
      if (on && i + 1 == s.size()) {
        crt::Text_Attr(normal);
        crt::Write_Ln();
        return;
      }
      continue;
    }
    crt::Text_Attr(on ? attr : normal);
    crt::Write_Char(uint8_t(s[i]));
  }
  crt::Text_Attr(normal);
}

}  // namespace ui
