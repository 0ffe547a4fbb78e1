#include "tilter/tilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "data/test_support.h"
#include "platform/crt.h"
#include "platform/errors.h"
#include "platform/headless.h"
#include "platform/program.h"
#include "platform/video.h"
#include "tilter/test_tables.h"
#include "ui/startup.h"

using namespace tilter;
using data::testing::Put_File;
using platform::Screen_Text;
using tilter::test_tables::Bytes_Of;
using tilter::test_tables::Undamaged;
using tilter::test_tables::With_Sum;

namespace {

class TilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    head = &platform::Use_Headless();
    platform::Keep_Screen_At_Exit(false);
    ui::Start_Library();
  }
  void Tables(const Slope_Table& men, const Slope_Table& women) {
    Put_File("TEMSLOPE.MEN", Bytes_Of(men));
    Put_File("TEMSLOPE.FEM", Bytes_Of(women));
  }
  void Type(std::string_view text) { head->Type(text); }
  // The screen row that holds text, 0 when none does.
  static int Row_Of(std::string_view text) {
    for (int r = 1; r <= 25; ++r)
      if (Screen_Text(r).find(text) != std::string::npos) return r;
    return 0;
  }
  // The texts in the order they stand on the screen.
  static bool In_Order(std::initializer_list<std::string_view> texts) {
    int last = 0;
    for (std::string_view t : texts) {
      int r = Row_Of(t);
      if (r <= last) return false;
      last = r;
    }
    return true;
  }
  int Delays_Of(double ms) const { return int(std::count(head->delays.begin(), head->delays.end(), ms)); }

  data::testing::Temp_Dir tmp;
  platform::Headless_Backend* head = nullptr;
};

}  // namespace

TEST_F(TilterTest, AnEstimateClampsSearchesAndShowsTheBox) {
  Tables(Undamaged('M'), Undamaged('F'));
  // Men, rating 63.0, yardage 5000: both clamps, in this order; the estimate uses 64.1 and 5500.
  Type("m63.0\r5000\r");
  EXPECT_THROW(Run_Tilter(), platform::Keys_Exhausted);
  EXPECT_TRUE(In_Order({"GENDER (M/F)  [M]", "COURSE RATING : 63.0", "COURSE YARDAGE: 5000",
                        "Courses yardage up adjusted to 5500", "Courses rating up adjusted to 64.1", "1/1"}));
  EXPECT_EQ(Row_Of("WARNING"), 0);  // undamaged tables
  EXPECT_EQ(Delays_Of(500), 3);     // two clamps and the box
  // The box was drawn on rows 18 to 24; the line end after it moved it up a row.
  EXPECT_EQ(Screen_Text(17, 1, 31), "\xDA" + std::string(29, '\xC4') + "\xBF");
  EXPECT_EQ(Screen_Text(19, 1, 31), "\xC3" + std::string(29, '\xC4') + "\xB4");
  EXPECT_EQ(Screen_Text(23, 1, 31), "\xC0" + std::string(29, '\xC4') + "\xD9");
  EXPECT_EQ(Screen_Text(18, 4, 25), "TEMPORARY SLOPE RATING");
  EXPECT_EQ(Screen_Text(20, 2, 10), "Gender: M");
  EXPECT_EQ(Screen_Text(21, 2, 20), "Course Rating: 64.1");
  EXPECT_EQ(Screen_Text(22, 2, 21), "Course Yardage: 5500");
  EXPECT_EQ(Screen_Text(20, 25, 29), "SLOPE");
  EXPECT_EQ(Screen_Text(21, 27, 27), "2");  // row 1 + column 1
  EXPECT_EQ(platform::Attr_At(17, 1), 0x04);
  EXPECT_EQ(platform::Attr_At(18, 4), 0x0E);
  EXPECT_EQ(platform::Attr_At(21, 27), 0x0F);
  EXPECT_EQ(Screen_Text(25, 1, 20), "SLOPE another? (Y/N)");

  // Another, for women: rating 80 comes down to 78, the row and column in yellow; N ends.
  SetUp();
  Type("Yf80\r6000\rxN");
  EXPECT_EQ(Run_Tilter(), 0);
  EXPECT_NE(Row_Of("Course rating down adjusted to 78"), 0);
  int rc = Row_Of("48/25");
  ASSERT_NE(rc, 0);
  EXPECT_EQ(platform::Attr_At(rc, 1), 0x0E);
  EXPECT_EQ(Screen_Text(21, 2, 20), "Course Rating: 78.0");
  EXPECT_EQ(Screen_Text(21, 27, 28), "73");
}

