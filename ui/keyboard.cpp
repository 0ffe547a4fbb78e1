/*
 * Turns key presses into commands and keeps the bottom row in step with them. Get_Command reads a
 * key, looks it up in the tables of the shared Keyboard_State, applies the arrow mode, then the
 * exit set, and last deals with help and literal entry. Build_Key_Bars draws its bars from the
 * same tables into that state, and Show_Bottom_Line copies the chosen one to the screen. The bars
 * are a snapshot, so they have to be built before they can be shown and again after a table
 * changes.
 */
#include "ui/keyboard.h"

#include <cstring>

#include "platform/video.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace ui {

namespace {

// Keys not listed here keep the value 0, which is None. Ctrl-Q (17) is left out because
// Get_Command catches it before any table is used.
Key_Tables Make_Default_Tables() {
  Key_Tables t;
  struct Pair {
    uint8_t key;
    Command_Code command;
  };
  static const Pair control[] = {
      {1, cmd::Word_Left},     {2, cmd::Restore},     {3, cmd::Page_Down},  {4, cmd::Cursor_Right},
      {6, cmd::Word_Right},    {7, cmd::Delete_Char}, {8, cmd::Backspace},  {9, cmd::Insert_Blank},
      {10, cmd::Help},         {13, cmd::Enter},      {15, cmd::Previous_Field}, {16, cmd::Print},
      {18, cmd::Page_Up},      {19, cmd::Cursor_Left}, {20, cmd::Delete_Word}, {21, cmd::Abort},
      {22, cmd::Insert_Toggle}, {23, cmd::Scroll_Up}, {25, cmd::Clear},     {26, cmd::Scroll_Down},
      {27, cmd::Exit},
  };
  for (const Pair& p : control) t.control[p.key] = p.command;

  namespace sc = platform::scan;
  static const Pair extended[] = {
      {sc::F1, cmd::Help},         {sc::F2, cmd::Bottom_Line},   {sc::F3, cmd::Insert_Toggle},
      {sc::F4, cmd::Delete_Word},  {sc::F5, cmd::Clear_To_End},  {sc::F6, cmd::Clear},
      {sc::F7, cmd::Restore},      {sc::F8, cmd::Print},         {sc::F9, cmd::Case},
      {sc::F10, cmd::Abort},       {sc::Home, cmd::Field_Start}, {sc::Up, cmd::Up},
      {sc::PgUp, cmd::Page_Up},    {sc::Left, cmd::Left},        {sc::Right, cmd::Right},
      {sc::End, cmd::Field_End},   {sc::Down, cmd::Down},        {sc::PgDn, cmd::Page_Down},
      {sc::Ins, cmd::Insert_Blank}, {sc::Del, cmd::Delete_Char}, {sc::CtrlF1, cmd::Literal},
      {sc::CtrlLeft, cmd::Word_Left}, {sc::CtrlRight, cmd::Word_Right}, {50, cmd::Pop_Up},  // Alt-M
      {0, cmd::Grey_Minus},        {4, cmd::Grey_Plus},          {174, cmd::Leave_Undirected},
      {175, cmd::Leave_Up},        {178, cmd::Leave_Left},       {180, cmd::Leave_Right},
      {182, cmd::Leave_Undirected_2},        {183, cmd::Leave_Down},
  };
  for (const Pair& p : extended) t.extended[p.key] = p.command;

  // The order must match the letters array in Translate_Ctrl_Q, which uses the position of the
  // letter as the index here.
  t.ctrl_q = {cmd::Field_Start, cmd::Field_End, cmd::Clear_To_End, cmd::Restore};  // S, D, Y, L

  using namespace cmd;
  // Each row is indexed by the command minus Up, so its order has to follow the values 37 to 40.
  t.arrows[0] = {Up, Down, Left, Right};
  t.arrows[1] = {Leave_Up, Leave_Down, Leave_Left, Leave_Right};
  t.arrows[2] = {Previous_Field, Next_Field, Cursor_Left, Cursor_Right};
  t.arrows[3] = {Previous_Field, Next_Field, Previous_Field, Next_Field};
  return t;
}

// Command names as the key bars show them: codes 0 to 22 have one, 12 to 21 blank.
const char* const kNames[23] = {" None ", "Abort ", " Case ", "Clear ", "ClrEOF", "DelWrd", " Help ", "Ins/Ov",
                                "Restor", "BotmLn", " Print", " Exit ", "      ", "      ", "      ", "      ",
                                "      ", "      ", "      ", "      ", "      ", "      ", "PrvFld"};

constexpr uint8_t kCtrlQ = 17;
constexpr uint8_t kGreyMinusScan = 74, kGreyPlusScan = 78;
constexpr uint8_t kLastExtendedScan = 186;

}  // namespace

const Key_Tables& Default_Key_Tables() {
  static const Key_Tables t = Make_Default_Tables();
  return t;
}

const char* Command_Name(Command_Code code) { return code < 23 ? kNames[code] : ""; }

// Character 0 marks an extended key, so that test comes first. The grey keys send ordinary
// characters and differ only in their scan code: '-' with scan 74 is Grey_Minus, with scan 12 a
// plain Character.
Command_Code Translate_Key(const Key_Tables& t, platform::Key key) {
  if (key.ch == 0) return key.scan > kLastExtendedScan ? cmd::None : t.extended[key.scan];
  if (key.ch < 32) return t.control[key.ch];
  if (key.scan == kGreyMinusScan) return cmd::Grey_Minus;
  if (key.scan == kGreyPlusScan) return cmd::Grey_Plus;
  return cmd::Character;
}

