#include "platform/exec.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/headless.h"
#include "platform/test_support.h"

using namespace platform;
using namespace platform::dos;
namespace fs = std::filesystem;

namespace {
struct TempDir : platform::testing::Temp_Dir {
  // A shell script (its text after the #! line), executable unless told otherwise.
  std::string Script(const std::string& name, const std::string& body, bool executable = true) {
    // A name may carry directories: "bin/roundlst" makes bin first, since opening a stream creates
    // no directories.
    fs::create_directories((dir / name).parent_path());
    // The stream is a temporary, closed at the end of this statement; a script still open for
    // writing could not be started (ETXTBSY).
    std::ofstream(dir / name) << "#!/bin/sh\n" << body << "\n";
    ::chmod((dir / name).c_str(), executable ? 0755 : 0644);
    return (dir / name).string();
  }
};

// Sets an environment variable for the lifetime of the object. Nested objects for the same
// variable must end in reverse order, as block scope ensures, for the first value to come back.
struct Env {
  std::string name;
  std::string old;
  // Tells a variable that was unset from one that was empty, as the two are put back differently.
  bool had;
  Env(const char* n, const std::string& v) : name(n) {
    const char* o = std::getenv(n);
    had = o != nullptr;
    // Copied before setenv, which may invalidate the pointer getenv returned.
    if (o) old = o;
    ::setenv(n, v.c_str(), 1);
  }
  ~Env() {
    if (had) ::setenv(name.c_str(), old.c_str(), 1);
    else ::unsetenv(name.c_str());
  }
};
}  // namespace

TEST(Exec, ParametersSplitAtBlanks) {
  EXPECT_EQ(Split_Parameters(""), std::vector<std::string>{});
  EXPECT_EQ(Split_Parameters("   "), std::vector<std::string>{});
  EXPECT_EQ(Split_Parameters("GOLF /A /@"), (std::vector<std::string>{"GOLF", "/A", "/@"}));
  EXPECT_EQ(Split_Parameters("  a\t b  "), (std::vector<std::string>{"a", "b"}));
  // Shell syntax is plain text here.
  EXPECT_EQ(Split_Parameters("$(x) ;rm *"), (std::vector<std::string>{"$(x)", ";rm", "*"}));
}

TEST(Exec, OwnProgramsBesideTheRunningProgramThenTheCurrentDirectory) {
  TempDir t;
  std::string beside = (t.dir / "bin").string();
  int err = -1;
  // Only in the current directory, under its lower-case name or as given.
  t.Script("roundlst", "exit 0");
  EXPECT_EQ(Find_Program("ROUNDLST.EXE", true, beside, &err), "./roundlst");
  EXPECT_EQ(err, 0);
  t.Script("bin/roundlst", "exit 0");
  EXPECT_EQ(Find_Program("ROUNDLST.EXE", true, beside, &err), beside + "/roundlst");
  // A slash already at the end of the directory is not doubled.
  EXPECT_EQ(Find_Program("roundlst.exe", true, beside + "/", &err), beside + "/roundlst");
  // A directory in front (as a pointer file names one): beside first, then there.
  t.Script("tools/filox", "exit 0");
  // The stem "filox" is not in bin, so the directory part "TOOLS\" is resolved without regard to
  // case and gives "tools/filox".
  EXPECT_EQ(Find_Program("TOOLS\\FILOX.EXE", true, beside, &err), "tools/filox");
  EXPECT_EQ(Find_Program("TILTER.EXE", true, beside, &err), "");
  EXPECT_EQ(err, 2);
  // Error 3 is given only after the look beside the running program has failed too; a missing
  // directory alone does not stop an own program from being found.
  EXPECT_EQ(Find_Program("NOWHERE\\FILOX.EXE", true, beside, &err), "");
  EXPECT_EQ(err, 3);
}

