// The file operations of FILOX on files the tests make, byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/round_file.h"
#include "data/test_support.h"
#include "filox/filox.h"
#include "platform/errors.h"
#include "platform/headless.h"

namespace fs = std::filesystem;
using data::testing::File_Bytes;
using data::testing::File_Size_Limit;
using data::testing::Put_File;
using data::testing::Temp_Dir;

namespace {

// The tests build round files from numbered rounds, run the FILOX operations on them and compare
// whole files byte for byte. Sources carry 0xEE in slot 0 while expected outputs carry zeros
// there, so a slot 0 copied from a source would show. Tests on the fixture work with relative
// paths, mostly under a directory "d" made before each of them. Failure cases also check which
// names are left in that directory, since a failed operation must leave neither half-made files
// nor a changed source.
constexpr std::size_t kSlot = data::RoundRecord::kSize;

// Round n of a test file: every byte its own, the player named after the file.
std::string Round_Bytes(int n, const std::string& player = "Pat Player") {
  std::string r(kSlot, '\0');
  // Round 1 starts 31, 38, 45 and round 2 starts 62, 69, 76, so a round put in the wrong place or
  // shifted by a byte fails the comparison.
  for (std::size_t k = 0; k < kSlot; ++k) r[k] = char((n * 31 + k * 7) & 0xFF);
  // The name goes in after the pattern as a length byte and its characters. Bytes beyond the name
  // keep the pattern, which the damaged-name test relies on.
  r[data::round_offsets::PlayerName] = char(player.size());
  r.replace(data::round_offsets::PlayerName + 1, player.size(), player);
  return r;
}

// A round file of the given rounds (numbers), slot 0 filled with 0xEE.
std::string Round_File(std::initializer_list<int> rounds, const std::string& player = "Pat Player") {
  // An empty list gives a file of slot 0 alone, which opens but holds no rounds.
  std::string f(kSlot, '\xEE');
  for (int n : rounds) f += Round_Bytes(n, player);
  return f;
}
std::string Round_File_Of(int first, int last, const std::string& player = "Pat Player") {
  std::string f(kSlot, '\xEE');
  for (int n = first; n <= last; ++n) f += Round_Bytes(n, player);
  return f;
}
// What a new round file holding those rounds is: slot 0 zeros, then the rounds.
std::string New_File_Of(int first, int last) {
  // The rounds carry the default player, so this matches only outputs of sources made with that
  // same name.
  std::string f(kSlot, '\0');
  for (int n = first; n <= last; ++n) f += Round_Bytes(n);
  return f;
}

// Directory iteration has no fixed order; sorting lets the tests compare with a plain list.
std::vector<std::string> Names_In(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The backend is kept because the clock test sets its start time through it.
    head = &platform::Use_Headless();
    fs::create_directory("d");
  }
  // As a member it is constructed before SetUp runs, so the relative "d" is created inside the
  // temporary directory.
  Temp_Dir tmp;
  platform::Headless_Backend* head = nullptr;
};

}  // namespace

TEST_F(FilesTest, SplitOfTenRoundsAtFourGivesFourAndSix) {
  const std::string source = Round_File_Of(1, 10) + "tail";  // half a slot at the end is no round
  Put_File("d/YEAR.GLF", source);
  filox::Split_Result r = filox::Split_File("d/YEAR.GLF", "d/jan.GLF", "d/feb.GLF", 4);
  EXPECT_EQ(r.status, filox::Split_Result::Done);
  EXPECT_EQ(r.count1, 4);
  EXPECT_EQ(r.count2, 6);
  EXPECT_EQ(File_Bytes("d/jan.GLF"), New_File_Of(1, 4));
  EXPECT_EQ(File_Bytes("d/feb.GLF"), New_File_Of(5, 10));
  // The comparison includes the four odd bytes at the end: the split leaves its source as it was.
  EXPECT_EQ(File_Bytes("d/YEAR.GLF"), source);
  EXPECT_EQ(data::Round_Count("d/feb.GLF"), 6);
}

// Two rounds are the fewest that can be split, and 1 is the only number Parse_Split_Round accepts
// for them.
TEST_F(FilesTest, SplitOfTwoRoundsAtOne) {
  Put_File("d/TWO.GLF", Round_File_Of(1, 2));
  filox::Split_Result r = filox::Split_File("d/TWO.GLF", "d/A.GLF", "d/B.GLF", 1);
  EXPECT_EQ(r.count1, 1);
  EXPECT_EQ(r.count2, 1);
  EXPECT_EQ(File_Bytes("d/B.GLF"), New_File_Of(2, 2));
}

