/*
 * Drives the bar menu, the menu-file reader and the pop-up list through scripted keys and looks at
 * what they return and draw. Keys queued in a headless backend feed the call under test, which
 * draws into video memory; the checks then read characters and attributes back or compare the
 * screen with a snapshot taken before. When the script runs out the backend throws Keys_Exhausted,
 * which leaves an open menu on the screen to be inspected. Settings, keyboard state and the view
 * are shared by the whole process, so the fixtures set the screen up again before a test queues
 * its keys.
 */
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
#include "ui/keyboard.h"
#include "ui/messages.h"
#include "ui/test_support.h"

using namespace ui;
using platform::Attr_At;
using platform::Char_At;
using platform::Screen_Text;
namespace scan = platform::scan;

namespace {

// Fills the slots from the front and leaves the rest empty. The list must not hold more texts than
// Menu_Entries has slots.
Menu_Entries Entries(std::initializer_list<const char*> texts) {
  Menu_Entries e{};
  size_t i = 0;
  for (const char* t : texts) e[i++] = t;
  return e;
}

class BarMenuTest : public ::testing::Test {
 protected:
  // The backend goes in first because start-up works on whatever backend is current, and the
  // pattern is drawn last so that start-up cannot wipe it.
  void SetUp() override {
    head = &platform::Use_Headless();
    Start_Screen();
    Start_Bar_Menus();
    // A screen to find again afterwards.
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) platform::Put_Cell(r, c, uint8_t('a' + (r + c) % 26), uint8_t(r));
    // Cell (1,1) holds 'c' with attribute 1. A cell and the one a row down and a column left share
    // their letter, (r + c) being equal, but the row number in the attribute tells them apart, so
    // shifted restores show up too.
    std::memcpy(before, platform::Video_Memory(), sizeof before);
  }
  // Compares characters and attributes alike, so a shadow or bar that leaves just its colour
  // behind also counts as a change.
  bool Screen_Unchanged() const { return std::memcmp(before, platform::Video_Memory(), sizeof before) == 0; }

  platform::Headless_Backend* head = nullptr;
  uint8_t before[platform::kScreenBytes];
  // The screen columns in the tests follow from these lengths, the longest being 12. The hot
  // letters "RCSUD" passed with them are the capitals of the entries, in entry order.
  const Menu_Entries five = Entries({"enter Round", "add Course", "load Summary", "Utilities", "all Done"});
};

}  // namespace

// 'C' drops leading blanks and gives an odd remainder to the right: "abc" in 10 leaves 7 fill
// characters, 3 before and 4 after. 'L' drops leading blanks, 'R' trailing ones, 'P' none. 'S' and
// 'T' strip the fill character from the front or the end and do not depend on the width. Case
// changes touch ASCII letters alone, and an unknown code leaves the text as it was.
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

// The first entry stands on row 12 - (n - 1) / 2: row 10 for 5 entries, row 11 for 4, so an even
// count puts its extra row below row 12. The frame adds a row above and below.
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
  // The longest text, 38, plus a margin of 1 on both sides gives 40. Half of that lies left of the
  // centre, columns 20..59, and the frame stands just outside at 19 and 60.
  EXPECT_EQ(l.width, 40);
  EXPECT_EQ(l.left, 19);
  EXPECT_EQ(l.right, 60);
  // An odd longest length is made even; 20 entries still fit between rows 2 and 23.
  e = Entries({"abc"});
  // The count is given apart from the texts, so the 19 empty slots still take a row. The width is
  // 3 made even, 4, plus twice the margin of 3.
  l = Bar_Menu_Place(e, 20, 3);
  EXPECT_EQ(l.width, 10);
  EXPECT_EQ(l.top, 2);
  EXPECT_EQ(l.bottom, 23);
}