TEST(Exec, OtherProgramsOnPathThenInTheCurrentDirectory) {
  TempDir t;
  t.Script("path1/viewer", "exit 0");
  t.Script("path2/viewer", "exit 0");
  t.Script("path2/setplg", "exit 0");
  Env path("PATH", (t.dir / "path1").string() + "::" + (t.dir / "path2").string());
  int err = -1;
  EXPECT_EQ(Find_Program("viewer", false, "", &err), (t.dir / "path1/viewer").string());
  EXPECT_EQ(Find_Program("setplg.exe", false, "", &err), (t.dir / "path2/setplg").string());
  // A file of the same name in the current directory (a data directory) does not stand in
  // for the one on PATH; a name found only here is taken from here.
  t.Script("viewer", "exit 0");
  t.Script("Setplg.Exe", "exit 0");
  t.Script("Other_Viewer", "exit 0");
  EXPECT_EQ(Find_Program("viewer", false, "", &err), (t.dir / "path1/viewer").string());
  EXPECT_EQ(Find_Program("setplg.exe", false, "", &err), (t.dir / "path2/setplg").string());
  EXPECT_EQ(Find_Program("other_viewer", false, "", &err), "./Other_Viewer");
  // With a directory: there only, case-blind, never on PATH.
  t.Script("Tools/View", "exit 0");
  EXPECT_EQ(Find_Program("TOOLS\\VIEW.EXE", false, "", &err), "Tools/View");
  EXPECT_EQ(Find_Program("tools/setplg", false, "", &err), "");
  EXPECT_EQ(err, 2);
  EXPECT_EQ(Find_Program("", false, "", &err), "");
  EXPECT_EQ(err, 2);
  // Without PATH the usual directories are searched.
  {
    Env none("PATH", "");
    ::unsetenv("PATH");
    std::string sh = Find_Program("sh", false, "", &err);
    EXPECT_TRUE(sh == "/usr/bin/sh" || sh == "/bin/sh" || sh == "/usr/local/bin/sh") << sh;
  }
  // A drive that maps nowhere is a path that is not there.
  ::unsetenv("PLG_DRIVE_Q");
  EXPECT_EQ(Find_Program("Q:\\VIEW.EXE", false, "", &err), "");
  EXPECT_EQ(err, 3);
}

TEST(Exec, RunsTheChildWithItsArgumentsAndHandsTheTerminalOver) {
  TempDir t;
  Headless_Backend& h = Use_Headless();
  // Each argument is written on its own line in brackets, so one that was split, joined or
  // expanded on the way would show.
  std::string p = t.Script("echoargs", "for a in \"$@\"; do echo \"[$a]\"; done > out.txt; exit 3");
  int code = -1;
  // The two blanks make a single gap, and $HOME and * arrive as typed because execv passes the
  // words on with no shell between.
  ASSERT_EQ(Exec_Program(p, Split_Parameters("one  $HOME *"), &code), 0);
  EXPECT_EQ(code, 3);
  EXPECT_EQ(t.Read("out.txt"), "[one]\n[$HOME]\n[*]\n");
  EXPECT_EQ(h.suspends, 1);
  EXPECT_GE(h.presents, 1);  // the screen was shown before the hand-over
}

