/*
 * Drives the main menu on the headless backend: the tests write PLG.DEF and menu files, type the
 * keys ahead, and check settings, screen cells and exit codes. Start does the part of Run that
 * fills the settings. When the typed keys run out, the next read throws Keys_Exhausted, which
 * leaves the menu or window drawn for inspection. A test that draws the menu again starts the
 * screen afresh first.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "plgrun/plgrun.h"
#include "plgrun/test_support.h"
#include "platform/headless.h"
#include "platform/video.h"
#include "ui/bar_menu.h"
#include "ui/keyboard.h"
#include "ui/messages.h"
#include "ui/status_lines.h"

using platform::Attr_At;
using platform::Screen_Text;
namespace fs = std::filesystem;

namespace {

// Runs each test in a fresh current directory on the headless backend.
class MainMenuTest : public plgrun::testing::Headless_Test {
 protected:
  void Start() {
    plgrun::Start_Units();
    plgrun::Read_Configuration();
  }
  // Draws the main menu and leaves it standing (the keys run out).
  void Draw_Menu() { EXPECT_THROW(plgrun::Main_Menu(1), platform::Keys_Exhausted); }
};

}  // namespace

// The rows pin down the limits of the settings: a 16-character course name is cut to 12, a
// 29-character path is kept whole, and neither "on" nor "ONE" selects the advanced menu.
TEST_F(MainMenuTest, ConfigurationLines) {
  struct Case {
    const char* what;
    // nullptr and "" differ: a missing file gives the name COURSE.DAT, an empty one an empty name.
    const char* plg_def;  // nullptr: no file
    const char* course_file;
    const char* data_path;
    bool advanced, long_form;
  } cases[] = {
      {"no PLG.DEF", nullptr, "COURSE.DAT", "", false, false},
      {"advanced", "GOLF.DAT\r\nC:\\GOLF\\\r\nON\r\n\r\nFORM=LONGER\r\nC:\\DOC\\\r\n", "GOLF.DAT", "C:\\GOLF\\", true, true},
      {"lower-case on is standard", "X.DAT\r\n\r\non\r\n", "X.DAT", "", false, false},
      {"empty file", "", "", "", false, false},
      {"a long name is cut, a long path read whole", "ABCDEFGHIJKLMNOP\r\n12345678901234567890123456789\r\nONE\r\n",
       "ABCDEFGHIJKL", "12345678901234567890123456789", false, false},
  };
  for (const Case& c : cases) {
    // Removed first so that a row without a file does not read that of the row before, whatever
    // their order.
    fs::remove(dir / "PLG.DEF");
    if (c.plg_def) Write("PLG.DEF", c.plg_def);
    // Fresh settings keep values of the last row from passing for results of this one; Start
    // installs the menus again.
    plgrun::Program() = plgrun::Program_Settings{};
    Start();
    const plgrun::Program_Settings& p = plgrun::Program();
    EXPECT_EQ(p.course_file, c.course_file) << c.what;
    EXPECT_EQ(p.data_path, c.data_path) << c.what;
    EXPECT_EQ(p.advanced, c.advanced) << c.what;
    EXPECT_EQ(p.long_form, c.long_form) << c.what;
    EXPECT_FALSE(p.debug);
  }
  Write("debug", "");
  // The debug file is looked for at start-up, so creating it takes effect with another Start.
  Start();
  EXPECT_TRUE(plgrun::Program().debug);
}

TEST_F(MainMenuTest, HeaderWindowFitsThePathAndTheCourseFile) {
  Start();
  Draw_Menu();
  // An empty data path: the window reaches as far as COURSE.DAT needs (column 32).
  EXPECT_EQ(Screen_Text(4, 5, 31), "COURSE FILE \x10    COURSE.DAT");
  // 0xBB is the top right corner of the double frame. The name has 10 characters, and 25 + 10 - 3
  // = 32.
  EXPECT_EQ(platform::Char_At(3, 32), 0xBB);
  Write("PLG.DEF", "A.DAT\r\n/srv/golf/data/\r\n");
  // The first drawing ended in an exception with its header window still open.
  ui::Start_Screen();
  Start();
  Draw_Menu();
  // The path's 15 characters fill columns 22 to 36. A.DAT asks for less room, so the path sets the
  // width.
  EXPECT_EQ(Screen_Text(5, 22, 36), "/srv/golf/data/");
  EXPECT_EQ(platform::Char_At(3, 40), 0xBB);  // 25 + 15
}

TEST_F(MainMenuTest, MenuFilesReplaceTheBuiltInEntries) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* row10;  // columns 17..62 of the first entry, or nullptr to skip
    bool built_in;
  } cases[] = {
      {"a whole file", "Golf Rounds\r\nCourses\r\nTally\r\nUtilities\r\nDone\r\nGCTUD\r\n", nullptr, false},
      {"empty: built in", "", nullptr, true},
      {"blank lines only: built in", "  \r\n\r\n   \r\n", nullptr, true},
      {"short: what it has", "Golf Rounds\r\n", nullptr, false},
  };
  for (const Case& c : cases) {
    Write("MAIN_S.MNU", c.bytes);
    ui::Start_Screen();
    Start();
    Draw_Menu();
    bool shows_built_in = false;
    // The last built-in entry is the one searched for, so a short menu file topped up with
    // built-in entries would be noticed.
    for (int r = 9; r <= 15; ++r) shows_built_in |= Screen_Text(r).find("all Done, exit to DOS") != std::string::npos;
    EXPECT_EQ(shows_built_in, c.built_in) << c.what;
    // The absence of built-in text would also fit an empty menu, so the file's own entry must be
    // seen too.
    if (!c.built_in) {
      bool shows_file = false;
      for (int r = 9; r <= 15; ++r) shows_file |= Screen_Text(r).find("Golf Rounds") != std::string::npos;
      EXPECT_TRUE(shows_file) << c.what;
    }
  }
}

TEST_F(MainMenuTest, LoopEndsWithTheExitCodes) {
  Start();
  head->Type("s");
  // S is the hot letter of TALY, which ends the loop without the exit question.
  EXPECT_EQ(plgrun::Main_Loop(), 1);
  EXPECT_EQ(ui::Window_Depth(), 0);
  // Esc, and the course and utilities menus left with Esc, show the menu again; Done, then
  // EXIT ends with 0.
  head->Type("\x1b" "c\x1b" "u\x1b" "d\r");
  EXPECT_EQ(plgrun::Main_Loop(), 0);
  // No key left over means that each one was read by the menu it was typed for.
  EXPECT_TRUE(head->keys.empty());
  EXPECT_EQ(ui::Window_Depth(), 0);
  // RESUME, then Esc in the bar, INFO and a key, EXIT.
  head->Type("d");
  // One step left from EXIT wraps round to RESUME.
  head->Press_Extended(platform::scan::Left);
  head->Type("\r" "d\x1b");
  head->Press_Extended(platform::scan::Right);
  // Enter opens INFO, the space closes it, and the last Enter takes EXIT in the new bar.
  head->Type("\r \r");
  EXPECT_EQ(plgrun::Main_Loop(), 0);
  EXPECT_TRUE(head->keys.empty());
}

TEST_F(MainMenuTest, InstalledSubmenusAreCalled) {
  Start();
  std::vector<std::string> calls;
  int utility_runs = 0;
  plgrun::Program_Settings& p = plgrun::Program();
  // Set after Start, which would otherwise put the real menus back.
  p.round_menu = [&](const std::string& course, bool advanced) { calls.push_back("rounds " + course); };
  p.course_menu = [&](bool advanced) { calls.push_back("courses"); };
  p.utility_menu = [&] {
    calls.push_back("utilities");
    // Gives 5, 5 and then 8, so one choice of Utilities makes three calls.
    return ++utility_runs == 3 ? 8 : 5;  // repeated until the exit entry
  };
  head->Type("rcus");
  EXPECT_EQ(plgrun::Main_Loop(), 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"rounds COURSE.DAT", "courses", "utilities", "utilities", "utilities"}));
}

TEST_F(MainMenuTest, TheInformationScreenAndItsColours) {
  Start();
  EXPECT_THROW(plgrun::Show_Information(), platform::Keys_Exhausted);  // left standing
  int footer = 0, body = 0;
  // The rows are searched for, as the window's place depends on the number of text lines.
  for (int r = 1; r <= 25; ++r) {
    if (Screen_Text(r).find("Press any key to go back ...") != std::string::npos) footer = r;
    if (Screen_Text(r).find("PARLEDGER/ii keeps the statistics of your golf.") != std::string::npos) body = r;
  }
  ASSERT_GT(footer, 0);
  ASSERT_GT(body, 0);
  // find counts from 0 and Attr_At from column 1, hence the + 1 below; + 28 is the prompt's last
  // character.
  size_t fc = Screen_Text(footer).find("Press"), bc = Screen_Text(body).find("PARLEDGER/ii keeps");
  EXPECT_EQ(Attr_At(footer, int(fc) + 1), 0x1E);  // yellow on blue
  EXPECT_EQ(Attr_At(footer, int(fc) + 28), 0x1E);
  EXPECT_EQ(Attr_At(body, int(bc) + 1), 0x1F);    // white on blue
  // Any key closes it.
  ui::Close_Window();
  head->Type(" ");
  plgrun::Show_Information();
  EXPECT_EQ(ui::Window_Depth(), 0);
  EXPECT_TRUE(head->keys.empty());
}
