/*
 * Drives every display and edit of a course through one table of fields. Edit_Course_Form paints
 * the screen, shows each field once, then loops: edit the current field, show it again as stored,
 * refresh the sums that depend on it, and step on by the command that ended the edit. Run_Field
 * picks the library editor for a field and takes numbers back into the record in Edit_Mode only.
 * Sums are not stored; Course_Sum adds them up from the record when they are shown.
 */
#include "plgrun/course_form.h"

#include <algorithm>
#include <string>

#include "plgrun/form_fields.h"
#include "ui/dialog_guard.h"
#include "ui/fields.h"
#include "ui/help_files.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace plgrun {

extern const uint8_t kCourseFormScreen[];
extern const std::size_t kCourseFormScreen_Size;

namespace {

// Indexed by Course_Value: the first three rows hold blue, white and men's par, the last two red
// and ladies' par. Reordering the enum would move the values on the screen.
constexpr int kFrontRows[5] = {7, 8, 9, 11, 12}, kBackRows[5] = {15, 16, 17, 19, 20};
constexpr const char* kHoleHelp = "PLG_CRS.PCS";

// Numbers come in fixed blocks: 1-3 the heading, 4-93 the holes, 94-99 ratings and slopes, 100-115
// the sums. Course_Sum and Course_Sums_Changed_By compute with the same numbers, so a block cannot
// be moved here alone.
std::vector<Course_Field> Build_Fields() {
  std::vector<Course_Field> v(kCourseFields);
  auto at = [&](int n, int row, int col, int width, Course_Item item) -> Course_Field& {
    Course_Field& f = v[size_t(n - 1)];
    f.number = n, f.row = row, f.col = col, f.width = width, f.item = item;
    return f;
  };
  at(1, 2, 71, 3, Course_Item::Number);
  at(2, 3, 12, 45, Course_Item::Name);
  at(3, 4, 24, 45, Course_Item::Comments);
  static const char* const prompts[5] = {"Distance from BLUE tees", "Distance from WHITE tees", "Par for hole",
                                         "Distance for RED tees?", "Par for hole"};
  static const int uppers[5] = {699, 560, 6, 599, 6};
  for (int h = 1; h <= 18; ++h)
    for (int k = 0; k < 5; ++k) {
      bool par = k == Mens_Par || k == Ladies_Par;
      int row = (h <= 9 ? kFrontRows : kBackRows)[k];
      // Men's par (k = 2) of hole 12 is field 5 * 12 - 1 + 2 = 61, row 17, column 8 + 7 * 2 + 2 =
      // 24. The last 2 puts the one-digit par under the final digit of the distances.
      Course_Field& f = at(5 * h - 1 + k, row, 8 + 7 * ((h - 1) % 9) + (par ? 2 : 0), par ? 1 : 3, Course_Item::Tee_Value);
      f.hole = h, f.value = k, f.prompt = prompts[k];
      f.lower = par ? 3 : 0, f.upper = uppers[k];
    }
  static const int rating_cols[3] = {10, 18, 24}, slope_cols[3] = {11, 19, 25};
  for (int i = 0; i < 3; ++i) {
    Course_Field& r = at(94 + i, 22, rating_cols[i], 4, Course_Item::Rating);
    r.value = i + 1, r.prompt = "USGA Course rating";
    Course_Field& s = at(97 + i, 23, slope_cols[i], 3, Course_Item::Slope);
    s.value = i + 1, s.prompt = "USGA Slope", s.lower = 55, s.upper = 160;
  }
  for (int nine = 0; nine < 2; ++nine)
    for (int k = 0; k < 5; ++k) {
      bool par = k == Mens_Par || k == Ladies_Par;
      Course_Field& f = at(100 + 5 * nine + k, (nine ? kBackRows : kFrontRows)[k], par ? 75 : 73, par ? 2 : 4,
                           Course_Item::Nine_Sum);
      f.value = k, f.nine = nine;
    }
  static const int dist_cols[3] = {46, 54, 60}, par_cols[3] = {48, 56, 62};
  for (int i = 0; i < 3; ++i) {
    at(110 + i, 22, dist_cols[i], 4, Course_Item::Total_Distance).value = i + 1;
    at(113 + i, 23, par_cols[i], 2, Course_Item::Total_Par).value = i + 1;
  }
  return v;
}

const std::vector<Course_Field>& Fields() {
  static const std::vector<Course_Field> fields = Build_Fields();
  return fields;
}

// Holes index the arrays directly from 1 to 18, with no range check here. Ladies_Par and any value
// outside the enum take the default branch.
uint16_t& Hole_Ref(data::CourseRecord& c, int hole, int value) {
  switch (value) {
    case Blue: return c.BlueDistance[hole];
    case White: return c.WhiteDistance[hole];
    case Mens_Par: return c.MensPar[hole];
    case Red: return c.RedDistance[hole];
    default: return c.LadiesPar[hole];
  }
}

int Sum_Of(const data::CourseRecord& c, int value, int first, int last) {
  int s = 0;
  for (int h = first; h <= last; ++h) s += Hole_Value(c, h, value);
  return s;
}

// Sets the field settings for field f and runs its editor in the mode; true when the edit
// changed the course.
ui::Field_Results Run_Field(const Course_Field& cf, data::CourseRecord& c, int course_number, uint8_t mode) {
  ui::Field_Settings f = Form_Field(cf.number, cf.row, cf.col, cf.width, cf.prompt, cf.Display_Only(), mode);
  f.justification = ui::Right_Justify;
  if (cf.upper > 0) {
    f.bounds_mode = ui::Both_Bounds;
    f.lower = data::SixByteReal::From_Double(cf.lower);
    f.upper = data::SixByteReal::From_Double(cf.upper);
  }
  ui::Field_Results result;

  bool changed = false;
  // Pars and slopes are edited as bytes, distances as words; a field left blank is 0.
  auto edit_byte = [&](uint16_t& stored) {
    // A stored 300 is offered as 255. The cap alone does not reach the record, because the write
    // below also needs result.changed.
    uint8_t v = uint8_t(std::min<uint16_t>(stored, 255));
    result = ui::Edit_Number(v, f);
    if (v == ui::kNoByte) v = 0;
    // Comparing with stored keeps an emptied field that already held 0 from counting as a change.
    if (mode == ui::Edit_Mode && result.changed && v != stored) stored = v, changed = true;
  };
  auto edit_word = [&](uint16_t& stored) {
    uint16_t v = stored;
    result = ui::Edit_Number(v, f);
    if (v == ui::kNoWord) v = 0;
    if (mode == ui::Edit_Mode && result.changed && v != stored) stored = v, changed = true;
  };
  // A display value wider than its cells keeps all its digits: the course number grows to
  // the right, a sum to the left over the blank before it.
  auto show_word = [&](int value) {
    uint16_t v = uint16_t(std::clamp(value, 0, 65534));
    int digits = int(std::to_string(v).size());
    if (digits > f.width) {
      // A total of 12582 in four cells at column 46 becomes five cells at column 45; course number
      // 2000 stays at column 71 and grows from three cells to four. f is a local copy, so the
      // table keeps its widths.
      if (cf.item != Course_Item::Number) f.col -= digits - f.width;
      f.width = digits;
    }
    result = ui::Edit_Number(v, f);
  };
  switch (cf.item) {
    case Course_Item::Number:
      show_word(course_number);
      break;
    case Course_Item::Name:
    case Course_Item::Comments: {
      f.picture = ui::Short_Picture(45, ui::ph::Any);
      f.justification = ui::Left_Justify;  // no prompt: theirs is "N"
      // The text is edited in the record itself, without the copy and comparison the numbers get,
      // so result.changed alone decides.
      data::Text<45>& t = cf.item == Course_Item::Name ? c.Name : c.Comments;
      result = ui::Edit_Text(t, f);
      changed = mode == ui::Edit_Mode && result.changed;
      break;
    }
    case Course_Item::Tee_Value: {
      uint16_t& stored = Hole_Ref(c, cf.hole, cf.value);
      if (cf.value == Mens_Par || cf.value == Ladies_Par)
        edit_byte(stored);
      else
        edit_word(stored);
      break;
    }
    case Course_Item::Rating: {
      f.decimals = 1;
      data::SixByteReal& stored = c.Ratings[cf.value];
      data::SixByteReal v = stored;
      result = ui::Edit_Number(v, f);
      if (ui::Is_No_Real(v)) v = data::SixByteReal{};
      if (mode == ui::Edit_Mode && result.changed && !(v == stored)) stored = v, changed = true;
      break;
    }
    case Course_Item::Slope:
      edit_byte(c.Slopes[cf.value]);
      break;
    case Course_Item::Nine_Sum:
    case Course_Item::Total_Distance:
    case Course_Item::Total_Par:
      show_word(Course_Sum(c, cf.number));
      break;
  }
  // Replaces the editor's own flag, so the caller learns whether the record changed; in Show_Mode
  // this is false.
  result.changed = changed;
  return result;
}

}  // namespace