Command_Code Translate_Ctrl_Q(const Key_Tables& t, platform::Key key) {
  // The letter in either case, or the same letter with Ctrl.
  static const char letters[4] = {'S', 'D', 'Y', 'L'};
  if (key.ch == 0) return cmd::None;
  for (int i = 0; i < 4; ++i) {
    uint8_t up = uint8_t(letters[i]);
    // For S (83) this accepts 's' as 83 + 32 = 115 and Ctrl-S as 83 - 64 = 19.
    if (key.ch == up || key.ch == up + 32 || key.ch == up - 64) return t.ctrl_q[size_t(i)];
  }
  return cmd::None;
}

// Control characters stand for themselves, while 2, @ and Ctrl-2 enter character 0. For other keys
// key_char is left untouched, so the caller has to set it.
Command_Code Translate_Literal(platform::Key key, uint8_t* key_char) {
  constexpr uint8_t kCtrl2Scan = 3;  // Ctrl-2 comes as the extended key with scan code 3
  if (key.ch >= 1 && key.ch <= 31) {
    *key_char = key.ch;
    return cmd::Character;
  }
  if (key.ch == '2' || key.ch == '@' || (key.ch == 0 && key.scan == kCtrl2Scan)) {
    *key_char = 0;
    return cmd::Character;
  }
  return cmd::None;
}

Command_Code Apply_Arrow_Mode(const Key_Tables& t, uint8_t mode, Command_Code c) {
  if (c < cmd::Up || c > cmd::Right || mode > 3) return c;
  // In mode 1, Left (39) reads column 2 and becomes Leave_Left.
  return t.arrows[mode][size_t(c - cmd::Up)];
}

Key_Command Get_Command() {
  const Keyboard_State& k = Keyboard();
  Key_Command r;
  r.key = platform::Read_Key();
  r.key_char = r.key.ch;
  Command_Code c;
  if (r.key.ch == kCtrlQ) {
    r.key = platform::Read_Key();
    r.key_char = r.key.ch;
    c = Translate_Ctrl_Q(k.tables, r.key);
  } else {
    c = Translate_Key(k.tables, r.key);
  }
  c = Apply_Arrow_Mode(k.tables, k.arrow_mode, c);
  // This test follows the arrow mode, so the set must name translated commands: in mode 2 the Up
  // key matches Previous_Field, not Up. It precedes help and literal entry, so a caller that lists
  // those gets them back instead of having them run here.
  if (k.exit_set.Has(c)) {
    r.exit_command = c;
    r.command = cmd::Exit_Key;
    return r;
  }
  if (c == cmd::Help) {
    Key_Command h = Run_Help();
    if (h.key == platform::Key{}) h.key = r.key, h.key_char = r.key_char;  // help read no key
    // The command that ended help goes straight back, without another pass through the arrow mode
    // or the exit set.
    return h;
  }
  if (c == cmd::Literal) {
    r.key = platform::Read_Key();
    c = Translate_Literal(r.key, &r.key_char);
    if (c == cmd::None) r.key_char = r.key.ch;
  }
  r.command = c;
  return r;
}

void Build_Key_Bars() {
  Keyboard_State& k = Keyboard();
  static const char state_letter[4] = {' ', 'S', 'C', 'A'};
  int previous = -1;
  k.first_bar = -1;
  k.current_bar = -1;
  for (int s = 0; s < 4; ++s) {
    Key_Bar& bar = k.bars[size_t(s)];
    // Clearing the bar first drops an old link, so the last bar built ends with next at -1.
    bar = Key_Bar{};
    // The roles come in label and name pairs, one pair for each shift state.
    uint8_t label = Role(role::Key_Label + 2 * s), name = Role(role::Key_Name + 2 * s);
    Coded_String line;
    for (int f = 0; f < 10; ++f) {
      Command_Code c = k.tables.extended[kFirstFunctionScan[s] + f];
      // A command without a name still makes the bar exist; its name cells stay blank.
      if (c != cmd::None) bar.exists = true;
      // A zero byte followed by an attribute sets the colour of the characters after it. Each key
      // fills 8 cells, 2 for the label and 6 for the name, so ten keys fill the 80 columns.
      line += '\0';
      line += char(label);
      line += f == 9 ? '1' : f == 0 ? state_letter[s] : ' ';
      line += f == 9 ? '0' : char('1' + f);
      line += '\0';
      line += char(name);
      std::string n = Command_Name(c);
      n.resize(6, ' ');
      line += n;
    }
    if (!bar.exists) continue;
    Write_Coded(bar.cells, 80, 1, 1, 80, line);
    if (previous < 0)
      k.first_bar = s;
    else
      k.bars[size_t(previous)].next = s;
    previous = s;
  }
}

void Show_Bottom_Line(Command_Code after) {
  Keyboard_State& k = Keyboard();
  if (!Message_Settings().status_line_enabled) return;
  // Following next from the last bar gives -1, so the step after it brings back the field prompt
  // and the one after that the first bar.
  if (after == cmd::Bottom_Line && k.first_bar >= 0)
    k.current_bar = k.current_bar < 0 ? k.first_bar : k.bars[size_t(k.current_bar)].next;
  if (k.current_bar >= 0) {
    std::memcpy(platform::Video_Memory() + platform::Cell_Offset(25, 1), k.bars[size_t(k.current_bar)].cells, 160);
    return;
  }
  if (k.field_prompt == "N") return;
  Show_Status(k.field_prompt);
}

}  // namespace ui
