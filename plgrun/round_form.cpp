#include "plgrun/round_form.h"

#include <algorithm>
#include <string>
#include <vector>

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

constexpr uint8_t kEditableShow = 26;  // light green on blue
constexpr uint8_t kDisplayShow = 23;   // light grey on blue
constexpr uint8_t kEditColour = 0x70;  // the field being edited
constexpr uint8_t kAlternate = 0x17;

// A number field left blank holds its type's no-value marker; on this form a blank field
// means nothing was scored, so it is kept as 0.
void Blank_Is_Zero(uint8_t& v) {
  if (v == ui::kNoByte) v = 0;
}
void Blank_Is_Zero(data::SixByteReal& v) {
  if (ui::Is_No_Real(v)) v = data::SixByteReal{};
}

// Sets the field settings of a field and runs its editor (to edit it, or in a display mode
// to show it). changed is true when the edit changed the value.
ui::Field_Results Run_Field(const Round_Form_Layout& form, const Round_Field& rf, data::RoundRecord& r,
                            int round_number, uint8_t mode) {
  ui::Field_Settings f;
  f.display_mode = mode;
  f.row = rf.row;
  f.col = rf.col;
  f.width = rf.width;
  f.fill = ui::kNoFill;
  f.justification = ui::Left_Justify;
  f.show_attr = rf.Display_Only() ? kDisplayShow : kEditableShow;
  f.edit_attr = kEditColour;
  f.alt_attr = kAlternate;
  f.may_be_empty = true;
  f.leave_when_full = false;
  f.space_advances = false;
  f.upper_case = false;
  f.decimals = 0;
  f.bounds_mode = ui::No_Bounds;
  f.prompt = std::string(rf.prompt);
  f.hide_input = false;
  f.show_control = false;
  f.output_to_image = false;
  f.keep_cursor_column = false;
  f.all_or_nothing = {};
  ui::Field_Results result;
  ui::Screen().view.help.field_index = rf.number;

  auto bounds = [&](int lower, int upper) {
    f.bounds_mode = ui::Both_Bounds;
    f.lower = data::SixByteReal::From_Double(lower);
    f.upper = data::SixByteReal::From_Double(upper);
  };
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
      bounds(0, 20);
      result = ui::Edit_Byte(r.Gross[rf.hole], f);
      Blank_Is_Zero(r.Gross[rf.hole]);
      break;
    case Round_Item::Putts:
      bounds(0, 4);
      result = ui::Edit_Byte(r.Putts[rf.hole], f);
      Blank_Is_Zero(r.Putts[rf.hole]);
      break;
    case Round_Item::Fairway:
      result = ui::Edit_Yes_No(r.Fairway[rf.hole], f);
      break;
    case Round_Item::Spl:
      f.picture = ui::Short_Picture(5, ui::ph::Any);
      result = ui::Edit_Text(r.Spl[rf.hole], f);
      break;
    case Round_Item::Cash_Spent:
      result = ui::Edit_Money(r.CashSpent, f);
      Blank_Is_Zero(r.CashSpent);
      break;
    case Round_Item::Bets_Won_Lost:
      f.decimals = 2;
      result = ui::Edit_Real(r.BetsWonLost, f);
      Blank_Is_Zero(r.BetsWonLost);
      break;
    case Round_Item::Hours_Played:
      f.decimals = 1;
      result = ui::Edit_Real(r.HoursPlayed, f);
      Blank_Is_Zero(r.HoursPlayed);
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
  ui::Reset_Palette();
  ui::Loaded_Screen screen;
  if (!ui::Load_Screen(ui::From_Library, kRoundFormScreens, kRoundFormScreens_Size, "", form.screen,
                       ui::Form_Screen, &screen))
    return returning;
  ui::Show_Options where;
  where.row = 1;
  where.col = 1;
  where.show_only = true;
  ui::Show_Screen(screen, where);
  static std::vector<uint8_t> help_tables[2];
  std::vector<uint8_t>& table = help_tables[long_form ? 1 : 0];
  table = form.Help_Table();
  std::string help_file = ui::Find_Help_File(form.help_file);
  ui::Help_Context& help = ui::Screen().view.help;
  help = ui::Help_Context{};
  help.source = 1;
  help.file_name = help_file;
  help.table = table.data();
  help.table_size = table.size();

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