// 60 characters plus two margins of 20 would need 100 columns. Just the screen limits are checked,
// not how the width is brought down.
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
  // 11 characters in 14 columns leave 3 blanks, and the odd one goes to the right; the 10 and 8
  // characters of the next two entries split evenly.
  EXPECT_EQ(Screen_Text(10, 33, 46), " enter Round  ");
  EXPECT_EQ(Screen_Text(11, 33, 46), "  add Course  ");
  EXPECT_EQ(Screen_Text(14, 33, 46), "   all Done   ");
  for (int c = 33; c <= 46; ++c) EXPECT_EQ(Attr_At(10, c), 0x70) << c;  // the bar: whole row, no hot letter
  // "add Course" starts at column 35, after two blanks, so its C is at 39. The cells on both sides
  // are checked to show that the hot colour covers one cell and no more.
  EXPECT_EQ(Attr_At(11, 38), 0x1E);
  EXPECT_EQ(Attr_At(11, 39), 0x70);  // hot letter C of "add Course"
  EXPECT_EQ(Attr_At(11, 40), 0x1E);
  EXPECT_EQ(Attr_At(14, 40), 0x70);  // D of "all Done"
  EXPECT_EQ(Attr_At(9, 32), 0x1E);
  // Shadow: column 48 rows 10..15, row 16 columns 33..48.
  for (int r = 10; r <= 15; ++r) EXPECT_EQ(Char_At(r, 48), 0xB0) << r;
  for (int c = 33; c <= 48; ++c) EXPECT_EQ(Char_At(16, c), 0xB0) << c;
  EXPECT_EQ(Attr_At(16, 48), 0x03);
  // These three cells lie just outside the shadow: it starts a row below the top edge and a column
  // in from the left edge, and is one column wide.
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
  // The bottom strip starts as far in as the shadow is wide: 32 + 2 = 34 is shaded and 33 is not.
  EXPECT_EQ(Char_At(16, 34), 0xB0);
  EXPECT_NE(Char_At(16, 33), 0xB0);
}

TEST_F(BarMenuTest, KeysChooseAndTheScreenComesBack) {
  struct Case {
    const char* what;
    // A key is its character followed by its scan code; character 0 marks an extended key, which
    // is told by the scan code alone.
    std::vector<platform::Key> keys;
    int initial;
    // The entry number, counted from 1, or 0 for Esc. The Home and End case runs 3, End 5, Up 4,
    // Home 1, Down 2, and Enter takes 2.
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
    // Checked inside the loop because the next case draws over the same screen; a leftover would
    // otherwise be blamed on the wrong case.
    EXPECT_TRUE(Screen_Unchanged()) << c.what;
    EXPECT_EQ(Window_Depth(), 0);
    // The menu hides the cursor while it is open, so both the hidden flag and the shape have to
    // come back.
    const platform::VideoState& v = platform::Video();
    EXPECT_FALSE(v.cursor_hidden);
    EXPECT_EQ(v.cursor_start, 5);
    EXPECT_EQ(v.cursor_end, 13);
  }
}

TEST_F(BarMenuTest, EscNotAllowedLeavesTheMenuOpen) {
  Bar_Settings().esc_allowed = false;
  // Had either Esc been taken, the result would be 0; 4 shows that both were passed over and Enter
  // chose the initial entry.
  head->Type("\x1b\x1b\r");
  EXPECT_EQ(Bar_Menu(five, "RCSUD", "M", 5, 4), 4);
}

TEST_F(BarMenuTest, MinusMeansNoHotLetter) {
  Menu_Entries e = Entries({"a-b", "eXit"});
  // The text of entry 1 holds a '-', yet typing it must not choose the entry: a choice would
  // return from the menu and the expected exception would not come.
  head->Type("-");
  RUN_TO_LAST_KEY(Bar_Menu(e, "-X", "", 2, 2));
  // Entry 1 on row 12 (even count); inside width 6, window columns 36..43.
  EXPECT_EQ(Screen_Text(12, 37, 42), " a-b  ");
  // No cell of this row may have the hot colour, and the bar is on entry 2, so the whole row keeps
  // the text attribute.
  for (int c = 37; c <= 42; ++c) EXPECT_EQ(Attr_At(12, c), 0x1E) << c;
  EXPECT_EQ(Attr_At(13, 39), 0x70);  // X under the bar
}

TEST_F(BarMenuTest, HotLettersBeyondTheEntriesAreNotUsed) {
  Menu_Entries e = Entries({"One", "Two"});
  // 'h' matches the third hot letter, but two entries are shown. It is ignored and Enter takes
  // entry 1.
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
  // The bar covers the margins too, from the first to the last inside column, though the text
  // starts at column 36.
  EXPECT_EQ(Attr_At(12, 33), 0x70);
  EXPECT_EQ(Attr_At(12, 46), 0x70);
  EXPECT_EQ(Attr_At(11, 36), 0x70);  // R
}

