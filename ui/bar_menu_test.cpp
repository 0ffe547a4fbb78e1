#include "ui/bar_menu.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/errors.h"
#include "platform/headless.h"
#include "platform/video.h"

using namespace ui;
using platform::Attr_At;
using platform::Char_At;
using platform::Screen_Text;
namespace scan = platform::scan;

namespace {

Menu_Entries Entries(std::initializer_list<const char*> texts) {
  Menu_Entries e{};
  size_t i = 0;
  for (const char* t : texts) e[i++] = t;
  return e;
}

class BarMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    head = &platform::Use_Headless();
    Start_Screen();
    Start_Bar_Menus();
    // A screen to find again afterwards.
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) platform::Put_Cell(r, c, uint8_t('a' + (r + c) % 26), uint8_t(r));
    std::memcpy(before, platform::Video_Memory(), sizeof before);
  }
  bool Screen_Unchanged() const { return std::memcmp(before, platform::Video_Memory(), sizeof before) == 0; }

  platform::Headless_Backend* head = nullptr;
  uint8_t before[platform::kScreenBytes];
  const Menu_Entries five = Entries({"enter Round", "add Course", "load Summary", "Utilities", "all Done"});
};

}  // namespace

TEST(FitEntry, EachCodeFitsTheText) {
  struct Case {
    char code;
    char fill;
    int width;
    const char* in;
    std::string out;
  } cases[] = {
      {'C', ' ', 10, "  abc", "   abc    "},
      {'C', '.', 9, "abcd ", "..abcd .."},  // trailing blanks stay and count
      {'C', ' ', 3, "abcdef", "abcdef"},      // nothing cut
      {'L', '*', 6, "  ab", "ab****"},
      {'R', '*', 6, "ab  ", "****ab"},
      {'P', '-', 5, " ab", " ab--"},
      {'N', ' ', 3, "abc", std::string(3, '\0')},
      {'S', '*', 0, "**ab*", "ab*"},
      {'T', '*', 0, "*ab**", "*ab"},
      {'S', '*', 0, "***", ""},
      {'U', ' ', 0, "Golf \x81x", "GOLF \x81X"},
      {'D', ' ', 0, "GoLF \x9A", "golf \x9A"},
      {'Q', ' ', 9, " ab", " ab"},
  };
  for (const Case& c : cases) {
    std::string t = c.in;
    Fit_Entry(c.code, c.fill, c.width, t);
    EXPECT_EQ(t, c.out) << c.code << " '" << c.in << "'";
  }
}

TEST(BarMenuPlace, WindowIsCentredOnRow12AndColumn40) {
  Menu_Entries e = Entries({"x", "x", "x", "x", "x"});
  Bar_Menu_Layout l = Bar_Menu_Place(e, 5, 1);
  EXPECT_EQ(l.top, 9);
  EXPECT_EQ(l.bottom, 15);  // entries on rows 10..14
  l = Bar_Menu_Place(e, 4, 1);
  EXPECT_EQ(l.top, 10);
  EXPECT_EQ(l.bottom, 15);  // entries on rows 11..14
  e = Entries({std::string(21, 'a').c_str(), std::string(38, 'b').c_str()});
  l = Bar_Menu_Place(e, 2, 1);
  EXPECT_EQ(l.width, 40);
  EXPECT_EQ(l.left, 19);
  EXPECT_EQ(l.right, 60);
  // An odd longest length is made even; 20 entries still fit between rows 2 and 23.
  e = Entries({"abc"});
  l = Bar_Menu_Place(e, 20, 3);
  EXPECT_EQ(l.width, 10);
  EXPECT_EQ(l.top, 2);
  EXPECT_EQ(l.bottom, 23);
}

TEST(BarMenuPlace, OverWideSettingsStayOnTheScreen) {
  Menu_Entries e = Entries({std::string(60, 'a').c_str()});
  Bar_Menu_Layout l = Bar_Menu_Place(e, 1, 20);
  EXPECT_GE(l.left, 1);
  EXPECT_LE(l.right, 80);
}

// Runs the menu until the scripted keys run out; the menu then stands on the screen.
#define RUN_TO_LAST_KEY(call) EXPECT_THROW(call, platform::Keys_Exhausted)

