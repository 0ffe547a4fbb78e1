/*
 * Checks both form layouts against literal field numbers, places, help screens and sums, and then
 * against the packed screens they belong to. The first four tests need only the layout data and a
 * round made in memory; the last loads the stored screens and looks at each cell under a field.
 * Expected numbers are written out, not computed, so a field added or moved in the build order
 * shows up as a failure.
 */
#include "plgrun/round_form_layout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "plgrun/round_form_screens.h"
#include "platform/headless.h"
#include "ui/messages.h"
#include "ui/screen.h"

using plgrun::Nine;
using plgrun::Round_Item;
using plgrun::Sum_Of;

namespace {

// Puts a blank after each number, the last included, which is why the expected strings end in a
// blank.
std::string Fields_Of(const plgrun::Round_Form_Layout& form, bool display_only) {
  std::string s;
  for (const auto& f : form.fields)
    if (f.Display_Only() == display_only) s += std::to_string(f.number) + " ";
  return s;
}

// The members stand in the order of the brace lists below; hole is 0 for a field that belongs to
// no single hole.
struct Place {
  int number, row, col, width;
  Round_Item item;
  int hole;
};

// Each field of places stands where its row says.
template <std::size_t N>
void Expect_Places(const plgrun::Round_Form_Layout& form, const Place (&places)[N]) {
  for (const Place& p : places) {
    // Looked up by number, so wrong numbering shows up as a wrong place; the number is printed to
    // tell which row failed.
    const auto& f = form.Field(p.number);
    EXPECT_EQ(f.row, p.row) << p.number;
    EXPECT_EQ(f.col, p.col) << p.number;
    EXPECT_EQ(f.width, p.width) << p.number;
    EXPECT_EQ(f.item, p.item) << p.number;
    EXPECT_EQ(f.hole, p.hole) << p.number;
  }
}

}  // namespace

TEST(RoundFormLayout, FieldNumbersAndPlaces) {
  const auto& s = plgrun::Short_Form_Layout();
  const auto& l = plgrun::Long_Form_Layout();
  // Asserted, not just expected: Field has no range check, so a list that is too short must stop
  // the test here. 76 is 10 head fields, 54 hole cells, 9 sums and 3 closing fields; the long form
  // adds 18 SPL cells, giving 94.
  ASSERT_EQ(s.Count(), 76);
  ASSERT_EQ(l.Count(), 94);
  EXPECT_EQ(Fields_Of(s, true), "3 4 20 30 40 50 51 61 62 72 73 ");
  EXPECT_EQ(Fields_Of(l, true), "3 4 20 30 40 59 60 70 71 81 82 ");
  // The gross of hole 9 stands at column 9 + 6 x 8 + 2 = 59; hole 10 starts again at column 11,
  // six rows further down.
  const Place short_places[] = {
      {1, 1, 38, 32, Round_Item::Player_Name, 0}, {2, 1, 73, 1, Round_Item::Gender, 0},
      {5, 4, 14, 8, Round_Item::Date_Played, 0},  {7, 4, 66, 3, Round_Item::Adjusted_Score, 0},
      {10, 5, 63, 10, Round_Item::Play_Type, 0},  {11, 10, 11, 2, Round_Item::Gross, 1},
      {19, 10, 59, 2, Round_Item::Gross, 9},      {29, 11, 60, 1, Round_Item::Putts, 9},
      {31, 12, 10, 3, Round_Item::Fairway, 1},    {41, 16, 11, 2, Round_Item::Gross, 10},
      {60, 17, 60, 1, Round_Item::Putts, 18},     {71, 18, 58, 3, Round_Item::Fairway, 18},
      {74, 21, 20, 10, Round_Item::Cash_Spent, 0}, {76, 22, 25, 3, Round_Item::Hours_Played, 0},
  };
  Expect_Places(s, short_places);
  // Here the nines are seven rows apart, so the SPL cell of hole 18 is on row 10 + 7 + 3 = 20, at
  // column 9 + 6 x 8 = 57.
  const Place long_places[] = {
      {41, 13, 9, 5, Round_Item::Spl, 1},       {50, 17, 11, 2, Round_Item::Gross, 10},
      {69, 18, 60, 1, Round_Item::Putts, 18},   {72, 19, 10, 3, Round_Item::Fairway, 10},
      {91, 20, 57, 5, Round_Item::Spl, 18},     {92, 22, 20, 10, Round_Item::Cash_Spent, 0},
      {93, 22, 52, 7, Round_Item::Bets_Won_Lost, 0}, {94, 23, 25, 3, Round_Item::Hours_Played, 0},
  };
  Expect_Places(l, long_places);
  EXPECT_EQ(s.Sum_Field(Sum_Of::Gross, Nine::Total), 51);
  EXPECT_EQ(l.Sum_Field(Sum_Of::Fairways, Nine::Total), 82);
  EXPECT_EQ(l.Field(2).allowed, "MF");
  EXPECT_EQ(s.Field(2).allowed, "");
}

