// The utilities menu on the headless backend: both menu modes and their menu files, the
// menu-mode switch, the printer-code editors and the missing companions.
#include "plgrun/utilities.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include <filesystem>
#include <optional>
#include <fstream>
#include <iterator>

#include "plgrun/plgrun.h"
#include "plgrun/test_support.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/video.h"
#include "ui/bar_menu.h"
#include "ui/keyboard.h"
#include "ui/messages.h"

using platform::Screen_Text;
namespace fs = std::filesystem;

namespace {

class UtilitiesTest : public plgrun::testing::Headless_Test {
 protected:
  void Start() {
    plgrun::Start_Units();
    plgrun::Read_Configuration();
  }
  bool Screen_Has(const std::string& text) {
    for (int r = 1; r <= 25; ++r)
      if (Screen_Text(r).find(text) != std::string::npos) return true;
    return false;
  }
};

}  // namespace

TEST_F(UtilitiesTest, MenuInBothModesAndFromItsMenuFiles) {
  std::string menu_file;
  for (int i = 1; i <= 9; ++i) menu_file += "Entry number " + std::to_string(i) + "\r\n";
  menu_file += "ABCDEFGHI\r\n";
  struct Case {
    const char* what;
    const char* plg_def;
    const char* file_name;  // a menu file in the data path, or nullptr
    const char* title;
    const char* shown;
    const char* not_shown;
  } cases[] = {
      {"standard", "\r\ngolf/\r\nOFF\r\n", nullptr, " UTILITY ", "shell (temporary exit) to OS", "OS shell"},
      {"advanced", "\r\ngolf/\r\nON\r\n", nullptr, " MAIN-UTILITY ", "Edit config", "configuration setup"},
      {"advanced, only the standard file", "\r\ngolf/\r\nON\r\n", "golf/MAINU_S.MNU", " MAIN-UTILITY ", "OS shell",
       "Entry number"},
      {"standard file", "\r\ngolf/\r\nOFF\r\n", "golf/MAINU_S.MNU", " UTILITY ", "Entry number 8", "Entry number 9"},
      {"advanced file", "\r\ngolf/\r\nON\r\n", "golf/MAINU_A.MNU", " MAIN-UTILITY ", "Entry number 1", "Split"},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir / "golf");
    fs::create_directories(dir / "golf");
    Write("PLG.DEF", c.plg_def);
    if (c.file_name) Write(c.file_name, menu_file);
    plgrun::Program() = plgrun::Program_Settings{};
    Start();
    EXPECT_THROW(plgrun::Show_Utility_Menu(), platform::Keys_Exhausted) << c.what;
    EXPECT_NE(Screen_Text(1).find("* UTILITIES *"), std::string::npos) << c.what;
    EXPECT_TRUE(Screen_Has(c.title)) << c.what;
    EXPECT_TRUE(Screen_Has(c.shown)) << c.what;
    EXPECT_FALSE(Screen_Has(c.not_shown)) << c.what;
  }
  // The hot letters of the built-in entries choose; Esc gives 0.
  Write("PLG.DEF", "\r\n\r\nOFF\r\n");
  plgrun::Program() = plgrun::Program_Settings{};
  Start();
  for (auto [key, choice] : {std::pair{"x", 8}, {"p", 3}, {"\x1b", 0}, {"m", 6}}) {
    head->Type(key);
    EXPECT_EQ(plgrun::Show_Utility_Menu(), choice) << key;
  }
}

TEST_F(UtilitiesTest, MenuModeSwitchWritesLineThreeOrSaysItCouldNot) {
  Write("PLG.DEF", "COURSE.DAT\r\ngolf/\r\nOFF\r\nVOSS.GLF\r\n");
  Start();
  plgrun::Switch_Menu_Mode();
  EXPECT_TRUE(plgrun::Program().advanced);
  EXPECT_EQ(Read("PLG.DEF"), "COURSE.DAT\r\ngolf/\r\nON\r\nVOSS.GLF\r\n");
  EXPECT_EQ(Read("PLG.OLD"), "COURSE.DAT\r\ngolf/\r\nOFF\r\nVOSS.GLF\r\n");
  plgrun::Switch_Menu_Mode();
  EXPECT_FALSE(plgrun::Program().advanced);
  EXPECT_EQ(Read("PLG.DEF"), "COURSE.DAT\r\ngolf/\r\nOFF\r\nVOSS.GLF\r\n");

  // PLG.DEF made read-only: the mode changes all the same, the file stays as it was.
  fs::permissions(dir / "PLG.DEF", fs::perms::owner_read);
  plgrun::Switch_Menu_Mode();
  EXPECT_TRUE(plgrun::Program().advanced);
  EXPECT_EQ(Read("PLG.DEF"), "COURSE.DAT\r\ngolf/\r\nOFF\r\nVOSS.GLF\r\n");
  bool flashed = false;
  for (const auto& d : head->delays) flashed |= d == 18 * 150.0;  // "SETTING NOT SAVED!" for its length x 150 ms
  EXPECT_TRUE(flashed);
}

