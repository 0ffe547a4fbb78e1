#include "plgrun/course_form.h"

#include <gtest/gtest.h>

#include "plgrun/course_menu.h"
#include "platform/headless.h"
#include "platform/program.h"
#include "platform/video.h"
#include "ui/startup.h"

using namespace plgrun;
using platform::Screen_Text;

namespace {

class CourseFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    head = &platform::Use_Headless();
    platform::Keep_Screen_At_Exit(false);
    ui::Start_Library();
    New_Course_Values(course);
  }
  void Keys(std::string_view typed) { head->Type(typed); }
  void Down() { head->Press_Extended(platform::scan::Down); }
  void Up() { head->Press_Extended(platform::scan::Up); }
  // Down presses to move from field `from` to field `to` (editable fields only).
  void Move(int from, int to) {
    for (int n = from; n != to; n = Next_Course_Field(n, ui::cmd::Next_Field)) Down();
  }
  platform::Headless_Backend* head = nullptr;
  data::CourseRecord course;
};

}  // namespace

TEST_F(CourseFormTest, FieldsSitWhereTheScorecardHasThem) {
  struct Case {
    int number, row, col, width;
    Course_Item item;
    int hole, value;
  } cases[] = {
      {1, 2, 71, 3, Course_Item::Number, 0, 0},      {2, 3, 12, 45, Course_Item::Name, 0, 0},
      {3, 4, 24, 45, Course_Item::Comments, 0, 0},   {4, 7, 8, 3, Course_Item::Tee_Value, 1, Blue},
      {5, 8, 8, 3, Course_Item::Tee_Value, 1, White}, {6, 9, 10, 1, Course_Item::Tee_Value, 1, Mens_Par},
      {7, 11, 8, 3, Course_Item::Tee_Value, 1, Red},  {8, 12, 10, 1, Course_Item::Tee_Value, 1, Ladies_Par},
      {44, 7, 64, 3, Course_Item::Tee_Value, 9, Blue}, {49, 15, 8, 3, Course_Item::Tee_Value, 10, Blue},
      {93, 20, 66, 1, Course_Item::Tee_Value, 18, Ladies_Par}, {94, 22, 10, 4, Course_Item::Rating, 0, 1},
      {99, 23, 25, 3, Course_Item::Slope, 0, 3},      {100, 7, 73, 4, Course_Item::Nine_Sum, 0, Blue},
      {107, 17, 75, 2, Course_Item::Nine_Sum, 0, Mens_Par}, {112, 22, 60, 4, Course_Item::Total_Distance, 0, 3},
      {115, 23, 62, 2, Course_Item::Total_Par, 0, 3},
  };
  for (const Case& c : cases) {
    const Course_Field& f = Course_Form_Field(c.number);
    EXPECT_EQ(f.number, c.number);
    EXPECT_EQ(f.row, c.row) << c.number;
    EXPECT_EQ(f.col, c.col) << c.number;
    EXPECT_EQ(f.width, c.width) << c.number;
    EXPECT_EQ(f.item, c.item) << c.number;
    if (c.hole) {
      EXPECT_EQ(f.hole, c.hole) << c.number;
    }
    EXPECT_EQ(f.value, c.value) << c.number;
  }
  // Moving skips the display fields and wraps between 115 and 1.
  EXPECT_EQ(Next_Course_Field(1, ui::cmd::Next_Field), 2);
  EXPECT_EQ(Next_Course_Field(99, ui::cmd::Next_Field), 2);
  EXPECT_EQ(Next_Course_Field(2, ui::cmd::Previous_Field), 99);
  EXPECT_EQ(Course_Sums_Changed_By(16), (std::vector<int>{102, 113, 114}));  // men's par of hole 3
  EXPECT_EQ(Course_Sums_Changed_By(52), (std::vector<int>{108, 112}));        // red of hole 10
  std::vector<uint8_t> help = Course_Help_Table();
  EXPECT_EQ(help[0], 1);
  EXPECT_EQ(help[1], 0);
  EXPECT_EQ(help[57], 57);
  EXPECT_EQ(help[105], 0);
}

