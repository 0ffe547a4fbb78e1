// The screen layer: video mode and colour sets, colour-coded strings, packed screens,
// screen images shown through a scrolling view, framed windows, and the cursor.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// A length-prefixed string in which the byte 0 followed by K switches to colour K.
using Coded_String = std::string;

// The settings block kept in the program image between its markers.
struct Screen_Defaults {
  uint8_t reserved1[5];
  uint8_t reserved2[4];
  uint8_t snow_check;
  uint8_t preferred_display;  // 2 force black-and-white, 3 force colour, else follow the start mode
  uint8_t colour[128];
  uint8_t black_white[128];
  uint8_t monochrome[128];
  uint8_t reserved3[2];
  uint16_t beep_time;     // ms
  uint16_t message_time;  // time base of timed messages, ms
};
constexpr int kScreenDefaultsBytes = 5 + 4 + 1 + 1 + 3 * 128 + 2 + 2 + 2;  // 401

// The block as stored in this program's image (between "DDLDEO" and "DEODDL").
const uint8_t* Screen_Defaults_Image();
// Decodes a stored block (kScreenDefaultsBytes bytes, little-endian words).
Screen_Defaults Decode_Screen_Defaults(const uint8_t* bytes);
// Finds the block between its markers in an image; false when the markers are missing.
bool Find_Screen_Defaults(const uint8_t* image, size_t size, Screen_Defaults* out);

enum Border : int { Single = 1, Double = 2, Single_Double = 3, Double_Single = 4, Blank = 5, Solid = 6 };

// Eight characters per style: TL, TR, BL, BR, horizontal, vertical, left and right of a title.
struct Border_Chars {
  uint8_t c[8];
};

// Where the help of the field or form being edited comes from.
struct Help_Topic {
  std::string title;
  int screen = 0;
};
struct Help_Context {
  int source = 0;  // 0 none, 1 help-screen file, 2 in-memory help library
  std::string file_name;
  const uint8_t* library = nullptr;
  size_t library_size = 0;
  const uint8_t* table = nullptr;  // entry 0 the form's screen, entry i field i's (0 = none)
  size_t table_size = 0;
  int field_index = 0;
  int base = 0;
  bool has_help_menu = false;
  std::vector<Help_Topic> help_menu;
};

// A Screen_Image: width x rows cells (character, attribute) in memory.
struct Screen_Image {
  int width = 0;
  int rows = 0;
  std::vector<uint8_t> cells;
};

struct View {
  int top_row = 1;      // screen row of the first scrolling row; the rows above are drawn above it
  int left_col = 1;     // screen column of the view's first cell
  int width = 80;       // cells per image row
  int visible_rows = 0; // scrolling rows shown at once
  int rows_above = 0;
  int rows_below = 0;
  int scrolling_rows = 0;
  int current_row = 1;  // first scrolling row shown (1-based)
  uint8_t* image = nullptr;         // the Screen_Image's cells
  uint8_t* scroll_start = nullptr;  // where its scrolling part begins
  bool shadow = false;
  bool hints = false;
  Help_Context help;
};

// The library's screen state, kept in the library's settings (ui/settings.h).
struct Screen_State {
  Screen_Defaults defaults{};
  uint8_t colour_set[129]{};  // active set; index = role 1..128
  uint8_t palette[128]{};     // Screen_Code_Palette
  int video_segment = 0xB800;
  uint8_t start_attr = 0x07;
  uint8_t start_cursor_start = 6, start_cursor_end = 7;
  int start_mode = 3;
  uint8_t insert_cursor[2] = {6, 7};
  uint8_t block_cursor[2] = {0, 7};
  uint8_t role77_at_start = 0x0E, role78_at_start = 0x0A;
  bool window_sound = true;
  Border_Chars borders[7]{};  // styles 1..6
  View view;
  bool started = false;
  // Shows a DOS error text; installed by the messages unit.
  void (*dos_error_notice)(int code) = nullptr;
  // Shows a text as a notice (kind 4); installed by the messages unit.
  void (*notice)(const std::string& text) = nullptr;
};
Screen_State& Screen();

// The colour roles the library draws with by name.
namespace role {
constexpr int Select_Frame = 15, Select_Text = 16, Select_Title = 17, Select_Highlight = 18;
constexpr int Key_Label = 24, Key_Name = 25;  // of the plain bar; + 2 for each further shift state
constexpr int Choice_List_Frame = 38, Choice_List_Text = 39, Choice_List_Bar = 40, Choice_List_Title = 41;
constexpr int First_Help_Colour = 62;  // 62 to 67: the six help codes of help screens
constexpr int Status_Text = 77, Status_Highlight = 78, Control_Character = 79;
}  // namespace role

// Attribute of a colour role (1..128) in the active set.
uint8_t Role(int role);
void Set_Role(int role, uint8_t attr);

// Start-up of the layer: video mode, colour set, window stack, exit handler, cursor.
// Starts the terminal; ends the program when there is no text-mode terminal.
void Start_Screen();
// Picks the target video mode from the mode found at start and the preferred display.
int Select_Video_Mode(int start_mode, uint8_t preferred_display);
// Sets the video mode, cursor lines and colour set for mode t (no terminal needed).
void Apply_Video_Mode(int t);
// Exit handler: start attribute, clear or mode back, start cursor shape.
void Screen_Exit_Handler();

void Clear_Screen_In(uint8_t attr);
void Reset_Output();

int TextLen(const Coded_String& s);
// Writes s into a cell buffer of buffer_width cells a row, filled out with blanks to width cells.
void Write_Coded(uint8_t* buffer, int buffer_width, int row, int col, int width, const Coded_String& s);
void Write_Coded(int row, int col, int width, const Coded_String& s);  // on the screen
// Decodes length bytes of a packed screen into image (at most image_size bytes are written).
void Expand_Screen(const uint8_t* packed, uint8_t* image, size_t length, size_t image_size);
void Reset_Palette();
void Video_Copy(const uint8_t* from, uint8_t* to, size_t count);
void Fill_Attributes(int row, int col, int count, uint8_t attr);

void Draw_View();
void Scroll_View(int delta);
int View_Row_Of(int form_row, int first_scrolling_form_row);
void Save_View_Row(int image_row, int screen_row, int first_col, int width);
uint8_t* Row_Address(int row);

// The frame of a box in a border style, straight into video memory (the inside is left as it is).
void Draw_Frame(int left, int top, int right, int bottom, int style, uint8_t attr);
// An open window: its corners and the screen it covers, put back when it closes.
struct Saved_Window {
  int left, top, right, bottom;
  std::vector<uint8_t> saved;
};
void Open_Window(int left, int top, int right, int bottom, int style, uint8_t attr, std::string_view title);
void Close_Window();
int Window_Depth();
void Set_Border_Style(int style, const uint8_t chars[8]);
const Border_Chars& Border_Style(int style);

void Set_Cursor_Shape(int first, int last);
void Set_Cursor_Shape(int n);  // lines n..13, 0 hides
struct Cursor_Save {
  int row = 1, col = 1;
  uint8_t start = 6, end = 7;
  bool hidden = false;
};
Cursor_Save Save_Cursor();
void Restore_Cursor(const Cursor_Save& saved);

void Beep();
void Write_Highlighted(std::string_view s, uint8_t attr);

}  // namespace ui
