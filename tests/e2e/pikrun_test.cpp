// PIKRUN on a real terminal: keys, time-out, password, clock, descriptions, files, ends.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "platform/test_support.h"
#include "tests/harness/harness.h"

namespace {

using harness::Session;
namespace keys = harness::keys;
namespace fs = std::filesystem;

// The last letter of a parameter is its hot letter and an underscore is shown as a blank, so
// "Word_ProcessorW" appears as "Word Processor" and answers to W. The exit codes expected below
// are positions in this list: 1, 2 and 3.
const std::vector<std::string> kWords = {"Word_ProcessorW", "Spread_SheetS", "QuitQ"};

// File hands back what Write returns, which the tests append to "/m" or "/?" as the path of the
// file just written.
struct Temp_Dir : platform::testing::Temp_Folder {
  std::string File(const std::string& name, const std::string& bytes) const { return Write(name, bytes); }
  std::string Path() const { return dir.string(); }
};

// The program with these parameters; delays a hundredth of their length.
harness::Options Pikrun(std::vector<std::string> params, std::map<std::string, std::optional<std::string>> env = {}) {
  harness::Options o;
  o.argv = {harness::Bin("pikrun")};
  o.argv.insert(o.argv.end(), params.begin(), params.end());
  o.env = {{"PLG_TIME_SCALE", "0.01"}, {"PIKRUN_ESCAPE_WORD", std::nullopt}};
  // The caller's entries go in last, so they replace the defaults above; EscapeWordIsASetting
  // needs this to put its own PIKRUN_ESCAPE_WORD in place of the nullopt.
  for (auto& [k, v] : env) o.env[k] = v;
  return o;
}

// The list is taken by value, so extending it leaves the shared kWords as it was.
std::vector<std::string> With(std::vector<std::string> v, std::initializer_list<std::string> more) {
  v.insert(v.end(), more);
  return v;
}

// The bar is on the item shown on that row when the row's item text has the bar attribute.
::testing::AssertionResult Wait_For_Bar(Session& s, int row, uint8_t attr = 0x0F, int timeout_ms = 5000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < end) {
    s.Pump(20);
    // Column 40 lies inside the centred item text (" Word Processor " covers columns 34 to 49), so
    // its attribute tells the bar, 0x0F, from a plain item, 0x1E. An item too short to reach that
    // column could not be tested this way.
    if (s.Attr(row, 40) == attr) return ::testing::AssertionSuccess();
  }
  return s.Failure("the bar did not reach row " + std::to_string(row));
}

// Three items: rows 11 to 13.
void Wait_Menu(Session& s) {
  // A failed ASSERT in a helper returns from the helper alone; the calling test still runs on and
  // reports its own failures after this one.
  ASSERT_TRUE(s.Wait_For_Text("Word Processor"));
  ASSERT_TRUE(s.Wait_For_Text("ESC exits"));
}

int Exit_Code_After(Session& s) {
  // EXPECT is needed here because ASSERT returns without a value and does not compile in a
  // function that returns int.
  EXPECT_TRUE(s.Wait_Exit());
  return s.Exit_Code();
}

}  // namespace

TEST(Pikrun, InformationWithoutParameters) {
  for (std::vector<std::string> params : {std::vector<std::string>{}, {"?"}}) {
    Session s(Pikrun(params));
    ASSERT_TRUE(s.Wait_For_Text("a menu for shell scripts"));
    EXPECT_EQ(Exit_Code_After(s), 0);
  }
}

TEST(Pikrun, HotLetterEndsWithItsNumber) {
  Session s(Pikrun(kWords));
  Wait_Menu(s);
  EXPECT_EQ(s.Row_Text(11, 34, 49), " Word Processor ");
  s.Send("s");
  EXPECT_EQ(Exit_Code_After(s), 2);
  EXPECT_FALSE(s.Alt_Screen());
}