TEST_F(FilesTest, SplitThatCannotStartLeavesNothing) {
  filox::Split_Result r = filox::Split_File("d/NONE.GLF", "d/A.GLF", "d/B.GLF", 1);
  EXPECT_EQ(r.status, filox::Split_Result::Source_Not_Opened);
  Put_File("d/YEAR.GLF", Round_File_Of(1, 3));
  // The first output can be started here; only the second lies in a directory that does not exist.
  // The split must therefore drop a writer already at work.
  r = filox::Split_File("d/YEAR.GLF", "d/A.GLF", "d/gone/B.GLF", 1);
  EXPECT_EQ(r.status, filox::Split_Result::Create_Failed);
  EXPECT_EQ(r.failed, "d/gone/B.GLF");
  EXPECT_EQ(Names_In("d"), std::vector<std::string>{"YEAR.GLF"});  // the first one is gone again
  // A directory of a new file's name is a file that cannot be created, first or second.
  fs::create_directory("d/b.glf");
  // The directory is b.glf and the name asked for is B.GLF, so the clash is found only when the
  // path is resolved without regard to letter case.
  r = filox::Split_File("d/YEAR.GLF", "d/A.GLF", "d/B.GLF", 1);
  EXPECT_EQ(r.status, filox::Split_Result::Create_Failed);
  EXPECT_EQ(r.failed, "d/B.GLF");
  EXPECT_EQ(Names_In("d"), (std::vector<std::string>{"YEAR.GLF", "b.glf"}));
  EXPECT_TRUE(fs::is_empty("d/b.glf"));
}

TEST_F(FilesTest, FullDiskDuringSplitOrCombineRemovesWhatWasMade) {
  const std::string source = Round_File_Of(1, 40);
  Put_File("d/YEAR.GLF", source);
  Put_File("d/MORE.GLF", Round_File_Of(41, 60));
  {
    // The sources are written before the limit starts, as YEAR.GLF alone takes 41 slots. The first
    // half of the split needs slot 0 and 35 rounds, 36 slots against the 30 allowed; the combine
    // needs 61. Both stay below the writer's block of 512 slots, so the failure comes when Close
    // flushes, not in Append.
    File_Size_Limit limit(kSlot * 30);
    try {
      filox::Split_File("d/YEAR.GLF", "d/A.GLF", "d/B.GLF", 35);
      // Reached only when nothing was thrown; it records the failure and lets the remaining checks
      // run.
      ADD_FAILURE() << "the split went through";
    } catch (const platform::Run_Time_Error& e) {
      EXPECT_EQ(e.code, 101);
    }
    try {
      filox::Combine_Files("d/ALL.GLF", {"d/YEAR.GLF", "d/MORE.GLF"}, nullptr, nullptr);
      ADD_FAILURE() << "the combine went through";
    } catch (const platform::Run_Time_Error& e) {
      EXPECT_EQ(e.code, 101);
    }
  }
  EXPECT_EQ(Names_In("d"), (std::vector<std::string>{"MORE.GLF", "YEAR.GLF"}));
  EXPECT_EQ(File_Bytes("d/YEAR.GLF"), source);
}

TEST_F(FilesTest, CombineAppendsFileAfterFileAndSkipsWhatCannotBeOpened) {
  // Round 3 stands before round 1 to show that the combine keeps the order within a file and does
  // not sort.
  Put_File("d/A.GLF", Round_File({3, 1}));
  Put_File("d/B.GLF", Round_File({}));
  Put_File("d/C.GLF", Round_File({7}));
  std::vector<std::string> log;
  int64_t total = filox::Combine_Files(
      "d/ALL.GLF", {"d/C.GLF", "d/NONE.GLF", "d/B.GLF", "d/A.GLF"}, [&] { log.push_back("created"); },
      [&](const std::string& path, bool opened, int64_t rounds) {
        log.push_back(path + (opened ? " " + std::to_string(rounds) : " not opened"));
      });
  EXPECT_EQ(total, 3);
  // The log fixes the order of the callbacks: creation first, then one report for each input. A
  // file without rounds is reported as opened with 0, apart from one that could not be opened.
  EXPECT_EQ(log, (std::vector<std::string>{"created", "d/C.GLF 1", "d/NONE.GLF not opened", "d/B.GLF 0",
                                           "d/A.GLF 2"}));
  // Slot 0 appears once, as zeros, though each opened input brought its own.
  EXPECT_EQ(File_Bytes("d/ALL.GLF"), std::string(kSlot, '\0') + Round_Bytes(7) + Round_Bytes(3) + Round_Bytes(1));
  // An output that cannot be made is the run-time error, and nothing is made.
  EXPECT_THROW(filox::Combine_Files("d/gone/ALL.GLF", {"d/A.GLF"}, nullptr, nullptr), platform::Run_Time_Error);
}

