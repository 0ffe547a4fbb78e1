/*
 * Checks the keyboard layer from queued key presses to the commands and bottom-row cells that
 * result. The fixture sets up a headless screen and builds the key bars; the tests then queue keys
 * in head, call Get_Command or Show_Bottom_Line, and compare results or screen contents.
 * Keyboard() is shared state, so the tests set the arrow mode, exit set, tables or prompt they
 * depend on through it. Expected commands are mostly written as numbers, which ties the tests to
 * the values in cmd.
 */
#include "ui/keyboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/headless.h"
#include "platform/video.h"
#include "ui/messages.h"
#include "ui/screen.h"
#include "ui/test_support.h"

using namespace ui;
using platform::Key;
namespace sc = platform::scan;

namespace {

class KeyboardTest : public ::testing::Test {
 protected:
  // Build_Key_Bars comes last because it copies the tables and colour roles as they stand at that
  // moment.
  void SetUp() override {
    head = &platform::Use_Headless();
    ui::testing::Start_Quiet_Screen();
    Screen().view = View{};
    Build_Key_Bars();
  }
  platform::Headless_Backend* head = nullptr;
};

// K makes a key with a character, and X an extended key, whose character is 0 and whose meaning
// lies in the scan code.
Key K(int ch, int scan = 0) { return Key{uint8_t(ch), uint8_t(scan)}; }
Key X(int scan) { return Key{0, uint8_t(scan)}; }

// One call of Get_Command has to use up all of keys, so a prefix and the key after it belong to
// the same case.
struct Case {
  std::vector<Key> keys;
  int arrow_mode;
  int command;
  int key_char;  // -1: not checked
};

}  // namespace

