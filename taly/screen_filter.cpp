// The filter form: which rounds every screen and every export is made of.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "data/years.h"
#include "platform/crt.h"
#include "platform/video.h"
#include "stats/names.h"
#include "taly/screens.h"
#include "ui/choices.h"
#include "ui/dates.h"
#include "ui/fields.h"
#include "ui/keyboard.h"
#include "ui/pick_list.h"
#include "ui/screen.h"
#include "ui/status_lines.h"

namespace taly {

namespace {

namespace crt = platform::crt;

// The form's corners; the other positions derive from them, so labels start in column 17 and
// fields in column 34.
constexpr int kLeft = 14, kTop = 5, kRight = 67, kBottom = 19;
constexpr int kLabelCol = kLeft + 3, kFieldCol = kLeft + 20;

// The form's values as its fields edit them.
struct Filter_Values {
  std::string from, to;  // MMDDYY, "" open
  std::string course;
  uint16_t tees = 0, gender = 0, holes = 0, play_type = 0, conditions = 0;
  uint16_t last = 0;
};

// A word's place in these lists is the number the form stores, with 0 for any. Values_Of and
// Filter_Of rely on the order, so a word added or moved here means changing both, and the
// remainders in Filter_Of too.
constexpr const char* kTees = "any\\Blue\\White\\Red";
constexpr const char* kGenders = "any\\men\\ladies";
constexpr const char* kHoles = "any\\9\\18";
constexpr const char* kPlayTypes = "any\\league\\practice\\match\\tournament";
constexpr const char* kConditions = "any\\perfect\\good\\windy\\wet\\humid\\soggy";

// Takes the date apart as a number of the form YYYYMMDD: 20240315 gives 03, 15 and 24, so
// "031524". The century is dropped, and zero or less, an open end, gives the empty string.
std::string Mmddyy_Of(long date) {
  if (date <= 0) return "";
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02ld%02ld%02ld", date / 100 % 100, date % 100, date / 10000 % 100);
  return buf;
}

// Turns the filter into word numbers for the fields, the reverse of Filter_Of. A letter or hole
// count the form has no word for becomes 0, any.
Filter_Values Values_Of(const stats::Filter& f) {
  Filter_Values v;
  v.from = Mmddyy_Of(f.from);
  v.to = Mmddyy_Of(f.to);
  v.course = f.course;
  v.tees = uint16_t(f.tees == 'B' ? 1 : f.tees == 'W' ? 2 : f.tees == 'R' ? 3 : 0);
  v.gender = uint16_t(f.gender == 'M' ? 1 : f.gender == 'F' ? 2 : 0);
  v.holes = uint16_t(f.holes == 9 ? 1 : f.holes == 18 ? 2 : 0);
  // The filter counts play types and conditions from 0 with -1 for any, the form from 1 with 0 for
  // any, hence the shift by one.
  v.play_type = uint16_t(f.play_type + 1);
  v.conditions = uint16_t(f.conditions + 1);
  // Clamped before the cast, so that 70000 becomes 65534 and a negative number 0 instead of
  // wrapping round in sixteen bits.
  v.last = uint16_t(std::clamp(f.last, 0, 65534));
  return v;
}

// Starts from the old filter, so whatever it holds that the form does not edit is carried over
// unchanged.
stats::Filter Filter_Of(const Filter_Values& v, const stats::Filter& old) {
  stats::Filter f = old;
  f.from = v.from.empty() ? 0 : data::Date_Sort_Key(v.from);
  f.to = v.to.empty() ? 0 : data::Date_Sort_Key(v.to);
  f.course = v.course;
  while (!f.course.empty() && f.course.back() == ' ') f.course.pop_back();
  // The word number picks a letter from the string: 0 gives the null character, meaning any tees,
  // and 2 gives 'W'. The remainder keeps the index inside the string.
  f.tees = "\0BWR"[v.tees % 4];
  f.gender = "\0MF"[v.gender % 3];
  f.holes = v.holes == 1 ? 9 : v.holes == 2 ? 18 : 0;
  // The divisor is the number of words in the list, five here and seven for the conditions. Number
  // 0 becomes -1, any, and number 4 becomes 3.
  f.play_type = int(v.play_type % 5) - 1;
  f.conditions = int(v.conditions % 7) - 1;
  // A blank field comes back as kNoWord and means the same as 0, no limit.
  f.last = v.last == ui::kNoWord ? 0 : v.last;
  return f;
}

struct Form_Field {
  const char* label;
  const char* prompt;
};
// An entry's position is its field number: the switch in Field_At goes by it, and Filter_Form
// takes 0 and 1 for the dates and 2 for the course.
const Form_Field kFields[] = {
    {"Date from", " First day of the rounds (MM/DD/YY); blank: from the first round. Alt-M calendar."},
    {"Date to", " Last day of the rounds (MM/DD/YY); blank: up to the latest. Alt-M calendar."},
    {"Course", " The course name begins with this (any case); blank: every course. Alt-M list."},
    {"Tees", " The tees played. Space or the first letter chooses."},
    {"Golfer", " Men's or ladies' rounds."},
    {"Holes", " Rounds of 9 holes, of 18 holes, or any."},
    {"Play type", " League, practice, match or tournament rounds."},
    {"Conditions", " The weather the rounds were played in."},
    {"Last rounds", " Only the latest N of the rounds left by the rest; blank or 0: all."},
};
constexpr int kFieldCount = int(std::size(kFields));

// Field 0 stands on row 7 and field 8 on row 15, which leaves row 17 for the key line of
// Draw_Form.
int Row_Of(int i) { return kTop + 2 + i; }

// Shows or edits field i; how it was left.
ui::Field_Results Field_At(int i, Filter_Values& v, bool edit) {
  ui::Field_Settings s;
  s.row = Row_Of(i);
  s.col = kFieldCol;
  s.display_mode = edit ? ui::Edit_Mode : ui::Show_Mode;
  s.show_attr = platform::Is_Monochrome_Adapter() ? 0x0F : 0x1F;
  s.edit_attr = 0x70;
  s.may_be_empty = true;
  s.fill = ui::kNoFill;
  s.justification = ui::Left_Justify;
  s.bounds_mode = ui::No_Bounds;
  s.prompt = kFields[i].prompt;
  s.width = 0;
  ui::Field_Results result;
  // Shared by the five word fields. The field is made as wide as its longest word, so the play
  // type gets ten cells for "tournament".
  auto choice = [&](const char* words, uint16_t& value) {
    s.picture = words;
    int w = 0;
    for (const std::string& word : ui::Split_Choices(words)) w = std::max(w, int(word.size()));
    s.width = w;
    result = ui::Edit_Choice(value, s);
  };
  switch (i) {
    case 0: result = ui::Edit_Date(v.from, s); break;
    case 1: result = ui::Edit_Date(v.to, s); break;
    case 2:
      s.picture = ui::Short_Picture(30, ui::ph::Printable);
      result = ui::Edit_Text(v.course, s);
      break;
    case 3: choice(kTees, v.tees); break;
    case 4: choice(kGenders, v.gender); break;
    case 5: choice(kHoles, v.holes); break;
    case 6: choice(kPlayTypes, v.play_type); break;
    case 7: choice(kConditions, v.conditions); break;
    case 8: {
      s.width = 5;
      s.picture = ui::Short_Picture(5, ui::ph::Digit_Blank);
      // No limit is shown as a blank field instead of a 0. This changes the form's value even when
      // the field is only shown, and Filter_Of turns it back.
      if (v.last == 0) v.last = ui::kNoWord;
      result = ui::Edit_Word(v.last, s);
      break;
    }
    default: break;
  }
  return result;
}

// The course names of the set, once each, for the pick list.
std::vector<std::string> Course_Names(const Screen_Model& m) {
  // A name is added only if it is not there yet, then the list is sorted. Names are compared
  // exactly, so two spellings that differ in case are both listed.
  std::vector<std::string> names;
  for (const stats::Round& r : m.set.rounds)
    if (std::find(names.begin(), names.end(), r.course) == names.end()) names.push_back(r.course);
  std::sort(names.begin(), names.end());
  return names;
}

void Draw_Form() {
  const Screen_Colours& c = Colours();
  ui::Open_Window(kLeft, kTop, kRight, kBottom, ui::Double, c.frame, " FILTER ");
  // An empty text with a width paints that many blanks, here the 52 columns between the side
  // borders.
  for (int r = kTop + 1; r < kBottom; ++r) Put_Text(r, kLeft + 1, "", c.back, kRight - kLeft - 1);
  for (int i = 0; i < kFieldCount; ++i) Put_Text(Row_Of(i), kLabelCol, kFields[i].label, c.label);
  Put_Text(kBottom - 2, kLabelCol, "\x19 Enter next  \x18 back  PgDn apply  Esc no change", c.dim);
}

}  // namespace

// Edits a copy of the filter's values, so leaving without applying changes nothing in m. Returns
// true only when a filter was set.
bool Filter_Form(Screen_Model& m) {
  Set_Help(help_screen::Filter);
  Filter_Values v = Values_Of(m.filter);
  ui::Arrow_Mode_Scope arrows(2);
  ui::Choices().automatic_list = false;
  ui::Command_Set saved_exit = ui::Keyboard().exit_set;
  // Makes the pop-up key end the editing of a field, so that the loop below can open the calendar
  // or the course list. The old set is put back after the loop.
  ui::Keyboard().exit_set = ui::Command_Set{ui::cmd::Pop_Up};
  Draw_Form();
  // All fields are drawn once first, because the loop draws only the one being edited.
  for (int i = 0; i < kFieldCount; ++i) Field_At(i, v, false);

  bool apply = false;
  int at = 0;
  for (;;) {
    const ui::Field_Results field = Field_At(at, v, true);
    const ui::Command_Code c = field.command;
    // Dates get the calendar and the course gets the list; on other fields the key does nothing.
    // The field number stays, so editing resumes in the same field, with the picked course if one
    // was chosen.
    if (c == ui::cmd::Exit_Key && field.exit_command == ui::cmd::Pop_Up) {
      if (at <= 1) {
        ui::Show_Calendar(kRight - 24, kTop + 1, platform::Is_Monochrome_Adapter() ? 0 : 14,
                          platform::Is_Monochrome_Adapter() ? 7 : 1, 5);
      } else if (at == 2) {
        std::vector<std::string> names = Course_Names(m);
        if (!names.empty()) {
          ui::Pick_List_Result r = Screen_Pick_List(names, 45, {});
          if (r.chosen > 0) v.course = names[size_t(r.chosen - 1)];
        }
      }
      continue;
    }
    if (c == ui::cmd::Exit || c == ui::cmd::Abort) break;
    if (c == ui::cmd::Page_Down) {
      apply = true;
      break;
    }
    // Going back stops at the first field. Any other command not handled above goes forward, and
    // on the last field only Enter or the next-field command applies the form; the rest stay
    // there.
    if (c == ui::cmd::Previous_Field || c == ui::cmd::Up || c == ui::cmd::Page_Up) {
      at = std::max(at - 1, 0);
    } else if (at + 1 < kFieldCount) {
      ++at;
    } else if (c == ui::cmd::Enter || c == ui::cmd::Next_Field) {
      apply = true;
      break;
    }
  }
  // Both ways out of the loop pass here, so the changed exit set does not outlive the form.
  ui::Keyboard().exit_set = saved_exit;
  ui::Close_Window();
  if (!apply) return false;
  stats::Filter f = Filter_Of(v, m.filter);
  // Dates given in reverse are swapped, as they would let no round through. An open end is 0 and
  // is left alone, otherwise a blank end date would trade places with the first.
  if (f.from && f.to && f.from > f.to) std::swap(f.from, f.to);
  m.Set_Filter(f);
  return true;
}

}  // namespace taly