TEST_F(BarMenuTest, ShowsCentredEntriesHotLettersBarAndShadow) {
  Bar_Settings().shadow = true;
  head->Press_Extended(scan::F5);  // ignored
  RUN_TO_LAST_KEY(Bar_Menu(five, "RCSUD", "MAIN", 5, 1));
  // Longest entry 12, inside width 14: window columns 32..47, rows 9..15.
  EXPECT_EQ(Screen_Text(9, 32, 47), "\xDA\xC4\xC4\xC4\xC4 MAIN \xC4\xC4\xC4\xC4\xBF");
  EXPECT_EQ(Screen_Text(10, 33, 46), " enter Round  ");
  EXPECT_EQ(Screen_Text(11, 33, 46), "  add Course  ");
  EXPECT_EQ(Screen_Text(14, 33, 46), "   all Done   ");
  for (int c = 33; c <= 46; ++c) EXPECT_EQ(Attr_At(10, c), 0x70) << c;  // the bar: whole row, no hot letter
  EXPECT_EQ(Attr_At(11, 38), 0x1E);
  EXPECT_EQ(Attr_At(11, 39), 0x70);  // hot letter C of "add Course"
  EXPECT_EQ(Attr_At(11, 40), 0x1E);
  EXPECT_EQ(Attr_At(14, 40), 0x70);  // D of "all Done"
  EXPECT_EQ(Attr_At(9, 32), 0x1E);
  // Shadow: column 48 rows 10..15, row 16 columns 33..48.
  for (int r = 10; r <= 15; ++r) EXPECT_EQ(Char_At(r, 48), 0xB0) << r;
  for (int c = 33; c <= 48; ++c) EXPECT_EQ(Char_At(16, c), 0xB0) << c;
  EXPECT_EQ(Attr_At(16, 48), 0x03);
  EXPECT_NE(Char_At(9, 48), 0xB0);
  EXPECT_NE(Char_At(16, 32), 0xB0);
  EXPECT_NE(Char_At(10, 49), 0xB0);
  EXPECT_TRUE(platform::Video().cursor_hidden);
}

TEST_F(BarMenuTest, WiderShadowReachesTwoColumnsAndOneRowFurther) {
  Bar_Settings().shadow = true;
  Bar_Settings().shadow_columns = 2;
  RUN_TO_LAST_KEY(Bar_Menu(five, "RCSUD", "MAIN", 5, 1));
  for (int r = 10; r <= 16; ++r) {
    EXPECT_EQ(Char_At(r, 48), 0xB0) << r;
    EXPECT_EQ(Char_At(r, 49), 0xB0) << r;
  }
  EXPECT_EQ(Char_At(16, 34), 0xB0);
  EXPECT_NE(Char_At(16, 33), 0xB0);
}

TEST_F(BarMenuTest, KeysChooseAndTheScreenComesBack) {
  struct Case {
    const char* what;
    std::vector<platform::Key> keys;
    int initial;
    int expected;
  } cases[] = {
      {"Enter", {{13, 28}}, 2, 2},
      {"hot letter, lower case", {{'s', 31}}, 1, 3},
      {"hot letter, upper case", {{'D', 32}}, 1, 5},
      {"Down wraps from last to first", {{0, scan::Down}, {13, 28}}, 5, 1},
      {"Up wraps from first to last", {{0, scan::Up}, {13, 28}}, 1, 5},
      {"Home and End", {{0, scan::End}, {0, scan::Up}, {0, scan::Home}, {0, scan::Down}, {13, 28}}, 3, 2},
      {"other keys ignored", {{'x', 45}, {0, scan::F1}, {0, scan::Left}, {'-', 12}, {13, 28}}, 4, 4},
      {"Esc", {{27, 1}}, 3, 0},
      {"initial out of range starts at 1", {{13, 28}}, 9, 1},
  };
  for (const Case& c : cases) {
    Bar_Settings().shadow = true;
    head->keys.assign(c.keys.begin(), c.keys.end());
    EXPECT_EQ(Bar_Menu(five, "RCSUD", "MENU", 5, c.initial), c.expected) << c.what;
    EXPECT_TRUE(Screen_Unchanged()) << c.what;
    EXPECT_EQ(Window_Depth(), 0);
    const platform::VideoState& v = platform::Video();
    EXPECT_FALSE(v.cursor_hidden);
    EXPECT_EQ(v.cursor_start, 5);
    EXPECT_EQ(v.cursor_end, 13);
  }
}

TEST_F(BarMenuTest, EscNotAllowedLeavesTheMenuOpen) {
  Bar_Settings().esc_allowed = false;
  head->Type("\x1b\x1b\r");
  EXPECT_EQ(Bar_Menu(five, "RCSUD", "M", 5, 4), 4);
}

TEST_F(BarMenuTest, MinusMeansNoHotLetter) {
  Menu_Entries e = Entries({"a-b", "eXit"});
  head->Type("-");
  RUN_TO_LAST_KEY(Bar_Menu(e, "-X", "", 2, 2));
  // Entry 1 on row 12 (even count); inside width 6, window columns 36..43.
  EXPECT_EQ(Screen_Text(12, 37, 42), " a-b  ");
  for (int c = 37; c <= 42; ++c) EXPECT_EQ(Attr_At(12, c), 0x1E) << c;
  EXPECT_EQ(Attr_At(13, 39), 0x70);  // X under the bar
}

