/*
 * Checks slope tables from their bytes up to the search: the record's layout, the row and column
 * that a rating and yardage choose, the walk over empty cells, and the finding and reading of the
 * files. The tests start from a regular table whose cells hold 100 + row + column, so a returned
 * slope can be checked against the row and column reported with it. Zeroing cells then forces the
 * walk. Results count rows and columns from 1 and the arrays from 0, hence the - 1 in the indexes.
 */
#include "tilter/slope_table.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/test_support.h"
#include "platform/errors.h"
#include "tilter/test_tables.h"

using namespace tilter;
using tilter::test_tables::Bytes_Of;
using tilter::test_tables::Regular_Table;
using tilter::test_tables::With_Sum;

TEST(SlopeTable, LayoutOfTheRecord) {
  Slope_Table t = Regular_Table('M');
  t.cells[2][4] = -2;  // signed 16, little-endian
  std::string b = Bytes_Of(t);
  // 48 ratings of 6 bytes end at 288, 33 yardages of 2 bytes end at 354, and 48 x 33 cells of 2
  // bytes end at 3522.
  ASSERT_EQ(b.size(), 3522u);
  EXPECT_EQ(data::SixByteReal::From_Bytes(reinterpret_cast<const uint8_t*>(b.data()) + 6 * 2).To_Double(),
            data::Round_To_Real(64.7));
  EXPECT_EQ(uint8_t(b[288 + 2 * 3]), (5650 & 0xFF));  // yardage of column 4
  EXPECT_EQ(uint8_t(b[288 + 2 * 3 + 1]), (5650 >> 8));
  EXPECT_EQ(uint8_t(b[354 + 66 * 0 + 2 * 0]), 102);  // row 1, column 1
  // Cell [2][4] starts at 354 + 132 + 8 = 494; -2 is 0xFFFE, so FE comes first and FF after it.
  EXPECT_EQ(uint8_t(b[354 + 66 * 2 + 2 * 4]), 0xFE);
  EXPECT_EQ(uint8_t(b[354 + 66 * 2 + 2 * 4 + 1]), 0xFF);
  EXPECT_EQ(uint8_t(b[3520]), 100 + 48 + 33);
  Slope_Table back = Decode_Slope_Table(reinterpret_cast<const uint8_t*>(b.data()));
  EXPECT_EQ(Bytes_Of(back), b);
  EXPECT_EQ(back.Cell(3, 5), -2);
  // 67917 does not divide evenly over 1584 cells: the first 1389 hold 43 and the other 195 hold
  // 42.
  EXPECT_EQ(Cell_Sum(With_Sum(t, 67917)), 67917);
}

// Between two entries the higher one is taken. For women 69.1 lies between row 17 (68.9) and row
// 18 (69.2), and 5201 between column 9 (5200) and column 10 (5250).
TEST(SlopeTable, RowAndColumnChoices) {
  struct Case {
    char gender;
    double rating;
    int yardage;
    int row, column;
  } cases[] = {
      {'M', 64.1, 5500, 1, 1},            // equal to the first row and column
      {'M', 64.4, 5550, 2, 2},            // equal to a row: that row
      {'M', 64.2, 5520, 2, 2},            // between two rows: the higher one
      {'M', 75.8, 7000, 40, 31},          // the last searched row (64.1 + 39 x 0.3) and column
      {'F', 78.2, 6400, 48, 33},          // the women's table is searched whole
      {'F', 69.1, 5201, 18, 10},
  };
  for (const Case& c : cases) {
    const Gender_Limits& l = Limits_Of(c.gender);
    // The rating is rounded to the six-byte format that the table's ratings have; otherwise one
    // meant to equal a row could differ in its last bits and land on the next row.
    Slope_Search s = Search_Slope(Regular_Table(c.gender), l, data::Round_To_Real(c.rating), c.yardage);
    EXPECT_FALSE(s.failsafe) << c.rating;
    EXPECT_EQ(s.row, c.row) << c.gender << " " << c.rating;
    EXPECT_EQ(s.column, c.column) << c.gender << " " << c.yardage;
    EXPECT_EQ(s.slope, 100 + c.row + c.column) << c.rating;
  }
}

// A zero cell counts as empty. 66.5 is men's row 9 (64.1 + 8 x 0.3), so with rows 9 to 11 emptied
// the slope comes from row 12. Emptying rows 9 to 40 gives the failsafe although rows 41 to 48 are
// still filled, because the men's search ends at row 40.
TEST(SlopeTable, EmptyCellsAreWalkedAcrossBySplitRatingAndYardage) {
  struct Case {
    const char* what;
    char gender;
    double rating;
    int yardage;
    int first_row, last_row;  // rows of the column emptied
    int row;                  // where the walk ends; 0 failsafe
  } cases[] = {
      {"men below the split walk up", 'M', 66.5, 6000, 9, 11, 12},
      {"men above the split walk down", 'M', 70.1, 6000, 19, 21, 18},
      {"men below the split but short: no move", 'M', 66.5, 5750, 9, 9, 0},
      {"men above the split but long: no move", 'M', 70.1, 6950, 21, 21, 0},
      {"women below the split walk up", 'F', 69.2, 5000, 18, 19, 20},
      {"women above the split walk down", 'F', 70.1, 5000, 20, 21, 19},
      {"walking past the last searched row", 'M', 66.5, 6000, 9, 40, 0},
      {"walking past the first row", 'M', 70.1, 6000, 1, 21, 0},
  };
  for (const Case& c : cases) {
    Slope_Table t = Regular_Table(c.gender);
    const Gender_Limits& l = Limits_Of(c.gender);
    double rating = data::Round_To_Real(c.rating);
    // The full table is searched first to learn which column the yardage selects; the cells to
    // empty must lie in that column.
    Slope_Search first = Search_Slope(t, l, rating, c.yardage);
    for (int r = c.first_row; r <= c.last_row; ++r) t.cells[size_t(r - 1)][size_t(first.column - 1)] = 0;
    Slope_Search s = Search_Slope(t, l, rating, c.yardage);
    if (c.row == 0) {
      EXPECT_TRUE(s.failsafe) << c.what;
      EXPECT_EQ(s.slope, 0) << c.what;
    } else {
      EXPECT_FALSE(s.failsafe) << c.what;
      EXPECT_EQ(s.row, c.row) << c.what;
      EXPECT_EQ(s.slope, 100 + c.row + first.column) << c.what;
    }
  }
}

