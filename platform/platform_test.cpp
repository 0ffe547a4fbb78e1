/*
 * Exercises the text window, key reading, virtual time, time-scale parsing and the program
 * wrapper. The screen and keyboard tests call Use_Headless first, then read cells back by row and
 * column or look at the backend's own clock. The Run_Main test works in a forked child instead,
 * and the parent judges it by its exit status.
 */
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/crt.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/video.h"

using namespace platform;

TEST(Crt, WritesWrapsAndScrollsInsideTheWindow) {
  Use_Headless();
  // Window takes column before row, while Screen_Text and Char_At take the row first: this is
  // columns 10 to 14 of rows 5 and 6, five cells wide.
  crt::Window(10, 5, 14, 6);
  crt::Text_Attr(0x1E);
  crt::Clr_Scr();
  crt::Write("abcdefgh");
  EXPECT_EQ(Screen_Text(5, 10, 14), "abcde");
  EXPECT_EQ(Screen_Text(6, 10, 14), "fgh  ");
  crt::Write_Ln();
  crt::Write("xy");  // on the last row: the window scrolls
  EXPECT_EQ(Screen_Text(5, 10, 14), "fgh  ");
  EXPECT_EQ(Screen_Text(6, 10, 14), "xy   ");
  EXPECT_EQ(Attr_At(6, 14), 0x1E);
  EXPECT_EQ(Char_At(5, 9), ' ');
}

TEST(Crt, ControlCharactersAndClearToEndOfLineStayInsideTheWindow) {
  Use_Headless();
  for (int c = 1; c <= 80; ++c) Put_Cell(3, c, '#', 0x07);
  crt::Window(11, 3, 20, 4);
  crt::Text_Attr(0x4F);
  // X replaces a, the first BS returns to column 1 and the second has nowhere to go, so Y replaces
  // X and the cursor ends in column 2.
  crt::Write("abcdef\rX\b\bY");  // CR to the window's left edge; BS stops there
  EXPECT_EQ(Screen_Text(3, 11, 16), "Ybcdef");
  EXPECT_EQ(crt::WhereX(), 2);
  crt::GotoXY(4, 1);
  crt::Clr_Eol();
  // Window column 4 is screen column 14, so 14 to 20 are blanked and the # on either side of the
  // window survives.
  EXPECT_EQ(Screen_Text(3, 10, 21), "#Ybc       #");
  EXPECT_EQ(Attr_At(3, 20), 0x4F);
  EXPECT_EQ(Attr_At(3, 21), 0x07);
  EXPECT_EQ(crt::WhereX(), 4);  // the cursor stays
  crt::Write("\n");  // LF keeps the column
  EXPECT_EQ(crt::WhereY(), 2);
  EXPECT_EQ(crt::WhereX(), 4);
}

TEST(Crt, LastCellOfTheScreenDoesNotScroll) {
  Use_Headless();
  Put_Cell(1, 1, 'T', 7);
  crt::GotoXY(80, 25);
  crt::Write("Z");
  EXPECT_EQ(Char_At(25, 80), 'Z');
  EXPECT_EQ(Char_At(1, 1), 'T');
}

TEST(Keyboard, ScriptedKeysAndVirtualTime) {
  Headless_Backend& h = Use_Headless();
  h.Type("a\r");
  EXPECT_TRUE(Key_Available());
  EXPECT_EQ(Read_Key(), (Key{'a', 30}));
  EXPECT_EQ(Read_Key(), (Key{13, 28}));
  EXPECT_FALSE(Wait_For_Key(500));
  Delay(75);
  // The timed-out wait moves the clock by its full 500 ms, and Delay adds 75; only the latter is
  // recorded in delays.
  EXPECT_DOUBLE_EQ(h.clock_ms, 575);
  ASSERT_EQ(h.delays.size(), 1u);
  EXPECT_THROW(Read_Key(), Keys_Exhausted);
}

TEST(Clock, TimeScaleFromTheEnvironment) {
  struct Case {
    // Unset, empty, malformed, negative, non-finite or huge text falls back to 1; zero and a
    // trailing blank are accepted.
    const char* text;
    double scale;
  } cases[] = {{nullptr, 1},  {"", 1},       {"0", 0},      {"0.5", 0.5}, {"0.01 ", 0.01}, {"2", 2},
               {"fast", 1},   {"0.5x", 1},   {"nan", 1},    {"inf", 1},   {"-1", 1},       {"1e9", 1}};
  for (const Case& c : cases) EXPECT_EQ(Parse_Time_Scale(c.text), c.scale) << (c.text ? c.text : "unset");
}

// A program that writes past the file-size limit sees the write fail, as on a full disk; the
// signal the system sends for it does not end the program.
TEST(RunMain, AWritePastTheFileSizeLimitFailsInsteadOfKillingTheProgram) {
  char dir[] = "/tmp/plg_fsize_XXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  const std::string file = std::string(dir) + "/big";
  // The size limit binds the whole process, so it is set in a child and cannot affect later tests.
  pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_DFL);
    char arg0[] = "probe";
    char* argv[] = {arg0, nullptr};
    int code = platform::Run_Main(1, argv, [&] {
      struct rlimit limit {4096, 4096};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      std::string block(8192, 'x');
      // With 4096 bytes allowed, the first write of 8192 returns 4096 and the second fails with
      // EFBIG.
      ssize_t n = ::write(fd, block.data(), block.size());      // cut at the limit
      ssize_t m = ::write(fd, block.data(), block.size());      // nothing more fits
      ::close(fd);
      return n == 4096 && m < 0 && errno == EFBIG ? 7 : 1;
    });
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ::unlink(file.c_str());
  ::rmdir(dir);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 7);
}
