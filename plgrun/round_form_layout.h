// The two round-entry forms as data: where each field is, what it edits, its prompt and help
// screen; the running OUT / IN / TOTAL sums; and the moves from field to field.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "data/round_file.h"
#include "ui/keyboard.h"

namespace plgrun {

// What a field of the form shows or edits.
enum class Round_Item : uint8_t {
  Player_Name, Gender, Round_Number, Course_Name, Date_Played, Tees, Adjusted_Score, Conditions, Temperature,
  Play_Type, Gross, Putts, Fairway, Spl, Cash_Spent, Bets_Won_Lost, Hours_Played, Sum
};
// The running sums: what is summed, and over which holes.
enum class Sum_Of : uint8_t { Gross, Putts, Fairways };
enum class Nine : uint8_t { Out, In, Total };

struct Round_Field {
  int number = 0;          // 1-based, as the help table counts
  int row = 0, col = 0;    // in the form's screen image (the form is shown at row 1, column 1)
  int width = 0;
  Round_Item item{};
  int hole = 0;            // Gross, Putts, Fairway, Spl
  Sum_Of sum{};            // Sum
  Nine nine{};
  std::string_view allowed;  // one-character fields: the characters the picture allows ("" any)
  std::string_view choices;  // choice fields
  std::string_view prompt;   // bottom-line prompt ("N": none)
  int help = 0;              // help screen (0 none)
  bool Display_Only() const {
    return item == Round_Item::Round_Number || item == Round_Item::Course_Name || item == Round_Item::Sum;
  }
};

struct Round_Form_Layout {
  bool long_form = false;
  int screen = 0;  // its screen in the stored form screens
  int rows = 0;    // rows of its screen image (75 columns)
  std::string_view help_file;
  std::vector<Round_Field> fields;  // fields[n - 1] is field n
  int Count() const { return int(fields.size()); }
  const Round_Field& Field(int n) const { return fields[size_t(n - 1)]; }
  // The field number of a running sum, and of a hole's item.
  int Sum_Field(Sum_Of sum, Nine nine) const;
  int Hole_Field(Round_Item item, int hole) const;
  // The help table: entry 0 the form's screen (none), entry i that of field i.
  std::vector<uint8_t> Help_Table() const;
};

const Round_Form_Layout& Short_Form_Layout();
const Round_Form_Layout& Long_Form_Layout();
const Round_Form_Layout& Form_Layout(bool long_form);

// The value of a running sum of the round: gross and putts summed, fairways counted.
int Sum_Value(const data::RoundRecord& round, Sum_Of sum, Nine nine);

// The sum fields to show again after field n changed (its nine and the total).
std::vector<int> Sums_Changed_By(const Round_Form_Layout& form, int n);

// The field the form moves to from field current on command: Next_Field and Previous_Field
// step in number order with wrap-around, skipping display-only fields; the leaving commands
// 23 to 29 stay. 0 when no editable field is found within as many steps as the form has fields.
int Move_To_Field(const Round_Form_Layout& form, int current, ui::Command_Code command);

}  // namespace plgrun