TEST(Exec, FailedStartsGiveDosNumbers) {
  TempDir t;
  Use_Headless();
  t.Script("plain", "exit 0", false);
  {
    std::ofstream(t.dir / "data.bin") << "\x01\x02 not a program";
    ::chmod((t.dir / "data.bin").c_str(), 0755);
  }
  fs::create_directory(t.dir / "adir");
  // Apart from the empty path, which is refused before the fork, each case fails in the child's
  // execv, and its errno comes back through the report pipe. A file used as a directory gives
  // ENOTDIR (3), a missing execute bit or a directory EACCES (5), and an executable file with
  // neither a "#!" line nor a known binary header ENOEXEC (11).
  struct Case {
    std::string path;
    int dos;
  } cases[] = {
      {(t.dir / "missing").string(), 2},
      {(t.dir / "plain/x").string(), 3},
      {(t.dir / "plain").string(), 5},
      {(t.dir / "adir").string(), 5},
      {(t.dir / "data.bin").string(), 11},
      {"", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(Exec_Program(c.path, {}), c.dos) << c.path;
  // The general errno table would make 5 of ENOMEM; the exec table has to catch it first.
  EXPECT_EQ(Exec_Error_From_Errno(ENOMEM), 8);
  EXPECT_EQ(Exec_Error_From_Errno(EACCES), 5);
}

TEST(Exec, TheChildGetsNoDescriptorOfOursAndDefaultSignals) {
  TempDir t;
  Use_Headless();
  int null_fd = ::open("/dev/null", O_RDONLY);
  const int fd = 57;  // not close-on-exec, and a number the shell does not use itself
  // dup2 leaves close-on-exec off in the copy, so 57 would reach the script if the child did not
  // mark it before execv.
  ASSERT_EQ(::dup2(null_fd, fd), fd);
  ::close(null_fd);
  // The shell looks up its own descriptors by its process number. It then becomes grep through
  // exec, so /proc/self is still the same process, with the signal state it was started with.
  std::string p = t.Script("probe",
                           "if [ -e /proc/$$/fd/57 ]; then echo open; else echo closed; fi > fds.txt\n"
                           "exec grep -E '^Sig(Ign|Blk)' /proc/self/status > sig.txt");
  struct sigaction ign {}, old {};
  // An ignored signal stays ignored across fork and exec, so these two would show up in the child
  // if it did not reset them. SIGINT and SIGQUIT need no set-up here, since Exec_Program itself
  // ignores them before it forks.
  ign.sa_handler = SIG_IGN;
  struct sigaction old_xfsz {};
  ::sigaction(SIGPIPE, &ign, &old);
  ::sigaction(SIGXFSZ, &ign, &old_xfsz);
  ASSERT_EQ(Exec_Program("/bin/sh", {p}), 0);
  ::sigaction(SIGPIPE, &old, nullptr);
  ::sigaction(SIGXFSZ, &old_xfsz, nullptr);
  ::close(fd);
  EXPECT_EQ(t.Read("fds.txt"), "closed\n");
  // SIGINT (bit 2), SIGQUIT (bit 3), SIGPIPE (bit 13) and SIGXFSZ (bit 25) are not ignored
  // in the child.
  std::string sig = t.Read("sig.txt");
  auto mask = [&](const char* key) {
    // The key's seven characters and a tab come before the value, hence 8; the mask is 16
    // hexadecimal digits.
    size_t at = sig.find(key);
    return at == std::string::npos ? 0ULL : std::stoull(sig.substr(at + 8, 16), nullptr, 16);
  };
  unsigned long long ignored = mask("SigIgn:");
  // Signal n is bit n - 1 counted from 0, so SIGPIPE, 13, is 1 << 12.
  EXPECT_EQ(ignored & ((1ULL << 1) | (1ULL << 2) | (1ULL << 12) | (1ULL << 24)), 0ULL) << sig;
  EXPECT_EQ(mask("SigBlk:"), 0ULL) << sig;
}

TEST(Exec, InterruptsAreIgnoredOnlyWhileTheChildRuns) {
  TempDir t;
  Use_Headless();
  // The child interrupts its parent's group: only the child may die of it.
  std::string p = t.Script("intr", "kill -INT $PPID; kill -QUIT $PPID; kill -INT $$; sleep 5");
  int code = 0;
  ASSERT_EQ(Exec_Program(p, {}, &code), 0);
  // The script's signals to its parent have no effect, while the one to itself kills it before the
  // sleep: 128 + 2 = 130.
  EXPECT_EQ(code, 128 + SIGINT);
  for (int sig : {SIGINT, SIGQUIT, SIGTSTP}) {
    // With no new action given, sigaction only reports the present one, which must be back as it
    // was before the call.
    struct sigaction now {};
    ::sigaction(sig, nullptr, &now);
    EXPECT_NE(now.sa_handler, SIG_IGN) << sig;
  }
}
