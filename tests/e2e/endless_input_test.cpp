// Settings and menu files that never end (a link to /dev/zero) or never come (a FIFO whose
// writer stays silent): PLGRUN and the listers go on as without the file, within a second.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "tests/harness/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Puts an endless file where a settings or menu file belongs and demands that the programs behave
// as if it were absent. Make lays the file and keeps a FIFO's descriptor in writers, so that the
// FIFO stays open and silent while a program runs. PLGRUN is then driven on a terminal session,
// while Run_Lister starts a lister with its standard error on a pipe and kills it when nothing
// more comes from it in time.
constexpr int kDeadlineMs = 1000;

enum class Endless { Zero, Silent_Fifo };

class EndlessInput : public ::testing::Test {
 protected:
  void TearDown() override {
    for (int fd : writers) ::close(fd);
  }

  // Makes name endless of the given kind.
  void Make(const std::string& name, Endless kind) {
    fs::path p = dir / name;
    // Both symlink and mkfifo fail on a name that exists, so what the previous kind left goes
    // first.
    fs::remove(p);
    for (int fd : writers) ::close(fd);
    writers.clear();
    if (kind == Endless::Zero) {
      fs::create_symlink("/dev/zero", p);
      return;
    }
    ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
    // On Linux, O_RDWR opens a FIFO without waiting for a partner. While this descriptor is open a
    // reader never sees an end of file.
    int fd = ::open(p.c_str(), O_RDWR | O_NONBLOCK);  // a writer that never writes
    ASSERT_GE(fd, 0);
    writers.push_back(fd);
  }

  // Runs a lister without a terminal; its standard error, or a failure when it does not
  // end within the deadline.
  ::testing::AssertionResult Run_Lister(const std::string& program, const std::vector<std::string>& args,
                                        std::string* err) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return ::testing::AssertionFailure() << "pipe";
    std::string path = harness::Bin(program);
    pid_t pid = ::fork();
    if (pid == 0) {
      ::setsid();
      if (::chdir(dir.c_str()) != 0) ::_exit(120);
      int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(pipe_fds[1], 2);
      ::close(pipe_fds[0]);
      ::setenv("LC_ALL", "C.UTF-8", 1);
      ::setenv("PLG_TIME_SCALE", "0", 1);
      std::vector<char*> argv{const_cast<char*>(path.c_str())};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(path.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(pipe_fds[1]);
    pollfd p{pipe_fds[0], POLLIN, 0};
    bool ended = false;
    for (;;) {
      // The end of the lister wakes poll too: its write end closes, and read then returns 0.
      if (::poll(&p, 1, kDeadlineMs) <= 0) break;
      char buf[4096];
      ssize_t n = ::read(pipe_fds[0], buf, sizeof buf);
      if (n <= 0) {
        ended = true;
        break;
      }
      err->append(buf, size_t(n));
    }
    ::close(pipe_fds[0]);
    // Must come before waitpid, which would otherwise wait for as long as the lister hangs.
    if (!ended) ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!ended) return ::testing::AssertionFailure() << program << " did not end within a second";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return ::testing::AssertionFailure() << program << " ended with status " << status;
    return ::testing::AssertionSuccess();
  }

  harness::Options Plgrun() const {
    harness::Options o;
    o.argv = {harness::Bin("plgrun")};
    o.cwd = dir.string();
    o.env = {{"PLG_TIME_SCALE", "0"}};
    return o;
  }

  harness::Temp_Dir tmp;
  const fs::path& dir = tmp.dir;
  std::vector<int> writers;
};

struct Kind {
  const char* what;
  Endless kind;
};
const Kind kKinds[] = {{"link to /dev/zero", Endless::Zero}, {"FIFO with a silent writer", Endless::Silent_Fifo}};

}  // namespace

TEST_F(EndlessInput, PlgrunStartsAsWithoutTheFile) {
  // Make removes only the name it is given but closes every writer. In the MAIN_S.MNU rounds
  // PLG.DEF is therefore still there, as a FIFO that nobody writes to.
  for (const char* name : {"PLG.DEF", "MAIN_S.MNU"}) {
    for (const Kind& k : kKinds) {
      SCOPED_TRACE(std::string(name) + ": " + k.what);
      Make(name, k.kind);
      harness::Session s(Plgrun());
      ASSERT_TRUE(s.Wait_For_Text("all Done, exit to DOS", kDeadlineMs));
      EXPECT_NE(s.Row_Text(4).find("COURSE.DAT"), std::string::npos);
      s.Send("d");
      ASSERT_TRUE(s.Wait_For_Text("EXIT   INFO   RESUME"));
      s.Send("\r");
      ASSERT_TRUE(s.Wait_Exit());
      EXPECT_EQ(s.Exit_Code(), 0);
      // The file is left as it was.
      EXPECT_EQ(k.kind == Endless::Zero, fs::is_symlink(dir / name));
      // symlink_status looks at the name itself and does not follow a link.
      EXPECT_EQ(k.kind == Endless::Silent_Fifo, fs::is_fifo(fs::symlink_status(dir / name)));
    }
  }
}

TEST_F(EndlessInput, ListersEndAsWithoutTheFile) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.what);
    Make("PLG.DEF", k.kind);
    std::string err;
    ASSERT_TRUE(Run_Lister("roundlst", {"NOPE", "/A"}, &err));
    // Run_Lister accepts only exit status 0, so a file not found is reported in text alone.
    EXPECT_EQ(err, "ROUNDLST ERROR:  NOPE.GLF not found\n");
    // Run_Lister appends to err.
    err.clear();
    ASSERT_TRUE(Run_Lister("courslst", {"nope.dat", "/A"}, &err));
    // The extension comes back in capitals, while the rest of the name stays as typed.
    EXPECT_EQ(err, "nope.DAT not found\n");
  }
}
