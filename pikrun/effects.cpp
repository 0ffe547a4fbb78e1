// The screen blankers and the exit effects.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "pikrun/pikrun.h"
#include "platform/clock.h"
#include "platform/crt.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "ui/screen.h"
#include "ui/status_lines.h"

namespace pikrun {

namespace crt = platform::crt;

namespace {

// Must come to 2000, the array size that Dot_Order declares, or its return type would not match
// Order.
constexpr int kCells = platform::kScreenRows * platform::kScreenCols;
// Time of one step of the dot blanker's counted waits, per unit of speed.
constexpr double kDotStepMs = 0.05;

// The one generator behind both the dot order and the block's start and colours.
std::mt19937& Random() {
  static std::mt19937 r{std::random_device{}()};
  return r;
}
// A number from 0 to n - 1; n must be at least 1.
int Random_Below(int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(Random())); }

// The flag is set before Seed_Dot_Order is called because that function calls Order again; set
// afterwards, the two would call each other without end.
std::array<uint16_t, kCells>& Order() {
  static std::array<uint16_t, kCells> order{};
  static bool made = false;
  if (!made) {
    made = true;
    Seed_Dot_Order(std::random_device{}());
  }
  return order;
}

// Turns an index counted from 0 into a row and column counted from 1: 85 gives row 2, column 6.
void Cell_At(int index, uint8_t ch, uint8_t attr) {
  platform::Put_Cell(index / platform::kScreenCols + 1, index % platform::kScreenCols + 1, ch, attr);
}

// Counted waits between cells, gathered until they make a millisecond or more.
struct Step_Clock {
  bool watch_keys;  // the blanker stops on a key; the exit effect does not
  double owed_ms = 0;
  // Adds a wait; true when a key came.
  bool Add(double ms) {
    // At speed 30 a step is 1.5 ms: the first call waits 1 ms and keeps 0.5, the second waits 2
    // and keeps nothing. Keys are looked for only when a whole millisecond is due.
    owed_ms += ms;
    if (owed_ms < 1) return false;
    double whole = std::floor(owed_ms);
    owed_ms -= whole;
    if (watch_keys) return Wait_Key_Real(whole);
    platform::Delay(int(whole));
    return false;
  }
};

// Every cell in the dot order shows a dot, then becomes blank. True when a key stopped it.
bool Dissolve(long speed, Step_Clock& clock) {
  for (uint16_t cell : Dot_Order()) {
    Cell_At(cell, 249, 0x0F);
    // A key leaves the current dot standing; Screen_Blanker puts the whole screen back afterwards.
    if (clock.Add(double(speed) * kDotStepMs)) return true;
    Cell_At(cell, ' ', 0x07);
  }
  return false;
}

// Dissolves the saved screen, holds it blank, brings it back cell by cell in the same order and
// holds it again, until a key comes. At speed 100 a step is 5 ms, so each pass over the 2000 cells
// takes about 10 seconds and the pauses 1.5 and 1.6.
void Dot_Blanker(long speed, const uint8_t* saved) {
  Step_Clock clock{true};
  for (;;) {
    if (Dissolve(speed, clock)) return;
    if (Wait_Key_Real(double(speed) * 15)) return;
    for (uint16_t cell : Dot_Order()) {
      // A cell is two bytes, character and attribute, so both are copied together.
      std::memcpy(platform::Video_Memory() + cell * 2, saved + cell * 2, 2);
      if (clock.Add(double(speed) * kDotStepMs)) return;
    }
    if (Wait_Key_Real(double(speed) * 16)) return;
  }
}

void Block_Blanker() {
  const bool mono = platform::Is_Monochrome_Adapter();
  auto colour = [&] { return mono ? uint8_t(0x07) : uint8_t(Random_Below(16)); };
  crt::Window(1, 1, 80, 25);
  crt::Text_Attr(0x07);
  crt::Clr_Scr();
  ui::Set_Cursor_Shape(0);
  // Rows 5 to 24 and columns 5 to 79 lie inside the edges, so the first move cannot leave the
  // screen.
  int row = 5 + Random_Below(20), col = 5 + Random_Below(75);
  int down = 1, right = 1;
  uint8_t attr = colour();
  for (;;) {
    platform::Put_Cell(row, col, 219, attr);
    if (Wait_Key_Real(20)) break;
    platform::Put_Cell(row, col, ' ', 0x07);
    row += down;
    col += right;
    // Tested after the move: at column 80 the direction turns and the next step goes to 79. Rows
    // are tested apart from columns, so a corner turns both.
    if (col <= 1 || col >= platform::kScreenCols) {
      right = -right;
      attr = colour();
    }
    if (row <= 1 || row >= platform::kScreenRows) {
      down = -down;
      attr = colour();
    }
  }
}

void Blank_Column(int col) {
  for (int row = 1; row <= platform::kScreenRows; ++row) platform::Put_Cell(row, col, ' ', 0x07);
}
void Blank_Row(int row) {
  for (int col = 1; col <= platform::kScreenCols; ++col) platform::Put_Cell(row, col, ' ', 0x07);
}
// The effects pass d - 5, which is negative for short delays and becomes no wait; the top is one
// minute.
void Pause(long ms) { platform::Delay(int(std::clamp(ms, 0L, 60000L))); }

}  // namespace