namespace {

// Gives the tests a scratch directory named by the process id, so test runs going on at the same
// time do not share files. It is removed with all it holds after the test.
class MenuFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("plg_menu_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Binary mode keeps line ends, zero bytes and Ctrl-Z exactly as given. The stream is a temporary
  // that closes at the end of its statement, so the file is complete when the path is returned,
  // and an older file of that name is replaced.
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
  // The count says where the hot letters are: 3 entry lines are read, the line after them replaces
  // hot, and what follows is left alone.
  EXPECT_EQ(Read_Menu_File(p, e, 3, hot), 0);
  EXPECT_EQ(e[0], "first Entry");
  EXPECT_EQ(e[1], "Second");
  EXPECT_EQ(e[2], "third");
  EXPECT_EQ(e[3], "");
  EXPECT_EQ(hot, "FST");
}

TEST_F(MenuFileTest, DamagedFilesGiveWhatTheyHold) {
  // An entry keeps at most 60 characters and the hot letters at most 255. The rest of an overlong
  // line is dropped, not taken as the next entry. The Ctrl-Z literal is split in two because the
  // hex escape would otherwise swallow the 'b', and the binary one gives its length because it
  // holds a zero byte.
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
    // "keep" tells a slot the reader cleared from one it did not touch: the first two must change
    // even when the file is short, while the third lies beyond the count.
    Menu_Entries e = Entries({"keep", "keep", "keep"});
    std::string hot = "old";
    EXPECT_EQ(Read_Menu_File(p, e, 2, hot), 0) << c.what;
    EXPECT_EQ(e[0], c.entries[0]) << c.what;
    EXPECT_EQ(e[1], c.entries[1]) << c.what;
    EXPECT_EQ(e[2], "keep") << c.what;
    EXPECT_EQ(hot, c.hot) << c.what;
  }
}

// A file that cannot be opened gives a code instead of an exception: 2 for file not found, 5 for
// access denied. The entries stay, but the hot letters are cleared, so a caller that keeps its own
// entries has to set their letters again.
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
    // Needs Linux. The file opens, but address 0 is not mapped, so the first read fails. This
    // takes the other error path: a failure after opening is thrown, not returned.
    Read_Menu_File("/proc/self/mem", e, 1, hot);
    FAIL() << "no run-time error";
  } catch (const platform::Run_Time_Error& err) {
    EXPECT_EQ(err.code, 100);
  }
}

TEST_F(MenuFileTest, FileNamesAreCaseBlind) {
  // On a case-sensitive file system the upper-case name below does not exist, so the reader itself
  // has to find the match.
  Write("main_a.mnu", "Rounds\r\nR\r\n");
  Menu_Entries e{};
  std::string hot;
  EXPECT_EQ(Read_Menu_File((dir / "MAIN_A.MNU").string(), e, 1, hot), 0);
  EXPECT_EQ(e[0], "Rounds");
}

TEST_F(MenuFileTest, LoadMenuEntriesFallsBackToTheBuiltInOnes) {
  const char* const built_in[2] = {"Rounds", "Done"};
  const std::string path = (dir / "M_A.MNU").string();
  struct Case {
    const char* what;
    const char* bytes;  // nullptr: no file
    // How many entry lines stand before the hot letters, 0 meaning as many as are shown. With 3,
    // "Hidden" is read past and "PQH" becomes the hot letters; with 0, the third line would be
    // taken for them.
    int file_lines;
    std::string first, second, hot;
  } cases[] = {
      {"no file", nullptr, 0, "Rounds", "Done", "RD"},
      {"a file", "Play\r\nQuit\r\nPQ\r\n", 0, "Play", "Quit", "PQ"},
      {"more lines in the file than shown", "Play\r\nQuit\r\nHidden\r\nPQH\r\n", 3, "Play", "Quit", "PQH"},
      {"only blanks", "  \r\n\t\r\nXY\r\n", 0, "Rounds", "Done", "RD"},
      {"empty", "", 0, "Rounds", "Done", "RD"},
  };
  for (const Case& c : cases) {
    // The file of the case before must go, or a case without a file would read it.
    std::filesystem::remove(path);
    if (c.bytes) Write("M_A.MNU", c.bytes);
    Menu_Entries e{};
    std::string hot = "old";
    // A file whose entries are all blank counts as no file, and its hot letters go with it: "XY"
    // gives way to "RD", since letters and entries have to come from the same source.
    Load_Menu_Entries(path, built_in, 2, "RD", e, hot, c.file_lines);
    EXPECT_EQ(e[0], c.first) << c.what;
    EXPECT_EQ(e[1], c.second) << c.what;
    EXPECT_EQ(e[2], "") << c.what;
    EXPECT_EQ(hot, c.hot) << c.what;
  }
  // A directory by the name is no menu file.
  std::filesystem::remove(path);
  std::filesystem::create_directories(path);
  Menu_Entries e{};
  std::string hot = "old";
  Load_Menu_Entries(path, built_in, 2, "RD", e, hot);
  EXPECT_EQ(e[0], "Rounds");
  EXPECT_EQ(hot, "RD");
}