TEST_F(KeyboardTest, EveryKeyReducesToItsCommand) {
  // Scan codes 186 and 187 both give None by different ways: 186 is the last one looked up in the
  // table, and 187 is past that limit. The two '-' cases differ only in scan code.
  const Case cases[] = {
      // Arrows through each Arrow_Mode.
      {{X(sc::Up)}, 0, 37, -1},   {{X(sc::Down)}, 0, 38, -1}, {{X(sc::Left)}, 0, 39, -1},
      {{X(sc::Right)}, 0, 40, -1}, {{X(sc::Up)}, 1, 27, -1},  {{X(sc::Down)}, 1, 28, -1},
      {{X(sc::Left)}, 1, 25, -1}, {{X(sc::Right)}, 1, 26, -1}, {{X(sc::Up)}, 2, 22, -1},
      {{X(sc::Down)}, 2, 30, -1}, {{X(sc::Left)}, 2, 54, -1}, {{X(sc::Right)}, 2, 55, -1},
      {{X(sc::Up)}, 3, 22, -1},   {{X(sc::Down)}, 3, 30, -1}, {{X(sc::Left)}, 3, 22, -1},
      {{X(sc::Right)}, 3, 30, -1},
      // Function keys F2..F10 (F1 is help).
      {{X(sc::F2)}, 2, 9, -1}, {{X(sc::F3)}, 2, 7, -1}, {{X(sc::F4)}, 2, 5, -1}, {{X(sc::F5)}, 2, 4, -1},
      {{X(sc::F6)}, 2, 3, -1}, {{X(sc::F7)}, 2, 8, -1}, {{X(sc::F8)}, 2, 10, -1}, {{X(sc::F9)}, 2, 2, -1},
      {{X(sc::F10)}, 2, 1, -1},
      // Other extended keys, and ones without a meaning.
      {{X(sc::Home)}, 2, 32, -1}, {{X(sc::End)}, 2, 33, -1}, {{X(sc::PgUp)}, 2, 43, -1},
      {{X(sc::PgDn)}, 2, 44, -1}, {{X(sc::Ins)}, 2, 51, -1}, {{X(sc::Del)}, 2, 31, -1},
      {{X(sc::CtrlLeft)}, 2, 35, -1}, {{X(sc::CtrlRight)}, 2, 36, -1}, {{X(50)}, 2, 56, -1},
      {{X(0)}, 2, 52, -1}, {{X(4)}, 2, 53, -1}, {{X(174)}, 2, 23, -1}, {{X(175)}, 2, 27, -1},
      {{X(178)}, 2, 25, -1}, {{X(180)}, 2, 26, -1}, {{X(182)}, 2, 24, -1}, {{X(183)}, 2, 28, -1},
      {{X(186)}, 2, 0, -1}, {{X(187)}, 2, 0, -1}, {{X(255)}, 2, 0, -1}, {{X(sc::ShiftF1)}, 2, 0, -1},
      {{X(sc::AltF1 + 3)}, 2, 0, -1}, {{X(sc::CtrlF1 + 1)}, 2, 0, -1}, {{X(sc::Center)}, 2, 0, -1},
      // Printable keys; the keypad's grey minus and plus.
      {{K('a', 30)}, 2, 45, 'a'}, {{K(' ', 57)}, 2, 45, ' '}, {{K(255)}, 2, 45, 255}, {{K(127, 14)}, 2, 45, 127},
      {{K('-', 12)}, 2, 45, '-'}, {{K('-', 74)}, 2, 52, '-'}, {{K('+', 78)}, 2, 53, '+'}, {{K('+', 13)}, 2, 45, '+'},
      // Ctrl-Q prefix.
      {{K(17), K('s')}, 2, 32, -1}, {{K(17), K('S')}, 2, 32, -1}, {{K(17), K(19)}, 2, 32, -1},
      {{K(17), K('d')}, 2, 33, -1}, {{K(17), K(4)}, 2, 33, -1}, {{K(17), K('Y')}, 2, 4, -1},
      {{K(17), K(25)}, 2, 4, -1}, {{K(17), K('l')}, 2, 8, -1}, {{K(17), K(12)}, 2, 8, -1},
      {{K(17), K('x')}, 2, 0, -1}, {{K(17), X(sc::F2)}, 2, 0, -1}, {{K(17), K(17)}, 2, 0, -1},
      // Literal entry after Ctrl-F1.
      {{X(sc::CtrlF1), K(1)}, 2, 45, 1}, {{X(sc::CtrlF1), K(27)}, 2, 45, 27}, {{X(sc::CtrlF1), K(13)}, 2, 45, 13},
      {{X(sc::CtrlF1), K('2', 3)}, 2, 45, 0}, {{X(sc::CtrlF1), K('@', 3)}, 2, 45, 0},
      {{X(sc::CtrlF1), X(3)}, 2, 45, 0}, {{X(sc::CtrlF1), K('x')}, 2, 0, -1},
      {{X(sc::CtrlF1), X(sc::F2)}, 2, 0, -1}, {{X(sc::CtrlF1), X(sc::Up)}, 2, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "first key (" << int(c.keys[0].ch) << "," << int(c.keys[0].scan)
                                      << ") mode " << c.arrow_mode);
    // The whole sequence is queued before the call, since Get_Command reads the second key of a
    // prefix itself.
    for (Key k : c.keys) head->keys.push_back(k);
    Keyboard().arrow_mode = uint8_t(c.arrow_mode);
    Key_Command read = Get_Command();
    EXPECT_EQ(read.command, c.command);
    if (c.key_char >= 0) {
      EXPECT_EQ(read.key_char, c.key_char);
    }
    EXPECT_EQ(read.key, c.keys[c.keys.size() - 1]);  // the last key read
    // An empty queue shows that the second key was taken as part of the sequence and not left for
    // the next call.
    EXPECT_TRUE(head->keys.empty());
  }
}

// None of the expected commands lies in 37 to 40, so the arrow mode cannot change these results
// and is not set here.
TEST_F(KeyboardTest, ControlKeysFollowTheirTable) {
  // ASCII 0..31; 10 (Ctrl-J) is help and 17 (Ctrl-Q) the prefix: left out here.
  const int expected[32] = {0, 35, 8, 44, 55, 0, 36, 31, 49, 51, -1, 0, 0, 50, 0, 22,
                            10, -1, 43, 54, 5, 1, 7, 41, 0, 3, 42, 11, 0, 0, 0, 0};
  // Starts at 1 because a key with character 0 is looked up as an extended key, not in this table.
  for (int ch = 1; ch < 32; ++ch) {
    if (expected[ch] < 0) continue;
    SCOPED_TRACE(ch);
    head->Press(uint8_t(ch));
    EXPECT_EQ(Get_Command().command, expected[ch]);
  }
}