TEST_F(CourseFormTest, BoundsAndRunningSums) {
  // White of hole 1 refuses 561 and takes 560; blue takes 699; 4 as the men's par of hole 3
  // shows in the front-nine par and both total pars at once.
  Move(2, 4);
  Keys("699\r");
  Keys("561\r");
  EXPECT_THROW(Edit_Course_Form(course, 7, false), platform::Keys_Exhausted);
  EXPECT_EQ(course.BlueDistance[1], 699);
  EXPECT_EQ(course.WhiteDistance[1], 0);
  EXPECT_EQ(Screen_Text(7, 73, 76), " 699");
  EXPECT_EQ(Screen_Text(22, 46, 49), " 699");
  EXPECT_EQ(Screen_Text(2, 71, 73), "  7");

  SetUp();
  Move(2, 5);
  Keys("560\r");
  Move(6, 16);
  Keys("4\r");
  Keys("\x1b");
  EXPECT_TRUE(Edit_Course_Form(course, 1, false));
  EXPECT_EQ(course.WhiteDistance[1], 560);
  EXPECT_EQ(course.MensPar[3], 4);
  EXPECT_EQ(Screen_Text(9, 75, 76), " 4");   // front-nine men's par
  EXPECT_EQ(Screen_Text(23, 48, 49), " 4");  // total par, twice
  EXPECT_EQ(Screen_Text(23, 56, 57), " 4");
  EXPECT_EQ(Screen_Text(8, 73, 76), " 560");
  EXPECT_EQ(Screen_Text(22, 54, 57), " 560");

  // Esc without a change reports no change, unless returning.
  SetUp();
  Keys("\x1b");
  EXPECT_FALSE(Edit_Course_Form(course, 1, false));
  Keys("\x1b");
  EXPECT_TRUE(Edit_Course_Form(course, 1, true));
}

TEST_F(CourseFormTest, SumsAndNumbersWiderThanTheirCellsKeepAllTheirDigits) {
  // Every field at its upper bound: 18 x 699 blue, 18 x 560 white, 18 x 599 red, par 6.
  for (int h = 1; h <= 18; ++h) {
    course.BlueDistance[h] = 699, course.WhiteDistance[h] = 560, course.RedDistance[h] = 599;
    course.MensPar[h] = 6, course.LadiesPar[h] = 6;
  }
  Keys("\x1b");
  EXPECT_FALSE(Edit_Course_Form(course, 2000, false));
  EXPECT_EQ(Screen_Text(2, 63, 75), "COURSE #2000 ");
  EXPECT_EQ(Screen_Text(7, 72, 76), " 6291");   // a nine's sum fits as it is
  EXPECT_EQ(Screen_Text(22, 44, 49), " 12582");  // the totals take the blank before them
  EXPECT_EQ(Screen_Text(22, 53, 57), "10080");
  EXPECT_EQ(Screen_Text(22, 59, 63), "10782");
  EXPECT_EQ(Screen_Text(23, 46, 49), " 108");
  EXPECT_EQ(Screen_Text(23, 55, 57), "108");
  EXPECT_EQ(Screen_Text(23, 61, 63), "108");
  EXPECT_EQ(Screen_Text(23, 66, 74), "F1 = help");

  // A value that fits stands where it always did; a number of three digits too.
  SetUp();
  course.BlueDistance[1] = 350;
  Keys("\x1b");
  EXPECT_FALSE(Edit_Course_Form(course, 999, false));
  EXPECT_EQ(Screen_Text(2, 63, 74), "COURSE #999 ");
  EXPECT_EQ(Screen_Text(22, 45, 49), "  350");
}

TEST_F(CourseFormTest, AFieldEmptiedShowsTheZeroItHolds) {
  course.BlueDistance[1] = 350;
  Move(2, 4);
  Keys("\x19\r\x1b");  // Ctrl-Y empties the field
  EXPECT_TRUE(Edit_Course_Form(course, 1, false));
  EXPECT_EQ(course.BlueDistance[1], 0);
  EXPECT_EQ(Screen_Text(7, 8, 10), "  0");
  EXPECT_EQ(Screen_Text(7, 73, 76), "   0");
}

TEST_F(CourseFormTest, AFieldThatHeldZeroShowsItAgainWhenEmptied) {
  // Ctrl-Y empties a field that held 0: it still holds 0 and shows it when left.
  struct Case {
    int field, row, col;
    const char* shown;
  } cases[] = {{4, 7, 8, "  0"}, {6, 9, 10, "0"}, {97, 23, 11, "  0"}};
  for (const Case& c : cases) {
    SetUp();
    course.Slopes[1] = 0;
    Move(2, c.field);
    Keys("\x19\r\x1b");
    EXPECT_FALSE(Edit_Course_Form(course, 1, false)) << c.field;
    EXPECT_EQ(Screen_Text(c.row, c.col, c.col + int(std::string(c.shown).size()) - 1), c.shown) << c.field;
  }
  EXPECT_EQ(course.BlueDistance[1], 0);
  EXPECT_EQ(course.MensPar[1], 0);
}