TEST(RoundFormLayout, HelpTables) {
  std::vector<uint8_t> s = plgrun::Short_Form_Layout().Help_Table();
  std::vector<uint8_t> l = plgrun::Long_Form_Layout().Help_Table();
  ASSERT_EQ(s.size(), 77u);
  ASSERT_EQ(l.size(), 95u);
  EXPECT_EQ(s[0], 0);
  EXPECT_EQ(l[0], 0);
  // field -> screen
  const std::pair<int, int> short_help[] = {{1, 1},  {2, 2},  {3, 0},  {5, 3},  {6, 4},  {7, 5},  {8, 6},
                                            {9, 7},  {10, 8}, {11, 9}, {20, 0}, {49, 9}, {52, 10}, {60, 10},
                                            {63, 11}, {73, 0}, {74, 12}, {75, 13}, {76, 14}};
  for (auto [f, screen] : short_help) EXPECT_EQ(s[size_t(f)], screen) << f;
  // Fields 41 and 83 are SPL cells, which the short form does not have; 59 is the IN gross, a sum
  // without help.
  const std::pair<int, int> long_help[] = {{41, 12}, {50, 9},  {59, 0},  {61, 10}, {72, 11},
                                           {83, 12}, {92, 13}, {93, 14}, {94, 15}};
  for (auto [f, screen] : long_help) EXPECT_EQ(l[size_t(f)], screen) << f;
}

TEST(RoundFormLayout, Navigation) {
  using ui::cmd::Next_Field;
  using ui::cmd::Previous_Field;
  const auto& s = plgrun::Short_Form_Layout();
  const auto& l = plgrun::Long_Form_Layout();
  // The starting field may be 0 or display-only, as the move tests only where it lands. The last
  // two cases use commands that do not step.
  struct Case {
    const plgrun::Round_Form_Layout* form;
    int from;
    ui::Command_Code command;
    int to;
  } cases[] = {
      {&s, 0, Next_Field, 1},        // the form starts from the field before the first
      {&s, 4, Next_Field, 5},        // from "before field 5"
      {&s, 2, Next_Field, 5},        // round number and course name are skipped
      {&s, 5, Previous_Field, 2},
      {&s, 19, Next_Field, 21},      // OUT gross skipped
      {&s, 49, Next_Field, 52},      // IN and TOTAL gross skipped
      {&s, 76, Next_Field, 1},       // wraps
      {&s, 1, Previous_Field, 76},
      {&l, 39, Next_Field, 41},      // fairway of hole 9 to the SPL of hole 1
      {&l, 49, Next_Field, 50},
      {&l, 94, Next_Field, 1},
      {&l, 1, Previous_Field, 94},
      {&l, 61, Previous_Field, 58},
      {&s, 17, ui::cmd::Leave_Up, 17},  // leaving in a direction: the same field
      {&s, 17, ui::cmd::Leave_Unassigned, 17},
  };
  for (const Case& c : cases)
    EXPECT_EQ(plgrun::Move_To_Field(*c.form, c.from, c.command), c.to) << c.from << " " << int(c.command);
}

TEST(RoundFormLayout, RunningSums) {
  data::RoundRecord r;
  // Gross equals the hole number: 1 to 9 add up to 45, and 10 to 18 to 126. Putts repeat 1, 2, 0,
  // so every three holes add 3 and the round 18. Fairway is set on odd holes, five of them in the
  // front nine.
  for (int h = 1; h <= 18; ++h) {
    r.Gross[h] = uint8_t(h);
    r.Putts[h] = uint8_t(h % 3);
    r.Fairway[h] = h % 2;
  }
  EXPECT_EQ(plgrun::Sum_Value(r, Sum_Of::Gross, Nine::Out), 45);
  EXPECT_EQ(plgrun::Sum_Value(r, Sum_Of::Gross, Nine::In), 126);
  EXPECT_EQ(plgrun::Sum_Value(r, Sum_Of::Gross, Nine::Total), 171);
  EXPECT_EQ(plgrun::Sum_Value(r, Sum_Of::Putts, Nine::Total), 18);
  EXPECT_EQ(plgrun::Sum_Value(r, Sum_Of::Fairways, Nine::Out), 5);
  r.Fairway[2] = 7;  // any non-zero flag is a yes
  EXPECT_EQ(plgrun::Sum_Value(r, Sum_Of::Fairways, Nine::Out), 6);
  const auto& s = plgrun::Short_Form_Layout();
  // Field 13 is the gross of hole 3, 55 the putts of hole 13 and 33 the fairway of hole 3, so
  // these cases meet both nines and all three sums.
  EXPECT_EQ(plgrun::Sums_Changed_By(s, 13), (std::vector<int>{20, 51}));
  EXPECT_EQ(plgrun::Sums_Changed_By(s, 55), (std::vector<int>{61, 62}));
  EXPECT_EQ(plgrun::Sums_Changed_By(s, 33), (std::vector<int>{40, 73}));
  EXPECT_TRUE(plgrun::Sums_Changed_By(s, 74).empty());
  const auto& l = plgrun::Long_Form_Layout();
  EXPECT_EQ(plgrun::Sums_Changed_By(l, 50), (std::vector<int>{59, 60}));
  EXPECT_EQ(plgrun::Sums_Changed_By(l, 75), (std::vector<int>{81, 82}));
  EXPECT_TRUE(plgrun::Sums_Changed_By(l, 45).empty());  // SPL
}