TEST_F(UtilitiesTest, AFullDiskLeavesTheFileAsItWasAndSaysSo) {
  // PLG.DEF is larger than any file may grow now: its new copy cannot be written whole.
  const std::string plg_def = "COURSE.DAT\r\n\r\nOFF\r\n" + std::string(3000, 'x') + "\r\n\r\n\r\n27 15\r\n";
  Write("PLG.DEF", plg_def);
  Start();
  std::optional<data::testing::File_Size_Limit> limit(std::in_place, 1000);
  auto flashes = [&] {
    int n = 0;
    for (const auto& d : head->delays) n += d == 18 * 150.0;  // "SETTING NOT SAVED!"
    return n;
  };
  plgrun::Switch_Menu_Mode();
  EXPECT_TRUE(plgrun::Program().advanced);
  EXPECT_EQ(flashes(), 1);
  head->Type("27 18\r" "\x1b");
  plgrun::Run_Utility(plgrun::Printer_Codes);
  EXPECT_EQ(flashes(), 2);
  limit.reset();
  EXPECT_EQ(Read("PLG.DEF"), plg_def);
  EXPECT_FALSE(fs::exists(dir / "PLG.OLD"));
}

TEST_F(UtilitiesTest, PrinterCodeEditors) {
  const std::string plg_def = "A\r\n\r\nOFF\r\n\r\n\r\n\r\n27 15\r\n\r\n\r\nless\r\n\r\n27 64\r\nMORE\n";
  Write("PLG.DEF", plg_def);
  Start();
  // Esc in both editors: the file is left byte for byte.
  head->Type("99\x1b" "1\x1b");
  plgrun::Run_Utility(plgrun::Printer_Codes);
  EXPECT_EQ(Read("PLG.DEF"), plg_def);
  EXPECT_FALSE(fs::exists(dir / "PLG.OLD"));

  // The first editor shows line 7, the second line 12; what is typed replaces them.
  head->Type("27 33");
  EXPECT_THROW(plgrun::Edit_Printer_Codes(true), platform::Keys_Exhausted);
  EXPECT_TRUE(Screen_Has(" CONDENSED PRINT MODE "));
  EXPECT_TRUE(Screen_Has(" CURRENT\x10 27 15"));
  EXPECT_TRUE(Screen_Has(" would be entered as 27 15"));
  EXPECT_NE(Screen_Text(17, 10, 39).find("27 33"), std::string::npos) << "the editor at column 2, row 7 of the window";
  head->Type("\r" "18\r");
  plgrun::Run_Utility(plgrun::Printer_Codes);
  EXPECT_EQ(Read("PLG.DEF"), "A\r\n\r\nOFF\r\n\r\n\r\n\r\n\r\n\r\n\r\nless\r\n\r\n18\r\nMORE\n")
      << "Enter alone empties the condensed codes";
  head->Type("1\x1b" "27 64");
  EXPECT_THROW(plgrun::Run_Utility(plgrun::Printer_Codes), platform::Keys_Exhausted);
  EXPECT_TRUE(Screen_Has(" NORMAL PRINT MODE "));
  EXPECT_TRUE(Screen_Has(" CURRENT\x10 18"));

  // A line longer than the window's row is shown cut: the texts below keep their rows.
  std::string codes;
  for (int i = 0; i < 50; ++i) codes += "27 15 ";
  Write("PLG.DEF", "\r\n\r\nOFF\r\n\r\n\r\n\r\n" + codes + "\r\n");
  EXPECT_THROW(plgrun::Edit_Printer_Codes(true), platform::Keys_Exhausted);
  EXPECT_NE(Screen_Text(11).find(" CURRENT\x10 " + codes.substr(0, 44) + "... "), std::string::npos);
  EXPECT_NE(Screen_Text(12).find(" Enter the decimal codes that should be sent to your"), std::string::npos);
}