// The last round is refused as a split point because the second file would be empty: 2 of 2 and 10
// of 10 give -1. The twenty-digit text is turned away by its length, before its value could
// overflow.
TEST(FiloxNames, SplitRoundNumbers) {
  struct Case {
    const char* text;
    int64_t rounds;
    int64_t want;
  } cases[] = {{"4", 10, 4},     {" 4 ", 10, 4},  {"1", 2, 1},    {"2", 2, -1}, {"0", 10, -1},
               {"9", 10, 9},     {"10", 10, -1},  {"", 10, -1},   {"4a", 10, -1}, {"-3", 10, -1},
               {"99999", 100000, 99999}, {"99999999999999999999", 10, -1}};
  for (const Case& c : cases) EXPECT_EQ(filox::Parse_Split_Round(c.text, c.rounds), c.want) << c.text;
  EXPECT_EQ(filox::Round_Digits(9), 1);
  EXPECT_EQ(filox::Round_Digits(10), 2);
  EXPECT_EQ(filox::Round_Digits(100000), 6);
}

// Blanks go wherever they stand, and a long base name is cut to eight characters. A name that is
// only an extension has no base left and gives an empty result.
TEST(FiloxNames, NewNames) {
  struct Case {
    const char* typed;
    const char* want;
  } cases[] = {{"jan.txt", "jan.GLF"}, {"jan", "jan.GLF"},    {" j a n", "jan.GLF"}, {"toolongname", "toolongn.GLF"},
               {"", ""},               {".GLF", ""},          {"a/b", ""},           {"a\\b", ""},
               {"a*", ""},             {"jan?", ""}};
  for (const Case& c : cases) EXPECT_EQ(filox::New_Round_Name(c.typed), c.want) << c.typed;
  for (const char* name : {"q1", "jan.txt", "a b"}) EXPECT_TRUE(filox::Usable_New_Name(name)) << name;
  for (const char* name : {"", "x/y", "x\\y", "*", "a?"}) EXPECT_FALSE(filox::Usable_New_Name(name)) << name;
  EXPECT_TRUE(filox::Same_Name("jan.GLF", "JAN.GLF"));
  EXPECT_FALSE(filox::Same_Name("jan.GLF", "jane.GLF"));
  // Both kinds of separator count, and the nine-letter name is not cut to eight, because it must
  // still match the file on disk.
  EXPECT_EQ(filox::Picked_Name("/some/where/september.GLF"), "september.GLF");
  EXPECT_EQ(filox::Picked_Name("C:\\GOLF\\VOSS.GLF"), "VOSS.GLF");
}

TEST_F(FilesTest, CombineOffersTheFirstHundredByName) {
  for (int i = 0; i < 150; ++i) {
    char name[32];
    // The names are made from F149 down to F000, so a list in order of creation would begin at the
    // wrong end. Of the 150 files, F100 to F149 fall outside the hundred offered.
    std::snprintf(name, sizeof name, "d/F%03d.GLF", 149 - i);
    Put_File(name, Round_File({i}));
  }
  std::vector<std::string> names = filox::Combine_Candidates("d/");
  ASSERT_EQ(names.size(), 100u);
  EXPECT_EQ(names.front(), "F000.GLF");
  EXPECT_EQ(names.back(), "F099.GLF");
}

TEST_F(FilesTest, CandidatesAreDescribedByTheirFirstPlayer) {
  Put_File("d/september.GLF", Round_File({1}, "Alexandra Longname"));
  Put_File("d/EMPTY.GLF", "");
  // The base name is cut to eight characters and the player to eleven, the blank included.
  EXPECT_EQ(filox::Describe_Candidate("d/", "september.GLF"), "septembe (Alexandra L)");
  EXPECT_EQ(filox::Describe_Candidate("d/", "EMPTY.GLF"), "File:d/EMPTY.GLF");
  // Damaged files: only slot 0, half a round, a name's length byte above its capacity.
  Put_File("d/SLOT0.GLF", std::string(kSlot, 'x'));
  Put_File("d/HALF.GLF", std::string(kSlot + 100, 'x'));
  std::string wild = Round_File({1}, "Pat Player");
  // The length byte now claims 255 characters, more than the field can hold.
  wild[kSlot + data::round_offsets::PlayerName] = char(0xFF);
  Put_File("d/WILD.GLF", wild);
  EXPECT_EQ(filox::Describe_Candidate("d/", "SLOT0.GLF"), "File:d/SLOT0.GLF");
  EXPECT_EQ(filox::Describe_Candidate("d/", "HALF.GLF"), "File:d/HALF.GLF");
  // The description still takes eleven characters: the ten of "Pat Player" and the pattern byte
  // after them, at offset 78 of the slot.
  EXPECT_EQ(filox::Describe_Candidate("d/", "WILD.GLF"), "WILD (Pat Player" + wild.substr(kSlot + 78, 1) + ")");
}

