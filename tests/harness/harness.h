// End-to-end harness: runs a real program in a pseudo-terminal, types keys as the raw bytes
// a terminal sends, and reads the screen back through a terminal emulator (libvterm).
//
//   harness::Session s({.argv = {harness::Bin("pikrun"), "one", "two"}});
//   ASSERT_TRUE(s.Wait_For_Text("one"));
//   s.Send(harness::keys::Down);
//   s.Send(harness::keys::Enter);
//   ASSERT_TRUE(s.Wait_Exit());
//   EXPECT_EQ(s.Exit_Code(), 2);
//
// The program runs as a job of a stand-in for the shell: in its own process group in the
// foreground of the terminal, so that stopping it works and a hang-up reaches it as SIGHUP.
// Pid() is the program's own process.
//
// Screen positions are 1-based (row 1..25, column 1..80). Cells read back as the program
// wrote them: a code-page-437 byte and a PC attribute (low nibble foreground, high nibble
// background; bit 7 blink). The Wait_ functions return an AssertionResult that, on failure,
// carries the screen and the raw transcript of what the program sent.
#pragma once
#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

// Path of a program of the build (build/bin/NAME) and of a test program (build/tests/NAME).
std::string Bin(std::string_view name);
std::string Test_Bin(std::string_view name);

struct Options {
  std::vector<std::string> argv{};  // argv[0] is the program's path
  // Environment changes on top of the test's own environment: a value sets the variable,
  // nullopt removes it. Before these apply, TERM=xterm-256color and LC_ALL=C.UTF-8 are set
  // and LINES, COLUMNS and ESCDELAY removed.
  std::map<std::string, std::optional<std::string>> env{};
  std::string cwd{};                 // working directory; empty: the test's own
  std::string term = "xterm-256color";
  int rows = 25, cols = 80;
  std::string stdin_path{}; // when set, standard input comes from this file instead of the terminal
  std::string stdout_path{}; // when set, standard output goes to this file (created/truncated)
  // The terminal obeys the program's request to resize the window (CSI 8;rows;cols t), as
  // xterm does. Off: the request is ignored, as by a terminal that cannot resize.
  bool obey_resize_request = true;
  int quiet_ms = 80;  // how long the output must be quiet for the program to count as idle
  // What the terminal shows before the program starts (a shell's earlier output and prompt),
  // fed to the emulator as it stands.
  std::string shown_before{};
};

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

enum class Cursor_Shape { Block, Underline, Bar };

struct Cursor {
  int row = 1, col = 1;
  bool visible = true;
  Cursor_Shape shape = Cursor_Shape::Block;
};

class Session {
 public:
  // Starts the program. Throws std::runtime_error when it cannot be started.
  explicit Session(Options options);
  ~Session();  // ends the program (SIGKILL) if it still runs
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // --- input
  void Send(std::string_view bytes);  // raw bytes, as typed

  // --- waiting (each takes what the program has sent so far into the screen first)
  ::testing::AssertionResult Wait_For_Text(std::string_view text, int timeout_ms = 5000);
  ::testing::AssertionResult Wait_For_Text_At(int row, int col, std::string_view text, int timeout_ms = 5000);
  // Waits until the terminal has been sent `text` (looking from byte `from` of the transcript):
  // for a line that the next screen covers at once when the delays are skipped.
  ::testing::AssertionResult Wait_Sent(std::string_view text, int timeout_ms = 5000, size_t from = 0);
  ::testing::AssertionResult Wait_Until_Gone(std::string_view text, int timeout_ms = 5000);
  // Idle: every process of the program's session is blocked reading (or waiting for a
  // child), nothing typed is unread, and nothing was sent or received for quiet_ms.
  // The program's delays wait the same way: set PLG_TIME_SCALE=0 in env to skip them.
  ::testing::AssertionResult Wait_Idle(int timeout_ms = 5000);
  ::testing::AssertionResult Wait_Exit(int timeout_ms = 5000);
  // The program's process is stopped (SIGTSTP, SIGSTOP) / running again.
  ::testing::AssertionResult Wait_Stopped(int timeout_ms = 5000);
  ::testing::AssertionResult Wait_Continued(int timeout_ms = 5000);

