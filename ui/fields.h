// Input fields: the editors a form is made of. A form fills in the field settings (position,
// picture, colours, bounds, prompt ...) and calls the editor of the field's kind with them;
// the editor edits the value in place and returns how the user left the field. The editors
// never move between fields themselves.
//
//   ui::Field_Settings f;
//   f.row = 4, f.col = 14, f.display_mode = ui::Edit_Mode, f.prompt = "Par for hole";
//   f.bounds_mode = ui::Both_Bounds, f.lower = data::SixByteReal::From_Double(3), ...
//   switch (ui::Edit_Byte(hole_par, f).command) { case ui::cmd::Next_Field: ... }
#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/six_byte_real.h"
#include "data/text_field.h"
#include "ui/keyboard.h"

namespace ui {

constexpr int kMaxSubfields = 5;  // _Max_Number_of_Subfields
constexpr int kPictureCapacity = 80;
constexpr int kPromptCapacity = 80;

// Placeholders of a picture (bytes 0 to 10); every other byte is a literal.
namespace ph {
constexpr uint8_t Any = 0, Letter = 1, Letter_Digit = 2, Printable = 3, Digit = 4, Digit_Blank = 5, Signed = 6,
                  Real = 7, Hex = 8, Octal = 9, Yes_No = 10;
constexpr uint8_t Last = 10;
}  // namespace ph
// The three bytes 31, n, p of a short picture stand for n copies of placeholder p.
constexpr uint8_t kShortPicture = 31;

// A short picture of n copies of placeholder p.
std::string Short_Picture(int n, uint8_t p);
// A picture with its short forms written out (cut to kPictureCapacity).
std::string Expand_Picture(std::string_view picture);

using Char_Set = std::bitset<256>;
// The characters a placeholder allows (none for a byte that is not a placeholder).
Char_Set Placeholder_Set(uint8_t placeholder);

enum Display_Mode : uint8_t { Edit_Mode = 0, Show_Mode = 1, Alternate_Mode = 2, Blank_Mode = 3 };
enum Justification : uint8_t { Keep_Place = 0, Left_Justify = 1, Right_Justify = 2, Centre_Justify = 3 };
enum Bounds_Mode : uint8_t { No_Bounds = 0, Lower_Only = 1, Upper_Only = 2, Both_Bounds = 3 };
// The fill letter that means: no fill, pad with blanks, store an all-blank value as "".
constexpr char kNoFill = 'N';

// The settings of one field, as the form gives them to its editor.
struct Field_Settings {
  uint8_t display_mode = Edit_Mode;  // Display_Mode
  int row = 1, col = 1;              // screen position of the first cell (see output_to_image)
  int width = 0;                     // cells; picture-driven fields take the picture's length
  int capacity = 0;  // characters a one-part field takes, at least its cells; a longer value scrolls in them
  std::string picture;               // capacity 80
  char fill = kNoFill;               // pads the value to the width; kNoFill: blanks, and "" when all blank
  uint8_t justification = Keep_Place;
  uint8_t show_attr = 0x0F;  // modes 1, and after editing
  uint8_t edit_attr = 0x70;  // mode 0, while editing
  uint8_t alt_attr = 0x07;   // mode 2, and the blank area of mode 3
  bool may_be_empty = true;      // an all-blank value passes the completeness test
  bool leave_when_full = false;  // the last (or only) part ends the edit when its last cell is typed
  bool space_advances = false;   // choice fields: the blank key moves on and leaves
  bool upper_case = false;       // typed letters are upper-cased
  int decimals = 0;              // numeric fields
  uint8_t bounds_mode = No_Bounds;
  data::SixByteReal lower, upper;
  std::string prompt;  // shown on the bottom row while editing; "N" means none
  bool hide_input = false;       // every character shown as '*'
  bool show_control = false;     // characters below 32 shown as the character + 64 in role 79
  // Display modes write into the View's Screen_Image instead of the screen: row is then the
  // image row (1-based, the rows above the scrolling part included) and col the image column.
  bool output_to_image = false;
  bool keep_cursor_column = false;  // the edit starts in cursor_column (where the previous edit ended)
  int cursor_column = 1;
  std::array<bool, kMaxSubfields> all_or_nothing{};  // per part: blanks only when wholly blank
};

// How an edit ended; a field only shown (display modes 1 to 3) returns no command. The
// insert/overwrite state shared by all fields is Keyboard().insert.
struct Field_Results {
  Command_Code command = cmd::None;  // how the field was left
  Command_Code exit_command = cmd::None;  // with 48: the command of the caller's Exit_Set
  bool changed = false;              // the value on leaving differs from the value on entry
  int cursor_column = 1;             // column inside the part at leaving (for keep_cursor_column)
};

// The numeric types and their no-value markers (shown as a blank field).
enum Number_Type : int { Byte_Type = 0, Word_Type = 1, Integer_Type = 2, Short_Type = 3, Long_Type = 4, Real_Type = 5 };
constexpr uint8_t kNoByte = 255;
constexpr uint16_t kNoWord = 65535;
constexpr int16_t kNoInteger = 32767;
constexpr int8_t kNoShort = 127;
constexpr int32_t kNoLong = 2147483647;
// The six-byte real nearest 1.0E37: FB BB 1A C2 BD 70.
data::SixByteReal No_Real();
bool Is_No_Real(const data::SixByteReal& r);
// Lowest and highest value a type may hold (the marker excluded); real: the six-byte range.
double Type_Lowest(int type);
double Type_Highest(int type);
double No_Value(int type);  // the marker of an integer type; 1.0E37 for a real

// ---- the editors ----
// Each returns in command how the field was left: 30 next field (Enter, Right
// at the end, a full last part with leave_when_full), 22 previous field (Left at the start),
// 1 Abort (the value as on entry), 11 Esc, 48 a key of the caller's Exit_Set (the command
// in exit_command), or the direction, page and grey-key commands 23 to 29, 37 to
// 44, 52 and 53. Every leaving command but Abort passes the field's tests first.

// Picture-driven text field (short pictures allowed). Asks before Abort.
Field_Results Edit_Text(std::string& value, const Field_Settings& f);
template <std::size_t N>
Field_Results Edit_Text(data::Text<N>& value, const Field_Settings& f) {
  std::string s = value.str();
  Field_Results r = Edit_Text(s, f);
  if (f.display_mode == Edit_Mode && r.changed) value.assign(s);  // else the stored bytes stay
  return r;
}

// Numeric field of a type 0 to 5 over its value as a double (integer types hold whole
// numbers; the type's marker means no value). A one-character prefix is shown before the
// digits in the first cell.
Field_Results Edit_Number(double& value, int type, const Field_Settings& f, std::string_view prefix = {});
Field_Results Edit_Number(uint8_t& value, const Field_Settings& f, std::string_view prefix = {});
Field_Results Edit_Number(uint16_t& value, const Field_Settings& f, std::string_view prefix = {});
Field_Results Edit_Number(int16_t& value, const Field_Settings& f, std::string_view prefix = {});
Field_Results Edit_Number(int8_t& value, const Field_Settings& f, std::string_view prefix = {});
Field_Results Edit_Number(int32_t& value, const Field_Settings& f, std::string_view prefix = {});
Field_Results Edit_Number(data::SixByteReal& value, const Field_Settings& f, std::string_view prefix = {});
// Width 10, 2 decimal places, prefix "$", fill kNoFill.
Field_Results Edit_Money(data::SixByteReal& value, const Field_Settings& f);
// Fill kNoFill and no prefix: a real, a 16-bit unsigned and a byte field.
Field_Results Edit_Real(data::SixByteReal& value, const Field_Settings& f);
Field_Results Edit_Word(uint16_t& value, const Field_Settings& f);
Field_Results Edit_Byte(uint8_t& value, const Field_Settings& f);

// Six-character date MMDDYY (shown as MM/DD/YY; "" when empty). Asks before Abort.
Field_Results Edit_Date(std::string& value, const Field_Settings& f);
template <std::size_t N>
Field_Results Edit_Date(data::Text<N>& value, const Field_Settings& f) {
  std::string s = value.str();
  Field_Results r = Edit_Date(s, f);
  if (f.display_mode == Edit_Mode && r.changed) value.assign(s);
  return r;
}

// One-character field: the allowed characters are the placeholder's when the picture is one
// byte, else the picture lists them, "x..y" standing for the range x to y.
Field_Results Edit_Char(char& value, const Field_Settings& f);
Field_Results Edit_Char(uint8_t& value, const Field_Settings& f);
// The characters a one-character field's picture allows.
Char_Set Char_Field_Set(std::string_view picture);

// The masked editor all of the above use; the picture is f.picture (already expanded).
// numeric: the text is a number (justified right in its part).
Field_Results Edit_Field(std::string& value, const Field_Settings& f, bool ask_before_abort, bool numeric);

// Forms that draw all their fields before editing one: sets the display mode and the output
// target of f for a field of `kind` (0 editable, 1 shown, 2 alternate, 3 blank) in `pass`.
void Prepare_Field_Display(Field_Settings& f, int kind, int pass, bool& draw, int& last_group, bool& force,
                           bool& same);

// ---- pieces the editors are made of, for forms and tests ----

// One part of a picture: 1-based start column in the field, length, 0-based start in the
// value, placeholder.
struct Picture_Part {
  int col = 1, length = 0, value_start = 0;
  uint8_t placeholder = 0;
};
// The parts of a picture; false when there are more than kMaxSubfields.
bool Split_Picture(std::string_view picture, std::vector<Picture_Part>* parts);
// A part or one-part value justified in width cells with the fill character.
std::string Justify(std::string_view text, int width, char fill, int justification);
// The completeness test of a value against its parts.
bool Is_Complete(std::string_view value, const std::vector<Picture_Part>& parts, bool may_be_empty,
                 const std::array<bool, kMaxSubfields>& all_or_nothing);
// Makes prompt (cut to its capacity of 80 visible characters) the field prompt and shows the
// bottom row as a field being entered shows it.
void Show_Field_Prompt(const std::string& prompt);
// One cell of field f at (row, col): on the screen, or in the View's image in a display mode
// with output_to_image. Cells outside the target are not drawn.
void Put_Field_Cell(const Field_Settings& f, int row, int col, uint8_t ch, uint8_t attr);
// Draws a value through its picture at the field's place in attr (the field settings'
// hide_input, show_control and output target apply).
void Draw_Field(const Field_Settings& f, std::string_view value, std::string_view picture, uint8_t attr);

}  // namespace ui