// ---------------------------------------------------------------- pop-up list

TEST(PopUpMove, GridWrapsAround) {
  // 10 items in 3 columns:  1 2 3 / 4 5 6 / 7 8 9 / 10
  struct Case {
    int at;
    Command_Code dir;
    int to;
  } cases[] = {
      {1, cmd::Left, 3},   {3, cmd::Right, 1},  {2, cmd::Right, 3}, {5, cmd::Left, 4},
      {10, cmd::Right, 10}, {10, cmd::Left, 10}, {1, cmd::Up, 10},   {2, cmd::Up, 8},   // last row too short
      {3, cmd::Up, 9},     {10, cmd::Down, 1},  {7, cmd::Down, 10}, {8, cmd::Down, 2},  // below is empty
      {9, cmd::Down, 3},   {5, cmd::Up, 2},
  };
  // Item 10 is alone in its row, so Left and Right lead back to itself. Up from 2 would wrap to
  // place 11, which holds nothing, and so goes one row higher to 8.
  for (const Case& c : cases) EXPECT_EQ(Pop_Up_Move(c.at, c.dir, 10, 3), c.to) << c.at << " " << int(c.dir);
  // One column: Up and Down wrap, Left and Right stay.
  EXPECT_EQ(Pop_Up_Move(1, cmd::Up, 4, 1), 4);
  EXPECT_EQ(Pop_Up_Move(4, cmd::Down, 4, 1), 1);
  EXPECT_EQ(Pop_Up_Move(2, cmd::Left, 4, 1), 2);
}

namespace {

class PopUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The recording backend is used because notices and help screens are closed again before the
    // call returns; Saw can still find their text then.
    head = ui::testing::Use_Backend<ui::testing::Recording_Backend>();
    Start_Screen();
    Start_Bar_Menus();
    // These are shared states that a test may leave changed, such as a view with help set or an
    // exit set, so they go back to their defaults here.
    Message_Settings() = Message_Settings_State{};
    Keyboard() = Keyboard_State{};
    Screen().view = View{};
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) platform::Put_Cell(r, c, uint8_t('A' + (r * 3 + c) % 26), 0x07);
    std::memcpy(before, platform::Video_Memory(), sizeof before);
  }
  // Counts from 1, so the number in the text equals the chosen value the list reports.
  static std::vector<Coded_String> Numbered(int n) {
    std::vector<Coded_String> v;
    for (int i = 1; i <= n; ++i) v.push_back("item " + std::to_string(i));
    return v;
  }
  // Replaces the queue, so keys left over from an earlier call cannot reach the next one.
  void Keys(std::initializer_list<platform::Key> keys) { head->keys.assign(keys.begin(), keys.end()); }
  bool Screen_Unchanged() const { return std::memcmp(before, platform::Video_Memory(), sizeof before) == 0; }

  ui::testing::Recording_Backend* head = nullptr;
  uint8_t before[platform::kScreenBytes];
};

constexpr platform::Key kEnterKey{13, 28}, kEscKey{27, 1}, kDownKey{0, scan::Down}, kUpKey{0, scan::Up},
    kLeftKey{0, scan::Left}, kRightKey{0, scan::Right}, kPgUpKey{0, scan::PgUp}, kPgDnKey{0, scan::PgDn},
    kEndKey{0, scan::End};

}  // namespace

