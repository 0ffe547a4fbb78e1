// The utilities menu of the main program on a terminal: the companions and their pointer
// files, the command loop, the configuration program.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/harness/harness.h"
#include "tests/harness/temp_dir.h"

namespace {

using harness::Session;
namespace keys = harness::keys;
namespace fs = std::filesystem;

class Utilities : public harness::Dir_Test {
 protected:
  void Write(const std::string& name, const std::string& bytes, bool executable = false) {
    Dir_Test::Write(name, bytes);
    if (executable) fs::permissions(fs::path(dir) / name, fs::perms::owner_all, fs::perm_options::add);
  }
  // The main program alone in a folder of its own, so that no companion lies beside it.
  harness::Options Alone() {
    fs::create_directories(fs::path(dir) / "bin");
    fs::copy_file(harness::Bin("plgrun"), fs::path(dir) / "bin" / "plgrun", fs::copy_options::overwrite_existing);
    harness::Options o;
    o.argv = {(fs::path(dir) / "bin" / "plgrun").string()};
    o.cwd = dir;
    o.env = {{"PLG_TIME_SCALE", "0"}};
    return o;
  }
  harness::Options Built() { return Program("plgrun"); }
  ::testing::AssertionResult Open_Utilities(Session& s) {
    if (auto r = s.Wait_For_Text("Utilities and miscellaneous functions"); !r) return r;
    s.Send("u");
    if (auto r = s.Wait_For_Text("* UTILITIES *"); !r) return r;
    return s.Wait_For_Text("Edit or view configuration setup");
  }
};

}  // namespace

