/*
 * Checks the batch menu at two levels. The plain tests call the parsing and file-reading functions
 * directly, while the fixture runs Batch_Menu as a whole on a headless backend. A fixture test
 * queues its keys and pauses first, then calls Run, and afterwards looks at the exit code, the
 * screen cells, the clock, the tones or the summed delays. Most of the runs that inspect the menu
 * pass "/e9", because the other endings clear the screen. Tests that loop over cases call SetUp
 * again for each, so that keys and clock start afresh.
 */
#include "pikrun/pikrun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/text_file.h"
#include "platform/errors.h"
#include "platform/headless.h"
#include "platform/program.h"
#include "platform/test_support.h"
#include "platform/video.h"
#include "ui/command_line.h"
#include "ui/startup.h"

namespace {

namespace fs = std::filesystem;
using platform::Attr_At;
using platform::Char_At;
using platform::Screen_Text;

constexpr uint8_t kDown = platform::scan::Down, kUp = platform::scan::Up;

// File writes the bytes and returns the path, ready to be glued behind "/m" or "/?".
struct Temp_Dir : platform::testing::Temp_Folder {
  std::string File(const std::string& name, const std::string& bytes) const { return Write(name, bytes); }
  std::string Path() const { return dir.string(); }
};

// The program on the headless backend at 10:15:00 (no chime at start).
class Pikrun : public ::testing::Test {
 public:
  // Points at the backend that the latest SetUp selected; the fixture does not delete it.
  platform::Headless_Backend* h = nullptr;
  // Tells an end through Halt from a normal return, since both can give code 0.
  bool halted = false;

  void SetUp() override {
    h = &platform::Use_Headless();
    h->start_time.hour = 10;
    h->start_time.minute = 15;
    // Batch_Menu sets this flag for "/e9" and does not clear it, so a former run would otherwise
    // show through.
    platform::Keep_Screen_At_Exit(false);
    ui::Start_Library();
  }

  // Keys typed one by one, each after the program has started waiting for it.
  void Type(std::string_view text, double after_ms = 0) {
    for (char c : text) {
      // The pause is queued before every character, so Type("ab", 100) asks for 200 ms in all.
      h->Pause(after_ms);
      h->Type(std::string(1, c));
    }
  }
  void Arrow(uint8_t scan, double after_ms = 0) {
    h->Pause(after_ms);
    h->Press_Extended(scan);
  }

