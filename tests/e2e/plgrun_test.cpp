// The main program on a terminal: start-up, the main screen and menu in both menu modes,
// menu files, the report-generator exit and the exit choice bar.
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "tests/harness/temp_dir.h"

namespace {

using harness::Session;
namespace keys = harness::keys;
namespace fs = std::filesystem;

// A fresh data directory for one test, removed afterwards.
class Plgrun : public harness::Dir_Test {
 protected:
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
  }
  harness::Options Options() const { return Program("plgrun"); }
};

const std::string kStatusStandard =
    "    Use \x18\x19 keys to position menu bar, then ENTER or press highlighted letter.";
const std::string kStatusAdvanced = "                  Use \x18\x19 keys or press highlighted letter.";

// Waits until the standard main menu stands on the screen.
::testing::AssertionResult Standard_Menu_Shown(Session& s) {
  auto r = s.Wait_For_Text("all Done, exit to DOS");
  if (!r) return r;
  return s.Wait_Idle();
}

}  // namespace

TEST_F(Plgrun, EmptyDirectoryShowsTheStandardMenu) {
  Session s(Options());
  ASSERT_TRUE(Standard_Menu_Shown(s));
  // Title line and status line.
  EXPECT_EQ(s.Row_Text(1, 1, 13), " PARLEDGER/ii");
  EXPECT_NE(s.Row_Text(1).find("* MAIN MENU *"), std::string::npos);
  EXPECT_NE(s.Row_Text(1).find("0k21"), std::string::npos);
  EXPECT_EQ(s.Attr(1, 2), 0x1E);
  EXPECT_EQ(s.Row_Text(25, 1, int(kStatusStandard.size())), kStatusStandard);
  // Header: the default course file and an empty data path.
  EXPECT_EQ(s.Row_Text(4, 5, 31), "COURSE FILE \x10    COURSE.DAT");
  EXPECT_EQ(s.Row_Text(5, 5, 18), "DATA PATH   \x10 ");
  EXPECT_EQ(s.Char(3, 3), 0xC9);  // double frame from column 3
  EXPECT_EQ(s.Attr(4, 22), 0x70);
  // The screen behind is shaded.
  EXPECT_EQ(s.Char(20, 5), 178);
  EXPECT_EQ(s.Attr(20, 5), 31);
  // The menu: longest entry 44, window columns 16..63, rows 9..15; entries centred.
  EXPECT_EQ(s.Char(9, 16), 0xD5);
  EXPECT_NE(s.Row_Text(9, 16, 63).find(" MAIN MENU "), std::string::npos);
  EXPECT_EQ(s.Row_Text(10, 17, 62), "    enter Round of golf or edit an old one    ");
  EXPECT_EQ(s.Row_Text(11, 17, 62), "        add or edit Course information        ");
  EXPECT_EQ(s.Row_Text(12, 17, 62), " load TALY, (round compiler/report generator) ");
  EXPECT_EQ(s.Attr(10, 20), 0x70);  // the bar on entry 1
  EXPECT_EQ(s.Attr(11, 36), 0x1E);
  EXPECT_EQ(s.Attr(11, 37), 0x70);  // hot letter C
  EXPECT_EQ(s.Char(11, 37), 'C');
  for (int c = 17; c <= 62; ++c) EXPECT_EQ(s.Attr(12, c), 0x1E) << c;  // no capital S: no highlight
  // Shadow right of and below the window.
  EXPECT_EQ(s.Char(16, 40), 0xB0);
  EXPECT_EQ(s.Char(12, 64), 0xB0);
}

TEST_F(Plgrun, EscShowsTheMenuAgain) {
  Session s(Options());
  ASSERT_TRUE(Standard_Menu_Shown(s));
  s.Send(keys::Down);
  ASSERT_TRUE(Wait_Until(s, [&] { return s.Attr(11, 20) == 0x70; }, "bar on entry 2"));
  EXPECT_EQ(s.Attr(10, 20), 0x1E);
  s.Send(keys::Esc);
  // The menu is drawn again, the bar back on the first entry.
  ASSERT_TRUE(Wait_Until(s, [&] { return s.Attr(10, 20) == 0x70; }, "bar on entry 1"));
  ASSERT_TRUE(Standard_Menu_Shown(s));
  EXPECT_FALSE(s.Exited());
  EXPECT_EQ(s.Attr(11, 20), 0x1E);
}

