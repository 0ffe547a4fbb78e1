/*
 * Checks the round menus by what stands on the headless screen, and the choice of a round file by
 * what ends up in PLG.DEF. The tests set the round unit's state and the program settings directly,
 * draw a menu with no keys waiting, and then read text, characters and attributes back by row and
 * column. Those settings are shared by the whole program, so the fixture resets them before each
 * test. Where a test draws several menus, it closes the open window before drawing the next.
 */
#include "plgrun/round_menu.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "plgrun/plgrun.h"
#include "plgrun/test_support.h"
#include "platform/headless.h"
#include "platform/video.h"
#include "ui/bar_menu.h"
#include "ui/keyboard.h"
#include "ui/messages.h"
#include "ui/screen.h"

using platform::Screen_Text;
namespace fs = std::filesystem;

namespace {

// Screen positions here count from 1, row first, then the first and last column.
class RoundMenuTest : public plgrun::testing::Headless_Test {
 protected:
  // The screen's text, rows 1 to 25.
  static std::string Screen() {
    std::string s;
    // The line end after each row keeps a search from matching text that runs over from one row
    // into the next.
    for (int r = 1; r <= 25; ++r) s += Screen_Text(r) + "\n";
    return s;
  }
  // Draws a menu and leaves it standing (the keys run out).
  template <typename F>
  static void Draw(F menu) {
    // With no key typed, the menu's wait for input throws, which leaves the finished screen in
    // place to be read. The window is left open too.
    EXPECT_THROW(menu(), platform::Keys_Exhausted);
  }
};

}  // namespace

TEST_F(RoundMenuTest, RoundMenuInBothModes) {
  plgrun::Round_Unit& u = plgrun::Round_State();
  u.round_file = "JANE.GLF";
  Draw([] { plgrun::Show_Round_Menu(false); });
  std::string s = Screen();
  EXPECT_EQ(Screen_Text(1, 1, 13), " PARLEDGER/ii");
  EXPECT_NE(Screen_Text(1).find("* ROUND ENTRY *"), std::string::npos);
  EXPECT_EQ(Screen_Text(4, 5, 24), "GLF FILE  \x10 JANE.GLF");
  EXPECT_EQ(Screen_Text(5, 5, 16), "DATA PATH \x10 ");
  EXPECT_EQ(platform::Char_At(3, 25), 0xBB);  // the window to column 25 with an empty path
  EXPECT_EQ(platform::Attr_At(20, 1), 18);    // shaded green on blue
  EXPECT_EQ(platform::Char_At(20, 1), 178);
  for (const char* e : {"Add or edit a round", "get a New GLF (golfer) file name", "select from the Utilities menu",
                        "eXit to previous menu", "ROUND MENU"})
    EXPECT_NE(s.find(e), std::string::npos) << e;
  EXPECT_NE(Screen_Text(25).find("keys to position menu bar, then ENTER or press highlighted letter."),
            std::string::npos);
  ui::Close_Window();

  Draw([] { plgrun::Show_Round_Menu(true); });
  s = Screen();
  for (const char* e : {"AddEdit", "New GLF", "Utils", "eXit", "ROUNDS"}) EXPECT_NE(s.find(e), std::string::npos) << e;
  // The long entry must be gone, which shows that the short set replaces the standard one.
  EXPECT_EQ(s.find("Add or edit a round"), std::string::npos);
  ui::Close_Window();

  // Menu files in the data path replace the entries; a data path widens the window.
  fs::create_directory("data");
  u.data_path = "data/";
  // Four entry lines, then the hot letters, one for each entry in order: R, A, M, B.
  Write("data/ROUND_S.MNU", "Rounds of golf\r\nAnother file\r\nMore\r\nBack\r\nRAMB\r\n");
  Draw([] { plgrun::Show_Round_Menu(false); });
  s = Screen();
  EXPECT_NE(s.find("Rounds of golf"), std::string::npos);
  EXPECT_EQ(s.find("Add or edit a round"), std::string::npos);
  EXPECT_EQ(Screen_Text(5, 5, 21), "DATA PATH \x10 data/");
  EXPECT_EQ(platform::Char_At(3, 30), 0xBB);  // 25 + 5
  ui::Close_Window();
}