TEST_F(PopUpTest, KeysMoveAndChoose) {
  // A page is rows times columns: with 3 columns and 5 rows, PgDn from 2 goes to 2 + 15 = 17 and
  // keeps its column. Past the end it stops at the last row, so 45 + 10 gives 50. The initial item
  // is taken modulo items + 1: 6 modulo 6 is 0, which becomes 1.
  struct Case {
    const char* what;
    int items, columns, rows, initial;
    std::vector<platform::Key> keys;
    int chosen;
    Command_Code ending;
  } cases[] = {
      {"Enter on the initial item", 5, 1, 0, 3, {kEnterKey}, 3, cmd::Enter},
      {"initial modulo items + 1", 5, 1, 0, 6, {kEnterKey}, 1, cmd::Enter},
      {"initial 0 gives 1", 5, 1, 0, 0, {kEnterKey}, 1, cmd::Enter},
      {"negative initial gives 1", 5, 1, 0, -3, {kEnterKey}, 1, cmd::Enter},
      {"Down wraps", 5, 1, 0, 5, {kDownKey, kEnterKey}, 1, cmd::Enter},
      {"Up wraps", 5, 1, 0, 1, {kUpKey, kEnterKey}, 5, cmd::Enter},
      {"blank acts as Down", 5, 1, 0, 2, {{' ', 57}, kEnterKey}, 3, cmd::Enter},
      {"grid: Left wraps in the row", 10, 3, 0, 4, {kLeftKey, kEnterKey}, 6, cmd::Enter},
      {"grid: Up from the first row", 10, 3, 0, 2, {kUpKey, kEnterKey}, 8, cmd::Enter},
      {"PgDn moves a page", 50, 1, 10, 1, {kPgDnKey, kEnterKey}, 11, cmd::Enter},
      {"PgDn stops at the last row", 50, 1, 10, 45, {kPgDnKey, kEnterKey}, 50, cmd::Enter},
      {"PgUp moves a page", 50, 1, 10, 25, {kPgUpKey, kEnterKey}, 15, cmd::Enter},
      {"PgUp stops at the first row", 50, 1, 10, 4, {kPgUpKey, kEnterKey}, 1, cmd::Enter},
      {"PgDn in a grid keeps the column", 60, 3, 5, 2, {kPgDnKey, kEnterKey}, 17, cmd::Enter},
      {"End and Down", 50, 1, 10, 1, {kEndKey, kDownKey, kEnterKey}, 1, cmd::Enter},
      {"Esc", 5, 1, 0, 2, {kDownKey, kEscKey}, 3, cmd::Exit},
  };
  for (const Case& c : cases) {
    Pop_Up_Options o;
    o.columns = c.columns;
    o.rows = c.rows;
    o.initial = c.initial;
    head->keys.assign(c.keys.begin(), c.keys.end());
    Pop_Up_Result r = Pop_Up_List(Numbered(c.items), o);
    // Esc still reports the item the bar was on, 3 here, so a caller has to look at the command
    // before using the choice, as Choice_Field::From_List does.
    EXPECT_EQ(r.chosen, c.chosen) << c.what;
    EXPECT_EQ(r.command, c.ending) << c.what;
    EXPECT_TRUE(Screen_Unchanged()) << c.what;
    EXPECT_EQ(Keyboard().arrow_mode, 2) << c.what;
    // An empty queue shows that the last key ended the list and no earlier one did.
    EXPECT_TRUE(head->keys.empty()) << c.what;
  }
}

TEST_F(PopUpTest, SkippedItemsArePassedOver) {
  Pop_Up_Options o;
  // Bits are numbered like the items, from 1.
  o.skip.set(2).set(3).set(5);
  o.initial = 2;  // skipped: the next one is current
  Keys({kEnterKey});
  EXPECT_EQ(Pop_Up_List(Numbered(5), o).chosen, 4);
  Keys({kDownKey, kEnterKey});  // 4 -> (5 skipped) -> 1
  o.initial = 4;
  EXPECT_EQ(Pop_Up_List(Numbered(5), o).chosen, 1);
  Keys({kUpKey, kEnterKey});  // 1 -> (5 skipped) -> 4
  o.initial = 1;
  EXPECT_EQ(Pop_Up_List(Numbered(5), o).chosen, 4);
  Keys({kUpKey, kEnterKey});  // 4 -> (3, 2 skipped) -> 1
  o.initial = 4;
  EXPECT_EQ(Pop_Up_List(Numbered(5), o).chosen, 1);
  // A page jump onto a skipped item goes on in its direction.
  Pop_Up_Options p;
  p.rows = 10;
  p.skip.set(11).set(12);
  // From item 1 a page of 10 leads to 11; 11 and 12 are skipped, so the bar goes on down to 13.
  Keys({kPgDnKey, kEnterKey});
  EXPECT_EQ(Pop_Up_List(Numbered(30), p).chosen, 13);
  // Hot letters do not choose skipped items.
  Pop_Up_Options h;
  h.skip.set(1);
  // With item 1 skipped, item 2 is current from the start, so the letter and Enter both lead to 2;
  // choosing "Apple" would give 1.
  Keys({{'a', 30}, kEnterKey});
  EXPECT_EQ(Pop_Up_List({"Apple", "Avocado", "Banana"}, h).chosen, 2);
}

