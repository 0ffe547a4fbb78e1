#include "plgrun/round_form.h"

#include <algorithm>
#include <string>
#include <vector>

#include "plgrun/form_fields.h"
#include "plgrun/round_form_layout.h"
#include "plgrun/round_form_screens.h"
#include "ui/choices.h"
#include "ui/dialog_guard.h"
#include "ui/fields.h"
#include "ui/help_files.h"
#include "ui/keyboard.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace plgrun {

namespace {

constexpr uint8_t kEditColour = 0x70;  // the field being edited

// A number field left blank holds its type's no-value marker; on this form a blank field
// means nothing was scored, so it is kept as 0.
void Blank_Is_Zero(uint8_t& v) {
  if (v == ui::kNoByte) v = 0;
}
void Blank_Is_Zero(data::SixByteReal& v) {
  if (ui::Is_No_Real(v)) v = data::SixByteReal{};
}

// The fields of a hole: gross and putts (bounded, blank is 0), fairway and the special.
ui::Field_Results Run_Hole_Field(const Round_Field& rf, data::RoundRecord& r, ui::Field_Settings& f) {
  auto bounded_byte = [&](uint8_t& v, int upper) {
    f.bounds_mode = ui::Both_Bounds;
    f.lower = data::SixByteReal::From_Double(0);
    f.upper = data::SixByteReal::From_Double(upper);
    ui::Field_Results result = ui::Edit_Byte(v, f);
    Blank_Is_Zero(v);
    return result;
  };
  switch (rf.item) {
    case Round_Item::Gross: return bounded_byte(r.Gross[rf.hole], 20);
    case Round_Item::Putts: return bounded_byte(r.Putts[rf.hole], 4);
    case Round_Item::Fairway: return ui::Edit_Yes_No(r.Fairway[rf.hole], f);
    default:
      f.picture = ui::Short_Picture(5, ui::ph::Any);
      return ui::Edit_Text(r.Spl[rf.hole], f);
  }
}

// The money and time fields (blank is 0).
ui::Field_Results Run_Money_Field(const Round_Field& rf, data::RoundRecord& r, ui::Field_Settings& f) {
  ui::Field_Results result;
  data::SixByteReal* v = &r.HoursPlayed;
  if (rf.item == Round_Item::Cash_Spent) {
    v = &r.CashSpent;
    result = ui::Edit_Money(*v, f);
  } else {
    if (rf.item == Round_Item::Bets_Won_Lost) v = &r.BetsWonLost;
    f.decimals = rf.item == Round_Item::Bets_Won_Lost ? 2 : 1;
    result = ui::Edit_Real(*v, f);
  }
  Blank_Is_Zero(*v);
  return result;
}

// Sets the field settings of a field and runs its editor (to edit it, or in a display mode
// to show it). changed is true when the edit changed the value.
ui::Field_Results Run_Field(const Round_Form_Layout& form, const Round_Field& rf, data::RoundRecord& r,
                            int round_number, uint8_t mode) {
  ui::Field_Settings f = Form_Field(rf.number, rf.row, rf.col, rf.width, rf.prompt, rf.Display_Only(), mode);
  f.justification = ui::Left_Justify;
  f.edit_attr = kEditColour;
  ui::Field_Results result;
  switch (rf.item) {
    case Round_Item::Player_Name:
      f.picture = ui::Short_Picture(32, ui::ph::Any);
      result = ui::Edit_Text(r.PlayerName, f);
      break;
    case Round_Item::Gender:
    case Round_Item::Tees: {
      f.picture = rf.allowed.empty() ? std::string(1, char(ui::ph::Any)) : std::string(rf.allowed);
      f.upper_case = true;
      char& c = rf.item == Round_Item::Gender ? r.Gender : r.Tees;
      result = ui::Edit_Char(c, f);
      break;
    }
    case Round_Item::Round_Number: {
      // A file may hold more rounds than a word counts or four columns show: the number is
      // shown whole, into the blanks after the field.
      int32_t n = round_number;
      f.width = std::max(rf.width, int(std::to_string(n).size()));
      result = ui::Edit_Number(n, f);
      break;
    }
    case Round_Item::Course_Name:
      f.picture = ui::Short_Picture(45, ui::ph::Any);
      result = ui::Edit_Text(r.CourseName, f);
      break;
    case Round_Item::Date_Played:
      result = ui::Edit_Date(r.DatePlayed, f);
      break;
    case Round_Item::Adjusted_Score:
      result = ui::Edit_Byte(r.AdjustedScore, f);
      Blank_Is_Zero(r.AdjustedScore);
      break;
    case Round_Item::Conditions:
    case Round_Item::Temperature:
    case Round_Item::Play_Type: {
      f.picture = std::string(rf.choices);
      uint16_t& v = rf.item == Round_Item::Conditions ? r.Conditions
                    : rf.item == Round_Item::Temperature ? r.Temperature
                                                         : r.PlayType;
      result = ui::Edit_Choice(v, f);
      break;
    }
    case Round_Item::Gross:
    case Round_Item::Putts:
    case Round_Item::Fairway:
    case Round_Item::Spl:
      result = Run_Hole_Field(rf, r, f);
      break;
    case Round_Item::Cash_Spent:
    case Round_Item::Bets_Won_Lost:
    case Round_Item::Hours_Played:
      result = Run_Money_Field(rf, r, f);
      break;
    case Round_Item::Sum: {
      uint16_t v = uint16_t(Sum_Value(r, rf.sum, rf.nine));
      result = ui::Edit_Word(v, f);
      break;
    }
  }
  (void)form;
  result.changed = mode == ui::Edit_Mode && result.changed;
  return result;
}

void Show_Field(const Round_Form_Layout& form, int n, data::RoundRecord& r, int round_number) {
  Run_Field(form, form.Field(n), r, round_number, ui::Show_Mode);
}

}  // namespace

