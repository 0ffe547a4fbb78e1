// The keyboard on a real terminal: the bytes an xterm sends reach keys_probe as the right
// BIOS pairs and Command_Codes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/harness/harness.h"

using harness::Session;
namespace keys = harness::keys;

namespace {

// Must pad exactly as the probe does, since the results are compared as text. Two-digit fields are
// made by cutting the first digit: 9 gives "009", then "09".
std::string Three(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%03d", v);
  return b;
}

// A field left at -1 is not checked, so a case needs no more than its bytes and its command.
struct Expect {
  std::string bytes;
  int command;
  int ch = -1;    // key character, when it matters
  int scan = -1;  // scan code of the BIOS pair read last, when it matters
  int exit = -1;
};

class Probe {
 public:
  explicit Probe(std::vector<std::string> args = {}, std::string stdout_path = {}) {
    harness::Options o;
    o.argv = {harness::Test_Bin("keys_probe")};
    o.argv.insert(o.argv.end(), args.begin(), args.end());
    // With a path given, the probe's standard output is no terminal, and so it writes its log
    // there when it ends.
    o.stdout_path = stdout_path;
    session_ = std::make_unique<Session>(o);
  }
  Session& S() { return *session_; }

  ::testing::AssertionResult Ready() { return S().Wait_For_Text("KEYS PROBE"); }

  // Types the bytes and waits for the next command line on row 3.
  ::testing::AssertionResult Type(const Expect& e) {
    // Keeps step with the probe's own line number, so the bytes of one case must produce exactly
    // one command. The number also tells a repeated command from the line before it: the twelfth
    // case with command 9 waits for "#0012 cmd=09".
    ++count_;
    std::string want = "#" + std::string(4 - std::to_string(count_).size(), '0') + std::to_string(count_) +
                       " cmd=" + Three(e.command).substr(1);
    S().Send(e.bytes);
    auto r = S().Wait_For_Text_At(3, 1, want);
    if (!r) return r;
    // The rest of the row may still be on its way.
    if (!(r = S().Wait_Idle())) return r;
    std::string row = S().Row_Text(3);
    // Takes the three characters after the first hit of the name. The row holds a single comma,
    // the one inside key=CCC,SSS, so "," finds the scan code.
    auto field = [&](const std::string& name) { return row.substr(row.find(name) + name.size(), 3); };
    if (e.ch >= 0 && field(" ch=") != Three(e.ch)) return S().Failure("key character " + Three(e.ch) + " wanted");
    if (e.scan >= 0 && field(",") != Three(e.scan)) return S().Failure("scan code " + Three(e.scan) + " wanted");
    // The probe prints the exit command with two digits, so the third character taken is not part
    // of it.
    if (e.exit >= 0 && field(" exit=").substr(0, 2) != Three(e.exit).substr(1))
      return S().Failure("exit command " + Three(e.exit) + " wanted");
    return ::testing::AssertionSuccess();
  }

  ::testing::AssertionResult Type_All(const std::vector<Expect>& list) {
    // Stops at the first failure, because after a lost or extra command the later line numbers
    // would not match either.
    for (const Expect& e : list) {
      auto r = Type(e);
      if (!r) return r << "\n(while typing case " << count_ << ")";
    }
    return ::testing::AssertionSuccess();
  }

  ::testing::AssertionResult End() {
    // The probe counts "!" as a command too, but count_ is not advanced here, so nothing can be
    // typed after End.
    S().Send("!");
    return S().Wait_Exit();
  }

 private:
  std::unique_ptr<Session> session_;
  int count_ = 0;
};

std::string Ctrl(char c) { return keys::Ctrl_Key(c); }

}  // namespace

TEST(Keys, FunctionKeysInEveryShiftState) {
  Probe p;
  ASSERT_TRUE(p.Ready());
  // Indexed by n - 1: F2 gives command 9, F10 gives 1.
  const int plain[10] = {0, 9, 7, 5, 4, 3, 8, 10, 2, 1};  // F1 is help: nothing to show here
  std::vector<Expect> list;
  // The scan codes run on from 59 for F1 to 68 for F10. The shifted sets follow the same way:
  // Shift from 84, Ctrl from 94, Alt from 104. With a shift key held the command is 0, so the scan
  // code alone tells the keys apart.
  for (int n = 1; n <= 10; ++n) list.push_back({keys::F(n), plain[n - 1], -1, 58 + n});
  for (int n = 1; n <= 10; ++n) list.push_back({keys::F(n, keys::Shift), 0, -1, 83 + n});
  // Starts at 2 because Ctrl-F1 is the prefix for literal entry: it waits for another key and
  // gives no command by itself.
  for (int n = 2; n <= 10; ++n) list.push_back({keys::F(n, keys::Ctrl), 0, -1, 93 + n});
  for (int n = 1; n <= 10; ++n) list.push_back({keys::F(n, keys::Alt), 0, -1, 103 + n});
  EXPECT_TRUE(p.Type_All(list));
  EXPECT_TRUE(p.End());
  EXPECT_EQ(p.S().Exit_Code(), 0);
}

