/*
 * Builds the two round-entry forms as tables of numbered fields and answers questions about them.
 * Build makes one form in full, and the accessors keep one finished copy of each until the program
 * ends. A field's number is its place in the vector, so the order in which Build adds fields fixes
 * the numbering that help, sums and navigation share. Only Sum_Value reads a round; the rest works
 * on the layout.
 */
#include "plgrun/round_form_layout.h"

namespace plgrun {

namespace {

// One backslash parts the entries, doubled here for C++. The round holds a choice as its position
// from 0, so Windy is 2, and moving an entry would change the meaning of values already held.
constexpr std::string_view kConditions = "Perfect\\Good\\Windy\\Wet\\Humid\\Soggy";
constexpr std::string_view kTemperatures = "100+\\90's\\80's\\70's\\60's\\< 60";
constexpr std::string_view kPlayTypes = "League\\Practice\\Match\\Tournament";
constexpr std::string_view kGrossPrompt = "Total strokes for hole.   F1 for more.";
constexpr std::string_view kNone = "N";

Round_Field Make(int row, int col, int width, Round_Item item, std::string_view prompt, int help) {
  Round_Field f;
  f.row = row, f.col = col, f.width = width, f.item = item, f.prompt = prompt, f.help = help;
  return f;
}

Round_Field Hole(int row, int col, int width, Round_Item item, int hole, std::string_view prompt, int help) {
  Round_Field f = Make(row, col, width, item, prompt, help);
  f.hole = hole;
  return f;
}

Round_Field Sum(int row, int col, Sum_Of sum, Nine nine) {
  Round_Field f = Make(row, col, 3, Round_Item::Sum, kNone, 0);
  f.sum = sum, f.nine = nine;
  return f;
}

// The column of a hole's cell in the grid: cells 6 columns apart, the first at column 9.
int Cell(int hole) { return 9 + 6 * ((hole - 1) % 9); }

Round_Form_Layout Build(bool long_form) {
  Round_Form_Layout form;
  form.long_form = long_form;
  form.screen = long_form ? 2 : 1;
  form.rows = long_form ? 23 : 22;
  form.help_file = long_form ? "PLG_LNG.PCS" : "SHELP.PCS";
  auto& v = form.fields;

  // The head of the form: the same places in both forms.
  Round_Field gender = Make(1, 73, 1, Round_Item::Gender, long_form ? "M=Male  F=Female" : "M=Male   F=Female", 2);
  // Set before the list below copies the field into the vector; a later change to this local would
  // not reach the form.
  gender.allowed = long_form ? "MF" : "";
  Round_Field tees = Make(4, 36, 1, Round_Item::Tees, "R=Red  W=White  B=Blue", 4);
  tees.allowed = long_form ? "RBW" : "RWB";
  Round_Field conditions =
      Make(5, 20, 10, Round_Item::Conditions,
           long_form ? "How was the weather that day?"
                     : "How was the weather that day?  (Pick one that best describes the day)",
           6);
  conditions.choices = kConditions;
  Round_Field temperature = Make(5, 45, 4, Round_Item::Temperature, "What was the temperature that day?", 7);
  temperature.choices = kTemperatures;
  Round_Field play_type = Make(5, 63, 10, Round_Item::Play_Type, long_form ? "Why did you play" : "Reason for play", 8);
  play_type.choices = kPlayTypes;
  v = {
      Make(1, 38, 32, Round_Item::Player_Name,
           long_form ? "Full name of player.  Press F1 for more information."
                     : "Enter full name of the golfer.   F1 for help",
           1),
      gender,
      Make(3, 10, 4, Round_Item::Round_Number, kNone, 0),
      Make(3, 31, 45, Round_Item::Course_Name, kNone, 0),
      Make(4, 14, 8, Round_Item::Date_Played, "Enter date played in MM/DD/YY format", 3),
      tees,
      Make(4, 66, 3, Round_Item::Adjusted_Score, "Adjusted score for handicap calculations", 5),
      conditions,
      temperature,
      play_type,
  };

  const std::string_view putts_prompt =
      long_form ? "Total putts for hole.  F1 for more." : "Total putts for hole.  F1 for more";
  const std::string_view fairway_prompt =
      long_form ? "Did you hit the fairway?  F1 for more."
                : "Did your tee-shot meet with your expectations?  (par 4's and above only)";
  const int rows_apart = long_form ? 7 : 6;  // from a front-nine row to the same back-nine row
  // The short form fills rows 10 to 12 and 16 to 18, the long form 10 to 13 and 17 to 20. Adding a
  // whole row before the next makes Next_Field run along the row, not down a hole.
  for (int back = 0; back <= 1; ++back) {
    int first = back ? 10 : 1;
    int gross_row = 10 + back * rows_apart;
    Nine nine = back ? Nine::In : Nine::Out;
    // The offsets into the cell make gross, putts and fairway end in the same column: for hole 1
    // they take columns 11 to 12, 12, and 10 to 12.
    for (int h = first; h < first + 9; ++h)
      v.push_back(Hole(gross_row, Cell(h) + 2, 2, Round_Item::Gross, h, kGrossPrompt, 9));
    v.push_back(Sum(gross_row, 64, Sum_Of::Gross, nine));
    if (back) v.push_back(Sum(gross_row, 70, Sum_Of::Gross, Nine::Total));
    for (int h = first; h < first + 9; ++h)
      v.push_back(Hole(gross_row + 1, Cell(h) + 3, 1, Round_Item::Putts, h, putts_prompt, 10));
    v.push_back(Sum(gross_row + 1, 64, Sum_Of::Putts, nine));
    if (back) v.push_back(Sum(gross_row + 1, 70, Sum_Of::Putts, Nine::Total));
    for (int h = first; h < first + 9; ++h)
      v.push_back(Hole(gross_row + 2, Cell(h) + 1, 3, Round_Item::Fairway, h, fairway_prompt, 11));
    v.push_back(Sum(gross_row + 2, 64, Sum_Of::Fairways, nine));
    if (back) v.push_back(Sum(gross_row + 2, 70, Sum_Of::Fairways, Nine::Total));
    // These nine extra fields shift the numbers after field 40: the gross of hole 10 is field 41
    // in the short form and 50 in the long.
    if (long_form)
      for (int h = first; h < first + 9; ++h)
        v.push_back(Hole(gross_row + 3, Cell(h), 5, Round_Item::Spl, h, "Press F1 for SPL code listing", 12));
  }

  int last_row = long_form ? 22 : 21;
  // Screen 12 is taken by the SPL cells in the long form, so its last three fields use 13 to 15
  // where the short form has 12 to 14.
  int help = long_form ? 13 : 12;
  v.push_back(Make(last_row, 20, 10, Round_Item::Cash_Spent, "How much did the round cost?", help));
  v.push_back(Make(last_row, 52, 7, Round_Item::Bets_Won_Lost,
                   "Enter number of points/cash won or lost.  (If you lost 20, then enter -20)", help + 1));
  v.push_back(Make(last_row + 1, 25, 3, Round_Item::Hours_Played,
                   "How many hours did you devote to this round?  (0=14 mins per hole)", help + 2));
  // Numbered last, when the order is final; Field(n) reads fields[n - 1] and relies on this match.
  for (size_t i = 0; i < v.size(); ++i) v[i].number = int(i) + 1;
  return form;
}

}  // namespace

// The item test is needed because other fields keep the default sum and nine, which equal Gross
// and Out; without it field 1 would pass for the OUT gross. No match gives 0, which is no field's
// number.
int Round_Form_Layout::Sum_Field(Sum_Of sum, Nine nine) const {
  for (const Round_Field& f : fields)
    if (f.item == Round_Item::Sum && f.sum == sum && f.nine == nine) return f.number;
  return 0;
}

int Round_Form_Layout::Hole_Field(Round_Item item, int hole) const {
  for (const Round_Field& f : fields)
    if (f.item == item && f.hole == hole) return f.number;
  return 0;
}

std::vector<uint8_t> Round_Form_Layout::Help_Table() const {
  std::vector<uint8_t> table(fields.size() + 1, 0);
  for (const Round_Field& f : fields) table[size_t(f.number)] = uint8_t(f.help);
  return table;
}

const Round_Form_Layout& Short_Form_Layout() {
  static const Round_Form_Layout form = Build(false);
  return form;
}

const Round_Form_Layout& Long_Form_Layout() {
  static const Round_Form_Layout form = Build(true);
  return form;
}

const Round_Form_Layout& Form_Layout(bool long_form) { return long_form ? Long_Form_Layout() : Short_Form_Layout(); }

int Sum_Value(const data::RoundRecord& round, Sum_Of sum, Nine nine) {
  int first = nine == Nine::In ? 10 : 1, last = nine == Nine::Out ? 9 : 18;
  int total = 0;
  for (int h = first; h <= last; ++h) {
    switch (sum) {
      case Sum_Of::Gross: total += round.Gross[h]; break;
      case Sum_Of::Putts: total += round.Putts[h]; break;
      case Sum_Of::Fairways: total += round.Fairway[h] != 0; break;
    }
  }
  return total;
}

std::vector<int> Sums_Changed_By(const Round_Form_Layout& form, int n) {
  // n must lie in 1 to Count(), since Field does not check it.
  const Round_Field& f = form.Field(n);
  Sum_Of sum;
  switch (f.item) {
    case Round_Item::Gross: sum = Sum_Of::Gross; break;
    case Round_Item::Putts: sum = Sum_Of::Putts; break;
    case Round_Item::Fairway: sum = Sum_Of::Fairways; break;
    default: return {};
  }
  // In the short form field 13, the gross of hole 3, gives {20, 51}.
  return {form.Sum_Field(sum, f.hole <= 9 ? Nine::Out : Nine::In), form.Sum_Field(sum, Nine::Total)};
}

int Move_To_Field(const Round_Form_Layout& form, int current, ui::Command_Code command) {
  int step = command == ui::cmd::Next_Field ? 1 : command == ui::cmd::Previous_Field ? -1 : 0;
  int count = form.Count();
  // A command that does not step keeps the place only if current is an editable field; otherwise
  // the answer is 0.
  if (step == 0) return current >= 1 && current <= count && !form.Field(current).Display_Only() ? current : 0;
  int n = current;
  // Only fields stepped onto are tested, so current may be 0: Next_Field then gives 1. From 49 in
  // the short form, 50 and 51 are skipped and 52 is returned. The limit ends the walk on a form
  // with nothing to edit.
  for (int i = 0; i < count; ++i) {
    n += step;
    if (n > count) n = 1;
    if (n < 1) n = count;
    if (!form.Field(n).Display_Only()) return n;
  }
  return 0;
}

}  // namespace plgrun