// The first four keys reduce to members of the set and the fifth does not, so both outcomes are
// checked in one run of the queue.
TEST_F(KeyboardTest, ExitSetMembersComeBackAs48WithTheirCommand) {
  Keyboard().exit_set = Command_Set{cmd::Page_Down, cmd::Previous_Field, cmd::Help};
  head->Press_Extended(sc::PgDn);
  head->Press(3);  // Ctrl-C is also page down
  head->Press_Extended(sc::Up);  // 22 after the arrow mode of forms
  head->Press_Extended(sc::F1);  // help is the caller's own: not run
  head->Press_Extended(sc::PgUp);
  // PgDn and Ctrl-C both give 44, Up gives 22 by way of mode 2, and F1 gives 6.
  const int exits[] = {44, 44, 22, 6};
  for (int e : exits) {
    Key_Command read = Get_Command();
    EXPECT_EQ(read.command, cmd::Exit_Key);
    EXPECT_EQ(read.exit_command, e);
  }
  Key_Command read = Get_Command();
  EXPECT_EQ(read.command, cmd::Page_Up);
  // A command outside the set comes back as itself, with exit_command left at None.
  EXPECT_EQ(read.exit_command, cmd::None);
}

TEST_F(KeyboardTest, HelpWithNothingToShowLeavesNoCommandAndTheScreenAlone) {
  // A copy of the whole video memory, so that a change to a character or an attribute anywhere on
  // the screen is noticed.
  std::vector<uint8_t> before(platform::Video_Memory(), platform::Video_Memory() + platform::kScreenBytes);
  head->Press_Extended(sc::F1);
  EXPECT_EQ(Get_Command().command, cmd::None);
  head->Press(10);  // Ctrl-J is help too
  EXPECT_EQ(Get_Command().command, cmd::None);
  EXPECT_EQ(std::memcmp(before.data(), platform::Video_Memory(), before.size()), 0);
  // With Help in the exit set, the calls above would have returned Exit_Key instead of running
  // help.
  EXPECT_TRUE(Keyboard().exit_set.Empty());
}

// By default the Shift and Alt function keys have no commands, so the ring links the plain bar
// directly to the Ctrl bar and ends there.
TEST_F(KeyboardTest, KeyBarsExistForStatesWithACommandAndShowLabelsAndNames) {
  const Keyboard_State& k = Keyboard();
  EXPECT_TRUE(k.bars[Plain_Keys].exists);
  EXPECT_FALSE(k.bars[Shift_Keys].exists);
  EXPECT_TRUE(k.bars[Ctrl_Keys].exists);  // Ctrl-F1 is literal entry, which has no name
  EXPECT_FALSE(k.bars[Alt_Keys].exists);
  EXPECT_EQ(k.first_bar, Plain_Keys);
  EXPECT_EQ(k.bars[Plain_Keys].next, Ctrl_Keys);
  EXPECT_EQ(k.bars[Ctrl_Keys].next, -1);

  // Characters sit at the even bytes of a bar and their attributes at the odd ones.
  auto text = [](const Key_Bar& b) {
    std::string s;
    for (int i = 0; i < 80; ++i) s += char(b.cells[2 * i]);
    return s;
  };
  EXPECT_EQ(text(k.bars[Plain_Keys]),
            " 1 Help  2BotmLn 3Ins/Ov 4DelWrd 5ClrEOF 6Clear  7Restor 8 Print 9 Case 10Abort ");
  // The first key shows C1 and six blanks because Literal has no name, whereas keys without a
  // command show None.
  EXPECT_EQ(text(k.bars[Ctrl_Keys]),
            "C1       2 None  3 None  4 None  5 None  6 None  7 None  8 None  9 None 10 None ");
  const Key_Bar& plain = k.bars[Plain_Keys];
  // In each group of 8 cells the first two carry the label colour and the other six the name
  // colour.
  for (int i = 0; i < 80; ++i) EXPECT_EQ(plain.cells[2 * i + 1], i % 8 < 2 ? Role(24) : Role(25)) << i;
  const Key_Bar& ctrl = k.bars[Ctrl_Keys];
  // Byte 1 is the attribute of the first label cell and byte 5 that of the first name cell. Ctrl
  // is state 2, so its roles are 24 + 4 and 25 + 4.
  EXPECT_EQ(ctrl.cells[1], Role(28));
  EXPECT_EQ(ctrl.cells[5], Role(29));
}

