// Signals and hang-ups that end a program in the middle of a write leave the file as it was
// and no hidden temporary file; the temporary of a program killed outright is removed by the
// next program started in its directory.
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "tests/harness/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class Writer_Signals : public harness::Dir_Test {
 protected:
  harness::Options Probe(const std::string& arg) const {
    harness::Options o;
    o.argv = {harness::Test_Bin("writer_probe"), arg};
    o.cwd = dir;
    return o;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(dir)) n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
  }
};

TEST_F(Writer_Signals, AnEndingSignalDuringAWriteLeavesNoTemporaryFile) {
  struct Case {
    const char* what;
    int sig;  // 0: the terminal hangs up
  } cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}, {"hang-up", 0}};
  for (const Case& c : cases) {
    Write("R.GLF", "old");
    harness::Session s(Probe("R.GLF"));
    ASSERT_TRUE(s.Wait_For_Text("WRITING")) << c.what;
    EXPECT_EQ(Names().size(), 2u) << c.what << ": the file and its temporary";
    if (c.sig) s.Signal(c.sig);
    else s.Hang_Up();
    ASSERT_TRUE(s.Wait_Exit()) << c.what;
    EXPECT_EQ(Names(), std::vector<std::string>{"R.GLF"}) << c.what;
    EXPECT_EQ(Read("R.GLF"), "old") << c.what;
  }
}

TEST_F(Writer_Signals, AKilledWritersTemporaryGoesAtTheNextStartInItsDirectory) {
  Write("R.GLF", "old");
  {
    harness::Session s(Probe("R.GLF"));
    ASSERT_TRUE(s.Wait_For_Text("WRITING"));
    s.Signal(SIGKILL);
    ASSERT_TRUE(s.Wait_Exit());
  }
  ASSERT_EQ(Names().size(), 2u) << "a kill leaves the temporary";
  Write("notes.~1.2", "a user's file");
  harness::Session next(Probe("start"));
  ASSERT_TRUE(next.Wait_Exit());
  EXPECT_EQ(Names(), (std::vector<std::string>{"R.GLF", "notes.~1.2"}));
  EXPECT_EQ(Read("R.GLF"), "old");
}

TEST_F(Writer_Signals, TheWriteCommittedIsWhole) {
  Write("R.GLF", "old");
  harness::Session s(Probe("R.GLF"));
  ASSERT_TRUE(s.Wait_For_Text("WRITING"));
  s.Send("c");
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
  EXPECT_EQ(Names(), std::vector<std::string>{"R.GLF"});
  EXPECT_EQ(Read("R.GLF"), "half of the new file");
}

}  // namespace