TEST(Keys, CursorKeysEditingKeysAndControlKeys) {
  Probe p;
  ASSERT_TRUE(p.Ready());
  // Home and End are typed in three encodings each, and all must end in the same scan code.
  // Different keys may share a command, as Ins and Tab do with 51, or PgDn and Ctrl-C with 44, so
  // the scan code or the character is checked as well.
  EXPECT_TRUE(p.Type_All({
      // Arrow_Mode 2 of the forms.
      {std::string(keys::Up), 22, -1, 72},
      {std::string(keys::Down), 30, -1, 80},
      {std::string(keys::Left), 54, -1, 75},
      {std::string(keys::Right), 55, -1, 77},
      {std::string(keys::Home), 32, -1, 71},
      {std::string(keys::End), 33, -1, 79},
      {"\x1b[1~", 32, -1, 71},
      {"\x1b[4~", 33, -1, 79},
      {"\x1bOH", 32, -1, 71},
      {"\x1bOF", 33, -1, 79},
      {std::string(keys::PgUp), 43, -1, 73},
      {std::string(keys::PgDn), 44, -1, 81},
      {std::string(keys::Ins), 51, -1, 82},
      {std::string(keys::Del), 31, -1, 83},
      {keys::With(keys::Left, keys::Ctrl), 35, -1, 115},
      {keys::With(keys::Right, keys::Ctrl), 36, -1, 116},
      {keys::Alt_Key('m'), 56, -1, 50},
      {std::string(keys::Enter), 50, 13},
      {std::string(keys::Esc), 11, 27},
      {std::string(keys::Backspace), 49, 8},
      {"\x08", 49, 8},
      {std::string(keys::Tab), 51, 9},
      {Ctrl('z'), 42, 26},
      {Ctrl('c'), 44, 3},
      {Ctrl('s'), 54, 19},
      {Ctrl('u'), 1, 21},
      {Ctrl('w'), 41, 23},
      {Ctrl('j'), 0},  // help, with nothing to show
      {"a", 45, 'a'},
      {" ", 45, ' '},
  }));
  EXPECT_TRUE(p.End());
}

TEST(Keys, CtrlQPrefixAndLiteralEntry) {
  Probe p;
  ASSERT_TRUE(p.Ready());
  // A prefix and the key after it make one command, so each pair is one case. After Ctrl-Q the
  // letter may be small, capital or a control key, and an unknown one gives 0. After Ctrl-F1 the
  // next key is taken as a character: Esc arrives as character 27 with command 45 instead of as
  // command 11, and "2" enters character 0.
  EXPECT_TRUE(p.Type_All({
      {Ctrl('q') + "s", 32},
      {Ctrl('q') + "D", 33},
      {Ctrl('q') + Ctrl('y'), 4},
      {Ctrl('q') + "l", 8},
      {Ctrl('q') + "x", 0},
      {keys::F(1, keys::Ctrl) + Ctrl('a'), 45, 1},
      {keys::F(1, keys::Ctrl) + "2", 45, 0},
      {keys::F(1, keys::Ctrl) + std::string(keys::Esc), 45, 27},
      {keys::F(1, keys::Ctrl) + "x", 0},
      {keys::F(1, keys::Ctrl) + std::string(keys::Up), 0},
  }));
  EXPECT_TRUE(p.End());
}