TEST_F(UtilitiesTest, AfterSetplgTheSettingsItChangedAreReadAgain) {
  Write("PLG.DEF", "COURSE.DAT\r\nold/\r\nOFF\r\n\r\nFORM=SHORT\r\nold/\r\n");
  Start();
  // A stand-in for SETPLG in the current directory.
  Write("setplg", "#!/bin/sh\nprintf 'OTHER.DAT\\r\\nnew/\\r\\nON\\r\\n\\r\\nFORM=LONG\\r\\ndocs/\\r\\n' > PLG.DEF\n");
  fs::permissions(dir / "setplg", fs::perms::owner_all, fs::perm_options::add);
  plgrun::Run_Utility(plgrun::Configuration);
  const plgrun::Program_Settings& p = plgrun::Program();
  EXPECT_EQ(p.course_file, "OTHER.DAT");
  EXPECT_EQ(p.data_path, "new/");
  EXPECT_TRUE(p.advanced);
  EXPECT_EQ(p.doc_path, "docs/");
  EXPECT_TRUE(p.long_form);
}

TEST_F(UtilitiesTest, MissingCompanionsGiveTheirErrorLines) {
  Start();
  struct Case {
    std::string program, pointer, message;
  } cases[] = {
      {"FILOX.EXE", "", " FILOX.EXE not available"},
      {"PRUNO.EXE", "nowhere/\r\n", " nowhere/PRUNO.EXE not available"},
      {"PRUNO.EXE", "elsewhere\r\n", " elsewhere/PRUNO.EXE not available"},
      {"PRUNO.EXE", "\r\n", " PRUNO.EXE not available"},  // an empty first line: nowhere else
      {"PRUNO.EXE", "", " PRUNO.EXE not available"},
      {"PRUNO.EXE", std::string("\x01\xff\x00/\r\n", 6), std::string(" \x01\xff\x00/PRUNO.EXE not available", 24)},
  };
  for (const Case& c : cases) {
    fs::remove(dir / "PRUNO.DCE");
    if (!c.pointer.empty() || &c != &cases[0]) Write("PRUNO.DCE", c.pointer);
    plgrun::Run_Companion(c.program);
    EXPECT_EQ(Screen_Text(25).substr(0, c.message.size()), c.message) << c.program;
  }
}

// The command loop is one session of lines: the full screen is left once, each command runs
// once, and the banner, prompt and empty line stand between the commands.
TEST_F(UtilitiesTest, CommandLoopIsOneSessionOfLines) {
  Start();
  const std::string here = platform::dos::Current_Directory();
  head->Type("echo one >> out\r\r  Exit \r");
  plgrun::Command_Loop();
  EXPECT_EQ(head->suspends, 1);
  EXPECT_EQ(Read("out"), "one\n");
  const std::string banner_start = "Temporarily in DOS (";
  const std::string banner_end = "K available) ... Type EXIT to return to PLG\n" + here + ">";
  std::string shown = head->Line_Output();
  // Three banners: before the command, before the empty line and before EXIT.
  size_t at = 0;
  for (const char* typed : {"echo one >> out\n\n", "\n\n", "  Exit \n"}) {
    at = shown.find(banner_start, at);
    ASSERT_NE(at, std::string::npos) << shown;
    at = shown.find(banner_end, at);
    ASSERT_NE(at, std::string::npos) << shown;
    at += banner_end.size();
    EXPECT_EQ(shown.substr(at, std::strlen(typed)), typed) << shown;
  }
  bool exit_highlighted = false;
  for (const auto& piece : head->line_output) exit_highlighted |= piece.text == "EXIT" && piece.attr == 112;
  EXPECT_TRUE(exit_highlighted);
  // Ctrl-D on an empty line ends the loop as EXIT does.
  head->Type("\x04");
  plgrun::Command_Loop();
  EXPECT_EQ(head->suspends, 2);
  EXPECT_TRUE(head->keys.empty());
}