TEST_F(PopUpTest, AllItemsSkippedGivesTheNoticeAndNoChoice) {
  Pop_Up_Options o;
  o.skip.set(1).set(2);
  Keys({kEscKey});  // for the notice
  Pop_Up_Result r = Pop_Up_List(Numbered(2), o);
  // 0 is no item number, so callers that index with chosen - 1 must test for it first.
  EXPECT_EQ(r.chosen, 0);
  EXPECT_EQ(r.command, cmd::Exit);
  EXPECT_TRUE(head->Saw("Error! All menu entries are marked for skipping. Press ESC"));
  EXPECT_TRUE(head->keys.empty());
  EXPECT_TRUE(Screen_Unchanged());
}

TEST_F(PopUpTest, MoreThan256ItemsAreCut) {
  // The first Esc answers the notice. End then goes to the last item kept, and in the second run
  // Up wraps from 1 to that same item.
  Keys({kEscKey, kEndKey, kEnterKey});
  EXPECT_EQ(Pop_Up_List(Numbered(300), Pop_Up_Options{}).chosen, 256);
  EXPECT_TRUE(head->Saw("Too many menu items. Press ESC"));
  Keys({kEscKey, kUpKey, kEnterKey});
  EXPECT_EQ(Pop_Up_List(Numbered(300), Pop_Up_Options{}).chosen, 256);
}

TEST_F(PopUpTest, HotLettersEndTheListAsEnter) {
  Pop_Up_Options o;
  std::vector<Coded_String> items = {"Perfect", "good", "Windy", "wet"};
  struct Case {
    uint8_t key;
    int chosen;
  } cases[] = {{'w', 3}, {'W', 3}, {'g', 2}, {'G', 2}, {'p', 1}};
  // Two items begin with w, and the first of them, 3, wins. Case does not matter in the key or in
  // the text.
  for (const Case& c : cases) {
    Keys({{c.key, 0}});
    Pop_Up_Result r = Pop_Up_List(items, o);
    EXPECT_EQ(r.chosen, c.chosen) << c.key;
    EXPECT_EQ(r.command, cmd::Enter);
  }
  // From another column of the text, and a caller's hot-letter string.
  o.hot_column = 2;
  Keys({{'o', 0}});
  EXPECT_EQ(Pop_Up_List(items, o).chosen, 2);
  // A given string takes the place of the letters from the texts, although hot_column is still 2:
  // 'y' stands third and chooses item 3.
  o.hot_letters = "PGYT";
  Keys({{'y', 0}});
  EXPECT_EQ(Pop_Up_List(items, o).chosen, 3);
  Keys({{'x', 0}, kEnterKey});  // no such letter: ignored
  EXPECT_EQ(Pop_Up_List(items, o).chosen, 1);
}

