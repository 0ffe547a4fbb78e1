// The command-line tools under a file-size limit (ulimit -f): the write fails and says so, the
// program ends by itself (not by SIGXFSZ), and no file or temporary is left half made.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "tests/harness/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The status is kept as waitpid gives it, so the caller can tell a normal exit from death by a
// signal before it takes the exit code out.
struct Ran {
  int status = 0;
  std::string err;
};

// Runs the program in dir with a file-size limit of 512 bytes and SIGXFSZ at its default.
Ran Run_Limited(const std::string& dir, const std::vector<std::string>& argv) {
  // Beside the working directory, not in it, so that Names does not count this file among what the
  // program left.
  std::string err_path = dir + "/../stderr.txt";
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(120);
    ::signal(SIGXFSZ, SIG_DFL);
    // In bytes, soft and hard limit alike, and set after the fork, so the test process keeps its
    // own limit.
    rlimit lim{512, 512};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    int null = ::open("/dev/null", O_WRONLY);
    // The limit holds for this file as well, so a message has to fit in 512 bytes.
    int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(null, 1);
    ::dup2(err, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  Ran r;
  ::waitpid(pid, &r.status, 0);
  std::ifstream in(err_path);
  r.err.assign(std::istreambuf_iterator<char>(in), {});
  fs::remove(err_path);
  return r;
}

// Directories are listed too, and entries at any depth by their last name only: demo/X gives
// "demo" and "X". Sorted, as the iterator's order is unspecified.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> n;
  for (const auto& e : fs::recursive_directory_iterator(dir)) n.push_back(e.path().filename().string());
  std::sort(n.begin(), n.end());
  return n;
}

}  // namespace

TEST(Tools, AFileSizeLimitFailsTheWriteWithAMessage) {
  harness::Temp_Dir t;
  const fs::path dir = t.dir / "work";
  fs::create_directory(dir);
  std::string help = "width 80\ntext\n";
  // 20 rows of 71 bytes make 1420, well over the limit; within a row each letter is 7 on from the
  // last (A, H, O, V, C), so none repeats its neighbour.
  for (int i = 0; i < 20; ++i) {
    for (int c = 0; c < 70; ++c) help.push_back(char('A' + (c * 7 + i) % 26));  // nothing to pack
    help += "\n";
  }
  help += "end\n";
  std::ofstream(dir / "help.txt") << help;
  std::ofstream(dir / "grid.csv") << "rating,5000,5100\n70.0,120,121\n70.5,122,123\n";
  struct Case {
    std::vector<std::string> argv;
    std::string said;
    std::vector<std::string> left;  // the files of the directory afterwards
  } cases[] = {
      {{harness::Bin("make_demo"), "demo"}, "make_demo: write failed: demo/COURSE.DAT not written", {"demo"}},
      {{harness::Bin("pack_help"), "help.txt", "OUT.PCS"}, "pack_help: cannot write OUT.PCS: ", {}},
      {{harness::Bin("make_slope_table"), "MEN", "grid.csv", "OUT.MEN"}, "OUT.MEN could not be written", {}},
  };
  for (const Case& c : cases) {
    Ran r = Run_Limited(dir.string(), c.argv);
    ASSERT_TRUE(WIFEXITED(r.status)) << c.argv[0] << " ended by signal " << WTERMSIG(r.status);
    // Also catches a program that never started, which gives 120 or 127.
    EXPECT_EQ(WEXITSTATUS(r.status), 1) << c.argv[0];
    EXPECT_NE(r.err.find(c.said), std::string::npos) << c.argv[0] << ": " << r.err;
    std::vector<std::string> want = c.left;
    want.push_back("grid.csv");
    want.push_back("help.txt");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(Names(dir), want) << c.argv[0];
    // The next case must find the two input files alone; where there is no demo this does nothing.
    fs::remove_all(dir / "demo");
  }
}