const std::array<uint16_t, 2000>& Dot_Order() { return Order(); }

void Seed_Dot_Order(unsigned seed) {
  Random().seed(seed);
  auto& o = Order();
  for (int i = 0; i < kCells; ++i) o[size_t(i)] = uint16_t(i);
  // Swaps only move indexes about, so every cell stays in the order exactly once and a pass of
  // Dissolve covers the full screen.
  for (int i = 0; i < kCells; ++i) std::swap(o[size_t(Random_Below(kCells))], o[size_t(Random_Below(kCells))]);
}

void Screen_Blanker(const Settings& s) {
  // Static, so there is one buffer for all calls.
  static uint8_t saved[platform::kVideoBytes];
  std::memcpy(saved, platform::Video_Memory(), sizeof saved);
  ui::Cursor_Save cursor = ui::Save_Cursor();
  crt::CrtState window = crt::Crt();
  if (s.dot_speed > 0)
    Dot_Blanker(s.dot_speed, saved);
  else
    Block_Blanker();
  // Drops waiting keys, so that the key that ended the blanker is not taken as input by the
  // program.
  platform::Flush_Type_Ahead();
  // Needed after either blanker, as both can stop with the screen half changed.
  std::memcpy(platform::Video_Memory(), saved, sizeof saved);
  crt::Crt() = window;
  ui::Restore_Cursor(cursor);
}

void Exit_Effect(int effect, long delay_ms, long sound_factor) {
  const long d = delay_ms;
  switch (effect) {
    case 1:
      crt::Text_Attr(0x00);
      ui::Clear_From_Middle(int(std::min(sound_factor, 100000L)), int(std::clamp(d, 0L, 60000L)));
      break;
    case 2:
      for (int k = 1; k <= 40; ++k) {
        // Closes in from the sides: columns 1 and 80 first, 40 and 41 last.
        Blank_Column(k);
        Blank_Column(81 - k);
        Pause(d - 5);
      }
      break;
    case 3:
      for (int k = 0; k < 40; ++k) {
        // Opens from the middle: columns 40 and 41 first, 1 and 80 last.
        Blank_Column(40 - k);
        Blank_Column(41 + k);
        Pause(d - 5);
      }
      break;
    case 4:
      for (int row = 1; row <= 25; ++row) {
        Blank_Row(row);
        Pause(d - 5);
      }
      break;
    case 5:
      for (int row = 25; row >= 1; --row) {
        Blank_Row(row);
        Pause(d - 5);
      }
      break;
    case 6:
      for (int col = 1; col <= 80; ++col) {
        Blank_Column(col);
        Pause(d);
      }
      break;
    case 7:
      for (int col = 80; col >= 1; --col) {
        Blank_Column(col);
        Pause(d);
      }
      break;
    case 8: {
      // With keys not watched, Dissolve runs to its end, so its result is not needed. A delay of 0
      // or less adds no wait at all.
      Step_Clock clock{false};
      Dissolve(d, clock);
      break;
    }
    default:
      break;  // 9 leaves the menu standing; the others clear the screen afterwards
  }
}

}  // namespace pikrun
