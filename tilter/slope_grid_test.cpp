/*
 * Exercises the converter through its command-line function, called in-process, with grid files in
 * a temporary directory. Good grids, generated from the regular table or typed by hand, are
 * converted and the written bytes compared or decoded again. Bad grids must give the right message
 * and leave an existing table as it was. One test skips the files and passes parsed grids straight
 * to Search_Slope, to show that the warning about a small grid agrees with what the search does.
 */
#include "tilter/slope_grid.h"

#include <gtest/gtest.h>

#include <clocale>
#include <utility>

#include "data/test_support.h"
#include "tilter/test_tables.h"

using namespace tilter;
using data::testing::File_Bytes;
using data::testing::Put_File;

namespace {

// A grid of the regular table (tilter::test_tables) for the given rows and columns.
std::string Regular_Grid(char gender, int rows, int columns, const std::string& sep) {
  Slope_Table t = test_tables::Regular_Table(gender);
  // The comment line and the label put both through the parser with every generated grid. The
  // first two lines end in a bare line feed and the rows in CR LF, so both endings are read.
  std::string g = "# a test grid\nrating";
  for (int c = 1; c <= columns; ++c) g += sep + std::to_string(t.Yardage(c));
  g += "\n";
  for (int r = 1; r <= rows; ++r) {
    g += data::Real_To_Text(t.Rating(r), 0, 1);
    for (int c = 1; c <= columns; ++c) g += sep + std::to_string(t.Cell(r, c));
    g += "\r\n";
  }
  return g;
}

int Convert(std::vector<std::string> args, std::string* out, std::string* err) {
  // The converter appends to its strings; without clearing them, a message from an earlier call
  // could satisfy a later check.
  out->clear(), err->clear();
  return Make_Slope_Table_Main(args, out, err);
}

}  // namespace

TEST(SlopeGrid, CsvAndBlankGridsMakeTheTable) {
  data::testing::Temp_Dir tmp;
  std::string out, err;
  // The blank takes the other branch of Fields. The lower-case "men" and the missing output name
  // also test the folding to capitals and the default file name.
  for (const char* sep : {",", ";", "\t", " "}) {
    Put_File("men.csv", Regular_Grid('M', 48, 33, sep));
    ASSERT_EQ(Convert({"men", "men.csv"}, &out, &err), 0) << err;
    EXPECT_EQ(File_Bytes("TEMSLOPE.MEN"), test_tables::Bytes_Of(test_tables::Regular_Table('M'))) << sep;
    EXPECT_NE(out.find("TEMSLOPE.MEN: 48 rows, 33 columns"), std::string::npos) << out;
  }
  // Empty cells, "-" and short rows are cells without a value; a grid without a label.
  Put_File("small.txt", "4800, 5000, 5200\n64.1, 90, , 95\n66.0, -, 99\n70.2\n");
  ASSERT_EQ(Convert({"FEM", "small.txt", "out.fem"}, &out, &err), 0) << err;
  std::string b = File_Bytes("out.fem");
  // Must stop the test on a wrong size, since the decoder reads the full 3522 bytes without
  // knowing the length.
  ASSERT_EQ(b.size(), kSlopeTableBytes);
  Slope_Table t = Decode_Slope_Table(reinterpret_cast<const uint8_t*>(b.data()));
  EXPECT_EQ(t.Yardage(3), 5200);
  // The grid has three columns; those beyond it stay 0 in the file.
  EXPECT_EQ(t.Yardage(4), 0);
  EXPECT_EQ(t.Rating(2), data::Round_To_Real(66.0));
  EXPECT_EQ(t.Cell(1, 1), 90);
  EXPECT_EQ(t.Cell(1, 2), 0);
  EXPECT_EQ(t.Cell(1, 3), 95);
  EXPECT_EQ(t.Cell(2, 1), 0);
  EXPECT_EQ(t.Cell(2, 2), 99);
  EXPECT_EQ(t.Cell(3, 1), 0);
  // A spreadsheet's byte-order mark and quoted fields.
  Put_File("quoted.csv", "\xEF\xBB\xBF\"4800\",\"5000\"\r\n\"64.1\",\"90\",\"91\"\r\n");
  // A second string keeps the warnings about small.txt in err for the checks at the end of the
  // test.
  std::string err2;
  ASSERT_EQ(Convert({"FEM", "quoted.csv", "q.fem"}, &out, &err2), 0) << err2;
  b = File_Bytes("q.fem");
  Slope_Table q = Decode_Slope_Table(reinterpret_cast<const uint8_t*>(b.data()));
  EXPECT_EQ(q.Yardage(1), 4800);
  EXPECT_EQ(q.Cell(1, 2), 91);
  // What TILTER will make of it is said.
  EXPECT_NE(err.find("searches 48 rows and 33 columns"), std::string::npos) << err;
  EXPECT_NE(err.find("no estimate finds a slope"), std::string::npos) << err;
  // The filled cells are 90, 95 and 99, which make 284.
  EXPECT_NE(err.find("sum to 284, the published table's to 73827"), std::string::npos) << err;
}