TEST_F(PopUpTest, ExitSetAndEdgesEndTheList) {
  Pop_Up_Options o;
  o.exit_set = Command_Set{cmd::Print, cmd::Left};
  Keys({kDownKey, {0, scan::F8}});  // F8 is Print
  Pop_Up_Result r = Pop_Up_List(Numbered(4), o);
  EXPECT_EQ(r.chosen, 2);
  // A key from the exit set is reported as Exit_Key, with the command itself in exit_command; an
  // ordinary ending leaves its command directly in command.
  EXPECT_EQ(r.command, cmd::Exit_Key);
  EXPECT_EQ(r.exit_command, cmd::Print);
  EXPECT_TRUE(Keyboard().exit_set.Empty());  // the caller's set is back
  Keys({kLeftKey});
  r = Pop_Up_List(Numbered(4), o);
  EXPECT_EQ(r.chosen, 1);
  EXPECT_EQ(r.exit_command, cmd::Left);

  Pop_Up_Options e;
  e.end_at_edges = true;
  e.rows = 2;
  struct Case {
    int columns, initial;
    platform::Key key;
    Command_Code ending;
  } cases[] = {
      {1, 1, kUpKey, cmd::Up},      {1, 4, kDownKey, cmd::Down}, {1, 2, kPgDnKey, cmd::Page_Down},
      {1, 3, kPgUpKey, cmd::Page_Up},
      {3, 2, kDownKey, cmd::Down},  // 1 2 3 / 4: nothing below item 2
  };
  for (const Case& c : cases) {
    e.columns = c.columns;
    e.initial = c.initial;
    Keys({c.key});
    r = Pop_Up_List(Numbered(4), e);
    // The ending key does not move the bar first. With 2 rows, PgDn on item 2 ends the list even
    // though a step of 2 would still reach item 4.
    EXPECT_EQ(r.chosen, c.initial) << c.columns << " " << c.initial;
    EXPECT_EQ(r.command, c.ending) << c.columns << " " << c.initial;
  }
  e.columns = 1;
  Keys({kDownKey, kEnterKey});  // inside the list Down just moves
  e.initial = 1;
  EXPECT_EQ(Pop_Up_List(Numbered(4), e).chosen, 2);
}

TEST_F(PopUpTest, BoxBarDescriptionsAndHelpIndex) {
  platform::Set_Cursor_Position(5, 10);
  Pop_Up_Options o;
  o.title = "Help Menu";
  o.columns = 2;
  o.rows = 2;
  o.describe = Pop_Up_Options::Describe::Status_Line;
  o.descriptions = {"first", "second", "third"};
  o.set_help_index = true;
  o.bar_attr = 0x4F;
  Keys({kRightKey});
  EXPECT_THROW(Pop_Up_List({"One", "Two", "Three"}, o), platform::Keys_Exhausted);
  // Item width: "Help Menu" + 2 over 2 columns -> 6, + 2 -> 8; box 18 wide below the cursor.
  EXPECT_EQ(Screen_Text(6, 10, 27), "\xDA\xC4\xC4 Help Menu \xC4\xC4\xC4\xBF");
  EXPECT_EQ(Screen_Text(7, 10, 27), "\xB3 One     Two    \xB3");
  EXPECT_EQ(Screen_Text(8, 10, 27), "\xB3 Three          \xB3");
  // Item cells are 8 wide: item 1 has columns 11..18 and item 2 has 19..26. The bar fills the
  // whole cell, blanks included.
  EXPECT_EQ(Attr_At(7, 19), 0x4F);  // the bar on item 2
  EXPECT_EQ(Attr_At(7, 26), 0x4F);
  EXPECT_EQ(Attr_At(7, 11), 0x1E);
  EXPECT_NE(Screen_Text(25).find("second"), std::string::npos);
  EXPECT_TRUE(platform::Video().cursor_hidden);
}

TEST_F(PopUpTest, HelpOfTheCurrentItem) {
  // Only item 2 has a help screen (in a file that is not there): F1 on it tries to load it.
  static const uint8_t table[] = {0, 0, 7};
  Screen().view.help.source = 1;
  Screen().view.help.file_name = "/nonexistent/NONE.PCS";
  // Looked up by the item number that set_help_index puts into the view: entry 1 is 0, so F1 on
  // item 1 shows nothing, and entry 2 is set. The view holds just the pointer, so the table has to
  // outlive it.
  Screen().view.help.table = table;
  Screen().view.help.table_size = sizeof table;
  Pop_Up_Options o;
  o.set_help_index = true;
  Keys({{0, scan::F1}, kEnterKey});
  EXPECT_EQ(Pop_Up_List(Numbered(3), o).chosen, 1);
  EXPECT_FALSE(head->Saw("not available"));
  // Down makes item 2 current before F1; the two Esc keys leave the failed help, and Enter then
  // chooses in the list, which is still open.
  Keys({kDownKey, {0, scan::F1}, kEscKey, kEscKey, kEnterKey});
  EXPECT_EQ(Pop_Up_List(Numbered(3), o).chosen, 2);
  EXPECT_TRUE(head->Saw("not available"));
  EXPECT_EQ(Screen().view.help.field_index, 0);  // the caller's view is back
  EXPECT_TRUE(Screen_Unchanged());
}

