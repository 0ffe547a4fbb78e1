/*
 * Exercises the round file on real files: creating, appending, replacing, refused writes, writes
 * that fail halfway, and programs writing at once. Each test makes its own Temp_Dir first and then
 * uses bare file names. Expected sizes and positions are worked out in slots of 366 bytes, the
 * first of them reserved. The tests with several programs fork children that leave through _exit,
 * so that a child does not run on into the parent's checks.
 */
#include "data/round_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "data/safe_replace.h"
#include "data/test_support.h"
#include "platform/errors.h"
#include "platform/headless.h"

using namespace data;
using namespace data::testing;

namespace {
// Sets the fields that Check_Round_File judges, plus one score; holes and tees are free so that
// tests can pass values out of range.
RoundRecord Round(const char* course, uint8_t holes, char tees) {
  RoundRecord r;
  r.CourseName = course;
  r.HolesPlayed = holes;
  r.Tees = tees;
  r.Gender = 'M';
  r.Gross[1] = 4;
  return r;
}
}  // namespace

TEST(RoundFile, FirstSaveCreatesTwoSlots) {
  Temp_Dir t;
  EXPECT_EQ(Round_Count("NEW.GLF"), 0);
  EXPECT_TRUE(Write_Round("NEW.GLF", 7, Round("PINE", 18, 'W')));  // slot 1 whatever n is
  // The zeroed reserved slot and the round itself, 732 bytes; a round put in slot 7 would have
  // made the file longer.
  EXPECT_EQ(std::filesystem::file_size("NEW.GLF"), 2 * 366u);
  EXPECT_EQ(Round_Count("NEW.GLF"), 1);
  std::string bytes = File_Bytes("NEW.GLF");
  EXPECT_EQ(bytes.substr(0, 366), std::string(366, '\0'));
  RoundRecord back;
  // The lower-case name must find the file that was created in upper case.
  ASSERT_TRUE(Read_Round("new.glf", 1, &back));
  EXPECT_EQ(back.CourseName.str(), "PINE");
}

TEST(RoundFile, AppendAndReplaceKeepEveryByte) {
  Temp_Dir t;
  Write_Round("R.GLF", 1, Round("A", 9, 'B'));
  Write_Round("R.GLF", Round_Count("R.GLF") + 1, Round("B", 9, 'B'));
  Write_Round("R.GLF", Round_Count("R.GLF") + 1, Round("C", 9, 'B'));
  EXPECT_EQ(Round_Count("R.GLF"), 3);
  RoundRecord r;
  ASSERT_TRUE(Read_Round("R.GLF", 2, &r));
  EXPECT_EQ(r.CourseName.str(), "B");
  // A record read and written back is unchanged to the byte (garbage after text lengths and in
  // slot 0 too).
  std::string bytes = File_Bytes("R.GLF");
  // Bytes 3 and 365 lie in the reserved slot, which a write to round 2 must leave alone.
  bytes[3] = 0x42;
  bytes[365] = 0x17;
  // Round 2 starts at byte 732, and byte 10 of it is inside CourseName, whose text \"B\" is only
  // one character long.
  bytes[366 * 2 + 10] = 'Z';  // beyond CourseName's length
  // Inside CashSpent, to show that its six bytes are carried over unchanged.
  bytes[366 * 2 + 294 + 3] = 0x55;
  Put_File("R.GLF", bytes);
  ASSERT_TRUE(Read_Round("R.GLF", 2, &r));
  EXPECT_TRUE(Write_Round("R.GLF", 2, r));
  // Comparing the whole file covers the neighbouring rounds and the reserved slot as well as round
  // 2.
  EXPECT_EQ(File_Bytes("R.GLF"), bytes);
  r.CourseName = "BB";
  EXPECT_TRUE(Write_Round("R.GLF", 2, r));
  EXPECT_EQ(Round_Count("R.GLF"), 3);
  ASSERT_TRUE(Read_Round("R.GLF", 2, &r));
  EXPECT_EQ(r.CourseName.str(), "BB");
}

TEST(RoundFile, ReadFailuresAreSilent) {
  Temp_Dir t;
  RoundRecord r;
  EXPECT_FALSE(Read_Round("NONE.GLF", 1, &r));
  Write_Round("R.GLF", 1, Round("A", 9, 'B'));
  EXPECT_FALSE(Read_Round("R.GLF", 2, &r));
  // Slot 0 exists in the file but is no round, so it must be refused.
  EXPECT_FALSE(Read_Round("R.GLF", 0, &r));
  // Half a record at the end is not counted and does not read.
  Put_File("R.GLF", File_Bytes("R.GLF") + std::string(100, 'x'));
  // 732 + 100 bytes still make two whole slots, hence one round.
  EXPECT_EQ(Round_Count("R.GLF"), 1);
  EXPECT_FALSE(Read_Round("R.GLF", 2, &r));
  EXPECT_TRUE(Read_Round("R.GLF", 1, &r));
}

