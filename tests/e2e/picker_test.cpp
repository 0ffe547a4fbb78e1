// The file picker and the new-name prompt on a real terminal.
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/harness/harness.h"
#include "tests/harness/temp_dir.h"

namespace {

using harness::Session;
namespace keys = harness::keys;
namespace fs = std::filesystem;

struct Temp_Dir : harness::Temp_Dir {
  void File(const std::string& name) { std::ofstream(dir / name) << "x"; }
  std::string Path() const { return dir.string() + "/"; }
};

harness::Options Demo(const Temp_Dir& t, std::map<std::string, std::optional<std::string>> env = {}) {
  harness::Options o;
  o.argv = {harness::Test_Bin("picker_demo"), t.Path() + "*.GLF"};
  o.env = std::move(env);
  o.env["PLG_TIME_SCALE"] = "0";
  return o;
}

}  // namespace

TEST(PickerTerminal, PicksAFileAndPutsTheScreenBack) {
  Temp_Dir t;
  t.File("alpha.glf");
  t.File("BETA.GLF");
  t.File("esc\x1b[2J\x1b]0;x\x07.glf");  // control characters in a name
  Session s(Demo(t));
  ASSERT_TRUE(s.Wait_For_Text("PICKER DEMO"));
  s.Send("p");
  ASSERT_TRUE(s.Wait_For_Text("alpha.glf"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_EQ(s.Char(5, 13), 218);  // the frame, black on cyan
  EXPECT_EQ(s.Attr(5, 13), 0x30);
  EXPECT_EQ(s.Row_Text(6, 15, 34), "..             <DIR>");
  EXPECT_EQ(s.Attr(6, 14), 0x03);  // the bar on ".."
  // The name with control characters shows them as glyphs; none reaches the terminal raw.
  EXPECT_EQ(s.Row_Text(9, 15, 26), std::string("esc\x1b[2J\x1b]0;\x10", 12));
  EXPECT_EQ(s.Transcript().find("esc\x1b["), std::string::npos);
  EXPECT_EQ(s.Transcript().find("\x1b]0;x"), std::string::npos);
  s.Send(keys::Down);
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_EQ(s.Attr(7, 20), 0x03);
  EXPECT_EQ(s.Attr(6, 15), 0x3F);
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text("STATUS 0 PATH " + t.Path() + "alpha.glf|"));
  ASSERT_TRUE(s.Wait_Idle());
  for (int r = 5; r <= 14; ++r) EXPECT_EQ(s.Char(r, 40), 0xB1) << r;  // the background is back
  s.Send("p");
  ASSERT_TRUE(s.Wait_For_Text("alpha.glf"));
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_For_Text("STATUS 1 PATH |"));
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
}

TEST(PickerTerminal, MouseButtonsAndWheel) {
  Temp_Dir t;
  t.File("alpha.glf");
  t.File("beta.glf");
  Session s(Demo(t, {{"PLG_MOUSE", "1"}}));
  ASSERT_TRUE(s.Wait_For_Text("PICKER DEMO"));
  s.Send("p");
  ASSERT_TRUE(s.Wait_For_Text("alpha.glf"));
  s.Send("\x1b[<65;20;8M");  // wheel down twice
  s.Send("\x1b[<65;20;8M");
  s.Send("\x1b[<0;20;8M\x1b[<0;20;8m");  // left button: choose
  ASSERT_TRUE(s.Wait_For_Text("STATUS 0 PATH " + t.Path() + "beta.glf|"));
  s.Send("p");
  ASSERT_TRUE(s.Wait_For_Text("alpha.glf"));
  s.Send("\x1b[<2;20;8M\x1b[<2;20;8m");  // right button: cancel
  ASSERT_TRUE(s.Wait_For_Text("STATUS 1 PATH |"));
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Exit());
}