TEST_F(TilterTest, ClampsOfEachGender) {
  struct Case {
    char gender;
    double rating;
    int yardage;
    std::vector<const char*> texts;
    double rating_after;
    int yardage_after;
  } cases[] = {
      {'M', 70, 7200, {"Course yardage down adjusted to 7000"}, 70, 7000},
      {'M', 77.5, 6000, {"Course rating down adjusted to 77"}, 77, 6000},
      {'F', 60, 4000, {"Courses yardage up adjusted to 4800", "Courses rating up adjusted to 64.1"}, 64.1, 4800},
      {'F', 70, 6500, {"Course yardage down adjusted to 6400"}, 70, 6400},
      {'F', 78, 6400, {}, 78, 6400},
      {'M', 64.1, 5500, {}, 64.1, 5500},
  };
  for (const Case& c : cases) {
    SetUp();
    platform::crt::Clr_Scr();
    platform::crt::GotoXY(1, 25);
    double rating = data::Round_To_Real(c.rating);
    int yardage = c.yardage;
    Clamp_Inputs(c.gender, &rating, &yardage);
    EXPECT_EQ(rating, data::Round_To_Real(c.rating_after)) << c.gender << c.rating;
    EXPECT_EQ(yardage, c.yardage_after) << c.gender << c.yardage;
    EXPECT_EQ(Delays_Of(500), int(c.texts.size()));
    for (size_t i = 0; i < c.texts.size(); ++i)
      EXPECT_EQ(Screen_Text(25 - int(c.texts.size()) + int(i), 1, int(std::string_view(c.texts[i]).size())), c.texts[i]);
  }
}

TEST_F(TilterTest, TheDamageTestWarnsBeyondOneAway) {
  struct Case {
    char gender;
    long sum;
    std::string warning;  // empty: none
  } cases[] = {
      {'M', 67917, ""},
      {'M', 67918, ""},
      {'M', 67916, ""},
      {'M', 67919, "WARNING:  DATAFILE \"TEMSLOPE.MEN\" MAY BE CORRUPT!   67919"},
      {'M', 67915, "WARNING:  DATAFILE \"TEMSLOPE.MEN\" MAY BE CORRUPT!   67915"},
      {'F', 73829, "WARNING:  DATAFILE \"TEMSLOPE.FEM\" MAY BE CORRUPT!  73829"},
      {'F', 73828, ""},
  };
  for (const Case& c : cases) {
    SetUp();
    platform::crt::Clr_Scr();
    platform::crt::GotoXY(1, 25);
    EXPECT_EQ(Check_Table(With_Sum(Undamaged(c.gender), c.sum), c.gender), c.warning.empty()) << c.sum;
    EXPECT_EQ(Delays_Of(5000), c.warning.empty() ? 0 : 1) << c.sum;
    EXPECT_EQ(Screen_Text(24, 1, int(c.warning.size())), c.warning.empty() ? std::string(0, ' ') : c.warning) << c.sum;
  }
  // A damaged table only warns: the estimate goes on.
  SetUp();
  Tables(With_Sum(Undamaged('M'), 67919), Undamaged('F'));
  Type("m70\r6000\r");
  EXPECT_THROW(Run_Tilter(), platform::Keys_Exhausted);
  EXPECT_TRUE(In_Order({"MAY BE CORRUPT!", "TEMPORARY SLOPE RATING"}));
}

TEST_F(TilterTest, TypedValuesAreAskedAgainUntilTheyConvert) {
  Tables(Undamaged('M'), Undamaged('F'));
  // Letters in the rating, a yardage beyond 16 bits: asked again in place. Blanks are removed.
  Type("m6x\r\r 70.1\r40000\r6 000\r");
  EXPECT_THROW(Run_Tilter(), platform::Keys_Exhausted);
  EXPECT_NE(Row_Of("COURSE RATING :  70.1"), 0);
  EXPECT_NE(Row_Of("COURSE YARDAGE: 6 000"), 0);
  EXPECT_EQ(Screen_Text(21, 2, 20), "Course Rating: 70.1");
  EXPECT_EQ(Screen_Text(22, 2, 21), "Course Yardage: 6000");

  // Esc at the prompts gives 0: both are clamped.
  SetUp();
  Type("F\x1b\x1b");
  EXPECT_THROW(Run_Tilter(), platform::Keys_Exhausted);
  EXPECT_TRUE(In_Order({"Courses yardage up adjusted to 4800", "Courses rating up adjusted to 64.1"}));
}

TEST_F(TilterTest, EscAtTheGenderEndsWithoutReadingTheTables) {
  // Other keys are not taken; no table exists, so reading one would say so.
  Type("x7\x1b");
  EXPECT_EQ(Run_Tilter(), 0);
  EXPECT_EQ(Row_Of("Sorry"), 0);
  EXPECT_EQ(Screen_Text(25, 1, 17), "GENDER (M/F)  [ ]");
  EXPECT_FALSE(platform::Keep_Screen_At_Exit());
}