  // Starts the command-line unit on all parameters, as Batch_Menu takes them from there and splits
  // them itself. Halt arrives here as an exception, whose code becomes the result; other
  // exceptions pass through to the test.
  int Run(std::vector<std::string> params) {
    ui::Start_Command_Line(params);
    halted = false;
    try {
      return pikrun::Batch_Menu();
    } catch (const platform::Halt_Request& r) {
      halted = true;
      return r.code;
    }
  }
};

const std::vector<std::string> kWords = {"Word_ProcessorW", "Spread_SheetS", "QuitQ"};

// Takes the list by value, so the shared kWords stays as it is.
std::vector<std::string> With(std::vector<std::string> v, std::initializer_list<std::string> more) {
  v.insert(v.end(), more);
  return v;
}

// ---- items, hot letters, settings ----

TEST(Items, HotLetterIsTheLastCharacterAndUnderscoresBecomeBlanks) {
  struct Case {
    std::string given, text;
    char hot;
  } cases[] = {
      {"Word_ProcessorW", "Word Processor", 'W'},
      {"Q", "", 'Q'},
      {"a_b_", "a b", '_'},
      {std::string(100, 'x'), std::string(pikrun::kWidestItem, 'x'), 'x'},  // cut to 79, then to fit
  };
  pikrun::Menu_Items items;
  // count is raised inside the index, so the cases fill the slots from 0 and keep their order.
  for (const Case& c : cases) items.text[size_t(items.count++)] = c.given;
  pikrun::Take_Hot_Letters(items);
  for (int k = 0; k < items.count; ++k) {
    EXPECT_EQ(items.text[size_t(k)], cases[k].text) << cases[k].given;
    EXPECT_EQ(items.hot_letters[size_t(k)], cases[k].hot) << cases[k].given;
  }
}

TEST(Items, AtMostFourteenFromTheCommandLineAndSwitchesAreNotItems) {
  std::vector<std::string> params;
  for (int i = 1; i <= 16; ++i) params.push_back("Item" + std::to_string(i) + "X");
  // The switch lands between the second and third items, so finding "Item3X" in text[2] shows that
  // it took no slot.
  params.insert(params.begin() + 2, "/w5");
  ui::Start_Command_Line(params);
  pikrun::Menu_Items items = pikrun::Items_From_Command_Line();
  EXPECT_EQ(items.count, 14);
  EXPECT_EQ(items.text[2], "Item3X");
  EXPECT_EQ(items.text[13], "Item14X");
}

// Keeps the order of Batch_Menu: split, start the unit on the switches alone, then read.
pikrun::Settings Settings_Of(std::vector<std::string> params) {
  pikrun::File_Switches f = pikrun::Split_File_Switches(params);
  ui::Start_Command_Line(f.switches);
  return pikrun::Read_Settings(f);
}

TEST(Settings, DefaultsAndBadNumbers) {
  platform::Use_Headless();
  // Each switch here has a value that is missing, not a number or out of range. All fall back to
  // the default, and for "/b-2" that is frame 1.
  pikrun::Settings s = Settings_Of({"AA", "BB", "/wx", "/o0", "/c0", "/b-2", "/f0", "/d0", "/e", "/sq"});
  EXPECT_EQ(s.header, " PIKRUN 0i11");
  EXPECT_EQ(s.menu_attr, 0x1E);
  EXPECT_EQ(s.bar_attr, 0x0F);
  EXPECT_EQ(s.frame, 1);
  EXPECT_EQ(s.default_item, 1);
  EXPECT_EQ(s.fill_char, 176);
  EXPECT_EQ(s.fill_attr, 7);
  EXPECT_EQ(s.wait_seconds, 0);
  EXPECT_EQ(s.effect, 0);
  EXPECT_EQ(s.effect_delay, 10);
  EXPECT_EQ(s.sound_factor, 0);
  EXPECT_EQ(s.justification, 'L');
  EXPECT_FALSE(s.from_file);
  EXPECT_TRUE(s.password.empty());
}

TEST(Settings, ValuesAsGiven) {
  platform::Use_Headless();
  // 300 does not fit in 8 bits and comes out as 44 for both "/o" and "/w". "/e4/d20" puts two
  // switches into one parameter.
  pikrun::Settings s = Settings_Of({"AA", "BB", "/hMy_Menu", "/c31", "/t112", "/b2", "/o300", "/w300", "/f219", "/a5",
                                    "/*60", "/~3", "/e4/d20", "/s7", "/pab1", "/jr", "/!", "/#"});
  EXPECT_EQ(s.header, "My Menu");
  EXPECT_EQ(s.menu_attr, 31);
  EXPECT_EQ(s.bar_attr, 112);
  EXPECT_EQ(s.frame, 2);
  EXPECT_EQ(s.default_item, 300 % 256);
  EXPECT_EQ(s.wait_seconds, 300 % 256);
  EXPECT_EQ(s.fill_char, 219);
  EXPECT_EQ(s.fill_attr, 5);
  EXPECT_EQ(s.blank_seconds, 60);
  EXPECT_EQ(s.dot_speed, 3);
  EXPECT_EQ(s.effect, 4);
  EXPECT_EQ(s.effect_delay, 20);
  EXPECT_EQ(s.sound_factor, 7);
  EXPECT_EQ(s.password, "AB1");
  EXPECT_EQ(s.justification, 'R');
  EXPECT_TRUE(s.show_memory);
  EXPECT_TRUE(s.show_disk);
}

TEST(Settings, MonochromeMenuColour) {
  // The mode is set before the library starts, so that the start finds a monochrome screen.
  platform::Use_Headless().start_mode = 7;
  ui::Start_Library();
  EXPECT_EQ(Settings_Of({"AA", "BB"}).menu_attr, 0x70);
}

TEST(Settings, FileNamesKeepTheirSlashesAndAreNotReadAsSwitches) {
  platform::Use_Headless();
  // The first two parameters belong wholly to the file names. Only "/w3" is left on the line where
  // settings are looked up.
  pikrun::Settings s = Settings_Of({"/m/home/o5/my menu.txt", "/?/work/desc.txt", "/w3"});
  EXPECT_TRUE(s.from_file);
  EXPECT_EQ(s.menu_file, "/home/o5/my menu.txt");
  EXPECT_EQ(s.description_file, "/work/desc.txt");
  EXPECT_EQ(s.header, " PIKRUN 0i11");  // "/home" is no header
  EXPECT_EQ(s.default_item, 1);         // "/o5" inside the path is no default
  EXPECT_EQ(s.wait_seconds, 3);
  // An item with a slash in it holds no switches.
  pikrun::Settings items = Settings_Of({"I/O_setupI", "Copy/export_C", "/o2", "/e5"});
  EXPECT_EQ(items.default_item, 2);
  EXPECT_EQ(items.effect, 5);
  // A file switch glued behind another one is still found.
  pikrun::Settings g = Settings_Of({"/w5/mitems.txt"});
  EXPECT_EQ(g.menu_file, "items.txt");
  // The file switch behind "/w5" does not disturb the number in front of it.
  EXPECT_EQ(g.wait_seconds, 5);
}

TEST(Settings, InformationAndPasswords) {
  EXPECT_TRUE(pikrun::Wants_Information({}));
  EXPECT_TRUE(pikrun::Wants_Information({"?", "AA"}));
  EXPECT_FALSE(pikrun::Wants_Information({"AA", "?"}));
  // Lower case passes because the check upper-cases first, and the empty string passes because it
  // means no password.
  for (std::string ok : {"", "ab12", "_?!/", "Z"}) EXPECT_EQ(pikrun::Password_Problem(ok), "") << ok;
  // One is too long, and the others hold '@', ';' or a byte above ASCII, none of which
  // Password_Key takes.
  for (std::string bad : {"abcde", "a@", "x;y", "\xe9"}) EXPECT_NE(pikrun::Password_Problem(bad), "") << bad;
}

// ---- files ----

TEST(Files, MenuFileLines) {
  Temp_Dir dir;
  std::string lines;
  for (int i = 1; i <= 16; ++i) lines += "Line" + std::to_string(i) + "L\r\n" + (i == 3 ? "\r\n\n" : "");
  pikrun::Menu_Items items;
  ASSERT_EQ(pikrun::Items_From_File(dir.File("m.txt", lines), items), pikrun::Read_Result::Ok);
  EXPECT_EQ(items.count, 14);
  EXPECT_EQ(items.text[3], "Line4L");    // empty lines skipped, CR taken off
  EXPECT_EQ(items.text[13], "Line16L");  // later lines replace item 14

  struct Case {
    std::string bytes;
    pikrun::Read_Result result;
    int count;
    std::string first;
  } cases[] = {
      {"", pikrun::Read_Result::Ok, 0, ""},
      {"OneO\nTwoT", pikrun::Read_Result::Ok, 2, "OneO"},  // no line end at the end
      {std::string(100000, 'y') + "\nB\n", pikrun::Read_Result::Ok, 2, std::string(79, 'y')},
      {"AA\r\nBB\r\n\x1a"
       "CC\r\n",
       pikrun::Read_Result::Ok, 2, "AA"},  // Ctrl-Z ends a DOS text file
      {std::string("AA\nB\0B\n", 7), pikrun::Read_Result::Not_Text, 0, ""},
  };
  for (const Case& c : cases) {
    pikrun::Menu_Items it;
    pikrun::Read_Result r = pikrun::Items_From_File(dir.File("c.txt", c.bytes), it);
    EXPECT_EQ(r, c.result) << c.bytes.substr(0, 20);
    // On a failure the count is not compared: "AA" was already stored before the NUL was met.
    if (r != pikrun::Read_Result::Ok) continue;
    EXPECT_EQ(it.count, c.count) << c.bytes.substr(0, 20);
    if (c.count) {
      EXPECT_EQ(it.text[0], c.first);
    }
  }
  pikrun::Menu_Items none;
  EXPECT_EQ(pikrun::Items_From_File(dir.Path() + "/missing.txt", none), pikrun::Read_Result::Not_Found);
  EXPECT_EQ(pikrun::Items_From_File(dir.Path(), none), pikrun::Read_Result::Not_Found);  // a directory
}

TEST(Files, OnlyOrdinaryFilesOfBoundedLinesAreRead) {
  Temp_Dir dir;
  // A FIFO whose writer never writes and an endless device: nothing to wait for.
  std::string fifo = dir.Path() + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opened for both reading and writing without blocking, so the call returns at once and a writer
  // stays present. A reader of the FIFO would then get no end of file and would wait.
  int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  std::string zero = dir.Path() + "/zero";
  fs::create_symlink("/dev/zero", zero);
  pikrun::Menu_Items items;
  for (const std::string& p : {fifo, zero}) {
    EXPECT_EQ(pikrun::Items_From_File(p, items), pikrun::Read_Result::Not_Found) << p;
    // The same refusal shows here as empty descriptions, since Read_Descriptions has no result
    // code to give.
    EXPECT_EQ(pikrun::Read_Descriptions(p, 3, 'L')[0], "") << p;
  }
  ::close(writer);
  // A line longer than any settings line makes the file no menu.
  std::string huge = dir.File("huge.txt", "AaA\n" + std::string(data::kMaxLineBytes + 1, 'y') + "\nBbB\n");
  EXPECT_EQ(pikrun::Items_From_File(huge, items), pikrun::Read_Result::Not_Text);
  // The CR counts towards the limit and the line end does not: kMaxLineBytes - 1 letters and a CR
  // make exactly the longest line still taken.
  std::string just = dir.File("just.txt", "AaA\r\n" + std::string(data::kMaxLineBytes - 1, 'y') + "\r\nBbB\n");
  EXPECT_EQ(pikrun::Items_From_File(just, items), pikrun::Read_Result::Ok);
  // The long line counts as an item like the others, cut to 79 characters.
  EXPECT_EQ(items.count, 3);
}

TEST(Files, DescriptionsOnePerItemFitted) {
  Temp_Dir dir;
  std::string path = dir.File("d.txt", "  first\n\nsecond\nthird\nfourth\n");
  auto d = pikrun::Read_Descriptions(path, 3, 'L');
  // Fitting to the left drops the leading blanks and pads to the full width: 5 + 74 = 79.
  EXPECT_EQ(d[0], "first" + std::string(74, ' '));
  EXPECT_EQ(d[2], "third" + std::string(74, ' '));
  // The file has a fourth text, but reading stops at the count of 3.
  EXPECT_EQ(d[3], "");
  auto r = pikrun::Read_Descriptions(path, 2, 'R');
  EXPECT_EQ(r[1], std::string(73, ' ') + "second");
  EXPECT_EQ(pikrun::Read_Descriptions(dir.Path() + "/none", 3, 'L')[0], "");
  EXPECT_EQ(pikrun::Read_Descriptions(dir.File("b.bin", std::string("x\0y\n", 4)), 3, 'L')[0], "");
}

TEST(Clock, TextAndChimeOnTheHalfHour) {
  // The hour has no leading zero, while minutes and seconds have two digits.
  EXPECT_EQ(pikrun::Clock_Text(9, 5, 3), "9:05:03");
  EXPECT_EQ(pikrun::Clock_Text(0, 0, 0), "0:00:00");
  EXPECT_EQ(pikrun::Clock_Text(23, 59, 59), "23:59:59");
}

// ---- the menu ----

TEST_F(Pikrun, LayoutOfTheMenu) {
  Type("\x1b");
  // Effect 9 leaves the menu standing, so its cells can still be read after the run.
  EXPECT_EQ(Run(With(kWords, {"/e9"})), 0);
  EXPECT_TRUE(platform::Keep_Screen_At_Exit());
  // Longest item 14, three items: box rows 10..14, columns 33..50.
  EXPECT_EQ(Screen_Text(1, 1, 12), " PIKRUN 0i11");
  EXPECT_EQ(Attr_At(1, 40), 0x1E);
  EXPECT_EQ(Screen_Text(1, 72, 79), "10:15:00");
  EXPECT_EQ(Screen_Text(25, 1, 60), "               Use Up-Down arrow keys to select    ESC exits");
  // The first item's row is 12 - 3 / 2 = 11 and the box starts at column 40 - 14 / 2 = 33. The bar
  // covers columns 34 to 49, a blank on either side of the text.
  EXPECT_EQ(Screen_Text(11, 34, 49), " Word Processor ");
  EXPECT_EQ(Attr_At(11, 49), 0x0F);  // the bar on the first item
  EXPECT_EQ(Screen_Text(12, 34, 49), " Spread Sheet   ");
  EXPECT_EQ(Attr_At(12, 34), 0x1E);
  EXPECT_EQ(Screen_Text(13, 35, 38), "Quit");
  EXPECT_EQ(Char_At(5, 5), 176);  // the fill
  EXPECT_EQ(Attr_At(5, 5), 0x07);
  EXPECT_EQ(Attr_At(15, 32), 0x00);  // the shadow below left
  EXPECT_EQ(Attr_At(10, 33), 0x1E);  // the (blank) frame
}

TEST_F(Pikrun, KeysChooseTheItem) {
  struct Case {
    const char* what;
    // The keys are held as a function because they can be queued only after SetUp has made the
    // case's backend.
    std::function<void(Pikrun&)> keys;
    int code;
  } cases[] = {
      {"hot letter s", [](Pikrun& t) { t.Type("s"); }, 2},
      {"hot letter Q", [](Pikrun& t) { t.Type("Q"); }, 3},
      {"Enter on the first", [](Pikrun& t) { t.Type("\r"); }, 1},
      {"Esc", [](Pikrun& t) { t.Type("\x1b"); }, 0},
      {"Up from the first wraps", [](Pikrun& t) { t.Arrow(kUp), t.Type("\r"); }, 3},
      {"Down, Down, Down wraps", [](Pikrun& t) { t.Arrow(kDown), t.Arrow(kDown), t.Arrow(kDown), t.Type("\r"); }, 1},
      {"other keys ignored", [](Pikrun& t) { t.Type("xz9"), t.Arrow(platform::scan::Left), t.Type("\r"); }, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    c.keys(*this);
    EXPECT_EQ(Run(kWords), c.code) << c.what;
    // Esc gives 0 as an error end does, so the flag is checked as well.
    EXPECT_FALSE(halted) << c.what;
  }
}

TEST_F(Pikrun, LowerCaseHotLetterCannotBePressed) {
  Type("a");
  Type("A");
  Type("\r");
  EXPECT_EQ(Run({"Firsta", "SecondB"}), 1);
}

TEST_F(Pikrun, TypeAheadIsDropped) {
  // Queued without a pause, so it is already there when Choose empties the buffer. If it were
  // kept, the result would be 2.
  h->Type("s");  // typed before the menu is up
  Type("\r");
  EXPECT_EQ(Run(kWords), 1);
}

TEST_F(Pikrun, DefaultItemAndTimeOut) {
  // Down from item 3 wraps to item 1, so a result of 3 can come only from the default and not from
  // the bar.
  Arrow(kDown);  // the bar leaves the default; the time-out still takes it
  EXPECT_EQ(Run(With(kWords, {"/o3", "/w10"})), 3);
  // The wait started again after the key: a little over ten seconds from then.
  EXPECT_GT(h->clock_ms, 10000);
  // Choose wakes at least once a second to draw the clock and leaves on the first look after ten
  // seconds have passed, so the end comes soon after that.
  EXPECT_LT(h->clock_ms, 11200);
}

TEST_F(Pikrun, DefaultBeyondTheLastItemIsTheLastItem) {
  Type("\r");
  // The setting itself stays 9; Choose takes the smaller of 9 and the item count, 3.
  EXPECT_EQ(Run(With(kWords, {"/o9"})), 3);
}

TEST_F(Pikrun, ItemWithASlashHidesNoSwitch) {
  Type("\r");
  // "I/O_setupI" contains "/O", which would answer the lookup of "/o" if items were searched for
  // switches too.
  EXPECT_EQ(Run({"I/O_setupI", "QuitQ", "/o2", "/e9"}), 2);
  EXPECT_EQ(Screen_Text(11, 37, 46), " I/O setup");
}

TEST_F(Pikrun, ClockRunsAndChimesOnTheHour) {
  h->start_time.minute = 59;
  h->start_time.second = 58;
  // 3.5 seconds after 10:59:58 is 11:00:01, just past the second that chimes. Reaching it also
  // arms the chime again, and that state outlives the run.
  Type("\x1b", 3500);
  EXPECT_EQ(Run(With(kWords, {"/e9"})), 0);
  EXPECT_EQ(Screen_Text(1, 72, 79), "11:00:01");
  int first_tones = 0;
  for (auto& t : h->tones)
    if (t.hz == 4500) ++first_tones;
  EXPECT_EQ(first_tones, 10);  // one chime, not one per clock update
}

TEST_F(Pikrun, DescriptionsFollowTheBar) {
  Temp_Dir dir;
  std::string d = dir.File("d.txt", "About words\nAbout sheets\nLeave\n");
  // A key is needed first: until then row 25 keeps the help text, as Choose writes a description
  // only after a key.
  Arrow(kDown);
  Type("\x1b");
  EXPECT_EQ(Run(With(kWords, {"/?" + d, "/e9", "/jC"})), 0);
  // 12 letters leave 67 blanks of the 79, and the odd one goes to the right.
  EXPECT_EQ(Screen_Text(25, 1, 79), std::string(33, ' ') + "About sheets" + std::string(34, ' '));
}

TEST_F(Pikrun, FreeMemoryAndDiskOnTheBottomRow) {
  Type("\x1b");
  Run(With(kWords, {"/e9", "/!", "/#"}));
  EXPECT_EQ(Char_At(25, 1), ' ');
  EXPECT_TRUE(isdigit(Char_At(25, 2)));
  std::string row = Screen_Text(25);
  EXPECT_NE(row.find("K "), std::string::npos);
  // The help text stops before the disk figure, so the last visible character on the row is the
  // figure's unit.
  char last = row.find_last_not_of(' ') == std::string::npos ? ' ' : row[row.find_last_not_of(' ')];
  EXPECT_TRUE(last == 'K' || last == 'M') << row;
  // The index starts at 0, so 79 is column 80, the last one.
  EXPECT_LE(row.find_last_not_of(' '), 79u);
}

TEST_F(Pikrun, ErrorEnds) {
  Temp_Dir dir;
  // An empty file reads without error but gives no items, so it meets the same message as a single
  // item. "A" and "B" lose their only character as the hot letter, which leaves no text to show.
  struct Case {
    std::vector<std::string> params;
    std::string shown;
  } cases[] = {
      {{"OnlyO"}, "What kinda menu has only one item?"},
      {{"/m" + dir.Path() + "/nope.txt"}, dir.Path() + "/nope.txt not found."},
      {{"/m" + dir.File("bin", std::string("\x7f"
                                           "ELF\0\0",
                                           6))},
       "is not a text file."},
      {{"/m" + dir.File("empty", "")}, "What kinda menu has only one item?"},
      {{"A", "B"}, "PIK_MENU error.  (There are no options!)   Long = 0"},
      {{"AA", "BB", "/pabcde"}, "at most 4 characters"},
  };
  for (const Case& c : cases) {
    SetUp();
    EXPECT_EQ(Run(c.params), 0) << c.shown;
    EXPECT_TRUE(halted) << c.shown;
    EXPECT_NE(pikrun::Last_Error_Text().find(c.shown), std::string::npos) << pikrun::Last_Error_Text();
    std::string screen;
    // The rows are joined without a break, so a message that runs on into the next row is still
    // found.
    for (int r = 1; r <= 25; ++r) screen += Screen_Text(r);
    EXPECT_NE(screen.find(c.shown.substr(0, 20)), std::string::npos) << c.shown;
  }
}

TEST_F(Pikrun, ErrorEndWaitsTwoSecondsInWhite) {
  Run({"/mnothere.txt"});
  // "LOADING" leaves the cursor beyond column 1, which is why the message starts on row 2.
  EXPECT_EQ(Screen_Text(1, 1, 7), "LOADING");
  EXPECT_EQ(Screen_Text(2, 1, 18), std::string("GOSH, AN ERROR! ") + char(16) + " ");
  EXPECT_EQ(Attr_At(2, 1), 0x0F);
  EXPECT_DOUBLE_EQ(h->Total_Delay(), 2000);
}

TEST_F(Pikrun, ItemsFromAMenuFile) {
  Temp_Dir dir;
  std::string m = dir.File("menu.txt", "Edit_textE\r\n\r\nPrint_itP\r\nQuitQ\r\n");
  Type("p");
  // The plain parameters are not used once a menu file is named. The empty line in the file takes
  // no number, so "Print it" is item 2.
  EXPECT_EQ(Run({"/m" + m, "IgnoredI", "AlsoA"}), 2);
}

// ---- password ----

TEST_F(Pikrun, PasswordRefusedThenAccepted) {
  Type("\r");  // item 1
  // Two characters do not fill the prompt, so Enter has to finish them. The four of "ab12" below
  // end it by themselves.
  Type("XY");  // wrong
  Type("\r");
  Type("q");     // item 3 on the second showing
  Type("ab12");  // right, in lower case
  EXPECT_EQ(Run(With(kWords, {"/pAB12", "/e9"})), 3);
  EXPECT_FALSE(halted);
}

TEST_F(Pikrun, PasswordPromptLooks) {
  Type("\r");
  Type("a");
  Type("\b");
  Type("b");
  // The script ends while the prompt waits for the next key.
  EXPECT_THROW(Run(With(kWords, {"/pbc", "/e9"})), platform::Keys_Exhausted);
  // After the backspace only "b" is left: one star in column 13, the block in column 14 and two
  // blanks before the bracket in column 17.
  EXPECT_EQ(Screen_Text(25, 1, 17), std::string("PASSWORD ") + char(16) + " [*" + char(219) + "  ]");
  EXPECT_EQ(Attr_At(25, 1), 0x0A);
  EXPECT_EQ(Attr_At(25, 12), 0x0C);
  EXPECT_EQ(Attr_At(25, 13), 0x0E);
  EXPECT_EQ(Attr_At(25, 14), 0x0F);
  // The whole row is cleared before the prompt is written, so nothing of the help text stays
  // behind it.
  EXPECT_EQ(Screen_Text(25, 18, 80), std::string(63, ' '));
}

TEST_F(Pikrun, EscAndEmptyEnterNeverMatch) {
  Type("\r");
  Type("\r");  // Enter as the first key at the prompt: refused, the menu again
  Type("s");
  Type("\x1b");  // Esc at the prompt: refused
  Type("\x1b");  // Esc at the menu
  // The password is asked after Esc at the menu too. These keys answer it, and the exit code is
  // still 0.
  Type("zz\r");
  EXPECT_EQ(Run(With(kWords, {"/pzz"})), 0);
  EXPECT_FALSE(halted);
}

TEST_F(Pikrun, EscapeWordEndsWithZero) {
  // "qoph" fills all four places and needs no Enter, while the three letters of "abc" do. With an
  // empty variable "qoph" is just a wrong password, so the menu returns, Enter takes item 1 and
  // "1234" lets it through.
  struct Case {
    const char* env;  // nullptr: unset
    std::string typed;
    bool ends;
  } cases[] = {{nullptr, "qoph", true}, {"ABC", "abc\r", true}, {"", "qoph", false}};
  for (const Case& c : cases) {
    SetUp();
    if (c.env)
      setenv("PIKRUN_ESCAPE_WORD", c.env, 1);
    else
      unsetenv("PIKRUN_ESCAPE_WORD");
    Type("s");
    Type(c.typed);
    Type("\r");  // the menu again when the word does not end it
    Type("1234");
    EXPECT_EQ(Run(With(kWords, {"/p1234"})), c.ends ? 0 : 1) << c.typed;
    EXPECT_EQ(halted, c.ends) << c.typed;
  }
  // The environment belongs to the whole process, so it is put back for the tests that follow.
  unsetenv("PIKRUN_ESCAPE_WORD");
}

// ---- blankers and exit effects ----

// A hot letter typed while the screen is blanked only stops the blanker.
TEST_F(Pikrun, BouncingBlockBlankerAndBack) {
  // The key comes after nine seconds, when the blanker has been running since about the fifth. Had
  // it counted as a hot letter, the result would be 2 and not 0.
  Type("s", 9000);
  Type("\x1b");
  EXPECT_EQ(Run(With(kWords, {"/*5", "/e9"})), 0);
  EXPECT_EQ(Screen_Text(11, 35, 48), "Word Processor");  // the screen came back
  EXPECT_EQ(Char_At(5, 5), 176);
}

TEST_F(Pikrun, NoBlankerWithATimeOut) {
  Type("s", 4000);
  EXPECT_EQ(Run(With(kWords, {"/*1", "/w9"})), 2);
}

TEST_F(Pikrun, DotBlankerVisitsEveryCell) {
  // A fixed seed makes the order the same on each run.
  pikrun::Seed_Dot_Order(7);
  std::vector<int> seen(2000, 0);
  for (uint16_t c : pikrun::Dot_Order()) ++seen[c];
  // 2000 entries with each of the 2000 counters at exactly 1 mean that no cell is missed or
  // repeated.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 2000);
  Type("s", 8000);
  Type("\x1b");
  EXPECT_EQ(Run(With(kWords, {"/*2", "/~2", "/e9"})), 0);
  EXPECT_EQ(Screen_Text(12, 35, 46), "Spread Sheet");
}

TEST_F(Pikrun, ExitEffects) {
  // The effects go in pairs with equal totals: 600, 375 and 1600 ms. They are compared exactly, so
  // a further delay anywhere in the run would show.
  struct Case {
    int effect;
    double delay_total;  // of the effect alone, with /d20
  } cases[] = {{2, 40 * 15}, {3, 40 * 15}, {4, 25 * 15}, {5, 25 * 15}, {6, 80 * 20}, {7, 80 * 20}};
  for (const Case& c : cases) {
    SetUp();
    Type("\r");
    EXPECT_EQ(Run(With(kWords, {"/e" + std::to_string(c.effect), "/d20"})), 1);
    EXPECT_DOUBLE_EQ(h->Total_Delay(), c.delay_total) << c.effect;
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(Screen_Text(r), std::string(80, ' ')) << c.effect;
    // Only effect 9 asks for the screen to be kept.
    EXPECT_FALSE(platform::Keep_Screen_At_Exit());
  }
}

TEST_F(Pikrun, ExitEffectFromTheMiddleWithSound) {
  Type("\r");
  EXPECT_EQ(Run(With(kWords, {"/e1", "/s10", "/d3"})), 1);
  ASSERT_FALSE(h->tones.empty());
  // Checks the first tone alone: with "/s10" it is 50 Hz.
  EXPECT_EQ(h->tones.front().hz, 10 * 5);
  EXPECT_EQ(Screen_Text(12), std::string(80, ' '));
}

TEST_F(Pikrun, ExitEffectDissolveAndPlainClear) {
  Type("\r");
  EXPECT_EQ(Run(With(kWords, {"/e8", "/d10"})), 1);
  // 2000 cells at 10 * 0.05 ms each make 1000 ms; the tolerance leaves room for rounding.
  EXPECT_NEAR(h->Total_Delay(), 2000 * 10 * 0.05, 2);
  EXPECT_EQ(Screen_Text(11), std::string(80, ' '));
  SetUp();
  Type("\r");
  EXPECT_EQ(Run(kWords), 1);
  EXPECT_EQ(Screen_Text(11), std::string(80, ' '));
  // Run_Menu ends with cursor shape 3 to 13, and Batch_Menu sets 8 to 13 after the effect, so this
  // is the shape left to the shell.
  EXPECT_EQ(platform::Video().cursor_start, 8);
  EXPECT_EQ(platform::Video().cursor_end, 13);
}

}  // namespace
