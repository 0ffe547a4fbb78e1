#include "data/safe_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <random>

#include "data/test_support.h"
#include "platform/temporaries.h"

using namespace data;
using namespace data::testing;
namespace fs = std::filesystem;

namespace {

// Names of a directory, sorted.
std::vector<std::string> Entries_Of(const std::string& dir) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}
std::vector<std::string> Entries() { return Entries_Of("."); }

// A file of generation g: a header giving its length, then a pattern of that length, so that
// a short or mixed file is seen.
std::string Generation(int g) {
  // The product is reduced before 1 is added, so lengths run from 1 to 30000 and do not simply
  // grow: generation 3 has 23758 pattern bytes, generation 4 only 1677. A tail left over from a
  // longer file would therefore show.
  std::size_t len = 1 + std::size_t(g) * 7919 % 30000;
  std::string body(len, '\0');
  for (std::size_t i = 0; i < len; ++i) body[i] = char('a' + (i + std::size_t(g)) % 26);
  return "G" + std::to_string(g) + ":" + std::to_string(len) + "\n" + body;
}

// True when the bytes are one whole generation.
bool Whole(const std::string& s) {
  // Only the number is taken from the header; the text is then rebuilt and compared in full, which
  // also checks the stated length and the pattern. The newline must follow the colon, so a colon
  // found only in later text does not count as a header.
  std::size_t colon = s.find(':'), nl = s.find('\n');
  if (s.empty() || s[0] != 'G' || colon == std::string::npos || nl == std::string::npos || nl < colon) return false;
  int g = std::stoi(s.substr(1, colon - 1));
  return s == Generation(g);
}

// Records the durable calls of the writes while it lives, each as "write NAME", "sync NAME",
// "rename NAME" (the name renamed onto) or "sync dir DIR": a file by its last part, a temporary
// ".NAME.<id>" as ".NAME~", the current directory as ".".
struct Step_Log {
  std::vector<std::string> steps;
  Durable_Calls real = Durable_System_Calls();
  Step_Log() {
    Durable_Calls& c = Durable_System_Calls();
    c.write = [this](int fd, const void* bytes, std::size_t count) {
      steps.push_back("write " + Name(Path_Of(fd)));
      return real.write(fd, bytes, count);
    };
    c.fsync = [this](int fd) {
      struct stat st {};
      bool dir = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
      std::string path = Path_Of(fd);
      steps.push_back(dir ? "sync dir " + (path == fs::current_path().string() ? "." : path) : "sync " + Name(path));
      return real.fsync(fd);
    };
    c.rename = [this](const char* from, const char* to) {
      steps.push_back("rename " + Name(to));
      return real.rename(from, to);
    };
  }
  ~Step_Log() { Durable_System_Calls() = real; }
  static std::string Path_Of(int fd) { return fs::read_symlink("/proc/self/fd/" + std::to_string(fd)).string(); }
  static std::string Name(const std::string& path) {
    std::string name = fs::path(path).filename().string();
    if (name.size() > 1 && name[0] == '.') name = name.substr(0, name.rfind('.', name.rfind('.') - 1)) + "~";
    return name;
  }
};

}  // namespace

// The bytes are on the disk before the name points at them, and the name before the writer
// reports success: write, sync, rename, then sync the directory.
TEST(Durability, EachWriteIsSyncedBeforeItsRenameAndTheDirectoryAfter) {
  Temp_Dir t;
  Put_File("C.DAT", "old");
  struct Case {
    const char* keep;  // the old copy's name, or none
    std::vector<std::string> steps;
  };
  const Case cases[] = {
      {nullptr, {"write .C.DAT~", "write .C.DAT~", "sync .C.DAT~", "rename C.DAT", "sync dir ."}},
      // The old copy is a second name of the old file, put in place before the new file is.
      {"C.BAK",
       {"write .C.DAT~", "write .C.DAT~", "sync .C.DAT~", "rename C.BAK", "sync dir .", "rename C.DAT",
        "sync dir ."}},
  };
  for (const Case& c : cases) {
    Step_Log log;
    Whole_File_Writer w;
    ASSERT_EQ(w.Open("C.DAT"), 0);
    ASSERT_EQ(w.Write("new "), 0);
    ASSERT_EQ(w.Write("bytes"), 0);
    ASSERT_EQ(c.keep ? w.Commit_Keeping_Old(c.keep) : w.Commit(), 0);
    EXPECT_EQ(log.steps, c.steps) << (c.keep ? c.keep : "Commit");
  }
  EXPECT_EQ(File_Bytes("C.BAK"), "new bytes");
  // A rebuilt file of the caller's is renamed and its directory synced; the caller synced it.
  Put_File("new", "rebuilt");
  Step_Log log;
  ASSERT_EQ(Replace_Keeping_Old("C.DAT", "new", "C.DAT"), 0);
  EXPECT_EQ(log.steps, (std::vector<std::string>{"rename C.DAT", "sync dir ."}));
}