TEST(RoundFile, WritesThatCannotOpenOrPosition) {
  Temp_Dir t;
  Write_Round("R.GLF", 1, Round("A", 9, 'B'));
  std::string before = File_Bytes("R.GLF");
  // With one round in the file, 2 would append; 5 would leave a gap.
  EXPECT_EQ(Write_Round("R.GLF", 5, Round("X", 9, 'B')).status, Write_Outcome::Not_Positioned);
  EXPECT_EQ(File_Bytes("R.GLF"), before);
  std::filesystem::create_directory("DIR.GLF");
  EXPECT_EQ(Write_Round("DIR.GLF", 1, Round("X", 9, 'B')).status, Write_Outcome::Not_Opened);
  // A read-only file is not written, whoever asks.
  std::filesystem::permissions("R.GLF", std::filesystem::perms::owner_read);
  EXPECT_EQ(Write_Round("R.GLF", 1, Round("X", 9, 'B')).status, Write_Outcome::Not_Opened);
  // Reading is still allowed, so the append can count the rounds and fails only when the file is
  // opened for writing.
  EXPECT_EQ(Append_Round("R.GLF", Round("X", 9, 'B')).status, Write_Outcome::Not_Opened);
  EXPECT_EQ(File_Bytes("R.GLF"), before);
}

// An add goes where the file ends when it is written: the number prepare is told and the
// outcome's are the slot it got, whatever was added meanwhile.
TEST(RoundFile, AppendTakesTheEndOfTheFileAtTheWrite) {
  Temp_Dir t;
  int told = 0;
  // Fills in the holes, which the rounds below leave at 0, to show that changes made by prepare
  // reach the file.
  auto prepare = [&](int number, RoundRecord& r) {
    told = number;
    r.HolesPlayed = 9;
    return true;
  };
  Write_Outcome first = Append_Round("R.GLF", Round("A", 0, 'B'), prepare);
  EXPECT_EQ(first.number, 1);
  EXPECT_EQ(told, 1);
  Write_Round("R.GLF", 2, Round("OTHER", 9, 'B'));  // another program's add
  Write_Outcome next = Append_Round("R.GLF", Round("B", 0, 'B'), prepare);
  EXPECT_TRUE(next);
  EXPECT_EQ(next.number, 3);
  EXPECT_EQ(told, 3);
  RoundRecord r;
  ASSERT_TRUE(Read_Round("R.GLF", 3, &r));
  EXPECT_EQ(r.CourseName.str(), "B");
  EXPECT_EQ(r.HolesPlayed, 9);
  std::string before = File_Bytes("R.GLF");
  EXPECT_EQ(Append_Round("R.GLF", Round("C", 9, 'B'), [](int, RoundRecord&) { return false; }).status,
            Write_Outcome::Stopped);
  EXPECT_EQ(File_Bytes("R.GLF"), before);
}

TEST(RoundFile, CheckRoundFile) {
  Temp_Dir t;
  EXPECT_EQ(Check_Round_File("NONE.GLF"), 2);
  Write_Round("OK.GLF", 1, Round("A", 18, 'R'));
  EXPECT_EQ(Check_Round_File("OK.GLF"), 1);
  Write_Round("H0.GLF", 1, Round("A", 0, 'W'));
  // 0 and 19 lie just outside the accepted 1 to 18 holes.
  EXPECT_EQ(Check_Round_File("H0.GLF"), 0);
  Write_Round("H19.GLF", 1, Round("A", 19, 'W'));
  EXPECT_EQ(Check_Round_File("H19.GLF"), 0);
  Write_Round("TX.GLF", 1, Round("A", 9, 'X'));
  EXPECT_EQ(Check_Round_File("TX.GLF"), 0);
  // 466 bytes hold one whole slot, so there is no round to look at.
  Put_File("SHORT.GLF", std::string(366 + 100, '\1'));
  EXPECT_EQ(Check_Round_File("SHORT.GLF"), 0);
  // An empty file does open, so the answer is invalid and not \"cannot open\".
  Put_File("EMPTY.GLF", "");
  EXPECT_EQ(Check_Round_File("EMPTY.GLF"), 0);
}

TEST(RoundFile, AnEmptyExistingFileGetsItsFirstRoundInSlotOne) {
  Temp_Dir t;
  Put_File("E.GLF", "");
  EXPECT_EQ(Round_Count("E.GLF"), 0);
  EXPECT_TRUE(Write_Round("E.GLF", Round_Count("E.GLF") + 1, Round("A", 9, 'B')));
  EXPECT_EQ(Round_Count("E.GLF"), 1);
  EXPECT_EQ(Check_Round_File("E.GLF"), 1);
}