  // --- the screen as it is now (call a Wait_ function or Pump first)
  Cell At(int row, int col) const;
  uint8_t Char(int row, int col) const { return At(row, col).ch; }
  uint8_t Attr(int row, int col) const { return At(row, col).attr; }
  std::string Row_Text(int row, int first = 1, int last = 0) const;  // CP437 bytes; last 0 = last column
  std::string Screen_Text() const;  // all rows, each ended by '\n'
  bool Has_Text(std::string_view text) const;
  Cursor Cursor_State() const;
  // The colours as the terminal got them: ANSI indexes (-1 default colour) and flags.
  struct Raw_Style {
    int fg = -1, bg = -1;
    bool bold = false, blink = false, reverse = false, underline = false;
    bool operator==(const Raw_Style&) const = default;
  };
  Raw_Style Raw(int row, int col) const;
  Raw_Style Pen() const;  // what text written now (by the shell, after the program) would get
  bool Alt_Screen() const;  // the alternate screen is in use
  bool Mouse_Reporting() const;  // the program asked for mouse reports
  int Rows() const;
  int Cols() const;
  // Reads what the program sent so far, without waiting (beyond at most ms).
  void Pump(int ms = 0);

  // --- the terminal
  void Resize(int rows, int cols);
  void Hang_Up();  // closes the terminal as a closed window would
  void Signal(int sig);  // to the program's process
  // The terminal's modes, comparable as `stty -g` output is: now, and before the program ran.
  std::string Tty_Modes() const;
  const std::string& Initial_Tty_Modes() const;
  // Bytes typed that nobody has read yet.
  int Unread_Input() const;
  // Output bytes received so far, and the raw transcript.
  size_t Output_Bytes() const;
  const std::string& Transcript() const;

  // --- the program
  pid_t Pid() const;
  bool Exited() const;        // (after Wait_Exit or Pump)
  int Exit_Code() const;      // exit status, or 128 + signal; -1 while running
  int Term_Signal() const;    // the signal that ended it, or 0

  // The screen (with attributes where they differ from 07), cursor and modes, for messages.
  std::string Describe() const;
  ::testing::AssertionResult Failure(std::string_view what) const;  // what + Describe + transcript

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The bytes an xterm sends for named keys (normal cursor mode; the programs take either).
namespace keys {
inline constexpr std::string_view Enter = "\r", Esc = "\x1b", Tab = "\t", Backspace = "\x7f",
                                  Shift_Tab = "\x1b[Z", Space = " ";
inline constexpr std::string_view Up = "\x1b[A", Down = "\x1b[B", Right = "\x1b[C", Left = "\x1b[D",
                                  Home = "\x1b[H", End = "\x1b[F", Ins = "\x1b[2~", Del = "\x1b[3~",
                                  PgUp = "\x1b[5~", PgDn = "\x1b[6~";
enum Mod : int { None = 0, Shift = 1, Alt = 2, Ctrl = 4 };
// An arrow, Home, End, Ins, Del, PgUp or PgDn (one of the constants above) with modifiers.
std::string With(std::string_view key, int mods);
// Function key F1..F12 with modifiers.
std::string F(int n, int mods = None);
// Alt with a plain key (sent as Esc and the key), Ctrl with a letter.
std::string Alt_Key(char c);
std::string Ctrl_Key(char c);
}  // namespace keys

// Waits, up to a time-out, until the screen satisfies the condition. (After a lone Esc a
// program may look idle while it waits out the escape delay; what it shows then tells.)
template <typename Condition>
::testing::AssertionResult Wait_Until(Session& s, Condition done, const char* what, int timeout_ms = 5000) {
  for (int waited = 0; waited < timeout_ms; waited += 10) {
    s.Pump(10);
    if (done()) return ::testing::AssertionSuccess();
  }
  return s.Failure(what);
}

}  // namespace harness