TEST_F(BarMenuTest, HotLettersBeyondTheEntriesAreNotUsed) {
  Menu_Entries e = Entries({"One", "Two"});
  head->Type("h\r");
  EXPECT_EQ(Bar_Menu(e, "OTH", "", 2, 1), 1);
}

TEST_F(BarMenuTest, MarginAndLeftJustification) {
  Bar_Settings().margin = 3;
  Bar_Settings().justification = 'L';
  Menu_Entries e = Entries({"Rounds", "Courses", "TALY"});
  RUN_TO_LAST_KEY(Bar_Menu(e, "RCS", "MAIN", 3, 2));
  // Longest 7 -> 8, plus 6: inside width 14, window columns 32..47.
  EXPECT_EQ(Screen_Text(11, 33, 46), "   Rounds     ");
  EXPECT_EQ(Screen_Text(12, 33, 46), "   Courses    ");
  EXPECT_EQ(Attr_At(12, 33), 0x70);
  EXPECT_EQ(Attr_At(12, 46), 0x70);
  EXPECT_EQ(Attr_At(11, 36), 0x70);  // R
}

namespace {

class MenuFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("plg_menu_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string p = (dir / name).string();
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  std::filesystem::path dir;
};

}  // namespace

TEST_F(MenuFileTest, ReadsEntriesAndHotLetters) {
  std::string p = Write("MAIN_S.MNU", "first Entry\r\nSecond\r\nthird\r\nFST\r\nignored\r\n");
  Menu_Entries e{};
  std::string hot = "old";
  EXPECT_EQ(Read_Menu_File(p, e, 3, hot), 0);
  EXPECT_EQ(e[0], "first Entry");
  EXPECT_EQ(e[1], "Second");
  EXPECT_EQ(e[2], "third");
  EXPECT_EQ(e[3], "");
  EXPECT_EQ(hot, "FST");
}

TEST_F(MenuFileTest, DamagedFilesGiveWhatTheyHold) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> entries;
    std::string hot;
  } cases[] = {
      {"70-character line shows its first 60", std::string(70, 'x') + "\r\nB\r\nXB\r\n",
       {std::string(60, 'x'), "B"}, "XB"},
      {"300-character lines", std::string(300, 'y') + "\r\n" + std::string(300, 'z') + "\r\n" + std::string(300, 'H'),
       {std::string(60, 'y'), std::string(60, 'z')}, std::string(255, 'H')},
      {"short file", "only one\r\n", {"only one", ""}, ""},
      {"empty file", "", {"", ""}, ""},
      {"Unix line ends, no end on the last line", "a\nb\nAB", {"a", "b"}, "AB"},
      {"Ctrl-Z ends the text", "a\r\n\x1A" "b\r\nAB\r\n", {"a", ""}, ""},
      {"binary bytes are kept as characters", std::string("\x01\x00\xFF\r\n\xB0\r\n\x80\x81", 10),
       {std::string("\x01\x00\xFF", 3), "\xB0"}, "\x80\x81"},
  };
  for (const Case& c : cases) {
    std::string p = Write("T.MNU", c.bytes);
    Menu_Entries e = Entries({"keep", "keep", "keep"});
    std::string hot = "old";
    EXPECT_EQ(Read_Menu_File(p, e, 2, hot), 0) << c.what;
    EXPECT_EQ(e[0], c.entries[0]) << c.what;
    EXPECT_EQ(e[1], c.entries[1]) << c.what;
    EXPECT_EQ(e[2], "keep") << c.what;
    EXPECT_EQ(hot, c.hot) << c.what;
  }
}

TEST_F(MenuFileTest, MissingFileGivesItsDosCodeAndNoHotLetters) {
  Menu_Entries e = Entries({"built in"});
  std::string hot = "B";
  EXPECT_EQ(Read_Menu_File((dir / "NONE.MNU").string(), e, 1, hot), 2);
  EXPECT_EQ(hot, "");
  EXPECT_EQ(e[0], "built in");
  EXPECT_EQ(Read_Menu_File(dir.string(), e, 1, hot), 5);  // a directory
}

TEST_F(MenuFileTest, ReadErrorAfterOpeningIsARunTimeError) {
  // Reading the start of this process's memory file fails after it opened.
  Menu_Entries e{};
  std::string hot;
  try {
    Read_Menu_File("/proc/self/mem", e, 1, hot);
    FAIL() << "no run-time error";
  } catch (const platform::Run_Time_Error& err) {
    EXPECT_EQ(err.code, 100);
  }
}

TEST_F(MenuFileTest, FileNamesAreCaseBlind) {
  Write("main_a.mnu", "Rounds\r\nR\r\n");
  Menu_Entries e{};
  std::string hot;
  EXPECT_EQ(Read_Menu_File((dir / "MAIN_A.MNU").string(), e, 1, hot), 0);
  EXPECT_EQ(e[0], "Rounds");
}