TEST_F(FilesTest, BackupListTakesRoundFilesThenCourseFilesThenOverlays) {
  // One byte of content is enough, since the list goes by file names alone.
  for (const char* n : {"b.GLF", "A.GLF", "COURSE.DAT", "X.OVR", "notes.txt"}) Put_File(std::string("d/") + n, "x");
  EXPECT_EQ(filox::Backup_List("d/"), (std::vector<std::string>{"A.GLF", "b.GLF", "COURSE.DAT", "X.OVR"}));
  for (int i = 0; i < 40; ++i) Put_File("d/C" + std::to_string(100 + i) + ".DAT", "x");
  std::vector<std::string> list = filox::Backup_List("d/");
  // With COURSE.DAT there are 41 .DAT files, of which 30 are taken. The cap is per kind, so the
  // overlay still gets its place at the end.
  EXPECT_EQ(list.size(), 2u + 30u + 1u);
  EXPECT_EQ(list.back(), "X.OVR");
}

TEST_F(FilesTest, BackupStampAndReminderFollowTheClock) {
  head->start_time = platform::DateTime{1990, 1, 5, 5, 14, 7, 0, 0};
  EXPECT_EQ(filox::Backup_Stamp(), "05-JAN-90 at 14:07");
  EXPECT_FALSE(filox::Reminder_Due("d/", ""));  // no round files, no reminder
  Put_File("d/A.GLF", Round_File({1}));
  EXPECT_TRUE(filox::Reminder_Due("d/", ""));
  // Only the day counts: a stamp from another hour of the same day silences the reminder, and the
  // next day it is due again.
  EXPECT_FALSE(filox::Reminder_Due("d/", "05-JAN-90 at 9:00"));
  head->start_time.day = 6;
  EXPECT_TRUE(filox::Reminder_Due("d/", "05-JAN-90 at 14:07"));
}

TEST_F(FilesTest, BackupTargets) {
  struct Case {
    const char* typed;
    const char* want;
  } cases[] = {{"b:", "b:"}, {"c:\\save", "c:\\save\\"}, {" /tmp/sa ve ", "/tmp/save/"}, {"", ""}, {"x/", "x/"},
               {"\\", ""}, {" / ", ""}};
  // A drive alone stays as it is, and a directory without a closing separator gets a backslash or
  // a slash to suit what was typed. A lone separator counts as nothing typed.
  for (const Case& c : cases) EXPECT_EQ(filox::Typed_Target(c.typed), c.want) << c.typed;

  fs::create_directory("floppy");
  // Drive A is mapped to a directory through the environment; B is cleared so that the result does
  // not depend on the machine running the test.
  setenv("PLG_DRIVE_A", (tmp.dir / "floppy").c_str(), 1);
  unsetenv("PLG_DRIVE_B");
  std::string here = fs::current_path().string();
  EXPECT_TRUE(filox::Target_Usable("A:"));
  EXPECT_TRUE(filox::Target_Usable("a:"));
  EXPECT_FALSE(filox::Target_Usable("B:"));
  EXPECT_TRUE(filox::Target_Usable("floppy/"));
  EXPECT_TRUE(filox::Target_Usable("/"));
  EXPECT_FALSE(filox::Target_Usable("nowhere/"));
  // A drive or a target that is a file is not ready.
  Put_File("plain", "x");
  EXPECT_FALSE(filox::Target_Usable("plain/"));
  setenv("PLG_DRIVE_A", (tmp.dir / "plain").c_str(), 1);
  EXPECT_FALSE(filox::Target_Usable("A:"));
  EXPECT_EQ(filox::Free_Space_For("A:JAN.GLF"), -1);
  // Checking drives and targets must not leave the process in another directory, or later relative
  // paths would go astray.
  EXPECT_EQ(fs::current_path().string(), here);
  unsetenv("PLG_DRIVE_A");
}