TEST(RoundFile, AFailedWriteLeavesNoHalfRecord) {
  Temp_Dir t;
  Write_Round("R.GLF", 1, Round("A", 9, 'B'));
  std::string before = File_Bytes("R.GLF");
  {
    // The file has 732 bytes and round 2 would end at 1098, so a limit of 832 cuts the write after
    // 100 bytes.
    File_Size_Limit limit(2 * 366 + 100);  // room for part of a third slot only
    try {
      Write_Round("R.GLF", 2, Round("B", 9, 'B'));
      FAIL() << "no run-time error";
    } catch (const platform::Run_Time_Error& e) {
      EXPECT_EQ(e.code, 101);
    }
  }
  // The bytes that did fit must be gone again.
  EXPECT_EQ(File_Bytes("R.GLF"), before);
  {
    File_Size_Limit limit(300);  // a new file cannot hold its two slots
    EXPECT_THROW(Write_Round("NEW.GLF", 1, Round("B", 9, 'B')), platform::Run_Time_Error);
  }
  EXPECT_FALSE(std::filesystem::exists("NEW.GLF"));
}

TEST(RoundFile, ACreateThatFailsIsARunTimeError) {
  Temp_Dir t;
  try {
    // Nothing exists under this name, so the write tries to create the file; that failure arrives
    // as an exception, not as an outcome.
    Write_Round("NODIR/R.GLF", 1, Round("A", 9, 'B'));
    FAIL();
  } catch (const platform::Run_Time_Error& e) {
    EXPECT_EQ(e.code, 3);
  }
}

// Two programs adding rounds to one file at once: every round is kept, each in a slot of its own.
TEST(RoundFile, TwoProgramsAddingAtOnceKeepEveryRound) {
  Temp_Dir t;
  constexpr int kEach = 400;
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  pid_t pids[2];
  for (int w = 0; w < 2; ++w) {
    pids[w] = ::fork();
    ASSERT_GE(pids[w], 0);
    // Each child must close its own copy of the write end, or the read below would wait for ever.
    if (pids[w] == 0) {
      ::close(go[1]);
      char c;
      if (::read(go[0], &c, 1) != 0) ::_exit(1);  // both start when the pipe closes
      for (int i = 0; i < kEach; ++i) {
        // A0 to A399 and B0 to B399: 800 different names, so that a lost round can be noticed.
        std::string name = std::string(1, char('A' + w)) + std::to_string(i);
        if (!Append_Round("R.GLF", Round(name.c_str(), 9, 'B'))) ::_exit(1);
      }
      ::_exit(0);
    }
  }
  ::close(go[0]);
  ::close(go[1]);
  for (pid_t pid : pids) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ASSERT_EQ(Round_Count("R.GLF"), 2 * kEach);
  std::set<std::string> names;
  RoundRecord r;
  for (int n = 1; n <= 2 * kEach; ++n) {
    ASSERT_TRUE(Read_Round("R.GLF", n, &r));
    names.insert(r.CourseName.str());
  }
  // A round written over another would leave fewer than 800 names.
  EXPECT_EQ(names.size(), std::size_t(2 * kEach));
}

// The lock is the directory's: another program waits for it; this one may take it again.
TEST(RoundFile, AWriteLockKeepsOtherProgramsOut) {
  Temp_Dir t;
  int to_child[2], from_child[2];
  ASSERT_EQ(::pipe(to_child), 0);
  ASSERT_EQ(::pipe(from_child), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    Write_Lock lock("R.GLF");
    Write_Lock again("r.glf");  // nested: no wait on itself
    // Sent only once both locks are held, so the parent does not look too early.
    if (::write(from_child[1], "L", 1) != 1) ::_exit(1);
    char c;
    // Keeps the lock until the parent has tried it; the lock then goes when the process ends.
    if (::read(to_child[0], &c, 1) != 1) ::_exit(1);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(from_child[0], &c, 1), 1);
  // A descriptor opened here, after the fork, has a lock state of its own and so competes with the
  // child's.
  int dir = ::open(".", O_RDONLY | O_DIRECTORY);
  // LOCK_NB fails at once; a waiting call would hang, since the child itself waits for a byte from
  // the parent.
  EXPECT_NE(::flock(dir, LOCK_EX | LOCK_NB), 0) << "held by the other program";
  ASSERT_EQ(::write(to_child[1], "x", 1), 1);
  ::waitpid(pid, nullptr, 0);
  EXPECT_EQ(::flock(dir, LOCK_EX | LOCK_NB), 0);
  ::close(dir);
}
