// Starting child programs from a full-screen program: the terminal goes to the child and
// comes back, the screen is drawn again whole, a failed start shows the EXEC ERROR window.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/harness/harness.h"
#include "tests/harness/temp_dir.h"

namespace {

using harness::Session;
namespace keys = harness::keys;
namespace fs = std::filesystem;

struct Temp_Dir : harness::Temp_Dir {
  // An executable shell script in the directory.
  std::string Script(const std::string& name, const std::string& body) const {
    fs::path p = dir / name;
    std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(p, fs::perms::owner_all);
    return p.string();
  }
};

harness::Options Demo(const Temp_Dir& t, std::vector<std::string> args) {
  harness::Options o;
  o.argv = {harness::Test_Bin("launch_demo")};
  o.argv.insert(o.argv.end(), args.begin(), args.end());
  o.cwd = t.dir.string();
  o.env["PLG_TIME_SCALE"] = "0";
  return o;
}

// The demo's pattern below row 4 is there whole, in its colours.
::testing::AssertionResult Pattern_Intact(const Session& s) {
  for (int r = 5; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      harness::Cell want{uint8_t('A' + (r + c) % 26), uint8_t(0x10 + r % 7)};
      if (!(s.At(r, c) == want))
        return s.Failure("cell " + std::to_string(r) + "," + std::to_string(c) + " not redrawn");
    }
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(Launch, ATrueProgramAndBackTwice) {
  Temp_Dir t;
  Session s(Demo(t, {"/bin/true"}));
  ASSERT_TRUE(s.Wait_For_Text("LAUNCH DEMO"));
  for (int i = 1; i <= 2; ++i) {
    s.Send("s");
    ASSERT_TRUE(s.Wait_For_Text("BACK " + std::to_string(i) + " ok"));
    ASSERT_TRUE(s.Wait_Idle());
    EXPECT_TRUE(s.Alt_Screen());
    EXPECT_TRUE(Pattern_Intact(s));
  }
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
  EXPECT_EQ(s.Tty_Modes(), s.Initial_Tty_Modes());
}

TEST(Launch, AMissingProgramShowsTheExecErrorWindow) {
  Temp_Dir t;
  harness::Options o = Demo(t, {"noprog.exe"});
  o.env["PLG_MOUSE"] = "1";
  Session s(o);
  ASSERT_TRUE(s.Wait_For_Text("LAUNCH DEMO"));
  s.Send("s");
  ASSERT_TRUE(s.Wait_For_Text("EXEC ERROR"));
  ASSERT_TRUE(s.Wait_For_Text("ERROR: File not found"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_EQ(s.Row_Text(13, 11, 69).find("Unable to load NOPROG.EXE"), size_t(30 - 25 / 2)) << s.Describe();
  EXPECT_EQ(s.Attr(11, 10), 78);  // the frame
  EXPECT_EQ(s.Attr(13, 20), 0x70);  // the inside
  EXPECT_EQ(s.Row_Text(1), std::string(80, ' '));  // the title row cleared
  s.Send("\x1b[<35;40;13M\x1b[<35;50;20M");  // a mouse moved is no key (nor reported)
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_TRUE(s.Has_Text("EXEC ERROR"));
  s.Send("x");  // any key closes it, and is not seen afterwards
  ASSERT_TRUE(s.Wait_For_Text("BACK 1 File not found"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_TRUE(Pattern_Intact(s));
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
}

TEST(Launch, AnInteractiveChildReadsTheTerminal) {
  Temp_Dir t;
  Session s(Demo(t, {harness::Test_Bin("launch_child"), (t.dir / "got.txt").string(), "two"}));
  ASSERT_TRUE(s.Wait_For_Text("LAUNCH DEMO"));
  s.Send("s");
  ASSERT_TRUE(s.Wait_For_Text("CHILD READY 2 args"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_FALSE(s.Alt_Screen());  // the child has the shell's screen
  EXPECT_EQ(s.Tty_Modes(), s.Initial_Tty_Modes());  // and the shell's modes (lines, echo)
  s.Send("hello\r");
  ASSERT_TRUE(s.Wait_For_Text("BACK 1 ok"));
  EXPECT_EQ(t.Read("got.txt"), "GOT hello\n");
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_TRUE(s.Alt_Screen());
  EXPECT_TRUE(Pattern_Intact(s));
  // Keys reach the program again. (The shell's screen still shows the first child's three
  // lines: the second one writes below them.)
  s.Send("s");
  ASSERT_TRUE(s.Wait_For_Text_At(4, 1, "CHILD READY"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("again\r");
  ASSERT_TRUE(s.Wait_For_Text("BACK 2 ok"));
  EXPECT_EQ(t.Read("got.txt"), "GOT again\n");
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
}

TEST(Launch, CtrlCEndsOnlyTheChild) {
  Temp_Dir t;
  Session s(Demo(t, {harness::Test_Bin("launch_child"), (t.dir / "got.txt").string()}));
  ASSERT_TRUE(s.Wait_For_Text("LAUNCH DEMO"));
  s.Send("s");
  ASSERT_TRUE(s.Wait_For_Text("CHILD READY"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("\x03");
  ASSERT_TRUE(s.Wait_For_Text("BACK 1 ok"));
  EXPECT_FALSE(fs::exists(t.dir / "got.txt"));  // the child ended before reading a line
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_FALSE(s.Exited());
  EXPECT_TRUE(Pattern_Intact(s));
  // Ctrl-C is a key of the program again, not a signal.
  s.Send("\x03");
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_FALSE(s.Exited());
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
}

TEST(Launch, CtrlZStopsTheChildAndTheProgramWaitsWithIt) {
  Temp_Dir t;
  Session s(Demo(t, {harness::Test_Bin("launch_child"), (t.dir / "got.txt").string()}));
  ASSERT_TRUE(s.Wait_For_Text("LAUNCH DEMO"));
  s.Send("s");
  ASSERT_TRUE(s.Wait_For_Text("CHILD READY"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("\x1a");
  ASSERT_TRUE(s.Wait_Stopped());  // the job is stopped as a whole: the shell has the terminal
  s.Signal(SIGCONT);              // as the shell's fg continues it
  ASSERT_TRUE(s.Wait_Continued());
  s.Send("after\r");
  ASSERT_TRUE(s.Wait_For_Text("BACK 1 ok"));
  EXPECT_EQ(t.Read("got.txt"), "GOT after\n");
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_TRUE(Pattern_Intact(s));
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
}

TEST(Launch, TheTerminalComesBackWhateverTheChildLeftOrHowItEnded) {
  Temp_Dir t;
  struct Case {
    const char* what;
    std::string body;
  } cases[] = {
      {"raw mode, alternate screen, mouse and hidden cursor left on",
       "stty raw -echo; printf '\\033[?1049h\\033[?1003h\\033[?1006h\\033[?25l\\033[2J'"},
      {"killed by a signal", "printf 'dying'; kill -KILL $$"},
      {"its own modes and then the normal screen", "stty -icanon min 1; printf '\\033[?1049h\\033[?1049l'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s(Demo(t, {t.Script("child.sh", c.body)}));
    ASSERT_TRUE(s.Wait_For_Text("LAUNCH DEMO"));
    s.Send("s");
    ASSERT_TRUE(s.Wait_For_Text("BACK 1 ok"));
    ASSERT_TRUE(s.Wait_Idle());
    EXPECT_TRUE(s.Alt_Screen());
    EXPECT_TRUE(Pattern_Intact(s));
    EXPECT_FALSE(s.Mouse_Reporting());
    s.Send("s");  // keys reach the program again
    ASSERT_TRUE(s.Wait_For_Text("BACK 2 ok"));
    s.Send(keys::Esc);
    ASSERT_TRUE(s.Wait_Exit());
    EXPECT_EQ(s.Exit_Code(), 0);
    EXPECT_EQ(s.Tty_Modes(), s.Initial_Tty_Modes());
    EXPECT_FALSE(s.Alt_Screen());
    EXPECT_FALSE(s.Mouse_Reporting());
    EXPECT_TRUE(s.Cursor_State().visible);
  }
}

TEST(Launch, AProgramThatIsADirectoryOrNoProgram) {
  Temp_Dir t;
  fs::create_directory(t.dir / "adir");
  std::ofstream(t.dir / "plain.txt") << "not a program\n";
  fs::permissions(t.dir / "plain.txt", fs::perms::owner_read | fs::perms::owner_write);
  std::ofstream(t.dir / "noformat") << "\x7f" "ELF but not really";
  fs::permissions(t.dir / "noformat", fs::perms::owner_all);
  struct Case {
    std::string program;
    const char* error;
  } cases[] = {
      {(t.dir / "adir").string(), "File not found"},
      {"adir", "File not found"},
      {(t.dir / "plain.txt").string(), "Access denied"},
      {(t.dir / "noformat").string(), "Invalid format"},
      {(t.dir / "nodir" / "x").string(), "Path not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Session s(Demo(t, {c.program}));
    ASSERT_TRUE(s.Wait_For_Text("LAUNCH DEMO"));
    s.Send("s");
    ASSERT_TRUE(s.Wait_For_Text(std::string("ERROR: ") + c.error));
    s.Send("x");
    ASSERT_TRUE(s.Wait_For_Text(std::string("BACK 1 ") + c.error));
    s.Send(keys::Esc);
    ASSERT_TRUE(s.Wait_Exit());
  }
}