// The stored screens: every field lies on cells of its own colour (26 editable, 23 shown
// only), inside the 75 columns, and no two fields overlap; the labels stand where they belong.
TEST(RoundFormLayout, ScreensMatchTheFields) {
  platform::Use_Headless();
  ui::Reset_Palette();
  for (bool long_form : {false, true}) {
    const auto& form = plgrun::Form_Layout(long_form);
    ui::Loaded_Screen screen;
    // A failed assertion leaves the whole test, so the long form is not tried when the short
    // form's screen does not load.
    ASSERT_TRUE(ui::Load_Screen(ui::From_Library, plgrun::kRoundFormScreens, plgrun::kRoundFormScreens_Size, "",
                                form.screen, ui::Form_Screen, &screen));
    ASSERT_EQ(screen.header.width, 75);
    ASSERT_EQ(screen.header.scrolling_rows, form.rows);
    const auto& cells = screen.image.cells;
    // A cell is two bytes, character then attribute, and rows and columns count from 1: at(1, 1)
    // is 0 and at(10, 8) is 2 x (9 x 75 + 7) = 1364. Add 1 for the attribute. The factor 75 relies
    // on the width asserted above.
    auto at = [&](int row, int col) { return size_t(2 * ((row - 1) * 75 + col - 1)); };
    std::set<std::pair<int, int>> used;
    for (const auto& f : form.fields) {
      // The course name just fits, ending at 31 + 45 - 1 = 75; one column more would read the
      // first cell of the next row.
      ASSERT_LE(f.col + f.width - 1, 75) << f.number;
      for (int c = f.col; c < f.col + f.width; ++c) {
        // The second part of insert's result is false when an earlier field has already taken this
        // cell.
        EXPECT_TRUE(used.insert({f.row, c}).second) << "field " << f.number << " overlaps at " << c;
        EXPECT_EQ(cells[at(f.row, c)], ' ') << f.number;
        EXPECT_EQ(cells[at(f.row, c) + 1], f.Display_Only() ? 23 : 26) << "field " << f.number << " col " << c;
      }
    }
    auto text = [&](int row, int col, int n) {
      std::string t;
      for (int c = col; c < col + n; ++c) t += char(cells[at(row, c)]);
      return t;
    };
    if (long_form) {
      EXPECT_EQ(text(1, 1, 36), "LONG FORM      COLLECTION SCREEN FOR");
      EXPECT_EQ(text(13, 1, 3), "SPL");
      EXPECT_EQ(text(20, 1, 3), "SPL");
      EXPECT_EQ(text(23, 48, 25), "Press F1 for editing help");
      EXPECT_EQ(cells[at(23, 54) + 1], 112);  // F1 highlighted
    } else {
      EXPECT_EQ(text(1, 1, 32), "SHORT  RESULTS COLLECTION SCREEN");
      EXPECT_NE(cells[at(1, 1) + 1], cells[at(1, 8) + 1]);  // the title in two colours
      EXPECT_EQ(text(22, 55, 17), "Press F1 for help");
      EXPECT_EQ(text(14, 64, 3), " IN");
      EXPECT_EQ(text(14, 69, 5), "TOTAL");
    }
    // The one-character fields are the blanks between brackets: gender at column 73 here, tees at
    // column 36 below.
    EXPECT_EQ(text(1, 72, 3), "[ ]");
    EXPECT_EQ(text(3, 1, 8), "OUTING #");
    EXPECT_EQ(text(4, 25, 13), "TEES USED [ ]");
    EXPECT_EQ(text(8, 64, 3), "OUT");
    EXPECT_EQ(cells[at(10, 8)], 0xB3);  // the grid's lines: cells 5 wide from column 9
    EXPECT_EQ(cells[at(10, 14)], 0xB3);
  }
}
