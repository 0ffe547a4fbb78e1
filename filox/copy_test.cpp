// The file copy and the backup dialogue, on the headless screen and keyboard.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/settings_file.h"
#include "data/test_support.h"
#include "filox/filox.h"
#include "platform/crt.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "ui/bar_menu.h"
#include "ui/screen.h"

namespace fs = std::filesystem;
using data::testing::File_Bytes;
using data::testing::File_Size_Limit;
using data::testing::Put_File;
using data::testing::Temp_Dir;

namespace {

// Sorted, because a directory is read in no fixed order. It lists every entry, so a comparison
// with the expected names also shows that no temporary file of a copy stayed behind.
std::vector<std::string> Names_In(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Whole seconds. A file that cannot be read gives 0 from the zeroed struct, so two missing files
// would compare equal; the tests check the contents as well.
int64_t Mtime(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return int64_t(st.st_mtime);
}

// All screen rows as text, for finding lines in.
std::string Screen() {
  // The line feed after each row keeps a search from matching across two rows.
  std::string s;
  for (int r = 1; r <= 25; ++r) s += platform::Screen_Text(r) + "\n";
  return s;
}

// Runs fn in a child that cannot write into dir (an unprivileged user when the tests run as
// root); the child's exit code, or 100 + the DOS number of a run-time error.
int In_Read_Only(const fs::path& dir, const std::function<int()>& fn) {
  // Takes the write permission from everyone, the owner included. That stops new names and renames
  // in dir, while files already in it can still be read.
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  pid_t pid = ::fork();
  if (pid == 0) {
    // Root ignores permission bits, so the child drops to another user first; 99 tells that this
    // failed and fn never ran.
    if (::geteuid() == 0 && ::setuid(65534) != 0) _exit(99);
    int code;
    try {
      code = fn();
    } catch (const platform::Run_Time_Error& e) {
      code = 100 + e.code;
    }
    // Leaves without destructors or exit handlers, which would otherwise clean up the parent's
    // test directory from the child. Only the low 8 bits of the code reach the parent, so fn
    // should return small numbers.
    _exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // The owner needs write permission again for the directory to be cleaned up and for a later call
  // to use it.
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
  // A child ended by a signal has no exit code and gives -1, which no expected value equals.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Each test gets a directory of its own with d for the data and t for the targets, named by
// relative paths. Keys are queued beforehand on the headless backend; when the program wants one
// more than there are, Keys_Exhausted is thrown. Tests use that to stop a dialogue at a known
// prompt with its screen still standing.
class CopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The headless backend comes first, so that the screen and the menus start on it.
    head = &platform::Use_Headless();
    ui::Start_Screen();
    ui::Start_Bar_Menus();
    fs::create_directory("d");
    fs::create_directory("t");
    // Everyone may pass through, so that the unprivileged child of In_Read_Only can.
    fs::permissions(tmp.dir, fs::perms::all);
  }
  Temp_Dir tmp;
  // Belongs to the platform layer. A test that installs a backend of its own types into that one
  // instead.
  platform::Headless_Backend* head = nullptr;
};

}  // namespace

TEST_F(CopyTest, CopyKeepsTheTimeAndReplacesAnOldCopyWithoutAsking) {
  Put_File("d/JAN.GLF", std::string(40000, 'r'));  // more than two blocks
  // Far enough back that a copy stamped with the present time cannot match by chance.
  fs::last_write_time("d/JAN.GLF", fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
  Put_File("t/JAN.GLF", "old copy");
  EXPECT_EQ(filox::Copy_File("d/JAN.GLF", "t/JAN.GLF", true, false), 40000);
  EXPECT_EQ(File_Bytes("t/JAN.GLF"), std::string(40000, 'r'));
  EXPECT_EQ(Mtime("t/JAN.GLF"), Mtime("d/JAN.GLF"));
  EXPECT_EQ(Names_In("t"), std::vector<std::string>{"JAN.GLF"});
  // Without keep date the copy is of now.
  EXPECT_EQ(filox::Copy_File("d/JAN.GLF", "t/NEW.GLF", false, false), 40000);
  EXPECT_NE(Mtime("t/NEW.GLF"), Mtime("d/JAN.GLF"));
}

TEST_F(CopyTest, ASourceNamedLikeAMaskIsThatFileAlone) {
  Put_File("d/a1.GLF", std::string(5000, '1'));  // found first by the mask a?.GLF
  Put_File("d/a?.GLF", "question");
  fs::last_write_time("d/a?.GLF", fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
  // The 8 bytes of "question". The time check below matters most: a directory search by mask could
  // take the size and time of a1.GLF, which is new, while this file is 400 days old.
  EXPECT_EQ(filox::Copy_File("d/a?.GLF", "t/a?.GLF", true, false), 8);
  EXPECT_EQ(File_Bytes("t/a?.GLF"), "question");
  EXPECT_EQ(Mtime("t/a?.GLF"), Mtime("d/a?.GLF"));
}

TEST_F(CopyTest, CopyOntoItselfKeepsTheFile) {
  // A backup whose target is the data path itself copies every file onto itself.
  Put_File("d/JAN.GLF", std::string(20000, 'j'));
  EXPECT_EQ(filox::Copy_File("d/JAN.GLF", "d/JAN.GLF", true, false), 20000);
  // The name differs only in case but resolves to the same file. Copy_File compares device and
  // inode, not the spelling, and returns the source's size without copying.
  EXPECT_EQ(filox::Copy_File("d/JAN.GLF", "d/jan.glf", true, false), 20000);
  EXPECT_EQ(File_Bytes("d/JAN.GLF"), std::string(20000, 'j'));
  EXPECT_EQ(Names_In("d"), std::vector<std::string>{"JAN.GLF"});
  // It is left alone, not rewritten: with too little room for a second copy, the Y to
  // "delete the BACKUP copy first" would have deleted the source.
  struct stat before {}, after {};
  ::stat("d/JAN.GLF", &before);
  EXPECT_EQ(filox::Copy_File("d/JAN.GLF", "d/JAN.GLF", true, false), 20000);
  ::stat("d/JAN.GLF", &after);
  // A real copy would be written to a temporary file that then takes the name, and so would have
  // another inode.
  EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST_F(CopyTest, AskedBeforeReplacingNoKeepsTheOldCopy) {
  Put_File("d/JAN.GLF", "new");
  Put_File("t/JAN.GLF", "old");
  // The x is no answer and is passed over; the n counts, and is echoed as a capital.
  head->Type("xn");
  EXPECT_EQ(filox::Copy_File("d/JAN.GLF", "t/JAN.GLF", false, true), 0);
  EXPECT_EQ(File_Bytes("t/JAN.GLF"), "old");
  EXPECT_NE(Screen().find("Overwrite t/JAN.GLF? (Y/N)N"), std::string::npos);
  head->Type("Y");
  EXPECT_EQ(filox::Copy_File("d/JAN.GLF", "t/JAN.GLF", false, true), 3);
  EXPECT_EQ(File_Bytes("t/JAN.GLF"), "new");
}

TEST_F(CopyTest, MissingSourceIsNotFound) {
  EXPECT_EQ(filox::Copy_File("d/NONE.GLF", "t/NONE.GLF", true, false), 0);
  EXPECT_NE(Screen().find("\"d/NONE.GLF\" not found"), std::string::npos);
  // The wait after the message is only added up by the headless backend.
  EXPECT_EQ(head->Total_Delay(), 500);
  EXPECT_TRUE(Names_In("t").empty());
}

// Copy_File reads up to 1 MiB at once and works the report out from the size the temporary file
// reached. For 50000 bytes with a limit of 20000, the 16 KB block starts at 16384, so WRITE is
// 20000 - 16384 = 3616 and READ is a full 16384. For 40000 with 32768, the block starts at 32768:
// nothing of it was written, and 40000 - 32768 = 7232 were left to read. For 3000000 with 2000000,
// it starts at 122 * 16384 = 1998848, which leaves 1152.
TEST_F(CopyTest, ShortWriteFailsTheFileAndKeepsTheOldCopy) {
  // The report names the 16 KB block the write stopped in, whatever blocks the copy moves.
  struct Case {
    std::size_t size, limit;
    const char *read, *write;
  } cases[] = {{50000, 20000, " READ=16384", "WRITE=3616"},  // inside the second block
               {40000, 32768, " READ=7232", "WRITE=0"},      // the third, short block gets nothing
               {3000000, 2000000, " READ=16384", "WRITE=1152"}};
  for (const Case& c : cases) {
    Put_File("d/BIG.GLF", std::string(c.size, 'b'));
    Put_File("t/BIG.GLF", "the good old copy");
    // Otherwise the report of the case before could satisfy the searches below.
    platform::crt::Clr_Scr();
    {
      // The limit holds for this block only: the next round's Put_File has to write its large
      // source in full.
      File_Size_Limit limit(c.limit);
      EXPECT_EQ(filox::Copy_File("d/BIG.GLF", "t/BIG.GLF", true, false), 0);
    }
    EXPECT_EQ(File_Bytes("t/BIG.GLF"), "the good old copy");
    EXPECT_EQ(Names_In("t"), std::vector<std::string>{"BIG.GLF"});
    std::string screen = Screen();
    EXPECT_NE(screen.find("ERROR!"), std::string::npos);
    // The blank after the number makes sure that it ends there and is not the start of a longer
    // one.
    EXPECT_NE(screen.find(std::string(c.read) + " "), std::string::npos) << c.size << "\n" << screen;
    EXPECT_NE(screen.find(std::string(c.write) + " "), std::string::npos) << c.size << "\n" << screen;
  }
}

// An old copy the user made read-only stays, also for a user whom the permissions do not stop.
TEST_F(CopyTest, AnOldReadOnlyCopyIsNotReplacedAndSaysSo) {
  Put_File("d/JAN.GLF", std::string(3000, 'r'));
  Put_File("t/JAN.GLF", "kept copy");
  fs::permissions("t/JAN.GLF", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(filox::Copy_File("d/JAN.GLF", "t/JAN.GLF", true, false), 0);
  EXPECT_EQ(File_Bytes("t/JAN.GLF"), "kept copy");
  // The refusal comes before the temporary file is opened, so there is nothing to remove.
  EXPECT_EQ(Names_In("t"), std::vector<std::string>{"JAN.GLF"});
  EXPECT_NE(Screen().find("t/JAN.GLF is read-only"), std::string::npos) << Screen();
}

TEST_F(CopyTest, DriveNotReadyWaitsForTheDiskOrEsc) {
  Put_File("d/JAN.GLF", "rounds");
  unsetenv("PLG_DRIVE_A");
  // The x is ignored at the request for the disk. Esc ends the wait, the drive is looked at once
  // more, and as it is still missing the copy gives up with 0.
  head->Type("x\x1b");
  EXPECT_EQ(filox::Copy_File("d/JAN.GLF", "A:JAN.GLF", true, false), 0);
  std::string screen = Screen();
  EXPECT_NE(screen.find("Invalid drive or disk not loaded"), std::string::npos);
  EXPECT_NE(screen.find("Load disk press SPACE BAR"), std::string::npos);
  // Space while the drive is still not there is not taken; once it is there, the copy goes on.
  head->Type(" ");
  // Sets the drive variable while handing out the last queued key, so the disk is there by the
  // time Copy_File acts on that key.
  struct Load_Disk : platform::Headless_Backend {
    std::string dir;
    bool Poll_Key(platform::Key* key, int timeout_ms) override {
      bool got = Headless_Backend::Poll_Key(key, timeout_ms);
      if (got && keys.empty()) setenv("PLG_DRIVE_A", dir.c_str(), 1);  // loaded before the last key
      return got;
    }
  };
  auto backend = std::make_unique<Load_Disk>();
  backend->dir = (tmp.dir / "t").string();
  // The first blank finds no drive and the wait goes on; the second finds it loaded.
  backend->Type("  ");
  platform::Set_Backend(std::move(backend));
  EXPECT_EQ(filox::Copy_File("d/JAN.GLF", "A:JAN.GLF", true, false), 6);
  EXPECT_EQ(File_Bytes("t/JAN.GLF"), "rounds");
  unsetenv("PLG_DRIVE_A");
}

TEST_F(CopyTest, ReadOnlyTargetIsTheRunTimeErrorAndLeavesNothing) {
  Put_File("d/JAN.GLF", "rounds");
  Put_File("t/JAN.GLF", "old");
  int code = In_Read_Only("t", [] { return int(filox::Copy_File("d/JAN.GLF", "t/JAN.GLF", true, false)); });
  // 100 + 5, the DOS number for access denied: the temporary file beside the destination cannot be
  // created, and Copy_File throws before it touches the old copy.
  EXPECT_EQ(code, 105);
  EXPECT_EQ(File_Bytes("t/JAN.GLF"), "old");
  EXPECT_EQ(Names_In("t"), std::vector<std::string>{"JAN.GLF"});
}

namespace {

// Esc typed while the backup runs: the n-th look for a key finds it.
struct Esc_On_Poll : platform::Headless_Backend {
  // Only looks with no waiting time are counted, which leaves out the waits for a key. Counting
  // starts at 1, so an esc_at of 0 never comes up.
  int polls = 0, esc_at = 0;
  bool Poll_Key(platform::Key* key, int timeout_ms) override {
    if (timeout_ms == 0 && ++polls == esc_at) {
      *key = platform::Key{27, 1};
      return true;
    }
    return Headless_Backend::Poll_Key(key, timeout_ms);
  }
};

}  // namespace

TEST_F(CopyTest, EscAfterTheThirdOfTenFiles) {
  auto backend = std::make_unique<Esc_On_Poll>();
  Esc_On_Poll* b = backend.get();
  platform::Set_Backend(std::move(backend));
  b->start_time = platform::DateTime{1990, 1, 5, 5, 14, 7, 0, 0};
  // Copy_Files looks for a key once before each file, so the fourth look comes before F3.GLF.
  b->esc_at = 4;
  // 366 * 2 = 732 bytes each, the number in brackets on the screen.
  for (int i = 0; i < 10; ++i) Put_File("d/F" + std::to_string(i) + ".GLF", std::string(366 * 2, char('a' + i)));
  // The second line is the data path, which Read_Configuration has to load before the backup
  // starts.
  Put_File("PLG.DEF", "\r\nd/\r\nOFF\r\n");
  setenv("PLG_DRIVE_A", (tmp.dir / "t").c_str(), 1);
  filox::Read_Configuration();
  b->Type("\r");  // A:
  // The throw comes from the wait after the copy, before the box is closed, so its lines can still
  // be read.
  EXPECT_THROW(filox::Backup_Data_Files(false), platform::Keys_Exhausted);  // at the last key
  std::string screen = Screen();
  // After Esc the loop still runs through the other files without trying them, so F3 to F9 make
  // the 7 that did not back up.
  for (const char* line : {"(732)d/F2.GLF OK", "ESC pressed.", "d/F3.GLF did not backup", "d/F9.GLF did not backup",
                           "3 files backed up", "7 did not back up"})
    EXPECT_NE(screen.find(line), std::string::npos) << line << "\n" << screen;
  EXPECT_EQ(Names_In("t"), (std::vector<std::string>{"F0.GLF", "F1.GLF", "F2.GLF"}));
  EXPECT_EQ(data::Read_Setting(data::kPlgDef.Backup_Target), "A:");
  // A backup that was stopped counts as today's as soon as one file was copied.
  EXPECT_EQ(data::Read_Setting(data::kPlgDef.Last_Backup), "05-JAN-90 at 14:07");
  unsetenv("PLG_DRIVE_A");
}

TEST_F(CopyTest, TargetNotReadyChangesNothing) {
  Put_File("d/F.GLF", "x");
  Put_File("PLG.DEF", "\r\nd/\r\nOFF\r\n");
  unsetenv("PLG_DRIVE_B");
  filox::Read_Configuration();
  // One step down from A: to B:.
  head->Press_Extended(platform::scan::Down);
  head->Type("\r");
  // Returns by itself: the notice does not wait for a key.
  filox::Backup_Data_Files(false);
  // The literal is split because B is a hex digit and would be read as part of the escape before
  // it.
  EXPECT_NE(platform::Screen_Text(25).find("\x10" "B:\x11 NOT READY OR INVALID"), std::string::npos);
  // Both settings are written in Copy_Files, which an unusable target does not reach.
  EXPECT_EQ(File_Bytes("PLG.DEF"), "\r\nd/\r\nOFF\r\n");
}

TEST_F(CopyTest, SourceThatVanishesBeforeTheCopyIsGlarp) {
  Put_File("d/JAN.GLF", "rounds");
  unsetenv("PLG_DRIVE_A");
  // While the copy waits for the disk, the source goes away.
  struct Vanish : platform::Headless_Backend {
    std::string dir;
    // The first key does both things: the source disappears after Copy_File has already found it,
    // and the disk appears, so the wait ends and only the second opening of the source fails.
    bool Poll_Key(platform::Key* key, int timeout_ms) override {
      bool got = Headless_Backend::Poll_Key(key, timeout_ms);
      if (got) {
        fs::remove("d/JAN.GLF");
        setenv("PLG_DRIVE_A", dir.c_str(), 1);
      }
      return got;
    }
  };
  auto backend = std::make_unique<Vanish>();
  backend->dir = (tmp.dir / "t").string();
  backend->Type(" ");
  platform::Set_Backend(std::move(backend));
  // Caught by hand, because EXPECT_THROW would not let the exit code be checked.
  try {
    filox::Copy_File("d/JAN.GLF", "A:JAN.GLF", true, false);
    ADD_FAILURE() << "the program went on";
  } catch (const platform::Halt_Request& h) {
    EXPECT_NE(h.code, 0);
  }
  EXPECT_NE(Screen().find("GLARP!"), std::string::npos);
  // The source is opened before the temporary file, so nothing was begun on the target.
  EXPECT_TRUE(Names_In("t").empty());
  unsetenv("PLG_DRIVE_A");
}

TEST_F(CopyTest, ReadOnlyDataDirectory) {
  Put_File("d/YEAR.GLF", std::string(366, 'z') + std::string(366 * 3, 'r'));
  EXPECT_EQ(In_Read_Only("d",
                         [] {
                           // Only an exit code comes back from the child, so the result is judged
                           // there and turned into 0 or 1.
                           filox::Split_Result r = filox::Split_File("d/YEAR.GLF", "d/A.GLF", "d/B.GLF", 1);
                           return r.status == filox::Split_Result::Create_Failed && r.failed == "d/A.GLF" ? 0 : 1;
                         }),
            0);
  // Rename returns its error instead of throwing, hence a plain 5.
  EXPECT_EQ(In_Read_Only("d", [] { return platform::dos::Rename("d/YEAR.GLF", "d/NEW.GLF"); }), 5);
  // Copy_File throws, hence 105. A finished copy of 1464 bytes could not be mistaken for it: its
  // low 8 bits are 184.
  EXPECT_EQ(In_Read_Only("d", [] { return int(filox::Copy_File("d/YEAR.GLF", "d/DUP.GLF", true, false)); }), 105);
  EXPECT_EQ(Names_In("d"), std::vector<std::string>{"YEAR.GLF"});
}

namespace {

// The target directory goes away before the n-th file of a backup.
struct Vanishing_Target : platform::Headless_Backend {
  int polls = 0, gone_at = 0;
  std::string dir;
  bool Poll_Key(platform::Key* key, int timeout_ms) override {
    // Removed during the look for a key that comes before a file, so the file with that number is
    // the first to miss its directory.
    if (timeout_ms == 0 && ++polls == gone_at) fs::remove_all(dir);
    return Headless_Backend::Poll_Key(key, timeout_ms);
  }
};

}  // namespace

TEST_F(CopyTest, TargetDirectoryThatVanishesAsksForTheDiskAndMakesNothing) {
  auto backend = std::make_unique<Vanishing_Target>();
  Vanishing_Target* b = backend.get();
  platform::Set_Backend(std::move(backend));
  b->start_time = platform::DateTime{1990, 1, 5, 5, 14, 7, 0, 0};
  // F0.GLF is copied and then removed with the directory; F1 and F2 each ask for the disk.
  b->gone_at = 2;
  b->dir = (tmp.dir / "t" / "sub").string();
  fs::create_directory("t/sub");
  for (int i = 0; i < 3; ++i) Put_File("d/F" + std::to_string(i) + ".GLF", "rounds");
  Put_File("PLG.DEF", "\r\nd/\r\nOFF\r\n");
  filox::Read_Configuration();
  b->Type("ot/sub\r");  // Other, a directory that is there
  for (int i = 0; i < 2; ++i) {  // Esc at the request for the disk, file by file
    // Keeps the Esc back from the look before the file, where it would stop the whole backup
    // instead of answering the request for the disk.
    b->Pause();
    b->Type("\x1b");
  }
  EXPECT_THROW(filox::Backup_Data_Files(false), platform::Keys_Exhausted);  // waiting for the last key
  std::string screen = Screen();
  // The small box has scrolled the first file and the first request out.
  for (const char* line : {"or ESC to abort copy", "d/F2.GLF did not backup", "1 files backed up", "2 did not back up"})
    EXPECT_NE(screen.find(line), std::string::npos) << line << "\n" << screen;
  // The missing directory was not made again.
  EXPECT_TRUE(Names_In("t").empty());
  EXPECT_EQ(data::Read_Setting(data::kPlgDef.Backup_Target), "t/sub/");
  // Written because one copy had succeeded, even though it has gone since.
  EXPECT_EQ(data::Read_Setting(data::kPlgDef.Last_Backup), "05-JAN-90 at 14:07");
}

TEST_F(CopyTest, LongLastTargetKeepsTheEntryInItsBox) {
  Put_File("d/F.GLF", "x");
  const std::string last = "/" + std::string(120, 'x') + "/save/";
  // The ninth line of the file is the last backup target, here far longer than the box is wide.
  Put_File("PLG.DEF", "\r\nd/\r\nOFF\r\n\r\n\r\n\r\n\r\n\r\n" + last + "\r\n");
  filox::Read_Configuration();
  // Opens the box for another target and leaves no key for its entry, so the box is still open
  // when the screen is read.
  head->Type("o");
  EXPECT_THROW(filox::Backup_Data_Files(false), platform::Keys_Exhausted);
  // The box is 58 cells wide inside, columns 9 to 66. The 21 characters of the label and at most
  // 36 of the shortened path make 57, so the row does not wrap.
  EXPECT_EQ(platform::Screen_Text(11, 9, 66).substr(0, 21), " Last backup went to ");
  EXPECT_NE(platform::Screen_Text(11, 9, 66).find("/save/"), std::string::npos);
  // The text of 32 characters and 26 blanks fill the 58 cells. Had the path wrapped, this line
  // would be one row lower, in the row of the entry.
  EXPECT_EQ(platform::Screen_Text(16, 9, 66), " with for same or ESC to cancel." + std::string(26, ' '));
}

TEST_F(CopyTest, EscAtEveryPromptOfTheSplitAndTheBackupChangesNothing) {
  const std::string year = std::string(366, '\0') + std::string(366 * 5, 'r');
  const std::string config = "\r\nd/\r\nOFF\r\n\r\n\r\n\r\n\r\n01-JAN-90 at 9:00\r\nt/\r\n";
  struct Case {
    const char* keys;
    bool split;
  } cases[] = {{"\x1b", true},          {"a\r\x1b", true}, {"a\r2\x1b", true}, {"a\r2\rb\x1b", true},
               {"a\r2\rb\rN", true},      {"\x1b", false},   {"c", false},       {"o\x1b", false}};
  for (const Case& c : cases) {
    // A fresh backend for each case, so that no key or screen text is left from the one before.
    head = &platform::Use_Headless();
    Put_File("d/YEAR.GLF", year);
    Put_File("PLG.DEF", config);
    filox::Read_Configuration();
    if (c.split) {
      head->Type("c");
      head->Press_Extended(platform::scan::Down);  // past ".."
      // Enter takes YEAR.GLF and s starts the split; the keys of the case answer its prompts.
      head->Type("\rs");
      head->Type(c.keys);
      // The split returns to its menu, which wants another key, while the cancelled backup below
      // simply returns.
      EXPECT_THROW(filox::Split_Round_File(), platform::Keys_Exhausted) << c.keys;
      // Back at the split menu; after N the file is still chosen.
      bool chosen = std::string(c.keys).back() == 'N';
      EXPECT_NE(platform::Screen_Text(chosen ? 19 : 23).find(chosen ? "[S] key" : "not be altered"), std::string::npos)
          << c.keys;
    } else {
      head->Type(c.keys);
      filox::Backup_Data_Files(false);
    }
    EXPECT_EQ(Names_In("d"), std::vector<std::string>{"YEAR.GLF"}) << c.keys;
    EXPECT_EQ(File_Bytes("d/YEAR.GLF"), year);
    EXPECT_TRUE(Names_In("t").empty());
    EXPECT_EQ(File_Bytes("PLG.DEF"), config) << c.keys;
  }
}