TEST_F(TilterTest, MissingAndShortTables) {
  struct Case {
    bool men, women;
    const char* text;
  } cases[] = {
      {false, true, "Sorry, TEMSLOPE.MEN not available."},
      {true, false, "Sorry, TEMSLOPE.FEM not available."},
      {false, false, "Sorry, TEMSLOPE.MEN not available."},
  };
  for (const Case& c : cases) {
    SetUp();
    std::filesystem::remove("TEMSLOPE.MEN");
    std::filesystem::remove("TEMSLOPE.FEM");
    if (c.men) Put_File("TEMSLOPE.MEN", Bytes_Of(Undamaged('M')));
    if (c.women) Put_File("TEMSLOPE.FEM", Bytes_Of(Undamaged('F')));
    Type("f70\r6000\r");  // both are needed whatever the gender
    EXPECT_EQ(Run_Tilter(), 0) << c.text;
    EXPECT_EQ(Screen_Text(25, 1, int(std::string_view(c.text).size())), c.text);
    EXPECT_TRUE(platform::Keep_Screen_At_Exit()) << "the reason stays on the screen";
    EXPECT_EQ(head->delays.back(), 75.0 * double(std::string_view(c.text).size())) << "and is given its reading time";
  }

  // The data path of PLG.DEF line 2 is looked in after the current directory.
  SetUp();
  std::filesystem::create_directory("golf");
  std::filesystem::remove("TEMSLOPE.FEM");
  Put_File("golf/TEMSLOPE.FEM", Bytes_Of(Undamaged('F')));
  Put_File("TEMSLOPE.MEN", Bytes_Of(Undamaged('M')));
  Put_File("PLG.DEF", "COURSE.DAT\r\ngolf/\r\n");
  Type("f70\r6000\r");
  EXPECT_THROW(Run_Tilter(), platform::Keys_Exhausted);
  EXPECT_NE(Row_Of("TEMPORARY SLOPE RATING"), 0);

  // A table shorter than its 3522 bytes is the run-time error report, never a read past it.
  SetUp();
  Put_File("TEMSLOPE.MEN", Bytes_Of(Undamaged('M')).substr(0, 3521));
  Type("m70\r6000\r");
  try {
    Run_Tilter();
    ADD_FAILURE() << "a short table must end the program";
  } catch (const platform::Run_Time_Error& e) {
    EXPECT_EQ(e.code, 100);
  }
}

TEST_F(TilterTest, TheFailsafeTextsEndTheProgram) {
  // A rating below every row of the table: the search finds no row.
  Slope_Table men = Undamaged('M'), women = Undamaged('F');
  for (auto* t : {&men, &women})
    for (auto& r : t->row_ratings) r = data::SixByteReal::From_Double(r.To_Double() + 10);
  Tables(men, women);
  Type("m70\r6000\r");
  EXPECT_EQ(Run_Tilter(), 0);
  EXPECT_EQ(Screen_Text(25, 1, 25), "Program halted - failsafe");
  EXPECT_EQ(Screen_Text(24), std::string(80, ' ')) << "a line end before the text";
  EXPECT_EQ(Screen_Text(23, 1, 20), "COURSE YARDAGE: 6000");
  EXPECT_TRUE(platform::Keep_Screen_At_Exit());
  EXPECT_EQ(head->delays.back(), 75.0 * 25);

  // Tables of nothing but 0xFF bytes: every rating and yardage below the typed ones, every
  // cell -1. Both warn, and the search ends outside the table without reading there.
  SetUp();
  Put_File("TEMSLOPE.MEN", std::string(kSlopeTableBytes, '\xFF'));
  Put_File("TEMSLOPE.FEM", std::string(kSlopeTableBytes, '\xFF'));
  Type("m70\r6000\r");
  EXPECT_EQ(Run_Tilter(), 0);
  EXPECT_TRUE(In_Order({"\"TEMSLOPE.MEN\" MAY BE CORRUPT!   -1584", "\"TEMSLOPE.FEM\" MAY BE CORRUPT!  -1584",
                        "Program halted - failsafe"}));
  Tables(men, women);

  SetUp();
  Type("f70\r6000\r");
  EXPECT_EQ(Run_Tilter(), 0);
  EXPECT_NE(Screen_Text(25).find(" * Program halted *"), std::string::npos);
  EXPECT_EQ(head->delays.back(), 75.0 * 19);
  EXPECT_EQ(Row_Of("TEMPORARY"), 0);
}
