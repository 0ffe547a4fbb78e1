// The tools that echo names they were given (make_demo, pack_help) send no escape sequence
// of a name on to the terminal, in a UTF-8 locale or not.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "tests/harness/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Runs two command-line tools on file names full of terminal control bytes and checks that none of
// those bytes comes back in what they print. Run_Tool starts a tool with its output on a pipe and
// hands back the text and the exit code; Has_Control then scans that text. Both tests go through a
// UTF-8 locale and the plain C locale, and both check that the directory or file on disk carries
// the raw name, so the filter may change only what is shown.
struct Output {
  int code = -1;
  std::string text;  // standard output and error together
};

Output Run_Tool(const std::string& program, const std::vector<std::string>& args, const char* locale) {
  int p[2];
  EXPECT_EQ(::pipe(p), 0);
  std::string path = harness::Bin(program);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(p[1], 1);
    ::dup2(p[1], 2);
    ::close(p[0]);
    ::setenv("LC_ALL", locale, 1);
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(p[1]);
  Output o;
  char buf[4096];
  // Read to the end before waiting: a tool that had filled the pipe would block in its write, and
  // waitpid would never return. The end of file comes only because the parent has closed its own
  // write end.
  for (ssize_t n; (n = ::read(p[0], buf, sizeof buf)) > 0;) o.text.append(buf, size_t(n));
  ::close(p[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A tool ended by a signal has no exit status and gives -1, which no real exit code can equal.
  o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}

bool Has_Control(const std::string& s) {
  for (char ch : s) {
    uint8_t b = uint8_t(ch);
    // Bytes from 0x80 up pass, since UTF-8 text is made of them; the tests look for \x9b
    // separately in the C locale.
    if ((b < 32 && b != '\n') || b == 127) return true;
  }
  return false;
}

struct Echo : ::testing::Test {
  harness::Temp_Dir tmp;
  // Bound to a member of tmp, so tmp has to be declared first.
  const fs::path& dir = tmp.dir;
  // A title change, a bell, a clear screen and an 8-bit CSI.
  const std::string hostile = "n\x1b]0;PWNED\x07\x1b[2J\x9b" "1m";
};

}  // namespace

TEST_F(Echo, MakeDemoShowsTheDirectoryThroughTheFilter) {
  const std::string demo = (dir / hostile).string();
  for (const char* locale : {"C.UTF-8", "C"}) {
    Output o = Run_Tool("make_demo", {demo}, locale);  // written, then "there already"
    EXPECT_EQ(o.code, 0) << o.text;
    EXPECT_FALSE(Has_Control(o.text)) << o.text;
    EXPECT_NE(o.text.find("PLG.DEF"), std::string::npos) << o.text;
    if (std::string(locale) == "C") {
      EXPECT_EQ(o.text.find('\x9b'), std::string::npos) << "an 8-bit control reached the output";
      // One ASCII character for each control: ESC becomes <, the bell * and \x9b the letter c.
      EXPECT_NE(o.text.find("n<]0;PWNED*<[2Jc1m/PLG.DEF"), std::string::npos) << o.text;
    }
  }
  EXPECT_TRUE(fs::exists(dir / hostile / "DEMO.GLF")) << "the directory is the one named";
  // A directory that cannot be made is named in the message the same way.
  Output o = Run_Tool("make_demo", {(dir / "no" / hostile).string()}, "C.UTF-8");
  EXPECT_EQ(o.code, 1);
  EXPECT_FALSE(Has_Control(o.text)) << o.text;
  // The same three bytes in UTF-8: an arrow, a bullet and a cent sign.
  EXPECT_NE(o.text.find("n\u2190]0;PWNED\u2022\u2190[2J\u00a21m: No such file or directory"), std::string::npos) << o.text;
}

TEST_F(Echo, PackHelpShowsItsFileNamesThroughTheFilter) {
  const std::string source = (dir / (hostile + ".txt")).string();
  std::ofstream(source) << "width 2\ntext\nok\nend\n";
  const std::string output = (dir / (hostile + ".PCS")).string();
  for (const char* locale : {"C.UTF-8", "C"}) {
    Output ok = Run_Tool("pack_help", {source, output}, locale);
    EXPECT_EQ(ok.code, 0) << ok.text;
    EXPECT_NE(ok.text.find("1 screen into"), std::string::npos) << ok.text;
    EXPECT_FALSE(Has_Control(ok.text)) << ok.text;
    Output missing = Run_Tool("pack_help", {source + "x", output}, locale);
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.text.find("cannot read"), std::string::npos) << missing.text;
    EXPECT_FALSE(Has_Control(missing.text)) << missing.text;
    if (std::string(locale) == "C") {
      EXPECT_EQ(missing.text.find('\x9b'), std::string::npos);
    }
  }
  EXPECT_TRUE(fs::exists(output)) << "the file is the one named";
}
