// The keyboard layer: every key is reduced to a Command_Code (and, for a character key, the
// key character) through three translation tables and the Arrow_Mode; the Exit_Set of the
// caller; literal entry; help on F1; the key bars of the bottom row.
#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/keyboard.h"

namespace ui {

using Command_Code = uint8_t;  // 0 to 63

namespace cmd {
constexpr Command_Code None = 0, Abort = 1, Case = 2, Clear = 3, Clear_To_End = 4, Delete_Word = 5, Help = 6,
                       Insert_Toggle = 7, Restore = 8, Bottom_Line = 9, Print = 10, Exit = 11;
constexpr Command_Code Previous_Field = 22;
// Leaving the field: in a direction (25 to 28), or in none (23 and 24 come only from the
// extended codes 174 and 182; 29 from no key). First_Leave..Last_Leave is the whole range.
constexpr Command_Code Leave_Undirected = 23, Leave_Undirected_2 = 24, Leave_Left = 25, Leave_Right = 26,
                       Leave_Up = 27, Leave_Down = 28, Leave_Unassigned = 29;
constexpr Command_Code First_Leave = Leave_Undirected, Last_Leave = Leave_Unassigned;
constexpr Command_Code Next_Field = 30, Delete_Char = 31, Field_Start = 32, Field_End = 33, Literal = 34,
                       Word_Left = 35, Word_Right = 36;
constexpr Command_Code Up = 37, Down = 38, Left = 39, Right = 40;  // before the Arrow_Mode translation
constexpr Command_Code Scroll_Up = 41, Scroll_Down = 42, Page_Up = 43, Page_Down = 44;
constexpr Command_Code Character = 45;  // the character is in the key-character variable
constexpr Command_Code Scrolled = 46;   // the help viewer scrolled
constexpr Command_Code Space_Accept = 47;
constexpr Command_Code Exit_Key = 48;  // the actual command is in the exit-command variable
constexpr Command_Code Backspace = 49, Enter = 50, Insert_Blank = 51, Grey_Minus = 52, Grey_Plus = 53,
                       Cursor_Left = 54, Cursor_Right = 55, Pop_Up = 56;
}  // namespace cmd

// A set of Command_Codes (0 to 63).
class Command_Set {
 public:
  constexpr Command_Set() = default;
  constexpr Command_Set(std::initializer_list<int> codes) {
    for (int c : codes) Add(c);
  }
  constexpr bool Has(int c) const { return c >= 0 && c < 64 && (bits_ >> c & 1) != 0; }
  constexpr void Add(int c) {
    if (c >= 0 && c < 64) bits_ |= uint64_t(1) << c;
  }
  constexpr void Remove(int c) {
    if (c >= 0 && c < 64) bits_ &= ~(uint64_t(1) << c);
  }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr bool operator==(const Command_Set&) const = default;

 private:
  uint64_t bits_ = 0;
};

// The six-character name of a command as the key bars show it ("" for the unnamed ones).
const char* Command_Name(Command_Code code);

// The four shift states of the function keys.
enum Shift_State : int { Plain_Keys = 0, Shift_Keys = 1, Ctrl_Keys = 2, Alt_Keys = 3 };
constexpr uint8_t kFirstFunctionScan[4] = {59, 84, 94, 104};  // F1 of each state

struct Key_Bar {
  bool exists = false;
  uint8_t cells[160]{};  // 80 cells (character, attribute) for row 25
  int next = -1;         // the next bar in the ring; -1 = none selected
};

// The translation tables; they are data and a program may change them (then call
// Build_Key_Bars again).
struct Key_Tables {
  std::array<Command_Code, 32> control{};   // ASCII 0..31 (17, Ctrl-Q, is the prefix)
  std::array<Command_Code, 256> extended{};  // scan codes of extended keys (above 186: 0)
  std::array<Command_Code, 4> ctrl_q{};      // after Ctrl-Q: S, D, Y, L
  std::array<std::array<Command_Code, 4>, 4> arrows{};  // [Arrow_Mode][Up, Down, Left, Right]
};
const Key_Tables& Default_Key_Tables();

// The keyboard's settings for the whole run, kept in the library's settings (ui/settings.h).
struct Keyboard_State {
  Key_Tables tables = Default_Key_Tables();
  uint8_t arrow_mode = 2;     // 0 plain arrows, 1 leave the field, 2 forms, 3 Left/Right as Up/Down
  Command_Set exit_set;       // the caller's commands that end its dialogue (returned as 48)
  bool insert = false;        // insert mode; off (overwrite) at start, shared by all fields
  // The field prompt of the field being edited, shown on the bottom row when no key bar is
  // selected; the single letter "N" means no prompt. The fields set it.
  std::string field_prompt = "N";
  std::array<Key_Bar, 4> bars;
  int first_bar = -1;    // the first bar of the ring, -1 when no bar exists
  int current_bar = -1;  // the bar shown, -1 = none (the field prompt is shown)
};
Keyboard_State& Keyboard();

// The command of one key by the tables, without the Ctrl-Q prefix, Arrow_Mode or Exit_Set.
Command_Code Translate_Key(const Key_Tables& tables, platform::Key key);
// The command of the key that follows Ctrl-Q.
Command_Code Translate_Ctrl_Q(const Key_Tables& tables, platform::Key key);
// The command of the key that follows the literal command: 45 with key_char, or 0.
Command_Code Translate_Literal(platform::Key key, uint8_t* key_char);
// A command 37 to 40 through the arrow mode; any other command unchanged.
Command_Code Apply_Arrow_Mode(const Key_Tables& tables, uint8_t mode, Command_Code c);

// A command read from the keyboard.
struct Key_Command {
  Command_Code command = cmd::None;
  uint8_t key_char = 0;                   // the key character (of a literal: the character entered)
  Command_Code exit_command = cmd::None;  // with Exit_Key: the command of the Exit_Set
  platform::Key key{};                    // the key read (the second one after a prefix)
};

// Waits for a key and returns its command. Handles Help (runs the help dispatcher, whose
// ending command it returns) and literal entry itself and maps members of the Exit_Set to 48.
Key_Command Get_Command();

// Builds the key bars from the tables and the colour roles (at start-up).
void Build_Key_Bars();
// The bottom row: after command 9 (the command just read) moves to the next key bar of the
// ring; shows the selected bar, or the field prompt when none is selected. Nothing when the
// status line is disabled.
void Show_Bottom_Line(Command_Code after = cmd::None);

// Sets Arrow_Mode for the lifetime of the object and puts the previous one back.
class Arrow_Mode_Scope {
 public:
  explicit Arrow_Mode_Scope(uint8_t mode) : saved_(Keyboard().arrow_mode) { Keyboard().arrow_mode = mode; }
  ~Arrow_Mode_Scope() { Keyboard().arrow_mode = saved_; }
  Arrow_Mode_Scope(const Arrow_Mode_Scope&) = delete;
  Arrow_Mode_Scope& operator=(const Arrow_Mode_Scope&) = delete;

 private:
  uint8_t saved_;
};

}  // namespace ui