TEST_F(Utilities, CompanionsMissingOrFoundThroughTheirPointerFile) {
  Write("PLG.DEF", "\r\n\r\nOFF\r\n");
  Session s(Alone());
  ASSERT_TRUE(Open_Utilities(s));
  s.Send("s");
  ASSERT_TRUE(s.Wait_Sent(" FILOX.EXE not available"));
  // The utilities menu again.
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("d");
  ASSERT_TRUE(s.Wait_Sent(" PRUNO.EXE not available"));

  // A stand-in for PRUNO in the folder PRUNO.DCE names.
  Write("tools/pruno", "#!/bin/sh\necho \"pruno ran in $(pwd)\" > \"$(dirname \"$0\")/ran\"\n", true);
  Write("PRUNO.DCE", dir + "/tools\r\n");
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("d");
  ASSERT_TRUE(s.Wait_Sent(" Loading " + dir + "/tools/PRUNO.EXE"));
  ASSERT_TRUE(s.Wait_For_Text("* UTILITIES *"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_EQ(Read("tools/ran"), "pruno ran in " + dir + "\n");
  s.Send("x");
  ASSERT_TRUE(s.Wait_For_Text("Utilities and miscellaneous functions"));
  EXPECT_FALSE(s.Exited());
}

TEST_F(Utilities, CommandLoopIsASessionOnTheTerminalsOwnScreen) {
  Write("fails", "#!/bin/sh\necho run >> count\nexit 3\n", true);
  harness::Options o = Alone();
  o.env["SHELL"] = "/bin/sh";
  Session s(o);
  ASSERT_TRUE(Open_Utilities(s));
  s.Send("o");
  ASSERT_TRUE(s.Wait_For_Text(dir + ">"));
  EXPECT_FALSE(s.Alt_Screen());  // the full screen is left for the whole loop
  ASSERT_TRUE(s.Wait_Idle());
  // Banner, prompt, the command as typed (echoed by the terminal), its output, an empty line,
  // and the next banner and prompt: no key in between.
  s.Send("echo one");
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text_At(5, 1, "Temporarily in DOS ("));
  ASSERT_TRUE(s.Wait_For_Text_At(6, 1, dir + ">"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("printf 'two\\nthree\\n'");
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text_At(11, 1, dir + ">"));
  ASSERT_TRUE(s.Wait_Idle());
  const std::string banner = s.Row_Text(1);
  EXPECT_NE(banner.find(" to return to PLG"), std::string::npos) << banner;
  const int exit_at = int(banner.find("EXIT")) + 1;
  EXPECT_EQ(s.Attr(1, exit_at) & 0x7F, 0x70);  // EXIT stands out, black on grey
  EXPECT_EQ(s.Row_Text(2, 1, int(dir.size()) + 9), dir + ">echo one");
  EXPECT_EQ(s.Row_Text(3, 1, 4), "one ");
  EXPECT_EQ(s.Row_Text(4), std::string(80, ' '));
  EXPECT_EQ(s.Row_Text(5), banner);
  EXPECT_EQ(s.Row_Text(7, 1, 4), "two ");
  EXPECT_EQ(s.Row_Text(8, 1, 6), "three ");
  EXPECT_EQ(s.Row_Text(9), std::string(80, ' '));
  EXPECT_EQ(s.Row_Text(10), banner);
  EXPECT_FALSE(s.Has_Text("[Press Enter"));
  // A command that fails is run once, with its case as typed.
  s.Send("./fails");
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text_At(14, 1, dir + ">"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_EQ(Read("count"), "run\n");
  // Exit in any case, blanks around it: the utilities menu on the full screen again.
  s.Send("  exit  ");
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text("Edit or view configuration setup"));
  EXPECT_TRUE(s.Alt_Screen());
  EXPECT_FALSE(s.Has_Text("Temporarily in DOS"));
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_For_Text("Utilities and miscellaneous functions"));
  // The program's own modes came back with the full screen, and the shell's at the end.
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("d");
  ASSERT_TRUE(s.Wait_For_Text("EXIT   INFO   RESUME"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
  EXPECT_EQ(s.Tty_Modes(), s.Initial_Tty_Modes());
}

TEST_F(Utilities, CommandLoopShellTextsAndInterruptedCommands) {
  // A shell that is not there: /bin/sh runs the commands, quotes, semicolons and all.
  harness::Options o = Alone();
  o.env["SHELL"] = "/no/such/shell";
  Session s(o);
  ASSERT_TRUE(Open_Utilities(s));
  s.Send("o");
  ASSERT_TRUE(s.Wait_For_Text(dir + ">"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("echo 'a;b' \"c d\" > out; echo second >> out");
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text_At(5, 1, dir + ">"));
  EXPECT_EQ(Read("out"), "a;b c d\nsecond\n");
  ASSERT_TRUE(s.Wait_Idle());
  // Ctrl-C stops the command, not the loop: the next prompt follows at once. (cat shows the
  // file, then waits on the terminal: once "started" is out, the program that Ctrl-C stops runs.)
  Write("started.txt", "started\n");
  s.Send("cat started.txt -; echo never");
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text_At(6, 1, "started"));
  s.Send("\x03");
  ASSERT_TRUE(s.Wait_For_Text_At(9, 1, dir + ">"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_EQ(s.Screen_Text().find("\nnever"), std::string::npos) << s.Describe();  // only as typed
  // Ctrl-C at the prompt forgets the line typed: nothing runs, a fresh prompt.
  s.Send("echo forgotten > gone");
  s.Send("\x03");
  ASSERT_TRUE(s.Wait_For_Text_At(12, 1, dir + ">"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_FALSE(fs::exists(fs::path(dir) / "gone"));
  // A command longer than the row after the prompt is taken whole.
  const std::string word(200, 'w');
  s.Send("printf %s " + word + "end > long");
  s.Send(keys::Enter);
  ASSERT_TRUE(Wait_Until(s, [&] { return Read("long") == word + "end"; }, "the long command run"));
  ASSERT_TRUE(s.Wait_Idle());
  // Ctrl-D on an empty line leaves the loop as EXIT does.
  s.Send("\x04");
  ASSERT_TRUE(s.Wait_For_Text("Edit or view configuration setup"));
  EXPECT_TRUE(s.Alt_Screen());
  EXPECT_FALSE(s.Exited());
}

TEST_F(Utilities, MenuModeSwitchTakesEffectInTheNextMenu) {
  Write("PLG.DEF", "\r\n\r\nOFF\r\n");
  Session s(Built());
  ASSERT_TRUE(Open_Utilities(s));
  s.Send("m");
  ASSERT_TRUE(s.Wait_For_Text(" MAIN-UTILITY "));
  ASSERT_TRUE(s.Wait_For_Text("Edit config"));
  EXPECT_EQ(Read("PLG.DEF"), "\r\n\r\nON\r\n");
  s.Send("x");
  ASSERT_TRUE(s.Wait_For_Text("Utility"));
  ASSERT_TRUE(s.Wait_For_Text(" MAIN "));
}

TEST_F(Utilities, ViewDocPicksAFileAndShowsItWithTheViewer) {
  Write("view", "#!/bin/sh\necho \"$@\" >> viewed\n", true);
  Write("PLG.DEF", "\r\n\r\nOFF\r\n\r\n\r\ndocs/\r\n\r\n\r\n\r\n./missing\r\n");
  Session s(Built());
  ASSERT_TRUE(Open_Utilities(s));
  s.Send("v");
  ASSERT_TRUE(s.Wait_Sent("./missing not available"));
  ASSERT_TRUE(s.Wait_Idle());

  Write("PLG.DEF", "\r\n\r\nOFF\r\n\r\n\r\ndocs/\r\n\r\n\r\n\r\n./view\r\n");
  fs::create_directories(fs::path(dir) / "docs");
  s.Send("v");
  ASSERT_TRUE(s.Wait_Sent(" No .DOC files available in docs/"));
  ASSERT_TRUE(s.Wait_Idle());

  Write("docs/GUIDE.DOC", "the guide\n");
  Write("docs/ROUNDS.DOC", "rounds\n");
  s.Send("v");
  ASSERT_TRUE(s.Wait_For_Text("ROUNDS.DOC"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Down);
  s.Send(keys::Down);
  s.Send(keys::Enter);
  // The picker again after the viewer; Esc ends.
  ASSERT_TRUE(s.Wait_For_Text("ROUNDS.DOC"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_EQ(Read("viewed"), "docs/ROUNDS.DOC\n");
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Until_Gone("ROUNDS.DOC"));
  ASSERT_TRUE(s.Wait_For_Text("Edit or view configuration setup"));
  // The drive-status box counts the .DOC files.
  ASSERT_TRUE(s.Wait_For_Text("DOC Qty"));
  EXPECT_TRUE(s.Wait_For_Text_At(23, 45, "  2"));
}

// A DOC path and a viewer longer than the old capacities (25 and 20) are read whole; the
// viewer is named with its options, and a bare viewer name is the one on PATH, not a file of
// the same name in the current directory.
TEST_F(Utilities, ViewDocWithALongDocPathAndAViewerWithOptions) {
  const std::string docs = dir + "/home/ann/golf/parledger/docs/";
  Write("home/ann/golf/parledger/docs/START.DOC", "start\n");
  Write("tools/show", "#!/bin/sh\necho \"tools $*\" >> viewed\n", true);
  Write("show", "#!/bin/sh\necho \"stand-in $*\" >> viewed\n", true);
  Write("PLG.DEF", "\r\n\r\nOFF\r\n\r\n\r\n" + docs + "\r\n\r\n\r\n\r\nshow --raw-control-chars -S\r\n");
  harness::Options o = Built();
  o.env["PATH"] = dir + "/tools:/usr/bin:/bin";
  Session s(o);
  ASSERT_TRUE(Open_Utilities(s));
  ASSERT_TRUE(s.Wait_For_Text_At(23, 45, "  1"));  // the drive-status box counts the whole path's files
  s.Send("v");
  ASSERT_TRUE(s.Wait_For_Text("START.DOC"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Down);  // past ".."
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text("START.DOC"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_EQ(Read("viewed"), "tools --raw-control-chars -S " + docs + "START.DOC\n");
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_For_Text("Edit or view configuration setup"));
}

TEST_F(Utilities, DemoFolderNamesTheUsersGuideAsItsDocPath) {
  std::string make = harness::Bin("make_demo") + " " + dir + "/demo >/dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0);
  EXPECT_TRUE(fs::exists(fs::path(dir) / "demo" / "docs" / "START.DOC"));
  EXPECT_TRUE(fs::exists(fs::path(dir) / "demo" / "docs" / "UTILITY.DOC"));
  const std::string plg_def = Read("demo/PLG.DEF");
  EXPECT_NE(plg_def.find("FORM=SHORT\r\ndocs/\r\n27 15\r\n"), std::string::npos) << plg_def;
}
