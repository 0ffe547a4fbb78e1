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

// The options of one choice field.
struct Choice_Options {
  int source = 0;           // 0 the words are the field's picture; 1 choice_string; 2 the previous field's words
  int columns = 1;          // columns of the pop-up list
  std::string hot_letters;  // one letter per word
  int list_flag = 0;        // passed to the pop-up list (the yes/no field sets 1)
  std::string choice_string;  // source 1: the words separated by backslashes
};

// What the choice fields share from one to the next (kept in ui/settings.h).
struct Choice_State {
  bool automatic_list = true;  // the pop-up list opens when a field is entered (Alt-M switches)
  std::vector<std::string> last_words;  // the words split by the previous choice field (source 2)
};
Choice_State& Choices();

// The choice field (of f: row, column, width, colours, display mode, prompt, may-be-empty,
// space-advances). value is taken modulo the number of words.
Field_Results Edit_Choice(uint16_t& value, const Field_Settings& f, const Choice_Options& options = {});
Field_Results Edit_Choice(uint8_t& value, const Field_Settings& f, const Choice_Options& options = {});
// A choice over "No\Yes", width 3, hot letters "NY".
Field_Results Edit_Yes_No(bool& flag, const Field_Settings& f);
Field_Results Edit_Yes_No(uint8_t& flag, const Field_Settings& f);  // 0 No, 1 Yes

// The words of a choice string (split at backslashes, each cut to 76 characters).
std::vector<std::string> Split_Choices(std::string_view choice_string);

// ---- the line editor ----
// The characters listed.
Char_Set Char_Set_Of(std::string_view characters);

struct Line_Options {
  Char_Set allowed = All_Line_Characters();  // default: blank to 255
  uint8_t result_attr = 0x0A;                // the line is written in it when the edit ends
  int capacity = 0;  // characters the line takes, at least the width; a longer line scrolls in its cells
  static Char_Set All_Line_Characters();
};

struct Line_Result {
  std::string text;  // as typed; empty after Esc
  platform::Key key{13, 28};  // the key that ended the edit (Enter, Esc, Up or Down)
  bool Escaped() const { return key.ch == 27; }
};

// Reads a line of at most width characters at (column, row).
Line_Result Read_Line_At(int column, int row, int width, const Line_Options& options = {});

}  // namespace ui
