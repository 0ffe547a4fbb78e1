// Installing and starting: every program's --help and --version, the launcher plg (its loop
// through TALY, its data directory, the demo), and the programs of a scratch installation,
// which find their help and guide there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "tests/harness/temp_dir.h"

namespace fs = std::filesystem;
using harness::Session;
namespace keys = harness::keys;

namespace {

// Binary mode keeps the CR LF line ends that Config_Line counts by. A file that can't be opened
// reads as an empty string.
std::string Read_File(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes the missing parent directories first. The temporary stream closes at the end of its
// statement, so the bytes are on disk before the mode changes and before a script is started. The
// owner's bits are added to the mode, not put in its place.
void Write_File(const fs::path& p, const std::string& bytes, bool executable = false) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
  if (executable) fs::permissions(p, fs::perms::owner_all, fs::perm_options::add);
}

// Line n (1-based) of a PLG.DEF.
std::string Config_Line(const std::string& text, int n) {
  size_t at = 0;
  for (int i = 1; i < n; ++i) {
    at = text.find("\r\n", at);
    // A text with too few lines gives an empty string, the same as a line that is there but empty.
    if (at == std::string::npos) return {};
    at += 2;
  }
  // If the last line has no CR LF, find gives npos and the count is huge; substr then stops at the
  // end of the text.
  return text.substr(at, text.find("\r\n", at) - at);
}

// The programs of the build: every executable of build/bin.
std::vector<std::string> Programs() {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(harness::Bin("")))
    if (e.is_regular_file() && (e.status().permissions() & fs::perms::owner_exec) != fs::perms::none)
      names.push_back(e.path().filename().string());
  return names;
}

// PLGRUN's main menu is shown: leave it through Done and EXIT, which ends it with 0.
::testing::AssertionResult Leave_Plgrun(Session& s) {
  // Each failed step is returned at once, so the caller's ASSERT_TRUE reports the step that went
  // wrong. A key is sent only after the text it answers has appeared.
  if (auto r = s.Wait_For_Text("all Done, exit to DOS"); !r) return r;
  if (auto r = s.Wait_Idle(); !r) return r;
  s.Send("d");
  if (auto r = s.Wait_For_Text("EXIT   INFO   RESUME"); !r) return r;
  s.Send(keys::Enter);
  if (auto r = s.Wait_Exit(); !r) return r;
  if (s.Exit_Code() != 0) return s.Failure("exit code " + std::to_string(s.Exit_Code()));
  return ::testing::AssertionSuccess();
}

class Install : public harness::Dir_Test {
 protected:
  fs::path Path(const std::string& name) const { return fs::path(dir) / name; }
  std::string Run_Log() const { return Read("log"); }

  // bin/ of the test with copies of the programs named (plg finds its programs beside itself,
  // and /proc/self/exe sees through links), and stand-ins written as scripts.
  void Bin_With(const std::vector<std::string>& programs) const {
    fs::create_directories(Path("bin"));
    for (const std::string& p : programs) fs::copy_file(harness::Bin(p), Path("bin") / p);
  }
  // A stand-in PLGRUN: notes its directory and arguments in the log, then ends with the next
  // code of $CODES (0 when they are used up).
  void Stand_In_Plgrun() const {
    // The script logs its line first and then counts the plgrun lines, so run n counts itself and
    // takes the nth code. With CODES "1 1 7" the third run finds 3 lines and ends with 7; a fourth
    // would end with 0. The arguments must be logged before "set --" replaces them. The count
    // starts again only when the log is removed.
    Write_File(Path("bin/plgrun"),
               "#!/bin/sh\n"
               "echo \"plgrun $PWD $*\" >> \"$LOG\"\n"
               "n=$(grep -c '^plgrun' \"$LOG\")\n"
               "set -- $CODES\n"
               "eval \"code=\\${$n:-0}\"\n"
               "exit $code\n",
               true);
  }
  void Stand_In_Taly() const { Write_File(Path("bin/taly"), "#!/bin/sh\necho taly >> \"$LOG\"\n", true); }