// "Firsta" ends in a small a, and typing a does not choose it, whereas a small s does choose the
// capital S of kWords. Waiting for idle before looking at Exited gives the program time to act on
// both keys; without it the check could pass too early.
TEST(Pikrun, LowerCaseHotLetterAndOtherKeysAreIgnored) {
  Session s(Pikrun({"Firsta", "SecondB"}));
  ASSERT_TRUE(s.Wait_For_Text("Second"));
  s.Send("a");
  s.Send("x");
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_FALSE(s.Exited());
  s.Send(keys::Esc);
  EXPECT_EQ(Exit_Code_After(s), 0);
}

TEST(Pikrun, ArrowsWrapAround) {
  Session s(Pikrun(kWords));
  Wait_Menu(s);
  ASSERT_TRUE(Wait_For_Bar(s, 11));
  s.Send(keys::Up);  // from the first to the last
  ASSERT_TRUE(Wait_For_Bar(s, 13));
  EXPECT_EQ(s.Attr(11, 40), 0x1E);
  s.Send(keys::Down);  // from the last to the first
  ASSERT_TRUE(Wait_For_Bar(s, 11));
  s.Send(keys::Up);
  ASSERT_TRUE(Wait_For_Bar(s, 13));
  s.Send(keys::Enter);
  EXPECT_EQ(Exit_Code_After(s), 3);
}

// The += on a string takes string views directly, whereas two views cannot be joined with +.
std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view p : parts) s += p;
  return s;
}

// Keys that arrive together while the menu waits are all the answer, in order.
TEST(Pikrun, KeysArrivingInOneWriteAreAllTaken) {
  // From item 1 of 3, Up Up goes 1, 3, 2 and Down Up Down goes 1, 2, 1, 2. A lost or swapped key
  // shows in the exit code: Up Up Enter with one Up missing would end with 3 instead of 2.
  struct Case {
    std::string keys;
    int code;
  } cases[] = {
      {Cat({keys::Up, keys::Enter}), 3},
      {Cat({keys::Down, keys::Down, keys::Enter}), 3},
      {Cat({keys::Up, keys::Up, keys::Enter}), 2},
      {Cat({keys::Down, keys::Up, keys::Down, keys::Enter}), 2},
  };
  for (const Case& c : cases) {
    Session s(Pikrun(kWords));
    Wait_Menu(s);
    ASSERT_TRUE(Wait_For_Bar(s, 11));
    // The menu must be drawn and waiting before the single write, since the case is about keys
    // that arrive during the wait.
    ASSERT_TRUE(s.Wait_Idle());
    s.Send(c.keys);
    EXPECT_EQ(Exit_Code_After(s), c.code);
  }
}

// /o3 puts the bar on item 3 at the start and /w1 sets a wait of one second. Down wraps the bar to
// item 1, so exit code 3 can come from the default but not from where the bar stands.
TEST(Pikrun, TimeOutChoosesTheDefault) {
  Session s(Pikrun(With(kWords, {"/o3", "/w1"})));
  Wait_Menu(s);
  ASSERT_TRUE(Wait_For_Bar(s, 13));
  s.Send(keys::Down);  // the bar moves; the time-out still takes the default
  ASSERT_TRUE(Wait_For_Bar(s, 11));
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Exit_Code_After(s), 3);
  auto took = std::chrono::steady_clock::now() - start;
  // A wait scaled by 0.01 would last about 10 ms and fail this. The limit is a little under a
  // second because the wait is already running when start is taken.
  EXPECT_GT(took, std::chrono::milliseconds(900));  // real seconds, whatever the time scale
}

TEST(Pikrun, ClockOnTheTopRow) {
  Session s(Pikrun(kWords));
  Wait_Menu(s);
  // The hour has no leading zero, so a time such as 9:05:07 fills seven of the eight columns and
  // the optional blank matches the last one.
  std::regex clock(R"(([0-9]|1[0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9] ?)");
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  std::string text;
  while (std::chrono::steady_clock::now() < end) {
    s.Pump(20);
    text = s.Row_Text(1, 72, 79);
    if (std::regex_match(text, clock)) break;
  }
  EXPECT_TRUE(std::regex_match(text, clock)) << s.Describe();
  EXPECT_EQ(s.Attr(1, 72), 0x1E);
  EXPECT_EQ(s.Row_Text(1, 1, 12), " PIKRUN 0i11");
  // It runs: another second shows.
  std::string first = text;
  end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < end && s.Row_Text(1, 72, 79) == first) s.Pump(50);
  EXPECT_NE(s.Row_Text(1, 72, 79), first);
  s.Send(keys::Esc);
  EXPECT_EQ(Exit_Code_After(s), 0);
}

