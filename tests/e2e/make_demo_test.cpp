// make_demo stopped at any moment: each of its files is either absent or whole, and the next
// run completes the set.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "data/course_file.h"
#include "data/round_file.h"
#include "data/round_statistics.h"
#include "tests/harness/harness.h"
#include "tests/harness/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The order matters: the kill test pairs each name with expected[i], and checks the size of index
// 0 as that of COURSE.DAT.
const char* const kFiles[] = {"COURSE.DAT", "DEMO.GLF", "PLG.DEF"};

// A file that cannot be opened gives an empty string, so a missing file shows up as a mismatch
// against non-empty reference bytes.
std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs make_demo DIR; returns its pid (output to /dev/null).
pid_t Start_Make_Demo(const std::string& dir) {
  std::string bin = harness::Bin("make_demo");
  // If the exec fails, the child leaves with 127, which the callers' check for exit status 0
  // rejects.
  pid_t pid = ::fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execl(bin.c_str(), bin.c_str(), dir.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

// Returns the raw wait status, not the exit code: callers decode it with WIFEXITED, WEXITSTATUS or
// WIFSIGNALED.
int Wait(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

using harness::Temp_Dir;

}  // namespace

TEST(MakeDemo, AKillAtAnyMomentLeavesEachFileAbsentOrWhole) {
  Temp_Dir t;
  fs::path whole = t.dir / "whole";
  int status = Wait(Start_Make_Demo(whole.string()));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::string expected[3];
  for (int i = 0; i < 3; ++i) expected[i] = Bytes(whole / kFiles[i]);
  // 4 * 336 = 1344 bytes, which also proves that the reference was really read.
  ASSERT_EQ(expected[0].size(), 4u * 336);

  // The fixed seed repeats the same delays, 0 to 5999 microseconds, though where each kill lands
  // still depends on scheduling.
  std::mt19937 rng(1234);
  int killed = 0;
  for (int round = 0; round < 150; ++round) {
    fs::path demo = t.dir / ("run" + std::to_string(round));
    pid_t pid = Start_Make_Demo(demo.string());
    ::usleep(useconds_t(rng() % 6000));
    ::kill(pid, SIGKILL);
    // A child that finished before the kill stays unreaped until this Wait, so its pid cannot have
    // passed to another process; it counts as exited, not killed.
    if (WIFSIGNALED(Wait(pid))) ++killed;
    for (int i = 0; i < 3; ++i) {
      fs::path f = demo / kFiles[i];
      if (fs::exists(f)) {
        ASSERT_EQ(Bytes(f), expected[i]) << kFiles[i] << " in round " << round;
      }
    }
    // The next run makes what is missing.
    status = Wait(Start_Make_Demo(demo.string()));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Bytes(demo / kFiles[i]), expected[i]) << kFiles[i];
    fs::remove_all(demo);
  }
  // With no run cut short, the rounds above would have compared finished sets only.
  EXPECT_GT(killed, 0);
}

// A directory name from outside reaches standard output and error by its glyphs only.
TEST(MakeDemo, AHostileNameSendsNoEscapes) {
  Temp_Dir t;
  // The literal is split because a hex escape takes every hex digit after it: unsplit, the 1 would
  // join \x9b.
  const std::string hostile = "d\x1b]0;PWNED\x07\x1b[2J\x9b" "1m";
  for (const fs::path& dir : {t.dir / hostile, t.dir / "missing" / hostile}) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    std::string bin = harness::Bin("make_demo");
    pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(out[1], 1);
      ::dup2(out[1], 2);
      ::close(out[0]);
      ::setenv("LC_ALL", "C", 1);
      ::execl(bin.c_str(), bin.c_str(), dir.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buf[4096];
    // The read ends only once every write end is closed, hence the parent's close before it.
    // Draining before Wait keeps the child from blocking on a full pipe.
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    ::close(out[0]);
    Wait(pid);
    EXPECT_NE(text.find("PWNED"), std::string::npos) << text;  // the name is there, every time
    for (char c : text) {
      // Where char is signed, 0x9B would be negative; as unsigned it is 155, inside the refused
      // range 127 to 159.
      uint8_t b = uint8_t(c);
      EXPECT_FALSE((b < 32 && c != '\n') || (b >= 0x7F && b <= 0x9F)) << "byte " << int(b) << " in: " << text;
    }
  }
}

// The demo data: every round's derived fields are what the derivation gives for its course.
TEST(MakeDemo, RoundsAreDerived) {
  Temp_Dir t;
  fs::path dir = t.dir;
  std::string command = harness::Bin("make_demo") + " " + (dir / "demo").string() + " >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string rounds = (dir / "demo" / "DEMO.GLF").string(), courses = (dir / "demo" / "COURSE.DAT").string();
  int n = data::Round_Count(rounds);
  ASSERT_GE(n, 3);
  for (int k = 1; k <= n; ++k) {
    data::RoundRecord r;
    ASSERT_TRUE(data::Read_Round(rounds, k, &r));
    data::CourseRecord c;
    bool found = false;
    // The search stops at the first course with the round's name, leaving that record in c for the
    // derivation.
    for (int s = 1; s <= data::Course_Count(courses) && !found; ++s)
      found = data::Read_Course(courses, s, &c) && c.Name == r.CourseName.view();
    ASSERT_TRUE(found) << k;
    // Deriving on a copy keeps the stored record for comparison; a field the derivation leaves
    // alone matches trivially.
    data::RoundRecord again = r;
    data::Derive_Round_Statistics(again, c, r.LongForm == 0);
    EXPECT_EQ(again.Encode(), r.Encode()) << "round " << k;
    EXPECT_TRUE(r.HolesPlayed == 18 || r.HolesPlayed == 9) << k;
    EXPECT_EQ(r.TotalGross, r.AdjustedScore);
  }
}