  harness::Options Plg(std::vector<std::string> args, const std::string& cwd) const {
    harness::Options o;
    o.argv = {Path("bin/plg").string()};
    o.argv.insert(o.argv.end(), args.begin(), args.end());
    o.cwd = cwd;
    o.env = {{"PLG_TIME_SCALE", "0"}, {"LOG", Path("log").string()}, {"XDG_DATA_HOME", Path("xdg").string()}};
    return o;
  }
};

}  // namespace

TEST_F(Install, EveryProgramAnswersHelpVersionAndRefusesAnUnknownOption) {
  std::vector<std::string> programs = Programs();
  // Without a lower bound an empty build directory would pass, as the loop would check nothing.
  EXPECT_GE(programs.size(), 12u);
  for (const std::string& p : programs) {
    for (const char* option : {"--help", "--version"}) {
      harness::Options o = Program(p);
      o.argv.push_back(option);
      // With standard output in a file, the session's screen shows standard error alone, so the
      // two can be checked apart.
      o.stdout_path = Path("out").string();
      Session s(o);
      ASSERT_TRUE(s.Wait_Exit()) << p << " " << option;
      EXPECT_EQ(s.Exit_Code(), 0) << p << " " << option;
      std::string out = Read("out");
      EXPECT_NE(out.find(p), std::string::npos) << p << " " << option << ": " << out;
      EXPECT_EQ(s.Screen_Text().find_first_not_of(" \n"), std::string::npos) << p << ": nothing on standard error";
    }
    harness::Options o = Program(p);
    o.argv.push_back("--frobnicate");
    o.stdout_path = Path("out").string();
    Session s(o);
    ASSERT_TRUE(s.Wait_Exit()) << p;
    EXPECT_EQ(s.Exit_Code(), 2) << p;
    EXPECT_TRUE(s.Has_Text("--frobnicate")) << p << "\n" << s.Screen_Text();
    // The complaint belongs on standard error. The same file held the --version text just before,
    // so this also relies on each session starting it empty.
    EXPECT_EQ(Read("out"), "") << p;
  }
}

TEST_F(Install, PlgRunsTalyWheneverPlgrunEndsWithOneAndEndsWithPlgrunsOtherCode) {
  Bin_With({"plg"});
  Stand_In_Plgrun();
  Stand_In_Taly();
  Write("PLG.DEF", "\r\n");  // the current directory is the data directory
  harness::Options o = Plg({"BIOS"}, dir);
  // Two ones send plg to TALY twice; the 7 ends the loop and becomes plg's own exit code.
  o.env["CODES"] = "1 1 7";
  Session s(o);
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 7);
  const std::string run = "plgrun " + dir + " BIOS\n";
  EXPECT_EQ(Run_Log(), run + "taly\n" + run + "taly\n" + run);
  // A PLG.DEF in the current directory is enough, so no data directory is made.
  EXPECT_FALSE(Exists("xdg"));
}

TEST_F(Install, WithoutTalyPlgSaysSoAndGoesBackToPlgrun) {
  Bin_With({"plg"});
  Stand_In_Plgrun();
  Write("PLG.DEF", "\r\n");
  harness::Options o = Plg({}, dir);
  o.env["CODES"] = "1 0";
  Session s(o);
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
  // The space before each line end is the script's separator before an empty argument list.
  EXPECT_EQ(Run_Log(), "plgrun " + dir + " \nplgrun " + dir + " \n");
  EXPECT_TRUE(s.Has_Text("plg: cannot start taly: File not found")) << s.Screen_Text();
}

