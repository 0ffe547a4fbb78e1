// BIOS-style keyboard: every key is a (character code, scan code) pair.
#pragma once
#include <cstdint>

namespace platform {

struct Key {
  uint8_t ch = 0;    // character code; 0 for an extended key
  uint8_t scan = 0;  // scan code
  bool operator==(const Key&) const = default;
};

// Scan codes of extended keys (ch == 0).
namespace scan {
constexpr uint8_t F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66, F9 = 67, F10 = 68;
constexpr uint8_t ShiftF1 = 84, CtrlF1 = 94, AltF1 = 104;  // + 0..9 for F1..F10
constexpr uint8_t F11 = 133, F12 = 134, ShiftF11 = 135, ShiftF12 = 136, CtrlF11 = 137, CtrlF12 = 138,
                  AltF11 = 139, AltF12 = 140;
constexpr uint8_t Home = 71, Up = 72, PgUp = 73, Left = 75, Center = 76, Right = 77, End = 79, Down = 80,
                  PgDn = 81, Ins = 82, Del = 83;
constexpr uint8_t CtrlLeft = 115, CtrlRight = 116, CtrlEnd = 117, CtrlPgDn = 118, CtrlHome = 119,
                  CtrlPgUp = 132, CtrlUp = 141, CtrlDown = 145;
constexpr uint8_t ShiftTab = 15;
constexpr uint8_t GreyMinus = 74, GreyPlus = 78;
}  // namespace scan

// Mouse events of the pick-list toolkit, as key numbers.
constexpr int kMouseUp = 128, kMouseDown = 129, kMouseLeft = 130, kMouseRight = 131, kMouseRightButton = 132,
              kMouseLeftButton = 133;

// Mouse movement as the toolkit's codes 128 to 131. The terminal reports it only while a
// reader asks for it (elsewhere a nudged mouse would answer a "press a key"); one code for
// every threshold crossed, from where the mouse was last seen.
struct Mouse_Movement_Settings {
  bool wanted = false;
  int horizontal = 1;  // threshold in columns
  int vertical = 1;    // threshold in rows
};
Mouse_Movement_Settings& Mouse_Movement();

// Mouse movement wanted, with the horizontal threshold, for the lifetime of the object.
class Mouse_Movement_Scope {
 public:
  explicit Mouse_Movement_Scope(int columns);
  ~Mouse_Movement_Scope();
  Mouse_Movement_Scope(const Mouse_Movement_Scope&) = delete;
  Mouse_Movement_Scope& operator=(const Mouse_Movement_Scope&) = delete;

 private:
  Mouse_Movement_Settings saved_;
};

// True when a key is waiting (the screen is shown first).
bool Key_Available();
// Waits for a key and removes it (the screen is shown first).
Key Read_Key();
// Waits up to ms milliseconds (scaled by the time scale) for a key; true when one is waiting.
bool Wait_For_Key(int ms);
// The same for ms milliseconds of real time, whatever the time scale.
bool Wait_For_Key_Real(int ms);
// Drops every key typed ahead.
void Flush_Type_Ahead();
// Drops the keys waiting that are k, up to the first other key: the repeats of a key held
// down while the program told the user why it refused it.
void Drop_Repeats(Key k);

// Key numbering of the picker and the utilities: a plain key is its character code,
// an extended key 128 + its scan code.
inline int Key_Number(Key k) { return k.ch != 0 ? k.ch : 128 + k.scan; }

}  // namespace platform