TEST_F(Plgrun, ReportGeneratorEndsWithExitCode1AndLeavesNoFile) {
  Session s(Options());
  ASSERT_TRUE(Standard_Menu_Shown(s));
  s.Send("s");
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 1);
  EXPECT_TRUE(Files().empty());
}

TEST_F(Plgrun, CourseMenuLeadsBackToTheMenu) {
  Session s(Options());
  ASSERT_TRUE(Standard_Menu_Shown(s));
  // The course menu is there; Esc in it leads back.
  s.Send("c");
  ASSERT_TRUE(s.Wait_For_Text("* COURSE MENU *"));
  s.Send(harness::keys::Esc);
  ASSERT_TRUE(Standard_Menu_Shown(s));
}

TEST_F(Plgrun, ExitChoiceBar) {
  Session s(Options());
  ASSERT_TRUE(Standard_Menu_Shown(s));
  s.Send("d");
  ASSERT_TRUE(s.Wait_For_Text("EXIT   INFO   RESUME"));
  ASSERT_TRUE(s.Wait_For_Text("Use \x1B\x1A then hit ENTER to select"));
  // INFO shows the information screen and comes back to the bar.
  s.Send(keys::Right);
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text("Press any key to go back"));
  ASSERT_TRUE(s.Wait_For_Text("PARLEDGER/ii keeps the statistics of your golf."));
  s.Send(" ");
  ASSERT_TRUE(s.Wait_Until_Gone("Press any key to go back"));
  ASSERT_TRUE(s.Wait_For_Text("EXIT   INFO   RESUME"));
  // RESUME goes back to the main menu.
  s.Send(keys::Left);
  s.Send(keys::Enter);
  ASSERT_TRUE(Standard_Menu_Shown(s));
  // EXIT ends the program with 0 and leaves nothing behind.
  s.Send("D");
  ASSERT_TRUE(s.Wait_For_Text("EXIT   INFO   RESUME"));
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
  EXPECT_FALSE(s.Alt_Screen());
  EXPECT_TRUE(Files().empty());
}