TEST(SlopeTable, TheSplitRatingItselfOnlyMovesUp) {
  for (char g : {'M', 'F'}) {
    const Gender_Limits& l = Limits_Of(g);
    double split = data::Round_To_Real(g == 'M' ? 68.6 : 69.5);
    int yardage = g == 'M' ? 6000 : 5000;
    Slope_Table t = Regular_Table(g);
    Slope_Search at = Search_Slope(t, l, split, yardage);
    // 68.6 is 64.1 + 15 x 0.3, men's row 16; 69.5 is 64.1 + 18 x 0.3, women's row 19. Both walks
    // below are measured from this row.
    ASSERT_EQ(at.row, g == 'M' ? 16 : 19) << g;
    t.cells[size_t(at.row - 1)][size_t(at.column - 1)] = 0;
    EXPECT_EQ(Search_Slope(t, l, split, yardage).row, at.row + 1) << g;
    // Just above the split: the next row, and from there down.
    double above = data::Round_To_Real(g == 'M' ? 68.61 : 69.51);
    // A fresh table, because the cell emptied above is the one where the downward walk has to end.
    t = Regular_Table(g);
    // Without the - 1 this is the row after at.row: 17 for men, where 68.61 lands.
    t.cells[size_t(at.row)][size_t(at.column - 1)] = 0;
    Slope_Search down = Search_Slope(t, l, above, yardage);
    EXPECT_EQ(down.row, at.row) << g;
    EXPECT_EQ(down.slope, 100 + at.row + at.column) << g;
  }
}

TEST(SlopeTable, RatingsBelowTheTableAreTheFailsafe) {
  Slope_Table t = Regular_Table('M');
  // Below row 1 the next higher row is not taken, as it would be between two rows; the row stays
  // 0.
  Slope_Search s = Search_Slope(t, Limits_Of('M'), data::Round_To_Real(63.0), 6000);
  EXPECT_EQ(s.row, 0);
  EXPECT_TRUE(s.failsafe);
  // Yardages above the men's 31 columns give column 32: outside the search.
  s = Search_Slope(t, Limits_Of('M'), data::Round_To_Real(66.0), 7100);
  EXPECT_EQ(s.column, 32);
  EXPECT_TRUE(s.failsafe);
}

TEST(SlopeTable, ReadingFindsTheTablesAndRefusesShortOnes) {
  data::testing::Temp_Dir tmp;
  Slope_Table t;
  // A missing file is a returned code, while the short file further down throws.
  EXPECT_EQ(Read_Slope_Table("TEMSLOPE.MEN", &t), 2);
  std::string b = Bytes_Of(Regular_Table('M'));
  data::testing::Put_File("temslope.men", b + "trailing bytes are not read");
  EXPECT_EQ(Read_Slope_Table("TEMSLOPE.MEN", &t), 0);  // names are case-blind
  EXPECT_EQ(t.Cell(40, 31), 171);
  data::testing::Put_File("TEMSLOPE.FEM", b.substr(0, 3521));
  try {
    (void)Read_Slope_Table("TEMSLOPE.FEM", &t);
    ADD_FAILURE() << "a short table must end the program";
  } catch (const platform::Run_Time_Error& e) {
    EXPECT_EQ(e.code, 100);
  }

  // The current directory first, then the data path.
  std::filesystem::create_directory("data");
  data::testing::Put_File("data/TEMSLOPE.FEM", b);
  EXPECT_EQ(Find_Slope_Table("TEMSLOPE.MEN", "data/"), "TEMSLOPE.MEN");
  // The short file still wins over the full one in data/, since finding a table does not check its
  // length.
  EXPECT_EQ(Find_Slope_Table("TEMSLOPE.FEM", "data/"), "TEMSLOPE.FEM");
  std::filesystem::remove("TEMSLOPE.FEM");
  EXPECT_EQ(Find_Slope_Table("TEMSLOPE.FEM", "data/"), "data/TEMSLOPE.FEM");
  // With an empty data path only the current directory counts, even though data/ still holds a
  // copy.
  EXPECT_EQ(Find_Slope_Table("TEMSLOPE.FEM", ""), "");
  std::filesystem::create_directory("TEMSLOPE.FEM");  // a directory is not a table
  EXPECT_EQ(Find_Slope_Table("TEMSLOPE.FEM", ""), "");
}
