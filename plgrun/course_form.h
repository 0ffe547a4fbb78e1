// The course form: a course shown as a scorecard of 115 fields (name and comments, the
// blue, white and red distances and the men's and ladies' par of every hole, the ratings and
// slopes, and the nine-hole and total sums), edited field by field.
#pragma once
#include <vector>

#include "data/course_file.h"
#include "ui/keyboard.h"

namespace plgrun {

enum class Course_Item { Number, Name, Comments, Tee_Value, Rating, Slope, Nine_Sum, Total_Distance, Total_Par };

// The five values of a hole, in their field order.
enum Course_Value : int { Blue = 0, White = 1, Mens_Par = 2, Red = 3, Ladies_Par = 4 };

struct Course_Field {
  int number = 0;
  int row = 0, col = 0, width = 0;  // on the screen (the form's view starts at row 1, column 1)
  Course_Item item = Course_Item::Number;
  int hole = 0;   // Tee_Value: 1..18
  int value = 0;  // Tee_Value and Nine_Sum: a Course_Value; Rating, Slope, Total_*: 1..3
  int nine = 0;   // Nine_Sum: 0 front, 1 back
  const char* prompt = "N";
  int lower = 0, upper = 0;  // bounds when upper > 0
  bool Display_Only() const {
    return item == Course_Item::Number || item == Course_Item::Nine_Sum || item == Course_Item::Total_Distance ||
           item == Course_Item::Total_Par;
  }
};
constexpr int kCourseFields = 115;

// Field n (1..115).
const Course_Field& Course_Form_Field(int n);
// The value of a hole's field as the course holds it.
int Hole_Value(const data::CourseRecord& c, int hole, int value);
// A display sum's value: fields 100-109 the nine-hole sums, 110-112 the total distances,
// 113-115 the total pars.
int Course_Sum(const data::CourseRecord& c, int field);
// The sums to show again after field n changed.
std::vector<int> Course_Sums_Changed_By(int n);
// The field reached from current by Next_Field or Previous_Field (with wrap-around, past the
// display fields); 0 when no field can be edited.
int Next_Course_Field(int current, ui::Command_Code command);
// The help table of the form: entry 0 the form's screen, entry n field n's (its own number).
std::vector<uint8_t> Course_Help_Table();

// Runs the form on the course as course number n. True when a field was changed (always
// with returning set). The library's View and exit set are put back on the way out.
bool Edit_Course_Form(data::CourseRecord& course, int n, bool returning);

}  // namespace plgrun
