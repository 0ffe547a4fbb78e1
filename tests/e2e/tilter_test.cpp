// TILTER on a real terminal, with tables made by make_slope_table from grids the test writes.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/harness/harness.h"
#include "tests/harness/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using harness::Session;
namespace keys = harness::keys;

using harness::Temp_Dir;

// A grid of regular ratings (64.1 + 0.3 a row) and yardages (50 a column), each cell
// 100 + row + column.
std::string Grid(int rows, int columns, int first_yardage) {
  // The first line names the yardages: 31 columns from 5500 end at 7000.
  std::string g = "rating";
  for (int c = 1; c <= columns; ++c) g += "," + std::to_string(first_yardage + 50 * (c - 1));
  g += "\n";
  for (int r = 1; r <= rows; ++r) {
    char rating[16];
    // One decimal, as ratings are written: row 1 is 64.1, row 18 is 69.2, row 40 is 75.8.
    std::snprintf(rating, sizeof rating, "%.1f", 64.1 + 0.3 * (r - 1));
    g += rating;
    for (int c = 1; c <= columns; ++c) g += "," + std::to_string(100 + r + c);
    g += "\n";
  }
  return g;
}

// Runs make_slope_table in dir; its exit code.
int Make_Table(const fs::path& dir, const char* kind, const std::string& grid) {
  // The CSV is named after the kind, so the grids for MEN and FEM can lie in one folder.
  fs::path in = dir / (std::string(kind) + ".csv");
  std::ofstream(in) << grid;
  pid_t pid = ::fork();
  if (pid == 0) {
    // The converter must run inside the folder, since its table is looked for there afterwards. A
    // separate exit code tells this failure from a failed start, 127.
    if (::chdir(dir.c_str()) != 0) ::_exit(120);
    std::freopen("/dev/null", "w", stderr);
    std::freopen("/dev/null", "w", stdout);
    ::execl(harness::Bin("make_slope_table").c_str(), "make_slope_table", kind, in.c_str(), nullptr);
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs in the test's folder, where Make_Table leaves the tables; the time scale of 0 keeps delays
// from slowing the test.
harness::Options Tilter(const fs::path& dir) {
  harness::Options o;
  o.argv = {harness::Bin("tilter")};
  o.cwd = dir.string();
  o.env = {{"PLG_TIME_SCALE", "0"}};
  return o;
}

}  // namespace

TEST(Tilter, EscAtTheGenderPromptEndsWithoutReadingATable) {
  Temp_Dir tmp;  // no tables at all
  Session s(Tilter(tmp.dir));
  ASSERT_TRUE(s.Wait_For_Text_At(25, 1, "GENDER (M/F)  [ ]"));
  EXPECT_TRUE(s.Has_Text("Appendix E"));
  // The q is no answer to the question, so the prompt must still be there to take the Esc.
  s.Send("q");
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
  // With no tables in the folder, this message would have shown that the program looked for one.
  EXPECT_FALSE(s.Has_Text("Sorry"));
}

TEST(Tilter, AnEstimateFromTablesTheConverterMade) {
  Temp_Dir tmp;
  ASSERT_EQ(Make_Table(tmp.dir, "MEN", Grid(40, 31, 5500)), 0);
  // The cells add up to 48 * 33 * 100 + 33 * 1176 + 48 * 561 = 224136, the number the warning
  // further down must show.
  ASSERT_EQ(Make_Table(tmp.dir, "FEM", Grid(48, 33, 4800)), 0);
  EXPECT_EQ(fs::file_size(tmp.dir / "TEMSLOPE.MEN"), 3522u);
  Session s(Tilter(tmp.dir));
  ASSERT_TRUE(s.Wait_For_Text("GENDER (M/F)  [ ]"));
  s.Send("f");
  ASSERT_TRUE(s.Wait_For_Text("COURSE RATING : "));
  // 69.2 is 64.1 + 0.3 * 17, row 18 of the grid.
  s.Send("69.2\r");
  ASSERT_TRUE(s.Wait_For_Text("COURSE YARDAGE: "));
  // One yard past column 9 (5200), so the next column up, 10 (5250), is used. The 18/10 below is
  // this row and column.
  s.Send("5201\r");
  ASSERT_TRUE(s.Wait_For_Text("SLOPE another? (Y/N)"));
  // The grid's sums are not the manual's: the damage test says so and the estimate goes on.
  EXPECT_TRUE(s.Has_Text("WARNING:  DATAFILE \"TEMSLOPE.FEM\" MAY BE CORRUPT! 224136"));
  EXPECT_TRUE(s.Has_Text("18/10"));
  EXPECT_TRUE(s.Wait_For_Text_At(18, 4, "TEMPORARY SLOPE RATING"));
  EXPECT_EQ(s.Row_Text(20, 2, 10), "Gender: F");
  EXPECT_EQ(s.Row_Text(21, 2, 20), "Course Rating: 69.2");
  // Row 18, column 10 holds 100 + 18 + 10 = 128.
  EXPECT_EQ(s.Row_Text(21, 27, 29), "128");
  EXPECT_EQ(s.Attr(17, 1), 0x04);
  s.Send("y");
  ASSERT_TRUE(s.Wait_For_Text_At(25, 1, "GENDER (M/F)  [ ]"));
  EXPECT_FALSE(s.Has_Text("TEMPORARY"));
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
}

// Even for a man's rating the missing women's table is reported, and the message must outlive the
// program's screen.
TEST(Tilter, AMissingTableIsSaidAndTheSayingStays) {
  Temp_Dir tmp;
  ASSERT_EQ(Make_Table(tmp.dir, "MEN", Grid(40, 31, 5500)), 0);
  Session s(Tilter(tmp.dir));
  ASSERT_TRUE(s.Wait_For_Text("GENDER (M/F)  [ ]"));
  // All three answers are sent at once and wait in the terminal until the program asks for them.
  s.Send("m70\r6000\r");
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
  EXPECT_FALSE(s.Alt_Screen());
  EXPECT_TRUE(s.Has_Text("Sorry, TEMSLOPE.FEM not available."));

  // A table cut short is the run-time error report.
  fs::resize_file(tmp.dir / "TEMSLOPE.MEN", 3000);
  // Now both tables exist, so the only thing wrong is the men's, cut from 3522 bytes to 3000.
  ASSERT_EQ(Make_Table(tmp.dir, "FEM", Grid(48, 33, 4800)), 0);
  Session t(Tilter(tmp.dir));
  ASSERT_TRUE(t.Wait_For_Text("GENDER (M/F)  [ ]"));
  t.Send("m70\r6000\r");
  ASSERT_TRUE(t.Wait_Exit());
  EXPECT_EQ(t.Exit_Code(), 100);
  EXPECT_TRUE(t.Has_Text("Runtime error 100"));
}