TEST_F(KeyboardTest, BottomLineCyclesThroughTheBarsAndBackToThePrompt) {
  Keyboard_State& k = Keyboard();
  k.tables.extended[sc::ShiftF1 + 2] = cmd::Print;  // Shift-F3 gains a command: a Shift bar
  // The bars hold finished text, so the changed table shows only after they are built again.
  Build_Key_Bars();
  k.field_prompt = "Enter the course name";
  auto row25 = [] { return platform::Screen_Text(25); };
  // The prompt has 21 characters, which leaves 59 blanks on the row: 29 before it and 30 after.
  std::string prompt = std::string(29, ' ') + "Enter the course name" + std::string(30, ' ');

  Show_Bottom_Line();
  EXPECT_EQ(row25(), prompt);
  std::vector<std::string> seen;
  // Three bars exist now, so the fourth press leaves the ring and returns to the prompt.
  for (int i = 0; i < 4; ++i) {
    head->Press_Extended(sc::F2);
    ASSERT_EQ(Get_Command().command, cmd::Bottom_Line);
    // Get_Command only reports the command; the ring moves when that command is passed on here.
    Show_Bottom_Line(cmd::Bottom_Line);
    seen.push_back(row25());
  }
  EXPECT_EQ(seen[0].substr(0, 8), " 1 Help ");
  EXPECT_EQ(seen[1].substr(0, 24), "S1 None  2 None  3 Print");
  EXPECT_EQ(seen[2].substr(0, 8), "C1      ");
  EXPECT_EQ(seen[3], prompt);
  // Another command does not move the ring.
  Show_Bottom_Line(cmd::Next_Field);
  EXPECT_EQ(row25(), prompt);
}

TEST_F(KeyboardTest, WithoutKeyBarsCommand9LeavesThePrompt) {
  Keyboard_State& k = Keyboard();
  // Clearing all 40 function-key entries leaves no state with a command, so no bar is built and
  // first_bar stays at -1.
  for (int s = 0; s < 4; ++s)
    for (int f = 0; f < 10; ++f) k.tables.extended[kFirstFunctionScan[s] + f] = cmd::None;
  Build_Key_Bars();
  EXPECT_EQ(k.first_bar, -1);
  k.field_prompt = "Putts";
  Show_Bottom_Line(cmd::Bottom_Line);
  // The five letters are centred in columns 38 to 42; the range takes one blank on either side to
  // show that nothing else touches them.
  EXPECT_EQ(platform::Screen_Text(25, 37, 43), " Putts ");
  EXPECT_EQ(platform::Attr_At(25, 38), Screen().role77_at_start);
}

TEST_F(KeyboardTest, NoPromptOrDisabledStatusLineLeavesRow25Alone) {
  Keyboard_State& k = Keyboard();
  // A marker cell that would be overwritten if a bar or a prompt were drawn on the row.
  platform::Put_Cell(25, 1, 'Z', 0x12);
  k.field_prompt = "N";
  Show_Bottom_Line();
  EXPECT_EQ(platform::Char_At(25, 1), 'Z');
  Message_Settings().status_line_enabled = false;
  k.field_prompt = "Strokes";
  Show_Bottom_Line(cmd::Bottom_Line);
  EXPECT_EQ(platform::Char_At(25, 1), 'Z');
  // The disabled status line is tested before the ring moves, so even command 9 selects no bar.
  EXPECT_EQ(k.current_bar, -1);
}

TEST_F(KeyboardTest, ArrowModeScopePutsThePreviousModeBack) {
  Keyboard().arrow_mode = 3;
  {
    // In mode 0 the Up key stays Up; under the outer mode 3 it would become Previous_Field. The
    // old mode returns when this object goes out of scope at the end of the block.
    Arrow_Mode_Scope s(0);
    head->Press_Extended(sc::Up);
    EXPECT_EQ(Get_Command().command, cmd::Up);
  }
  EXPECT_EQ(Keyboard().arrow_mode, 3);
}
