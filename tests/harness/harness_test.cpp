// The harness itself, driving the shell.
#include "tests/harness/harness.h"

#include <gtest/gtest.h>
#include <signal.h>

using harness::Options;
using harness::Session;

namespace {

// Runs the script through /bin/sh -c; the fields of Options not named here keep their defaults.
Options Shell(std::string script) { return Options{.argv = {"/bin/sh", "-c", std::move(script)}}; }

TEST(Harness, ReadsCellsAsCodePageAndPcAttributes) {
  // Blue on red (ANSI 34;41) is PC attribute 41h; a box line is CP437 C4h; bright white on
  // blue (97;44) is 1Fh.
  Session s(Shell("printf '\\033[?1049h\\033[2;3H\\033[34;41mX\\033[0m\\342\\224\\200\\033[97;44mZ\\033[0m'; "
                  "read x; exit 3"));
  // The hex escape ends before Z, which is no hex digit, so the text is the three bytes 58h, C4h
  // and 5Ah.
  ASSERT_TRUE(s.Wait_For_Text_At(2, 3, "X\xC4Z"));
  ASSERT_TRUE(s.Wait_Idle());
  // ANSI counts red as 1 and blue as 4, PC attributes the other way round: 34 becomes the low
  // digit 1 and 41 the high digit 4.
  EXPECT_EQ(s.At(2, 3), (harness::Cell{'X', 0x41}));
  EXPECT_EQ(s.At(2, 4), (harness::Cell{0xC4, 0x07}));
  EXPECT_EQ(s.Attr(2, 5), 0x1F);
  EXPECT_EQ(s.At(1, 1), (harness::Cell{' ', 0x07}));
  EXPECT_TRUE(s.Alt_Screen());
  EXPECT_EQ(s.Cursor_State().row, 2);
  // X, the line and Z fill columns 3 to 5, which leaves the cursor on 6.
  EXPECT_EQ(s.Cursor_State().col, 6);
  // Until this Enter the shell waits in read, so the checks above see a live program; then it goes
  // on to exit 3.
  s.Send(harness::keys::Enter);
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 3);
}

TEST(Harness, ResizesOnRequestAndOnDemand) {
  Session s(Shell("printf '\\033[8;30;100t'; read x; stty size; read x; stty size; read x"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("\r");
  ASSERT_TRUE(s.Wait_For_Text("30 100"));
  EXPECT_EQ(s.Rows(), 30);
  // The size must change before the key is sent, because the key releases the second stty size.
  s.Resize(24, 80);
  s.Send("\r");
  ASSERT_TRUE(s.Wait_For_Text("24 80"));

  Options o = Shell("printf '\\033[8;30;100t'; read x; stty size; read x");
  o.obey_resize_request = false;
  Session fixed(o);
  ASSERT_TRUE(fixed.Wait_Idle());
  fixed.Send("\r");
  ASSERT_TRUE(fixed.Wait_For_Text("25 80"));
}

TEST(Harness, HangUpAndSignalsEndTheProgram) {
  Session s(Shell("read x"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Hang_Up();
  ASSERT_TRUE(s.Wait_Exit());  // by SIGHUP or by the end of its input, whichever comes first

  Session t(Shell("read x"));
  ASSERT_TRUE(t.Wait_Idle());
  t.Signal(SIGTERM);
  ASSERT_TRUE(t.Wait_Exit());
  EXPECT_EQ(t.Exit_Code(), 128 + SIGTERM);
}

TEST(Harness, SeesTerminalModesAndInputUnread) {
  Session s(Shell("stty raw -echo; echo changed; read x"));
  // The word is printed after stty has returned, so once it shows, the new modes are in force.
  ASSERT_TRUE(s.Wait_For_Text("changed"));
  ASSERT_TRUE(s.Wait_Idle());
  // The modes before the program ran, not a reading that may come after its stty.
  EXPECT_NE(s.Tty_Modes(), s.Initial_Tty_Modes());
}

TEST(Harness, FailureShowsScreenAndTranscript) {
  Session s(Shell("printf 'hello\\033[1m'; read x"));
  ASSERT_TRUE(s.Wait_For_Text("hello"));
  auto r = s.Wait_For_Text("absent", 50);
  ASSERT_FALSE(r);
  std::string m = r.message();
  EXPECT_NE(m.find("\"absent\" did not appear"), std::string::npos) << m;
  EXPECT_NE(m.find(" 1 |hello "), std::string::npos) << m;
  EXPECT_NE(m.find("hello\\e[1m"), std::string::npos) << m;
}

TEST(Harness, KeyHelpersGiveXtermSequences) {
  using namespace harness::keys;
  // The xterm modifier number is 1 plus Shift 1, Alt 2 and Ctrl 4: Ctrl gives 5, Shift with Ctrl
  // 6, Alt 3.
  EXPECT_EQ(With(Left, Ctrl), "\x1b[1;5D");
  EXPECT_EQ(With(Del, Shift | Ctrl), "\x1b[3;6~");
  EXPECT_EQ(F(1), "\x1bOP");
  EXPECT_EQ(F(1, Shift), "\x1b[1;2P");
  EXPECT_EQ(F(12, Alt), "\x1b[24;3~");
  EXPECT_EQ(Alt_Key('x'), "\x1bx");
  EXPECT_EQ(Ctrl_Key('c'), "\x03");
}

}  // namespace