TEST(Pikrun, DescriptionsOnTheBottomRow) {
  Temp_Dir dir;
  // The empty second line is skipped and does not count as a description: item 2 gets "Sums
  // columns" and item 3 "Leaves".
  std::string d = dir.File("desc.txt", "Writes letters\r\n\r\nSums columns\r\nLeaves\r\n");
  Session s(Pikrun(With(kWords, {"/?" + d, "/hMy_Own_Menu", "/#"})));
  Wait_Menu(s);
  EXPECT_EQ(s.Row_Text(1, 1, 11), "My Own Menu");
  s.Send(keys::Down);
  ASSERT_TRUE(s.Wait_For_Text_At(25, 1, "Sums columns    "));
  // The free space was on the row: nothing of it is left beside the description.
  EXPECT_EQ(s.Row_Text(25), "Sums columns" + std::string(68, ' '));
  EXPECT_EQ(s.Attr(25, 1), 0x1E);
  s.Send(keys::Down);
  ASSERT_TRUE(s.Wait_For_Text_At(25, 1, "Leaves      "));
  s.Send(keys::Enter);
  EXPECT_EQ(Exit_Code_After(s), 3);
}

// Case does not matter in the password: ab12 is accepted for AB12. The fourth character completes
// the entry without Enter, while the shorter wrong try "xy" needs Enter to be judged.
TEST(Pikrun, PasswordRefusedThenAccepted) {
  Session s(Pikrun(With(kWords, {"/pAB12"})));
  Wait_Menu(s);
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text("PASSWORD"));
  s.Send("x");
  ASSERT_TRUE(s.Wait_For_Text_At(25, 13, "*"));
  s.Send("y");
  ASSERT_TRUE(s.Wait_For_Text_At(25, 13, "**"));
  ASSERT_TRUE(s.Wait_Idle());
  // The white block after the stars marks where the next character goes, uncovered.
  EXPECT_EQ(s.At(25, 15), (harness::Cell{219, 0x0F}));
  EXPECT_FALSE(s.Cursor_State().visible);
  s.Send(keys::Enter);  // wrong: the menu again
  ASSERT_TRUE(s.Wait_For_Text("ESC exits"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("q");
  ASSERT_TRUE(s.Wait_For_Text("PASSWORD"));
  for (char c : std::string("ab12")) {
    // Characters go in one at a time, with a pause until the screen is quiet, so that the prompt
    // has dealt with one before the next arrives.
    ASSERT_TRUE(s.Wait_Idle());
    s.Send(std::string(1, c));
  }
  EXPECT_EQ(Exit_Code_After(s), 3);
}

// Leaving by Esc asks for the password too. The password zz is shorter than four characters, so
// Enter has to finish it, and the exit code is then 0, as for Esc without a password.
TEST(Pikrun, EscAtTheMenuThenThePasswordEndsWithZero) {
  Session s(Pikrun(With(kWords, {"/pzz"})));
  Wait_Menu(s);
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_For_Text("PASSWORD"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("z");
  ASSERT_TRUE(s.Wait_For_Text_At(25, 13, "*"));
  s.Send("Z");
  ASSERT_TRUE(s.Wait_For_Text_At(25, 13, "**"));
  s.Send(keys::Enter);
  EXPECT_EQ(Exit_Code_After(s), 0);
}

// The letters typed are not the password 1234. In the first session they end the program with 0,
// although item 2 was chosen; in the second, which sets PIKRUN_ESCAPE_WORD itself, they count as a
// wrong password and the menu returns.
TEST(Pikrun, EscapeWordIsASetting) {
  {
    Session s(Pikrun(With(kWords, {"/p1234"})));
    Wait_Menu(s);
    s.Send("s");
    ASSERT_TRUE(s.Wait_For_Text("PASSWORD"));
    for (char c : std::string("qoph")) {
      ASSERT_TRUE(s.Wait_Idle());
      s.Send(std::string(1, c));
    }
    EXPECT_EQ(Exit_Code_After(s), 0);
  }
  {
    Session s(Pikrun(With(kWords, {"/p1234"}), {{"PIKRUN_ESCAPE_WORD", ""}}));
    Wait_Menu(s);
    s.Send("s");
    ASSERT_TRUE(s.Wait_For_Text("PASSWORD"));
    for (char c : std::string("qoph")) {
      ASSERT_TRUE(s.Wait_Idle());
      s.Send(std::string(1, c));
    }
    ASSERT_TRUE(s.Wait_For_Text("ESC exits"));  // refused, not ended
    EXPECT_FALSE(s.Exited());
  }
}

TEST(Pikrun, ErrorEnds) {
  Temp_Dir dir;
  std::string fifteen;
  for (int i = 1; i <= 15; ++i) fifteen += "Item" + std::to_string(i) + "I\n";
  // The bytes of the binary case are split after \x7f because E is a hex digit and would be read
  // as part of the escape. The length 9 is given since the text contains zero bytes, at which a
  // plain C string would end.
  struct Case {
    std::vector<std::string> params;
    std::string message;
  } cases[] = {
      {{"OnlyO"}, "What kinda menu has only one item?"},
      {{"/m" + dir.Path() + "/missing.txt"}, "missing.txt not found."},
      {{"/m" + dir.File("empty.txt", "")}, "What kinda menu has only one item?"},
      {{"/m" + dir.File("binary", std::string("\x7f"
                                              "ELF\x02\x01\0\0\0",
                                              9))},
       "binary is not a text file."},
      {{"AA", "BB", "/pSECRET"}, "The password (/p) can have at most 4 characters."},
  };
  for (const Case& c : cases) {
    Session s(Pikrun(c.params));
    // An error ends with 0, the same code as Esc, so a calling script cannot tell the two apart by
    // the code.
    EXPECT_EQ(Exit_Code_After(s), 0) << c.message;
    // Repeated on standard error once the screen is given back.
    EXPECT_TRUE(s.Wait_For_Text(c.message)) << c.message;
    EXPECT_FALSE(s.Alt_Screen());
  }
  // Fifteen lines: the last one takes the fourteenth place.
  Session s(Pikrun({"/m" + dir.File("fifteen.txt", fifteen)}));
  ASSERT_TRUE(s.Wait_For_Text("Item15"));
  EXPECT_FALSE(s.Has_Text("Item14"));
  s.Send("I");  // all share the hot letter: the first is chosen
  EXPECT_EQ(Exit_Code_After(s), 1);
}

TEST(Pikrun, FilesThatNeverEndOrNeverComeAreNotWaitedFor) {
  Temp_Dir dir;
  const std::string fifo = dir.Path() + "/menu.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening for reading and writing succeeds at once on Linux even with no other end open. While
  // this descriptor stays open, a reader of the pipe sees neither data nor an end of file, so a
  // plain blocking read would hang. It therefore has to outlive the last session below.
  int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);  // a writer that never writes
  ASSERT_GE(writer, 0);
  fs::create_symlink("/dev/zero", dir.Path() + "/menu.zero");
  for (const char* name : {"menu.fifo", "menu.zero"}) {
    SCOPED_TRACE(name);
    Session s(Pikrun({"/m" + dir.Path() + "/" + name}));
    // The limit of one second is the real check here: a program that waited on the pipe or read on
    // through the endless zeros would still be running.
    ASSERT_TRUE(s.Wait_Exit(1000));
    EXPECT_EQ(s.Exit_Code(), 0);
    EXPECT_TRUE(s.Wait_For_Text(std::string(name) + " not found."));
  }
  // As a description file: the menu comes without descriptions.
  Session s(Pikrun(With(kWords, {"/?" + fifo})));
  ASSERT_TRUE(s.Wait_For_Text("Word Processor", 1000));
  s.Send("q");
  EXPECT_EQ(Exit_Code_After(s), 3);
  ::close(writer);
}

TEST(Pikrun, ErrorCopyOnStandardErrorReadsAsTheScreenAndSendsNoEscapes) {
  Temp_Dir dir;
  // The name holds a sequence that sets the window title and one that clears the screen. No such
  // file exists, so the name ends up in the error message.
  const std::string hostile = dir.Path() + "/\x1b]0;PWNED\x07\x1b[2Jnot_here";
  Session s(Pikrun({"/m" + hostile}));
  EXPECT_EQ(Exit_Code_After(s), 0);
  // Takes in output that is still on its way after the exit, so that the copy on standard error is
  // in the transcript.
  s.Pump(50);
  // The name is shown by its glyphs, on the screen and in the copy after it.
  ASSERT_TRUE(s.Wait_For_Text("pikrun: GOSH, AN ERROR! \x10 " + dir.Path() + "/\x1b]0;PWNED\x07\x1b[2Jnot_here"));
  EXPECT_EQ(s.Transcript().find("\x1b]0;PWNED"), std::string::npos) << "the escape sequence reached the terminal";
  // The rest of the name is part of the search because a clear-screen sequence alone could also be
  // the program's own.
  EXPECT_EQ(s.Transcript().find("\x1b[2Jnot_here"), std::string::npos);
}

TEST(Pikrun, BadNumbersGiveTheDefaults) {
  Session s(Pikrun(With(kWords, {"/wabc", "/o-x", "/b99", "/c", "/t0", "/f-1x", "/e12x"})));
  Wait_Menu(s);
  EXPECT_EQ(s.Attr(11, 40), 0x0F);  // the bar on item 1
  EXPECT_EQ(s.Char(5, 5), 0xB0);
  EXPECT_EQ(s.Char(10, 33), 0xDA);  // /b above 3 is the single frame
  s.Send(keys::Enter);
  EXPECT_EQ(Exit_Code_After(s), 1);
}

TEST(Pikrun, EffectNineLeavesTheMenuStanding) {
  Session s(Pikrun(With(kWords, {"/e9"})));
  Wait_Menu(s);
  s.Send("q");
  EXPECT_EQ(Exit_Code_After(s), 3);
  EXPECT_FALSE(s.Alt_Screen());
  // The alternate screen has been left by now, so the text found here stands on the normal screen.
  EXPECT_TRUE(s.Wait_For_Text("Word Processor"));
  EXPECT_TRUE(s.Has_Text("Spread Sheet"));
}

TEST(Pikrun, ExampleScriptActsOnTheChoice) {
  // The script is found relative to this source file, so the path is only as good as the one the
  // compiler was given: a relative one depends on the directory the test runs in.
  std::string script = (fs::path(__FILE__).parent_path() / "../../pikrun/example-menu.sh").lexically_normal();
  harness::Options o = Pikrun({});
  o.argv = {"/bin/sh", script};
  // Passes the script the path of the built program, so that the test runs that one.
  o.env["PIKRUN"] = harness::Bin("pikrun");
  Session s(o);
  ASSERT_TRUE(s.Wait_For_Text("Show the date"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("d");  // item 2: the script shows the date and waits for Enter
  ASSERT_TRUE(s.Wait_For_Text("Press Enter:"));
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text("Show the date"));  // the menu again
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("q");
  EXPECT_EQ(Exit_Code_After(s), 0);
}

// With every delay skipped the menu still waits on the terminal for its keys (it is idle,
// blocked reading, not looking every few milliseconds), and a key is answered at once.
TEST(Pikrun, WithoutDelaysTheMenuWaitsOnItsInput) {
  Session s(Pikrun(kWords, {{"PLG_TIME_SCALE", "0"}}));
  Wait_Menu(s);
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Down);
  ASSERT_TRUE(Wait_For_Bar(s, 12));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Enter);
  EXPECT_EQ(Exit_Code_After(s), 2);
}