TEST_F(Install, TalyPickedInPlgrunShowsTalyAndComesBackToTheMainMenu) {
  Bin_With({"plg", "plgrun"});
  Write_File(Path("bin/taly"), "#!/bin/sh\necho TALY STAND-IN; read answer\n", true);
  Write("PLG.DEF", "COURSE.DAT\r\n");
  Session s(Plg({}, dir));
  ASSERT_TRUE(s.Wait_For_Text("all Done, exit to DOS"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("s");
  ASSERT_TRUE(s.Wait_For_Text("TALY STAND-IN"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text("* MAIN MENU *"));
  ASSERT_TRUE(Leave_Plgrun(s));
}

TEST_F(Install, WithoutPlgDefPlgMakesTheDataDirectoryOnceAndWorksThere) {
  Bin_With({"plg"});
  Stand_In_Plgrun();
  fs::create_directories(Path("elsewhere"));
  const std::string data = Path("xdg").string() + "/parledger/";
  // Both runs share one xdg directory: the first makes the data directory and names it, the second
  // finds it and stays silent.
  for (int run = 1; run <= 2; ++run) {
    harness::Options o = Plg({}, Path("elsewhere").string());
    o.stdout_path = Path("out").string();
    Session s(o);
    ASSERT_TRUE(s.Wait_Exit());
    EXPECT_EQ(s.Exit_Code(), 0);
    if (run == 1) {
      EXPECT_NE(Read("out").find("plg: your data directory is " + data + "\n"), std::string::npos) << Read("out");
    } else {
      EXPECT_EQ(Read("out"), "") << "said once only";
    }
  }
  // The message ends the path with a slash, but the shell's PWD has none, so the last character is
  // cut off.
  EXPECT_EQ(Run_Log(), "plgrun " + data.substr(0, data.size() - 1) + " \nplgrun " + data.substr(0, data.size() - 1) + " \n");
  const std::string def = Read_File(data + "PLG.DEF");
  EXPECT_EQ(Config_Line(def, 1), "COURSE.DAT");
  EXPECT_EQ(Config_Line(def, 3), "OFF");
  EXPECT_TRUE(Config_Line(def, 10) == "less" || Config_Line(def, 10) == "more") << def;
  EXPECT_EQ(fs::status(data).permissions() & fs::perms::all, fs::perms::owner_all) << "a new directory is private";
  EXPECT_FALSE(Exists("elsewhere/PLG.DEF"));
}

TEST_F(Install, TheDataDirectoryFollowsXdgDataHomeElseHome) {
  Bin_With({"plg"});
  Stand_In_Plgrun();
  struct Case {
    // An empty optional stands for a variable that is not set. A relative XDG_DATA_HOME counts as
    // unset, so the second case falls back to HOME.
    std::optional<std::string> xdg, home;
    std::string data;  // "" : none, plg refuses
  } cases[] = {
      {std::nullopt, Path("home").string(), Path("home").string() + "/.local/share/parledger"},
      {"relative", Path("home2").string(), Path("home2").string() + "/.local/share/parledger"},
      {std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    // Each case starts with no log, so Run_Log shows that case's run alone. Removing a log that
    // isn't there is no error.
    fs::remove(Path("log"));
    harness::Options o = Plg({}, dir);
    o.env["XDG_DATA_HOME"] = c.xdg;
    o.env["HOME"] = c.home;
    Session s(o);
    ASSERT_TRUE(s.Wait_Exit());
    if (c.data.empty()) {
      EXPECT_EQ(s.Exit_Code(), 1);
      EXPECT_TRUE(s.Has_Text("neither XDG_DATA_HOME nor HOME")) << s.Screen_Text();
      EXPECT_EQ(Run_Log(), "");
    } else {
      EXPECT_EQ(s.Exit_Code(), 0) << s.Screen_Text();
      EXPECT_EQ(Run_Log(), "plgrun " + c.data + " \n");
    }
  }
}

TEST_F(Install, DemoMakesTheDemoDirectoryThereAndWorksInIt) {
  Bin_With({"plg", "make_demo"});
  Stand_In_Plgrun();
  Write("PLG.DEF", "\r\n");  // --demo goes to the demo even from a data directory
  Session s(Plg({"--demo"}, dir));
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0) << s.Screen_Text();
  const fs::path demo = Path("xdg/parledger/demo");
  EXPECT_EQ(Run_Log(), "plgrun " + demo.string() + " \n");
  for (const char* f : {"COURSE.DAT", "DEMO.GLF", "PLG.DEF"}) EXPECT_TRUE(fs::exists(demo / f)) << f;
}

// cmake --install into a scratch prefix: the installed programs find their help screens and
// the guide in PREFIX/share, and plg names that guide in a new PLG.DEF.
TEST_F(Install, AScratchPrefixGivesProgramsThatFindTheirHelpAndGuideThere) {
  const fs::path prefix = Path("prefix");
  // The quotes keep paths with spaces whole in the shell. Only standard output is dropped, so
  // cmake's errors still show.
  std::string install = std::string("'") + PLG_CMAKE + "' --install '" + PLG_BUILD_DIR + "' --prefix '" + prefix.string() +
                        "' >/dev/null";
  ASSERT_EQ(std::system(install.c_str()), 0);
  for (const char* f : {"bin/plg", "bin/plgrun", "share/parledger/SETPLG.PCS", "share/doc/parledger/START.DOC",
                        "share/man/man1/plg.1", "share/man/man1/roundlst.1"})
    EXPECT_TRUE(fs::exists(prefix / f)) << f;

  // SETPLG's F1 help comes from PREFIX/share/parledger.
  fs::create_directories(Path("work"));
  Write("work/PLG.DEF", "COURSE.DAT\r\n");
  harness::Options setplg = harness::Program_In("setplg", Path("work").string());
  // Only the program path is replaced; the directory and the other settings from Program_In stay.
  // The installed copy must run here, since the build's own could find its help elsewhere.
  setplg.argv = {(prefix / "bin/setplg").string()};
  {
    Session s(setplg);
    ASSERT_TRUE(s.Wait_For_Text("F1: help"));
    ASSERT_TRUE(s.Wait_Idle());
    s.Send(keys::Down);
    ASSERT_TRUE(s.Wait_Idle());
    s.Send(keys::F(1));
    ASSERT_TRUE(s.Wait_For_Text("a screen narrower than the path shows"));
    s.Send(keys::Esc);
    ASSERT_TRUE(s.Wait_Idle());
    // The first Esc closes the help and the second leaves SETPLG, with a wait between them so that
    // each meets its own screen.
    s.Send(keys::Esc);
    ASSERT_TRUE(s.Wait_Exit());
  }

  // Without a DOC path View DOC shows the installed guide.
  Write("work/view", "#!/bin/sh\necho \"$@\" >> viewed\n");
  fs::permissions(Path("work/view"), fs::perms::owner_all, fs::perm_options::add);
  Write("work/PLG.DEF", "COURSE.DAT\r\n\r\nOFF\r\n\r\n\r\n\r\n\r\n\r\n\r\n./view\r\n");
  harness::Options plgrun = harness::Program_In("plgrun", Path("work").string());
  plgrun.argv = {(prefix / "bin/plgrun").string()};
  {
    Session s(plgrun);
    ASSERT_TRUE(s.Wait_For_Text("Utilities and miscellaneous functions"));
    s.Send("u");
    ASSERT_TRUE(s.Wait_For_Text("Edit or view configuration setup"));
    ASSERT_TRUE(s.Wait_Idle());
    s.Send("v");
    ASSERT_TRUE(s.Wait_For_Text("START.DOC"));
    ASSERT_TRUE(s.Wait_Idle());
    s.Send(keys::Down);  // past ".."
    s.Send(keys::Enter);
    // The viewer prints nothing on the screen, so the file it writes is the sign that it ran.
    ASSERT_TRUE(harness::Wait_Until(s, [&] { return fs::exists(Path("work/viewed")); }, "the viewer ran"));
    ASSERT_TRUE(s.Wait_Idle());
    s.Send(keys::Esc);
    ASSERT_TRUE(s.Wait_Until_Gone("START.DOC"));
  }
  EXPECT_EQ(Read("work/viewed"), (prefix / "share/doc/parledger/COURSES.DOC\n").string());

  // plg from the prefix: a new data directory whose PLG.DEF names the installed guide.
  harness::Options plg = Plg({}, Path("work").string());
  plg.argv = {(prefix / "bin/plg").string()};
  // With PLG.DEF still there, plg would take work as its data directory and make no new one.
  fs::remove(Path("work/PLG.DEF"));
  {
    Session s(plg);
    ASSERT_TRUE(Leave_Plgrun(s));
  }
  const std::string def = Read("xdg/parledger/PLG.DEF");
  EXPECT_EQ(Config_Line(def, 6), (prefix / "share/doc/parledger/").string()) << def;
}