const Course_Field& Course_Form_Field(int n) { return Fields()[size_t(std::clamp(n, 1, kCourseFields) - 1)]; }

int Hole_Value(const data::CourseRecord& c, int hole, int value) {
  return Hole_Ref(const_cast<data::CourseRecord&>(c), hole, value);
}

int Course_Sum(const data::CourseRecord& c, int field) {
  if (field >= 100 && field <= 109) {
    // Field 107: 7 / 5 = 1 is the back nine and 7 % 5 = 2 is Mens_Par, so holes 10 to 18 are
    // added.
    int nine = (field - 100) / 5, value = (field - 100) % 5;
    return nine ? Sum_Of(c, value, 10, 18) : Sum_Of(c, value, 1, 9);
  }
  // Mens_Par stands twice because fields 113 and 114, below the blue and white totals, show the
  // same par.
  static const int totals[6] = {Blue, White, Red, Mens_Par, Mens_Par, Ladies_Par};
  if (field >= 110 && field <= 115) return Sum_Of(c, totals[field - 110], 1, 18);
  return 0;
}

std::vector<int> Course_Sums_Changed_By(int n) {
  const Course_Field& f = Course_Form_Field(n);
  if (f.item != Course_Item::Tee_Value) return {};
  int nine = f.hole <= 9 ? 0 : 1;
  // Men's par of hole 3 is field 16: it gives 100 + 0 + 2 = 102, then 113 and 114.
  std::vector<int> sums = {100 + 5 * nine + f.value};
  switch (f.value) {
    case Blue: sums.push_back(110); break;
    case White: sums.push_back(111); break;
    case Red: sums.push_back(112); break;
    case Mens_Par: sums.push_back(113), sums.push_back(114); break;
    default: sums.push_back(115); break;
  }
  return sums;
}

