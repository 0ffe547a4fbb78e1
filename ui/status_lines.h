// Status lines, notices and error lines with their tones, screen effects, the
// shadowed box and Flash_Message, text files and small file helpers.
//
// Every operation that writes on the screen first makes the whole screen the output window
// (and leaves it so). On a monochrome adapter (platform::Is_Monochrome_Adapter()) each
// operation uses its monochrome attribute. Tones and waits go through platform::Sound,
// No_Sound and Delay, so the headless clock records them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "data/text_file.h"

namespace ui {

// The unit's settings that persist between calls (kept in ui/settings.h).
struct Status_Lines_Settings {
  // The six colour settings of the pick list (Set_List_Colours), in the toolkit's order.
  uint8_t list_colours[6] = {4, 0, 0, 3, 14, 1};
  bool list_colours_set = false;  // false: the defaults (monochrome ones on a mono adapter)
  // The box colour of Shadow_Box; -1 the default (1Eh, 70h on monochrome). PIKRUN sets its
  // menu attribute here.
  int box_attr = -1;
};
Status_Lines_Settings& Status_Lines();

// Attributes of the operations: colour, monochrome.
namespace status_attr {
constexpr uint8_t Status = 30, Status_Mono = 112;
constexpr uint8_t Flag = 159, Flag_Mono = 240;
constexpr uint8_t Notice = 31, Notice_Mono = 112;
constexpr uint8_t Error = 78, Error_Mono = 7;
constexpr uint8_t Box = 0x1E, Box_Mono = 0x70;
}  // namespace status_attr

// Text files (implemented in data/).
using data::Base_Name;
using data::Read_Line_Of_File;
using data::Replace_Line_Of_File;

// ---- status line, notices and error line ----

// Cursor to column 1 of row, attribute 30 (112), clear to the end of the row, the text.
void Status_Text(int row, std::string_view text);
// A title row: `left` (" PARLEDGER/ii"), blanks up to `column` (1-based, never over the left
// text), the title, and when given the version from column 76.
std::string Title_Line(std::string_view title, int column, std::string_view version = {},
                       std::string_view left = " PARLEDGER/ii");
// The column that centres a title of n characters as (80 - n) / 2 does.
inline int Centred_Column(std::size_t n) { return int((80 - n) / 2) + 1; }
// A flag of at most 10 characters at column, row in attribute 159 (240).
void Status_Flag(std::string_view text, int column, int row);
// As Status_Text in attribute 31 (112), then Tone_Pattern(1,200,4,1,6000,1,300,1,9900,5)
// and 75 ms for each character.
void Notice_Text(int row, std::string_view text);
// The error line: row 25, attribute 78 (7), Tone_Pattern(2,50,2,1,3000,1,8000,1,2000,3),
// Tone_Pattern(1,50,2,1,500,1,500,1,50,1), then 75 ms for each character.
void Error_Text(std::string_view text);
// R times (R > 20 counts as 2): N times f1 for t1 ms, f2 for t2 ms, f3 for t3 ms and the last
// tone G ms more; then the speaker silenced and a pause of P ms.
void Tone_Pattern(int repeats, int pause, int count, int gap, int f1, int t1, int f2, int t2, int f3, int t3);

// ---- screen effects ----

// Rows first..last (0 = top row; last lowered to the last row) filled with 80 cells of ch in attr.
void Fill_Rows(int first, int last, uint8_t ch, uint8_t attr);
// Clears the screen from the middle outwards in 10 steps (tone factor x (w + 4) Hz for 5 ms a
// step, silent below 19 Hz, then pause ms), last the whole screen.
void Clear_From_Middle(int tone_factor, int pause);
// The six colour settings of the pick list; all 0: 4, 0, 0, 3, 14, 1 (0 and 15 last on mono).
void Set_List_Colours(uint8_t c1, uint8_t c2, uint8_t c3, uint8_t c4, uint8_t c5, uint8_t c6);
// The six colours in force (the defaults when never set or set to all 0).
void List_Colours(uint8_t out[6]);

// ---- boxes and short notices ----

// The framed box (style 0 blank, 1 single, 2 double, 3 solid blocks) in the box colour with a
// black shadow; its inside becomes the text window, cleared in the box colour.
void Shadow_Box(int top, int left, int bottom, int right, int style);
// Shows text in a shadowed box on a shaded patch for length x 150 ms, then puts the screen
// and the cursor back.
void Flash_Message(std::string_view text);

// ---- file helpers ----

// Deletes the file when it exists (can be opened); a file that exists but cannot be deleted
// ends the program (platform::Run_Time_Error).
void Delete_File(std::string_view name);
// At least one ordinary file matches the pattern (path and wildcards allowed).
bool Files_Match(std::string_view pattern);
int Count_Files(std::string_view pattern);
// Free bytes of the drive named by the path ("X:..." A-M = drives 1-13, other letters and no
// colon the current drive); -1 for a drive that is not ready.
int64_t Free_Space(std::string_view path);
// The text with every blank removed.
std::string Strip_Blanks(std::string_view text);
// Size of the file in bytes, 0 when it cannot be opened.
int64_t File_Size(std::string_view name);

}  // namespace ui