bool Round_Form(data::RoundRecord& r, int round_number, int first_field, bool returning, bool long_form) {
  const Round_Form_Layout& form = Form_Layout(long_form);
  // The engine's view and the caller's exit set come back on every way out.
  ui::Dialog_Guard guard;
  guard.View_State().Exit_Set();
  bool changed = false;

  // The form's screen through the view, and its help.
  ui::Loaded_Screen screen;
  const std::vector<uint8_t> table = form.Help_Table();
  if (!Show_Form_Screen(kRoundFormScreens, kRoundFormScreens_Size, form.screen, &screen, form.help_file, table))
    return returning;

  ui::Please_Wait();
  for (int n = 1; n <= form.Count(); ++n) Show_Field(form, n, r, round_number);

  ui::Arrow_Mode_Scope arrows(2);
  int current = first_field - 1;
  ui::Command_Code command = ui::cmd::Next_Field;
  for (;;) {
    if (command == ui::cmd::Abort || command == ui::cmd::Exit || command == ui::cmd::Exit_Key) break;
    if (command == ui::cmd::Next_Field || command == ui::cmd::Previous_Field ||
        (command >= ui::cmd::First_Leave && command <= ui::cmd::Last_Leave)) {
      int next = Move_To_Field(form, current, command);
      if (next == 0) break;  // no field to edit
      current = next;
      command = ui::cmd::Space_Accept;
    }
    if (command != ui::cmd::Space_Accept) {
      command = ui::cmd::Space_Accept;  // any other command: the same field again
      continue;
    }
    ui::Field_Results field = Run_Field(form, form.Field(current), r, round_number, ui::Edit_Mode);
    command = field.command;
    // Shown again as held: a field emptied holds 0, also when it held 0 before.
    Show_Field(form, current, r, round_number);
    if (field.changed) {
      changed = true;
      for (int s : Sums_Changed_By(form, current)) Show_Field(form, s, r, round_number);
    }
  }

  guard.Restore();
  if (returning) changed = true;
  for (int h = 1; h <= 18; ++h) {
    if (r.Gross[h] != 0) continue;
    r.Putts[h] = 0;
    r.Fairway[h] = 0;
    r.Spl[h] = "";
  }
  return changed;
}

}  // namespace plgrun