TEST(ReplaceKeepingOld, KeepsTheOldFileThenSwaps) {
  Temp_Dir t;
  Put_File("R.GLF", "one");
  Put_File("new1", "two");
  ASSERT_EQ(Replace_Keeping_Old("R.GLF", "new1", "R.OLD"), 0);
  EXPECT_EQ(File_Bytes("R.GLF"), "two");
  EXPECT_EQ(File_Bytes("R.OLD"), "one");
  // The second swap must overwrite an existing old copy: "one" is dropped and "two" takes its
  // place.
  Put_File("new2", "three");
  ASSERT_EQ(Replace_Keeping_Old("r.glf", "new2", "r.old"), 0);  // names found case-blind
  EXPECT_EQ(File_Bytes("R.GLF"), "three");
  EXPECT_EQ(File_Bytes("R.OLD"), "two");
  // The names keep their upper case although the call gave lower case, and new1 and new2 are used
  // up.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"R.GLF", "R.OLD"}));
  // The old copy is a file of its own: changing the file in place leaves it alone.
  Put_File("R.GLF", "changed");
  EXPECT_EQ(File_Bytes("R.OLD"), "two");
}

TEST(ReplaceKeepingOld, AMissingTargetIsJustMoved) {
  Temp_Dir t;
  Put_File("new", "first");
  ASSERT_EQ(Replace_Keeping_Old("R.GLF", "new", "R.OLD"), 0);
  // With no previous file there is nothing to keep, so no R.OLD may appear.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"R.GLF"}));
  EXPECT_EQ(File_Bytes("R.GLF"), "first");
}

TEST(ReplaceKeepingOld, AnOldCopyOnAnotherDeviceIsCopied) {
  Temp_Dir t;
  struct stat here, shm;
  if (::stat(".", &here) != 0 || ::stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev)
    GTEST_SKIP() << "no second file system at /dev/shm";
  fs::path other = fs::path("/dev/shm") / ("plg_old_" + std::to_string(::getpid()));
  fs::create_directory(other);
  Put_File("R.GLF", "one");
  Put_File("new", "two");
  std::string old = (other / "R.OLD").string();
  Step_Log log;
  EXPECT_EQ(Replace_Keeping_Old("R.GLF", "new", old), 0);
  EXPECT_EQ(File_Bytes("R.GLF"), "two");
  EXPECT_EQ(File_Bytes(old), "one");
  // The copy is synced before it takes the old copy's name.
  EXPECT_EQ(log.steps, (std::vector<std::string>{"write .R.OLD~", "sync .R.OLD~", "rename R.OLD",
                                                 "sync dir " + other.string(), "rename R.GLF", "sync dir ."}));
  EXPECT_EQ(std::distance(fs::directory_iterator(other), fs::directory_iterator()), 1);
  fs::remove_all(other);
}

TEST(ReplaceKeepingOld, FailuresLeaveTheTargetAsItWas) {
  Temp_Dir t;
  Put_File("R.GLF", "kept");
  EXPECT_EQ(Replace_Keeping_Old("R.GLF", "missing", "R.OLD"), 2);
  Put_File("new", "rebuilt");
  EXPECT_NE(Replace_Keeping_Old("R.GLF", "new", "NODIR/R.OLD"), 0);
  // A directory under the old copy's name cannot be replaced by a file, so the swap has to fail
  // before it touches the target.
  fs::create_directory("R.OLD");
  EXPECT_NE(Replace_Keeping_Old("R.GLF", "new", "R.OLD"), 0);
  EXPECT_EQ(File_Bytes("R.GLF"), "kept");
  EXPECT_EQ(File_Bytes("new"), "rebuilt");
  // R.OLD is the directory made above; no half-made copy may remain beside it.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"R.GLF", "R.OLD", "new"}));
}