TEST_F(Plgrun, AdvancedModeFromLine3) {
  Write("PLG.DEF", "GOLF.DAT\r\n\r\nON\r\n");
  Session s(Options());
  ASSERT_TRUE(s.Wait_For_Text("Done!"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_EQ(s.Row_Text(25, 1, int(kStatusAdvanced.size())), kStatusAdvanced);
  EXPECT_EQ(s.Row_Text(4, 22, 29), "GOLF.DAT");
  // Longest entry 7 -> 8, margin 3: window columns 32..47; entries left-aligned after 3 blanks.
  EXPECT_NE(s.Row_Text(9, 32, 47).find(" MAIN "), std::string::npos);
  EXPECT_EQ(s.Row_Text(10, 33, 46), "   Rounds     ");
  EXPECT_EQ(s.Row_Text(11, 33, 46), "   Courses    ");
  EXPECT_EQ(s.Row_Text(14, 33, 46), "   Done!      ");
  EXPECT_EQ(s.Attr(11, 36), 0x70);  // C
  EXPECT_EQ(s.Attr(11, 37), 0x1E);
  s.Send("s");
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 1);
}

TEST_F(Plgrun, LowerCaseOnIsTheStandardMode) {
  Write("PLG.DEF", "\r\n\r\non\r\n");
  Session s(Options());
  ASSERT_TRUE(Standard_Menu_Shown(s));
  // With PLG.DEF present its empty line 1 is the course file name; with an empty data path
  // the header window spans columns 3 to 25.
  EXPECT_EQ(s.Row_Text(4, 5, 24), "COURSE FILE \x10       ");
  EXPECT_EQ(s.Char(3, 25), 0xBB);
}

TEST_F(Plgrun, MenuFileInTheDataPath) {
  Write("PLG.DEF", "COURSE.DAT\r\ndata/\r\nON\r\n");
  Write("data/main_a.mnu", "Play\r\nLinks\r\nTally\r\nTools\r\nQuit\r\nPLTOQ\r\n");
  Session s(Options());
  ASSERT_TRUE(s.Wait_For_Text("Quit"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_EQ(s.Row_Text(5, 22, 26), "data/");
  // Longest entry 5 -> 6, margin 3: window columns 33..46.
  EXPECT_EQ(s.Row_Text(10, 34, 45), "   Play     ");
  EXPECT_EQ(s.Row_Text(14, 34, 45), "   Quit     ");
  EXPECT_EQ(s.Attr(14, 37), 0x70);  // Q
  EXPECT_FALSE(s.Has_Text("Rounds"));
  s.Send("t");  // the report-generator entry by its new hot letter
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 1);
}

TEST_F(Plgrun, DamagedMenuFilesGiveAUsableMenu) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* shown;  // a text the menu shows
  } cases[] = {
      {"short", "enter a Round\r\nCourses\r\n", "enter a Round"},
      {"empty", "", "all Done, exit to DOS"},
      {"binary", std::string("\x00\x01\xFF\xFE\x1B[2J\x07\x08\r\n\x89PNG\x00\x00", 18) + std::string(5000, '\x90'),
       "PNG"},
      {"300-character lines", std::string(300, 'X') + "\r\n" + std::string(300, 'Y') + "\r\n" + std::string(300, 'Z'),
       "XXXXXXXXXX"},
  };
  for (const Case& c : cases) {
    Write("MAIN_S.MNU", c.bytes);
    Session s(Options());
    ASSERT_TRUE(s.Wait_For_Text(c.shown)) << c.what;
    ASSERT_TRUE(s.Wait_Idle()) << c.what;
    EXPECT_EQ(s.Row_Text(25, 1, int(kStatusStandard.size())), kStatusStandard) << c.what;
    // The menu answers: Down, Esc brings it back, the last entry then Enter opens the exit bar.
    s.Send(keys::Down);
    ASSERT_TRUE(Wait_Until(s, [&] { return s.Attr(11, 40) == 0x70; }, "bar on entry 2")) << c.what;
    s.Send(keys::Esc);
    ASSERT_TRUE(Wait_Until(s, [&] { return s.Attr(10, 40) == 0x70; }, "bar on entry 1")) << c.what;
    ASSERT_TRUE(s.Wait_For_Text(c.shown)) << c.what;
    s.Send(keys::End);
    s.Send(keys::Enter);
    ASSERT_TRUE(s.Wait_For_Text("EXIT   INFO   RESUME")) << c.what;
    s.Send(keys::Enter);
    ASSERT_TRUE(s.Wait_Exit()) << c.what;
    EXPECT_EQ(s.Exit_Code(), 0) << c.what;
  }
}

TEST_F(Plgrun, DemoDirectory) {
  std::string make = harness::Bin("make_demo") + " " + dir + "/demo >/dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0);
  fs::path demo = fs::path(dir) / "demo";
  EXPECT_EQ(fs::file_size(demo / "COURSE.DAT"), 4u * 336);  // slot 0 and three courses
  EXPECT_EQ(fs::file_size(demo / "DEMO.GLF"), 33u * 366);   // slot 0 and 32 rounds
  // A second run keeps what is there.
  Write("demo/PLG.DEF", "MINE.DAT\r\n");
  ASSERT_EQ(std::system(make.c_str()), 0);
  EXPECT_EQ(fs::file_size(demo / "PLG.DEF"), 10u);
  fs::remove(demo / "PLG.DEF");
  ASSERT_EQ(std::system(make.c_str()), 0);

  harness::Options o = Options();
  o.cwd = demo.string();
  Session s(o);
  ASSERT_TRUE(Standard_Menu_Shown(s));
  EXPECT_EQ(s.Row_Text(4, 22, 31), "COURSE.DAT");
  s.Send("d");
  ASSERT_TRUE(s.Wait_For_Text("EXIT   INFO   RESUME"));
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
}
