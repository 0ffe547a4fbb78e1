// Choice fields (one word of a fixed set, cycled with the blank key, chosen by a hot letter or
// from a pop-up list under the field; the value is the word's index) and yes/no fields; and
// the line editor, which reads one plain line at a screen position with a restricted set of
// characters.
#pragma once
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"
#include "ui/fields.h"

namespace ui {

constexpr int kMaxPopUpEntries = 44;  // Max_Pop_Up_Entries
constexpr int kChoiceWordCapacity = 76;

// Options of the next choice field; reset after it unless keep_options is set.
struct Choice_Options {
  int source = 0;           // 0 the words are Field().picture; 1 choice_string; 2 the previous field's words
  int columns = 1;          // columns of the pop-up list
  std::string hot_letters;  // one letter per word
  int list_flag = 0;        // passed to the pop-up list (the yes/no field sets 1)
  bool keep_options = false;
  std::string choice_string;           // source 1: the words separated by backslashes
  std::vector<std::string> last_words;  // the words split by the previous choice field (source 2)
  bool automatic_list = true;  // the pop-up list opens when a field is entered (Alt-M switches); not reset
};
Choice_Options& Choices();
// The reset values of source, columns, hot letters and list flag.
void Reset_Choice_Options();

// The choice field (Field(): row, column, width, colours, display mode, prompt, may-be-empty,
// space-advances). value is taken modulo the number of words.
void Edit_Choice(uint16_t& value);
void Edit_Choice(uint8_t& value);
// A choice over "No\Yes", width 3, hot letters "NY".
void Edit_Yes_No(bool& flag);
void Edit_Yes_No(uint8_t& flag);  // 0 No, 1 Yes

// The words of a choice string (split at backslashes, each cut to 76 characters).
std::vector<std::string> Split_Choices(std::string_view choice_string);

// ---- the line editor ----
struct Line_Editor_Settings {
  Char_Set allowed;            // default: blank to 255
  uint8_t result_attr = 0x0A;  // the line is written in it when the edit ends
  platform::Key last_key;      // the key that ended the last edit (Enter, Esc, Up or Down)
  Line_Editor_Settings();
};
Line_Editor_Settings& Line_Editor();

// Reads a line of at most width characters at (column, row); returns it without the blanks
// that fill out the area. Esc returns the empty line.
std::string Read_Line_At(int column, int row, int width);
// The same for a line of up to capacity characters (at least width), which scrolls inside
// its width cells when it is longer.
std::string Read_Line_At(int column, int row, int width, int capacity);
// The key that ended the last Read_Line_At.
platform::Key Line_End_Key();
bool Line_Ended_With_Esc();
void Set_Line_Charset(const Char_Set& allowed);
void Set_Line_Charset(std::string_view characters);
void Reset_Line_Charset();

}  // namespace ui