TEST(WholeFileWriter, CommitReplacesAndKeepsThePermissions) {
  Temp_Dir t;
  Put_File("C.DAT", "old");
  ::chmod("C.DAT", 0640);
  {
    // The inner scope ends the writer before the listing is taken, so its destructor's work is
    // included in the check.
    Whole_File_Writer w;
    ASSERT_EQ(w.Open("c.dat"), 0);
    ASSERT_EQ(w.Write("new "), 0);
    ASSERT_EQ(w.Write(std::string(100000, 'x')), 0);
    EXPECT_EQ(File_Bytes("C.DAT"), "old");  // nothing shows before the commit
    ASSERT_EQ(w.Commit(), 0);
  }
  EXPECT_EQ(File_Bytes("C.DAT"), "new " + std::string(100000, 'x'));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"C.DAT"}));
  struct stat st;
  ASSERT_EQ(::stat("C.DAT", &st), 0);
  // The mask drops the file type bits. 0640 must come from the replaced file, because the new
  // content was written to a separate one.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(WholeFileWriter, WithoutACommitNothingChangesAndNothingIsLeft) {
  Temp_Dir t;
  Put_File("C.DAT", "old");
  {
    // Leaving the scope without Commit makes the destructor discard the temporary; the second
    // block does the same for a target that does not exist yet.
    Whole_File_Writer w;
    ASSERT_EQ(w.Open("C.DAT"), 0);
    ASSERT_EQ(w.Write("half"), 0);
  }
  {
    Whole_File_Writer w;
    ASSERT_EQ(w.Open("NEW.DAT"), 0);
    ASSERT_EQ(w.Write("half"), 0);
  }
  EXPECT_EQ(Entries(), (std::vector<std::string>{"C.DAT"}));
  EXPECT_EQ(File_Bytes("C.DAT"), "old");
  Whole_File_Writer w;
  EXPECT_EQ(w.Open("NODIR/X.DAT"), 3);
}

TEST(WholeFileWriter, AFailedWriteLeavesTheTargetAsItWas) {
  Temp_Dir t;
  Put_File("C.DAT", "old");
  {
    // Declared before the writer, so the limit still holds while the writer's destructor cleans
    // up. The 20000 bytes cannot fit under 5000.
    File_Size_Limit limit(5000);
    Whole_File_Writer w;
    ASSERT_EQ(w.Open("C.DAT"), 0);
    EXPECT_EQ(w.Write(std::string(20000, 'x')), 101);
  }
  EXPECT_EQ(File_Bytes("C.DAT"), "old");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"C.DAT"}));
}

// A link is either followed (the file it names is replaced in its own directory) or replaced
// itself; whatever else is there and is no regular file, or is read-only, is left alone.
TEST(WholeFileWriter, LinksFifosAndReadOnlyFiles) {
  Temp_Dir t;
  fs::create_directory("real");
  Put_File("real/PLG.DEF", "a\r\n");
  fs::create_symlink("real/PLG.DEF", "PLG.DEF");
  {
    Whole_File_Writer w;
    ASSERT_EQ(w.Open("PLG.DEF"), 0);
    ASSERT_EQ(w.Write("b\r\n"), 0);
    ASSERT_EQ(w.Commit_Keeping_Old("PLG.OLD"), 0);
  }
  EXPECT_TRUE(fs::is_symlink("PLG.DEF"));
  EXPECT_EQ(File_Bytes("real/PLG.DEF"), "b\r\n");
  EXPECT_EQ(File_Bytes("PLG.OLD"), "a\r\n");
  {
    Whole_File_Writer w;
    ASSERT_EQ(w.Open("PLG.DEF", Links::Replace), 0);
    ASSERT_EQ(w.Write("c"), 0);
    ASSERT_EQ(w.Commit(), 0);
  }
  EXPECT_FALSE(fs::is_symlink("PLG.DEF"));
  EXPECT_EQ(File_Bytes("PLG.DEF"), "c");
  EXPECT_EQ(File_Bytes("real/PLG.DEF"), "b\r\n");

  ASSERT_EQ(::mkfifo("@", 0644), 0);
  Put_File("RO.DAT", "kept");
  fs::permissions("RO.DAT", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::create_directory("DIR.DAT");
  for (const char* name : {"@", "RO.DAT", "DIR.DAT"}) {
    for (Links links : {Links::Follow, Links::Replace}) {
      Whole_File_Writer w;
      EXPECT_EQ(w.Open(name, links), 5) << name;
    }
  }
  EXPECT_EQ(fs::status("@").type(), fs::file_type::fifo);
  EXPECT_EQ(File_Bytes("RO.DAT"), "kept");
  Put_File("RO.NEW", "new");
  EXPECT_EQ(Replace_Keeping_Old("RO.DAT", "RO.NEW", "RO.OLD"), 5);
  EXPECT_EQ(File_Bytes("RO.DAT"), "kept");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"@", "DIR.DAT", "PLG.DEF", "PLG.OLD", "RO.DAT", "RO.NEW", "real"}));
}