int Next_Course_Field(int current, ui::Command_Code command) {
  int step = command == ui::cmd::Previous_Field ? -1 : 1;
  int n = current;
  // At most one full round, so the search ends even if no field were editable. From 99, Next_Field
  // passes 100-115 and 1 and stops at 2.
  for (int i = 0; i < kCourseFields; ++i) {
    n += step;
    if (n > kCourseFields) n = 1;
    if (n < 1) n = kCourseFields;
    if (!Course_Form_Field(n).Display_Only()) return n;
  }
  return 0;
}

std::vector<uint8_t> Course_Help_Table() {
  std::vector<uint8_t> table(kCourseFields + 1, 0);
  table[0] = 1;  // the form's own screen
  for (int n = 1; n <= kCourseFields; ++n)
    if (!Course_Form_Field(n).Display_Only()) table[size_t(n)] = uint8_t(n);
  return table;
}

bool Edit_Course_Form(data::CourseRecord& c, int n, bool returning) {
  ui::Dialog_Guard guard;
  guard.View_State().Exit_Set();
  bool changed = false;

  ui::Loaded_Screen screen;
  const std::vector<uint8_t> help_table = Course_Help_Table();
  // Without a screen nothing is edited, and returning is handed back so that a caller coming back
  // from EDIT still reaches its save question.
  if (!Show_Form_Screen(kCourseFormScreen, kCourseFormScreen_Size, 1, &screen, kHoleHelp, help_table))
    return returning;

  ui::Set_Cursor_Shape(5, 13);
  ui::Please_Wait();
  for (int f = 1; f <= kCourseFields; ++f) Run_Field(Course_Form_Field(f), c, n, ui::Show_Mode);
  ui::Show_Status(std::string());

  ui::Arrow_Mode_Scope arrows(2);
  int current = Next_Course_Field(1, ui::cmd::Next_Field);
  while (current != 0) {
    ui::Field_Results field = Run_Field(Course_Form_Field(current), c, n, ui::Edit_Mode);
    ui::Command_Code command = field.command;
    // Shown again as held: a field emptied holds 0, also when it held 0 before.
    Run_Field(Course_Form_Field(current), c, n, ui::Show_Mode);
    if (field.changed) {
      changed = true;
      for (int s : Course_Sums_Changed_By(current)) Run_Field(Course_Form_Field(s), c, n, ui::Show_Mode);
    }
    // Tested after the redisplay and the sums, so an edit in the last field is still counted.
    // Leaving with Esc does not undo edits: they are already in the record.
    if (command == ui::cmd::Abort || command == ui::cmd::Exit || command == ui::cmd::Exit_Key) break;
    if (command == ui::cmd::Next_Field || command == ui::cmd::Previous_Field) current = Next_Course_Field(current, command);
  }
  guard.Restore();
  return changed || returning;
}

}  // namespace plgrun