TEST(SlopeGrid, AGridSmallerThanTheSearchGivesNoSlopeAsItsWarningSays) {
  // A rating and a yardage that sit in the grid: the search starts past the rows or columns
  // the grid left empty all the same.
  for (auto [rows, columns] : {std::pair{39, 31}, std::pair{40, 30}, std::pair{3, 4}}) {
    Grid_Result g;
    std::string error;
    ASSERT_TRUE(Parse_Slope_Grid(Regular_Grid('M', rows, columns, ","), 'M', &g, &error)) << error;
    ASSERT_FALSE(g.warnings.empty());
    // The size warning is added before the one about the sum, so it is the first when both are
    // given.
    EXPECT_NE(g.warnings[0].find("no estimate finds a slope"), std::string::npos) << g.warnings[0];
    Slope_Table t = g.table;
    // With 39 rows, row 40 has rating 0; the rating of row 2 is above it, so the search settles on
    // row 41 and gives up.
    EXPECT_TRUE(Search_Slope(t, Limits_Of('M'), t.Rating(2), t.Yardage(2)).failsafe) << rows << "x" << columns;
  }
  Grid_Result full;
  std::string error;
  ASSERT_TRUE(Parse_Slope_Grid(Regular_Grid('M', 40, 31, ","), 'M', &full, &error)) << error;
  // Exactly 40 by 31 leaves no searched row or column empty, and the same rating and yardage now
  // find a slope.
  EXPECT_FALSE(Search_Slope(full.table, Limits_Of('M'), full.table.Rating(2), full.table.Yardage(2)).failsafe);
}

TEST(SlopeGrid, AGridThatCannotBeATableWritesNothing) {
  data::testing::Temp_Dir tmp;
  Put_File("TEMSLOPE.MEN", "the old table");
  std::string too_wide = "r";
  // After the label r come 34 yardages, one more than a table holds.
  for (int c = 1; c <= 34; ++c) too_wide += "," + std::to_string(5000 + c);
  struct Case {
    std::string grid, message;
  } cases[] = {
      {"", "the grid holds no table"},
      {"# only a comment\n5500,5600\n", "the grid holds no table"},
      {"5500,5500\n64.1,1,2\n", "line 1: yardages must rise"},
      {"5500,x\n", "line 1: yardage \"x\" is not a whole number"},
      {"5500,40000\n", "line 1: yardage \"40000\""},
      {too_wide + "\n", "line 1: more than 33 columns"},
      {"5500,5600\n64.1,1\n\n64.1,2\n", "line 4: ratings must rise"},
      {"5500,5600\nsixty,1\n", "line 2: rating \"sixty\" is not a positive number"},
      {"5500,5600\n-3,1\n", "line 2: rating \"-3\""},
      {"5500,5600\n64.1,1,2,3\n", "line 2: more cells than the 2 columns"},
      {"5500,5600\n64.1,1,1.5\n", "line 2: slope \"1.5\" is not a whole number"},
      {"5500,5600\n64.1,1,\x1b[31m\n", "line 2: a control character"},
      {Regular_Grid('M', 48, 2, ",") + "90.0,1,1\n", "line 51: more than 48 rows"},
  };
  std::string out, err;
  for (const Case& c : cases) {
    Put_File("grid.csv", c.grid);
    EXPECT_EQ(Convert({"MEN", "grid.csv"}, &out, &err), 1) << c.message;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_NE(err.find("TEMSLOPE.MEN was not written."), std::string::npos) << err;
    EXPECT_EQ(File_Bytes("TEMSLOPE.MEN"), "the old table") << c.message;
  }
}

TEST(SlopeGrid, CommandLineAndFileErrors) {
  data::testing::Temp_Dir tmp;
  std::setlocale(LC_ALL, "C");
  std::string out, err;
  EXPECT_EQ(Convert({}, &out, &err), 2);
  EXPECT_NE(err.find("usage: make_slope_table MEN|FEM GRID [OUTPUT]"), std::string::npos);
  // The arguments are checked before any file is looked for, so the names here need not exist.
  EXPECT_EQ(Convert({"BOYS", "x"}, &out, &err), 2);
  EXPECT_EQ(Convert({"MEN", "a", "b", "c"}, &out, &err), 2);
  // A name that is no file is echoed without its control bytes.
  EXPECT_EQ(Convert({"MEN", "no\x1b]0;title\x07.csv"}, &out, &err), 1);
  EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
  EXPECT_NE(err.find("not a file that can be read"), std::string::npos);
  std::filesystem::create_directory("dir.csv");
  EXPECT_EQ(Convert({"MEN", "dir.csv"}, &out, &err), 1);
  // An output that cannot be made leaves what was there.
  Put_File("men.csv", Regular_Grid('M', 40, 31, ","));
  EXPECT_EQ(Convert({"MEN", "men.csv", "nodir/TEMSLOPE.MEN"}, &out, &err), 1);
  EXPECT_NE(err.find("could not be written"), std::string::npos) << err;
  // The same grid succeeds with the default output, so the failure before it came from the missing
  // directory.
  EXPECT_EQ(Convert({"MEN", "men.csv"}, &out, &err), 0);
  EXPECT_EQ(err.find("searches"), std::string::npos) << "40 x 31 is what the men's search reads";
}