TEST_F(RoundMenuTest, UtilitiesMenuFollowsTheForm) {
  plgrun::Round_Unit& u = plgrun::Round_State();
  u.round_file = "JANE.GLF";
  u.data_path = "golf/";
  Draw([] { plgrun::Show_Round_Utilities_Menu(false); });
  std::string s = Screen();
  EXPECT_NE(Screen_Text(1).find("* ROUND UTILS *"), std::string::npos);
  EXPECT_EQ(Screen_Text(4, 5, 29), "GLF FILE  \x10 golf/JANE.GLF");
  EXPECT_EQ(Screen_Text(5, 5, 21), "FORM TYPE \x10 SHORT");
  // 39 is 2 * 16 + 7, light grey on green, where the round menu has 18, or 1 * 16 + 2.
  EXPECT_EQ(platform::Attr_At(20, 1), 39);
  for (const char* e : {"Pop-up calendar to verify a date", "view .glf Summary on screen", "Toggle to long data form",
                        "eXit to previous menu", "R-UTIL"})
    EXPECT_NE(s.find(e), std::string::npos) << e;
  ui::Close_Window();

  // The form is kept in the program settings, not in the round unit, and the menu reads it when it
  // is drawn.
  plgrun::Program().long_form = true;
  Draw([] { plgrun::Show_Round_Utilities_Menu(false); });
  s = Screen();
  EXPECT_EQ(Screen_Text(5, 5, 20), "FORM TYPE \x10 LONG");
  EXPECT_NE(s.find("Toggle short form"), std::string::npos);
  ui::Close_Window();

  Draw([] { plgrun::Show_Round_Utilities_Menu(true); });
  s = Screen();
  for (const char* e : {"Pop-cal", "See glf", "Toggle"}) EXPECT_NE(s.find(e), std::string::npos) << e;
  EXPECT_NE(s.find("ROUND UT"), std::string::npos);  // the title, cut to the narrow window
  ui::Close_Window();
}

TEST_F(RoundMenuTest, SummaryOfAMissingFile) {
  plgrun::Round_State().round_file = "NONE.GLF";
  plgrun::Show_Round_Summary();
  EXPECT_EQ(Screen_Text(25, 1, 32), " Current GLF file not available.");
  // "@" is where the lister puts its listing, so a missing round file must be noticed before
  // anything is written there.
  EXPECT_FALSE(fs::exists("@"));
}

// A new name that PLG.DEF cannot take is used all the same, and the user is told.
TEST_F(RoundMenuTest, ANameThatCannotBeStoredIsSaidSo) {
  Write("PLG.DEF", "COURSE.DAT\r\n\r\nOFF\r\nOLD.GLF\r\n");
  plgrun::Round_State().round_file = "OLD.GLF";
  // The name is typed without an extension; .GLF is added and the lower case is kept.
  head->Type("new\r");
  plgrun::Choose_Round_File();
  EXPECT_EQ(plgrun::Round_State().round_file, "new.GLF");
  std::ifstream in("PLG.DEF", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "COURSE.DAT\r\n\r\nOFF\r\nnew.GLF\r\n");

  fs::permissions("PLG.DEF", fs::perms::owner_read);  // read-only: said, and left as it was
  // Forgets the delays so far, so that a flash found below can only come from the second choice.
  head->delays.clear();
  head->Type("other\r");
  plgrun::Choose_Round_File();
  EXPECT_EQ(plgrun::Round_State().round_file, "other.GLF");
  std::ifstream again("PLG.DEF", std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), text);
  bool flashed = false;
  // A flashed message stays 150 ms for each of its characters: 18 characters give 2700 ms.
  for (const auto& d : head->delays) flashed |= d == 18 * 150.0;  // "SETTING NOT SAVED!"
  EXPECT_TRUE(flashed);
}