TEST_F(PopUpTest, PagesScrollWithTheCurrentItem) {
  Pop_Up_Options o;
  o.rows = 3;
  o.place = Pop_Up_Options::Place::Centred;
  // PgDn goes from 1 to 1 + 3 = 4 and Down to 5, so a list of 3 rows has to scroll.
  Keys({kPgDnKey, kDownKey});
  EXPECT_THROW(Pop_Up_List(Numbered(10), o), platform::Keys_Exhausted);
  // Item 5 is current: rows 3..5 are shown.
  bool found = false;
  // The row of the centred box is searched for, not assumed. The blank after "item 3" keeps longer
  // numbers from matching.
  for (int r = 1; r <= 25 && !found; ++r)
    if (Screen_Text(r).find("item 3 ") != std::string::npos) {
      found = true;
      EXPECT_NE(Screen_Text(r + 2).find("item 5"), std::string::npos);
      EXPECT_EQ(Screen_Text(r - 1).find("item 2"), std::string::npos);
    }
  // Without this, a list that was not drawn would pass, as the checks in the loop would not run.
  EXPECT_TRUE(found);
}

TEST_F(PopUpTest, HelpMenuPicksATopicScreen) {
  // A help-screen file of one screen: index record, header, packed data ("HELLO").
  std::string pcs(48, '\0');
  pcs[0] = 1;                                                  // screen 1: header at record 1
  const uint8_t header[16] = {1, 0, 1, 5, 1, 0, 0, 0, 0, 6, 0, 10, 0, 0, 0, 0};
  // Records are 16 bytes long: the index is record 0, the header record 1 and the packed data
  // record 2, hence the offsets 16 and 32.
  std::memcpy(pcs.data() + 16, header, 16);
  std::memcpy(pcs.data() + 32, "\x1F" "HELLO", 6);
  std::string path = std::filesystem::temp_directory_path() / ("plg_help_" + std::to_string(getpid()) + ".PCS");
  std::ofstream(path, std::ios::binary) << pcs;
  Help_Context& help = Screen().view.help;
  help.source = 1;
  help.file_name = path;
  help.has_help_menu = true;
  // A topic's text and its screen number. The file holds screen 1 alone, so Beta can be shown and
  // Alpha cannot.
  help.help_menu = {{"Alpha", 2}, {"Beta", 1}};

  Keys({{0, scan::F1}});
  EXPECT_THROW(Get_Command(), platform::Keys_Exhausted);
  bool menu = false;
  for (int r = 1; r <= 25; ++r) menu |= Screen_Text(r).find(" Help Menu ") != std::string::npos;
  EXPECT_TRUE(menu);

  // Beta's screen loads and shows (Esc leaves it); Alpha's is not in the file.
  Start_Screen();
  // The exception left the first help menu open, so screen and keyboard start afresh. The help
  // settings in the view must outlast Start_Screen, as the next F1 uses them.
  Keyboard() = Keyboard_State{};
  // Forgets the earlier screens, so that Saw answers for this round.
  head->screens.clear();
  Keys({{0, scan::F1}, {'b', 48}, kEscKey});
  // Help is handled inside Get_Command, which then returns None instead of waiting for another
  // key.
  EXPECT_EQ(Get_Command().command, cmd::None);
  EXPECT_TRUE(head->Saw("HELLO"));
  EXPECT_FALSE(head->Saw("not available"));
  EXPECT_TRUE(head->keys.empty());
  Keys({{0, scan::F1}, {'a', 30}, kEscKey, kEscKey});
  Get_Command();
  EXPECT_TRUE(head->Saw("Help not available."));
  EXPECT_TRUE(head->keys.empty());

  // Esc in the help menu ends help without a screen.
  Start_Screen();
  Keyboard() = Keyboard_State{};
  Keys({{0, scan::F1}, kEscKey, kEnterKey});
  EXPECT_EQ(Get_Command().command, cmd::None);
  // Enter is still in the queue for this second call, which shows that Esc closed the help menu
  // and nothing more was read.
  EXPECT_EQ(Get_Command().command, cmd::Enter);
  // The fixture has no teardown, so the file is removed here.
  std::filesystem::remove(path);
}