TEST(PickerTerminal, MouseMovementMovesTheBar) {
  Temp_Dir t;
  for (int i = 1; i <= 12; ++i) t.File("f" + std::to_string(100 + i) + ".glf");  // with ".." 13 entries
  Session s(Demo(t, {{"PLG_MOUSE", "1"}}));
  ASSERT_TRUE(s.Wait_For_Text("PICKER DEMO"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_EQ(s.Transcript().find("\x1b[?1003h"), std::string::npos);  // no movement reports outside
  s.Send("p");
  ASSERT_TRUE(s.Wait_For_Text("f101.glf"));
  ASSERT_TRUE(s.Wait_Idle());
  size_t on = s.Transcript().rfind("\x1b[?1003h");
  ASSERT_NE(on, std::string::npos);
  // Placed at row 10, then two rows down and one up: the bar on entry 2 (f101).
  s.Send("\x1b[<35;40;10M");
  s.Send("\x1b[<35;40;11M\x1b[<35;40;12M");
  s.Send("\x1b[<35;40;11M");
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_EQ(s.Attr(7, 20), 0x03);
  // Brief view: three columns to the right make one step, two columns none.
  s.Send(keys::Space);
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("\x1b[<35;42;11M\x1b[<35;43;11M\x1b[<35;45;11M");
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_EQ(s.Row_Text(6, 34, 41), "f102.glf");
  EXPECT_EQ(s.Attr(6, 34), 0x03);
  // Dragging with the left button held moves too; its press chooses.
  s.Send("\x1b[<32;45;11M\x1b[<32;45;12M");  // a row down: entry 3 + 5 = 8 (f107)
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("\x1b[<0;45;12M\x1b[<0;45;12m");
  ASSERT_TRUE(s.Wait_For_Text("STATUS 0 PATH " + t.Path() + "f107.glf|"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_NE(s.Transcript().find("\x1b[?1003l", on), std::string::npos);  // off again after the picker
  EXPECT_TRUE(s.Mouse_Reporting());                                      // clicks still reported
  s.Send("\x1b[<35;40;10M\x1b[<35;40;20M");  // movement now is no key
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_FALSE(s.Mouse_Reporting());
  EXPECT_FALSE(s.Alt_Screen());
}

TEST(PickerTerminal, EveryWayOutEndsMovementReports) {
  Temp_Dir t;
  t.File("a.glf");
  for (int sig : {SIGTERM, SIGHUP, SIGTSTP}) {
    SCOPED_TRACE(sig);
    Session s(Demo(t, {{"PLG_MOUSE", "1"}}));
    ASSERT_TRUE(s.Wait_For_Text("PICKER DEMO"));
    s.Send("p");
    ASSERT_TRUE(s.Wait_For_Text("a.glf"));
    ASSERT_TRUE(s.Wait_Idle());
    ASSERT_NE(s.Transcript().find("\x1b[?1003h"), std::string::npos);
    s.Signal(sig);
    if (sig == SIGTSTP) {
      ASSERT_TRUE(s.Wait_Stopped());
      s.Pump(0);
    } else {
      ASSERT_TRUE(s.Wait_Exit());
    }
    EXPECT_FALSE(s.Mouse_Reporting());
    EXPECT_FALSE(s.Alt_Screen());
    EXPECT_EQ(s.Tty_Modes(), s.Initial_Tty_Modes());
    if (sig == SIGTSTP) {
      // Continued inside the picker: movement is reported again.
      size_t before = s.Transcript().size();
      s.Signal(SIGCONT);
      ASSERT_TRUE(s.Wait_Continued());
      ASSERT_TRUE(s.Wait_Idle());
      EXPECT_NE(s.Transcript().find("\x1b[?1003h", before), std::string::npos);
      s.Send("\x1b[<35;40;10M\x1b[<35;40;11M");
      ASSERT_TRUE(s.Wait_Idle());
      EXPECT_EQ(s.Attr(7, 20), 0x03);
    }
  }
}

TEST(PickerTerminal, ADirectoryThatVanishesWhileOpen) {
  Temp_Dir t;
  fs::create_directories(t.dir / "sub" / "inner");
  std::ofstream(t.dir / "sub" / "x.glf") << "x";
  harness::Options o = Demo(t);
  o.argv[1] = t.Path() + "sub/*.GLF";
  Session s(o);
  ASSERT_TRUE(s.Wait_For_Text("PICKER DEMO"));
  s.Send("p");
  ASSERT_TRUE(s.Wait_For_Text("x.glf"));
  fs::remove_all(t.dir / "sub");
  // Still shown as read; brief view and back; entering the vanished subdirectory finds
  // nothing there: the picker ends with status 3.
  s.Send(std::string(keys::Space) + std::string(keys::Space) + std::string(keys::Down));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_TRUE(s.Has_Text("inner"));
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text("STATUS 3 PATH |"));
  ASSERT_TRUE(s.Wait_Until_Gone("x.glf"));  // the status shows before the box is taken away
  // Once more, leaving by "..": the parent is listed.
  fs::create_directories(t.dir / "sub");
  std::ofstream(t.dir / "sub" / "x.glf") << "x";
  s.Send("p");
  ASSERT_TRUE(s.Wait_For_Text("x.glf"));
  fs::remove_all(t.dir / "sub");
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text_At(5, 15, t.Path() + "*.GLF"));
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_For_Text("STATUS 1 PATH |"));
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
}

TEST(PickerTerminal, NewFileName) {
  Temp_Dir t;
  Session s(Demo(t));
  ASSERT_TRUE(s.Wait_For_Text("PICKER DEMO"));
  s.Send("n");
  ASSERT_TRUE(s.Wait_For_Text("Enter file name  []  or ESC to select"));
  ASSERT_TRUE(s.Wait_For_Text("Enter the new file name and then press ENTER or hit ESC."));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_EQ(s.Char(16, 36), 4);  // the empty field's diamond
  EXPECT_EQ(s.Attr(16, 36), 0x70);
  EXPECT_EQ(s.Char(10, 1), 177);
  EXPECT_EQ(s.Attr(10, 1), 0x04);
  s.Send("golf");
  ASSERT_TRUE(s.Wait_For_Text_At(16, 36, "golf\x10"));
  s.Send("90\r");
  ASSERT_TRUE(s.Wait_For_Text("NAME golf90.GLF|"));
  // A forbidden character: the message, then the name as it was.
  s.Send("n");
  ASSERT_TRUE(s.Wait_For_Text("or ESC to select"));
  s.Send("GOLF-90\r");
  ASSERT_TRUE(s.Wait_For_Text("NAME |"));
  // Eight characters end the entry by themselves.
  s.Send("n");
  ASSERT_TRUE(s.Wait_For_Text("or ESC to select"));
  s.Send("abcdefgh");
  ASSERT_TRUE(s.Wait_For_Text("NAME abcdefgh.GLF|"));
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Exit());
}