// A temporary file whose directory has gone from its path for the moment (a medium pulled out
// and put back) is removed from that directory all the same: it is not there when the medium
// is back.
TEST(WholeFileWriter, ATemporaryWhoseDirectoryLeftItsPathIsRemovedFromIt) {
  Temp_Dir t;
  fs::create_directory("stick");
  Put_File("stick/F10.GLF", "old");
  {
    Whole_File_Writer w;
    ASSERT_EQ(w.Open("stick/F10.GLF"), 0);
    ASSERT_EQ(w.Write(std::string(10000, 'x')), 0);
    fs::rename("stick", "away");
    EXPECT_NE(w.Commit(), 0);  // the rename fails, and so does the removal
  }
  fs::rename("away", "stick");
  EXPECT_EQ(Entries_Of("stick"), std::vector<std::string>{"F10.GLF"});
  EXPECT_EQ(File_Bytes("stick/F10.GLF"), "old");
}

// A target directory that goes from its path during the write and comes back (an unmounted
// medium mounted again; here moved away, and another directory made at its path meanwhile):
// the failed write leaves no temporary in either.
TEST(WholeFileWriter, ATargetThatGoesAwayDuringTheWriteKeepsNoTemporary) {
  Temp_Dir t;
  fs::create_directory("stick");
  Put_File("stick/F10.GLF", "old");
  {
    Whole_File_Writer w;
    ASSERT_EQ(w.Open("stick/F10.GLF"), 0);
    ASSERT_EQ(w.Write(std::string(10000, 'x')), 0);
    fs::rename("stick", "away");
    fs::create_directory("stick");
    EXPECT_NE(w.Commit(), 0);
  }
  EXPECT_TRUE(Entries_Of("stick").empty());
  EXPECT_EQ(Entries_Of("away"), std::vector<std::string>{"F10.GLF"});
  EXPECT_EQ(File_Bytes("away/F10.GLF"), "old");
}

// The temporaries of a writer killed outright are removed by the next writer in their
// directory; nobody else's file is touched, nor a live writer's.
TEST(WholeFileWriter, AKilledWritersTemporaryIsRemovedAtTheNextStart) {
  Temp_Dir t;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    Whole_File_Writer w;
    if (w.Open("R.GLF") || w.Write("part")) ::_exit(1);
    if (::write(ready[1], "k", 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  ASSERT_EQ(Entries().size(), 1u);
  const std::string dead = Entries()[0];
  EXPECT_NE(dead.find(".R.GLF.~"), std::string::npos) << dead;
  // Names that are not a dead writer's: a user's, one of the running test program (alive).
  const std::vector<std::string> others = {".notes.~1.2x", "R.GLF.~" + std::string(dead.substr(8)), ".R.GLF.~1",
                                           ".R.GLF.~" + [] {
                                             char b[16];
                                             std::snprintf(b, sizeof b, "%x", unsigned(::getpid()));
                                             return std::string(b);
                                           }() + ".1"};
  for (const std::string& n : others) Put_File(n, "mine");
  pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    bool opened = false;
    {
      Whole_File_Writer w;  // a new program's first writer in this directory
      opened = w.Open("OTHER.DAT") == 0;
    }
    ::_exit(opened ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::vector<std::string> want = others;
  std::sort(want.begin(), want.end());
  EXPECT_EQ(Entries(), want);
}

// A process killed at any moment of a swap leaves the file and its old copy whole.
TEST(WholeFileWriter, AKillAtAnyMomentLeavesTargetAndOldCopyWhole) {
  Temp_Dir t;
  Put_File("R.GLF", Generation(0));
  Put_File("R.OLD", Generation(0));
  // The fixed seed repeats the delays, each below 4 ms, but the point where the kill lands still
  // varies with scheduling.
  std::mt19937 rng(7);
  int start = 1;
  for (int round = 0; round < 150; ++round) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int g = start;; ++g) {
        Whole_File_Writer w;
        // A nonzero result stops the chain and exits with 1, which the parent sees as a child not
        // ended by a signal. _exit skips the destructors and exit handlers copied from the parent.
        if (w.Open("R.GLF") || w.Write(Generation(g)) || w.Commit_Keeping_Old("R.OLD")) ::_exit(1);
      }
    }
    ::usleep(useconds_t(rng() % 4000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;
    // Which generation is found does not matter, only that it is complete. The listing is not
    // checked, since SIGKILL gives the child no chance to remove its temporary.
    ASSERT_TRUE(Whole(File_Bytes("R.GLF"))) << "round " << round;
    ASSERT_TRUE(Whole(File_Bytes("R.OLD"))) << "round " << round;
    // Moves the next child to other generation numbers; after 150 rounds start is 15000001, well
    // inside an int.
    start += 100000;
  }
}

TEST(WholeFileWriter, ASignalRemovesTheTemporaryFile) {
  Temp_Dir t;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      platform::Remove_Temporaries_On_Signals();
      Whole_File_Writer w;
      if (w.Open("OUT.DAT") || w.Write("part")) ::_exit(1);
      ::raise(sig);
      ::_exit(2);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_TRUE(Entries().empty());
  }
}