TEST(Keys, ArrowModeZeroAndTheExitSet) {
  // The process number keeps test runs at the same time from sharing the file.
  std::string out = ::testing::TempDir() + "keys_out_" + std::to_string(::getpid());
  Probe p({"arrow=0", "exit=44,1"}, out);
  ASSERT_TRUE(p.Ready());
  // In arrow mode 0 the arrows give 37 to 40. A command in the exit set is reported as 48, with
  // the original command in the exit field: PgDn and Ctrl-C both mean 44, and F10 means 1. PgUp is
  // 43, not in the set, and comes through unchanged.
  EXPECT_TRUE(p.Type_All({
      {std::string(keys::Up), 37},
      {std::string(keys::Down), 38},
      {std::string(keys::Left), 39},
      {std::string(keys::Right), 40},
      {std::string(keys::PgDn), 48, -1, -1, 44},
      {Ctrl('c'), 48, -1, -1, 44},
      {keys::F(10), 48, -1, -1, 1},
      {std::string(keys::PgUp), 43},
  }));
  // The log is written only after the probe's loop has ended, so it can be read only after this.
  EXPECT_TRUE(p.End());
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  // The log lines lack the "#NNNN " in front, which is six characters long.
  EXPECT_EQ(text.str().substr(0, 29), "cmd=37 ch=000 key=000,072 exi");
  // F10 has scan code 58 + 10 = 68.
  EXPECT_NE(text.str().find("cmd=48 ch=000 key=000,068 exit=01"), std::string::npos) << text.str();
  std::remove(out.c_str());
}

TEST(Keys, F2CyclesTheKeyBarsOnTheBottomRow) {
  Probe p;
  ASSERT_TRUE(p.Ready());
  // The prompt has 17 characters and is centred: (80 - 17) / 2 = 31 blanks, so it starts in column
  // 32.
  ASSERT_TRUE(p.S().Wait_For_Text_At(25, 32, "Type keys; ! ends"));
  // F2 returns command 9 whichever bar is next. Three presses go through two bars and back to the
  // prompt.
  EXPECT_TRUE(p.Type({keys::F(2), 9}));
  EXPECT_TRUE(p.S().Wait_For_Text_At(25, 1, " 1 Help  2BotmLn 3Ins/Ov 4DelWrd 5ClrEOF 6Clear  7Restor 8 Print 9 Case 10Abort"));
  EXPECT_EQ(p.S().Attr(25, 2), 0x4F);
  EXPECT_EQ(p.S().Attr(25, 3), 0x70);
  EXPECT_TRUE(p.Type({keys::F(2), 9}));
  EXPECT_TRUE(p.S().Wait_For_Text_At(25, 1, "C1       2 None "));
  EXPECT_TRUE(p.Type({keys::F(2), 9}));
  EXPECT_TRUE(p.S().Wait_For_Text_At(25, 32, "Type keys; ! ends"));
  EXPECT_TRUE(p.End());
}

TEST(Keys, F1ShowsTheHelpScreenAndEscReturnsToTheProbe) {
  std::string dir = ::testing::TempDir() + "keys_help_" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  // The box is 30 columns wide, as the width line says, and the colour line becomes the attribute
  // checked below.
  std::ofstream(dir + "/probe.txt") << "width 30\ncolour 30\ntext\n╔════════════════════════════╗\n"
                                       "║ PROBE HELP                 ║\n╚════════════════════════════╝\nend\n";
  std::string cmd = harness::Bin("pack_help") + " " + dir + "/probe.txt " + dir + "/PROBE.PCS";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  Probe p({"help=" + dir + "/PROBE.PCS"});
  ASSERT_TRUE(p.Ready());
  // Sent directly and not through Type, because no command line appears until the help has been
  // closed.
  p.S().Send(keys::F(1));
  // Three rows of 30 columns centred on 25 by 80 start at row 12, column 26, so the text is in row
  // 13. \xBA is the double vertical line in code page 437.
  ASSERT_TRUE(p.S().Wait_For_Text_At(13, 26, "\xBA PROBE HELP"));
  EXPECT_EQ(p.S().Attr(13, 28), 30);
  EXPECT_TRUE(p.S().Wait_Idle());
  // Get_Command has not returned while the help is up.
  EXPECT_FALSE(p.S().Has_Text("#0001"));
  p.S().Send(keys::Esc);
  ASSERT_TRUE(p.S().Wait_For_Text_At(3, 1, "#0001 cmd=00"));
  EXPECT_TRUE(p.S().Wait_Until_Gone("PROBE HELP"));
  // F1 in the form's help climbs to the help menu; there is none, so help ends.
  p.S().Send(keys::F(1));
  ASSERT_TRUE(p.S().Wait_For_Text("PROBE HELP"));
  p.S().Send(keys::F(1));
  // This is number 2, so the Esc that closed the first help was used up there and did not become a
  // command of its own.
  ASSERT_TRUE(p.S().Wait_For_Text_At(3, 1, "#0002 cmd=00"));
  EXPECT_TRUE(p.S().Wait_Until_Gone("PROBE HELP"));
  EXPECT_TRUE(p.End());
  std::filesystem::remove_all(dir);
}
