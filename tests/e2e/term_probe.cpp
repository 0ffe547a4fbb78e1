// A small program on the platform layer alone, for the terminal's end-to-end tests and
// benchmark. The first argument chooses what it shows:
//   keys    every key read as "n: ch,scan" (row 1 counts them); Ctrl-] ends
//   attrs   'X' in all 256 attributes, attribute 16*(row-1)+(col-1) at rows 1-16, cols 1-16
//   glyphs  all 256 codes in attribute 07, code 16*(row-1)+(col-1) at rows 1-16, cols 1-16
//   corner  'A' at row 1 column 1 and 'Z' at row 25 column 80
//   cursor  b, u, h, s: block, underline, hidden cursor, scan lines 5-13; at row 10 column 20
//   error   a run-time error 101 once a key is pressed
//   nomem   std::bad_alloc once a key is pressed
//   throw   a std::runtime_error "probe failure" once a key is pressed
//   keep    keeps its screen after the end (any key ends)
//   busy    draws, then computes for ten seconds without looking at the terminal
//   nap     draws "NAP", sleeps 400 ms without reading keys, and ends
//   bar [w] a menu of 22 rows with a two-row bar w columns wide (46 unless given) from column
//           3: Up and Down move it, Esc ends, other keys show the screen again
//   mode    the start mode
//   avail   asks every 5 ms whether a key is there, shows "GOT ch,scan" for each; q ends
//   available  prints "AVAILABLE 1" or "AVAILABLE 0" on standard output, terminal untouched
//   child   on a key, leaves the terminal to "sh -c 'echo CHILD; read x'" and takes it back;
//           "BACK" then, and the next key ends
//   childerror  on a key, leaves the terminal to a child as child does and fails with a
//           run-time error 5 before taking it back
// Every mode but keys ends on any key it does not use, and shows "READY" in row 25 when set up.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <new>
#include <stdexcept>
#include <string_view>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/video.h"

using namespace platform;

namespace {

void Text(int row, int col, std::string_view s, uint8_t attr = 0x07) {
  for (char c : s) Put_Cell(row, col++, uint8_t(c), attr);
}

void Ready() { Text(25, 1, "READY"); }

int Keys() {
  Text(1, 1, "KEYS 0");
  Ready();
  for (int n = 1;; ++n) {
    Key k = Read_Key();
    if (k == Key{29, 27}) return 0;
    char line[32];
    std::snprintf(line, sizeof line, "%3d: %3d,%3d  ", n, k.ch, k.scan);
    Text(2 + (n - 1) % 22, 1, line);
    std::snprintf(line, sizeof line, "KEYS %d  ", n);
    Text(1, 1, line);
  }
}

void Grid(bool attrs) {
  for (int i = 0; i < 256; ++i) {
    if (attrs)
      Put_Cell(1 + i / 16, 1 + i % 16, 'X', uint8_t(i));
    else
      Put_Cell(1 + i / 16, 1 + i % 16, uint8_t(i), 0x07);
  }
}

int Cursor_Mode() {
  Set_Cursor_Position(10, 20);
  Ready();
  for (;;) {
    Key k = Read_Key();
    switch (k.ch) {
      case 'b': Set_Cursor_Lines(0, 7); break;
      case 'u': Set_Cursor_Lines(6, 7); break;
      case 'h': Hide_Cursor(); break;
      case 's': Set_Cursor_Lines(5, 13); break;
      default: return 0;
    }
    Text(1, 1, std::string("SHAPE ") + char(k.ch));
  }
}

int Bar(int width) {
  const int top = 2, rows = 22;
  if (width < 1 || width > 74) width = 46;
  for (int r = 0; r < rows; ++r) {
    char line[81];
    std::snprintf(line, sizeof line, " Entry %-2d of the menu, with a text long enough to fill most of the row ", r + 1);
    Text(top + r, 3, line, 0x1E);
  }
  int at = 0;
  auto paint = [&](int row, uint8_t attr) {
    for (int i = 0; i < 2; ++i)
      for (int c = 3; c < 3 + width; ++c) Put_Cell(top + row + i, c, Char_At(top + row + i, c), attr);
  };
  paint(at, 0x70);
  Ready();
  for (;;) {
    Key k = Read_Key();
    if (k == Key{0, 80} || k == Key{0, 72}) {
      paint(at, 0x1E);
      at = k.scan == 80 ? (at + 2) % rows : (at + rows - 2) % rows;
      paint(at, 0x70);
    } else if (k.ch == 27) {
      return 0;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  return Run_Main(argc, argv, []() -> int {
    const std::string mode = Arguments().empty() ? "keys" : Arguments()[0];
    if (mode == "available") {
      std::printf("AVAILABLE %d\n", Terminal_Available() ? 1 : 0);
      return 0;
    }
    Start_Terminal();
    Set_Cursor_Lines(6, 7);
    if (mode == "keys") return Keys();
    if (mode == "cursor") return Cursor_Mode();
    if (mode == "bar") return Bar(Arguments().size() > 1 ? std::atoi(Arguments()[1].c_str()) : 46);
    if (mode == "attrs" || mode == "glyphs") Grid(mode == "attrs");
    if (mode == "corner") {
      Text(1, 1, "A");
      Put_Cell(25, 80, 'Z', 0x1F);
    }
    if (mode == "keep") {
      Keep_Screen_At_Exit(true);
      Text(1, 1, "TOP ROW");
      Text(3, 5, "KEPT SCREEN", 0x4F);
      Set_Cursor_Position(4, 7);
    }
    if (mode == "mode") Text(1, 1, "MODE " + std::to_string(Current_Backend().Start_Mode()));
    if (mode != "corner") Ready();
    if (mode == "avail") {
      Ready();
      for (;;) {
        if (Key_Available()) {
          Key k = Read_Key();
          Text(1, 1, "GOT " + std::to_string(k.ch) + "," + std::to_string(k.scan) + "   ");
          if (k.ch == 'q') return 0;
        }
        Delay(5);
      }
    }
    if (mode == "childerror") {
      Text(1, 1, "PARENT", 0x1E);
      Ready();
      Read_Key();
      Current_Backend().Suspend();
      if (system("echo CHILD") != 0) return 2;
      Run_Time_Failure(doserr::AccessDenied);
    }
    if (mode == "child") {
      Text(1, 1, "PARENT", 0x1E);
      Ready();
      Read_Key();
      Backend& b = Current_Backend();
      b.Suspend();
      pid_t pid = fork();
      if (pid == 0) {
        execl("/bin/sh", "sh", "-c", "echo CHILD; read x", static_cast<char*>(nullptr));
        _exit(127);
      }
      int st = 0;
      waitpid(pid, &st, 0);
      b.Resume();
      Text(2, 1, "BACK");
    }
    if (mode == "nap") {
      Text(1, 1, "NAP");
      Delay(400);
      return 0;
    }
    if (mode == "busy") {
      Text(1, 1, "BUSY");
      Show_Screen();
      auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      unsigned long spin = 0;
      while (std::chrono::steady_clock::now() < until) spin = spin + 1;
      std::printf("%lu", spin & 1);
      return 0;
    }
    Read_Key();
    if (mode == "error") Run_Time_Failure(doserr::DiskWrite);
    if (mode == "nomem") throw std::bad_alloc();
    if (mode == "throw") throw std::runtime_error("probe failure");
    return 0;
  });
}
