// FILOX on a real terminal: its menus, the split typed as a person types it, the combine, the
// backup with its reminder, renaming, and what a full disk or a read-only directory does.
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/test_support.h"
#include "tests/harness/harness.h"
#include "tests/harness/temp_dir.h"

namespace {

using harness::Session;
namespace keys = harness::keys;
namespace fs = std::filesystem;

// The size in bytes of one record of a .GLF file. A file holds one leading slot and then its
// rounds, so n rounds take (n + 1) * 366 bytes: 1464 for three rounds. The sizes expected on the
// screens below follow from this.
constexpr std::size_t kSlot = 366;

// Round n: every byte its own, a player's name in its place.
std::string Round(int n) {
  // Byte k of round n is (31n + 7k) mod 256, so round 1 starts 31, 38, 45. As 31 is odd, two
  // rounds less than 256 apart differ in every byte outside the name, and a record lost, doubled
  // or out of order fails the comparison.
  std::string r(kSlot, '\0');
  for (std::size_t k = 0; k < kSlot; ++k) r[k] = char((n * 31 + k * 7) & 0xFF);
  const std::string player = "Pat Player";
  // A length byte and then the letters: 10 at offset 67, the name at 68 to 77. It has to follow
  // the fill, which would overwrite it. The combine list shows this name in brackets after the
  // file name.
  r[67] = char(player.size());
  r.replace(68, player.size(), player);
  return r;
}
// Both ends are included; a first above last gives an empty string.
std::string Rounds(int first, int last) {
  std::string s;
  for (int n = first; n <= last; ++n) s += Round(n);
  return s;
}
// The leading slot is filled with 0xEE here and with zeros in New_File. A file that FILOX builds
// must equal New_File, so a leading slot copied from a source file would be noticed; plain copies
// must still equal Old_File.
std::string Old_File(int first, int last) { return std::string(kSlot, '\xEE') + Rounds(first, last); }
std::string New_File(int first, int last) { return std::string(kSlot, '\0') + Rounds(first, last); }

// A temporary directory with an empty data folder.
struct Temp_Dir : harness::Temp_Dir {
  // Open to everyone because ReadOnlyDataDirectory may run the program under another user id,
  // which must still be able to enter the directory.
  Temp_Dir() {
    fs::create_directory(dir / "data");
    fs::permissions(dir, fs::perms::all);
  }
  // Runs before the destructor of the base class. It gives back the write permission that
  // ReadOnlyDataDirectory takes away, without which an ordinary user could not delete the files in
  // data.
  ~Temp_Dir() { fs::permissions(dir / "data", fs::perms::owner_all, fs::perm_options::add); }
  void Put(const std::string& name, const std::string& bytes) const { Write(name, bytes); }
  std::string Get(const std::string& name) const { return Read(name); }
  bool Has(const std::string& name) const { return fs::exists(dir / name); }
  // Sorted because a directory iterator promises no order. The order is that of the bytes,
  // capitals first: YEAR.GLF comes before feb.GLF, unlike in the program's own lists.
  std::vector<std::string> Data_Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir / "data")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Path() const { return dir.string(); }
};

// FILOX in the directory, delays skipped; at a fixed time when one is given.
harness::Options Filox(const Temp_Dir& dir, const std::string& faketime = "") {
  harness::Options o;
  o.argv = {harness::Bin("filox")};
  o.cwd = dir.Path();
  // Drive A: is the folder floppy inside the test's directory. It is not created here; a test that
  // backs up to A: makes it first.
  o.env = {{"PLG_TIME_SCALE", "0"}, {"PLG_DRIVE_A", dir.Path() + "/floppy"}, {"PLG_DRIVE_B", std::nullopt}};
  if (!faketime.empty()) {
    // The places where the library may be installed; the last one found is used. A test that gives
    // a fixed time relies on one of them being there, since the FAKETIME variable does nothing
    // without the preloaded library.
    for (const char* lib : {"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
                            "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1", "/usr/lib/faketime/libfaketime.so.1"})
      if (fs::exists(lib)) o.env["LD_PRELOAD"] = lib;
    // With the "@" the clock starts at the given time and runs on from there, rather than standing
    // still.
    o.env["FAKETIME"] = "@" + faketime;
    // The monotonic clock stays real, so that waits measured with it are not disturbed.
    o.env["FAKETIME_DONT_FAKE_MONOTONIC"] = "1";
    // A sanitizer build wants its runtime first; the preloaded clock is harmless to it.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Options already set are kept and the new one is joined with a colon: "a=1" becomes
    // "a=1:verify_asan_link_order=0". With none set, no colon is written.
    o.env["ASAN_OPTIONS"] = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "verify_asan_link_order=0";
  }
  return o;
}

// The standard menu mode, the data path "data/", and the given last backup.
std::string Standard_Config(const std::string& last_backup = "") {
  return "COURSE.DAT\r\ndata/\r\nOFF\r\n\r\n\r\n\r\n\r\n" + last_backup + "\r\n";
}

// The text is there and the program waits for a key: the whole screen has come.
::testing::AssertionResult Shows(Session& s, std::string_view text) {
  // The order matters: idle alone could be the pause before the text is drawn, and the text alone
  // may come while the program is still busy. Keys sent too early can be dropped, as
  // KeysTypedWhileBusyAreDroppedAndThoseWithTheAnswerKept shows.
  auto r = s.Wait_For_Text(text);
  if (!r) return r;
  return s.Wait_Idle();
}

}  // namespace

// PLG.DEF ends after the data path here. The main menu does say that a backup is required, but
// leaving from the advanced menu does not ask about it.
TEST(Filox, AdvancedModeWithoutMenuModeLineAndNoReminderOnTheWayOut) {
  Temp_Dir dir;
  dir.Put("PLG.DEF", "COURSE.DAT\r\ndata/\r\n");
  dir.Put("data/YEAR.GLF", Old_File(1, 3));
  Session s(Filox(dir));
  ASSERT_TRUE(Shows(s, "MAIN"));
  for (const char* entry : {"-Split-", "Combine", "Backup", "Rename", "Duplicate", "eXit"})
    EXPECT_TRUE(s.Has_Text(entry)) << entry;
  EXPECT_TRUE(s.Has_Text("Roundfiler"));
  EXPECT_TRUE(s.Has_Text("0i13"));
  // Screen text is compared as CP437 bytes: \x10 is the right-pointing triangle, \xB3 the single
  // and \xBA the double vertical line.
  EXPECT_TRUE(s.Has_Text("DATA PATH   \x10 "));
  EXPECT_TRUE(s.Has_Text("* BACKUP REQUIRED *"));
  s.Send("x");
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
  EXPECT_FALSE(s.Has_Text("ATTENTION"));
}

// The calendar day decides, not the hours gone by: 18:30 on the 5th is silent, while 08:00 on the
// 6th, less than 18 hours after the backup, brings the question.
TEST(Filox, ReminderSilentTheDayOfTheBackupAndShownTheNext) {
  Temp_Dir dir;
  dir.Put("PLG.DEF", Standard_Config("05-JAN-90 at 14:07"));
  dir.Put("data/YEAR.GLF", Old_File(1, 3));
  {
    // The inner block ends this session before the next one starts on the same directory.
    Session s(Filox(dir, "1990-01-05 18:30:00"));
    ASSERT_TRUE(Shows(s, "FILOX MENU"));
    EXPECT_TRUE(s.Has_Text("LAST BACKUP \x10    05-JAN-90 at 14:07"));
    s.Send(keys::Esc);
    ASSERT_TRUE(s.Wait_Exit());
    EXPECT_EQ(s.Exit_Code(), 0);
  }
  Session s(Filox(dir, "1990-01-06 08:00:00"));
  ASSERT_TRUE(Shows(s, "FILOX MENU"));
  s.Send("x");
  ASSERT_TRUE(Shows(s, "! ATTENTION !"));
  EXPECT_TRUE(s.Has_Text(" I notice that you have not backed up your .GLF files today."));
  s.Send("q");  // not an answer
  s.Send("n");
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
}

// Covers the whole way of a backup: the list with its sizes, the copies, the stamp on the menu and
// the two lines changed in PLG.DEF. COURSE.DAT is taken along although it is not a .GLF file.
TEST(Filox, BackupToDriveAWritesTheStampAndTheTarget) {
  Temp_Dir dir;
  dir.Put("PLG.DEF", Standard_Config());
  fs::create_directory(dir.Path() + "/floppy");
  dir.Put("data/YEAR.GLF", Old_File(1, 3));
  dir.Put("data/COURSE.DAT", std::string(336 * 2, 'c'));
  // A file of the same name already at the target, to show that a backup replaces it.
  dir.Put("floppy/YEAR.GLF", "an older copy");
  Session s(Filox(dir, "1990-01-05 14:07:00"));
  ASSERT_TRUE(Shows(s, "FILOX MENU"));
  s.Send("b");
  ASSERT_TRUE(Shows(s, "BAK-UP"));
  EXPECT_TRUE(s.Has_Text("DATA LIST"));
  EXPECT_TRUE(s.Has_Text("    YEAR.GLF\xB3 1464"));
  EXPECT_TRUE(s.Has_Text("  COURSE.DAT\xB3  672"));
  // 1464 and 672 bytes make 2136, shown as 2.1K.
  EXPECT_TRUE(s.Has_Text("Space Req:  2.1K"));
  s.Send(keys::Enter);  // A:
  ASSERT_TRUE(Shows(s, "2 files backed up"));
  EXPECT_TRUE(s.Has_Text("(1464)data/YEAR.GLF OK"));
  EXPECT_TRUE(s.Has_Text("(672)data/COURSE.DAT OK"));
  EXPECT_TRUE(s.Has_Text("2 to backup"));  // the box holds every line
  s.Send(" ");
  ASSERT_TRUE(Shows(s, "LAST BACKUP \x10    05-JAN-90 at 14:07"));
  EXPECT_EQ(dir.Get("floppy/YEAR.GLF"), Old_File(1, 3));
  EXPECT_EQ(dir.Get("floppy/COURSE.DAT"), std::string(336 * 2, 'c'));
  s.Send("x");  // backed up today: no reminder
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(dir.Get("PLG.DEF"), "COURSE.DAT\r\ndata/\r\nOFF\r\n\r\n\r\n\r\n\r\n05-JAN-90 at 14:07\r\nA:\r\n");
}

// One file that does not fit must not stop the others: A.GLF with 3 slots is 1098 bytes and is
// copied, BIG.GLF with 101 slots is 36966 bytes and fails.
TEST(Filox, BackupOntoAFullDiskKeepsTheOldCopies) {
  Temp_Dir dir;
  dir.Put("PLG.DEF", Standard_Config());
  fs::create_directory(dir.Path() + "/floppy");
  dir.Put("data/A.GLF", Old_File(1, 2));
  dir.Put("data/BIG.GLF", Old_File(1, 100));
  dir.Put("floppy/BIG.GLF", "the good old copy");
  // Files of the program may not grow past 4000 bytes; the limit passes on to the child.
  std::optional<platform::testing::File_Size_Limit> limit(std::in_place, 4000);
  // The session has to start while the limit is in force, as a child inherits it at its start. The
  // data files were written before, since BIG.GLF itself is over the limit, and the test lifts the
  // limit for itself right after.
  Session s(Filox(dir, "1990-01-05 14:07:00"));
  limit.reset();
  ASSERT_TRUE(Shows(s, "FILOX MENU"));
  s.Send("b");
  ASSERT_TRUE(Shows(s, "BAK-UP"));
  s.Send("a");
  // The box is small for two files: the lines before these have scrolled out of it.
  ASSERT_TRUE(Shows(s, "1 did not back up"));
  EXPECT_TRUE(s.Has_Text("data/BIG.GLF did not backup"));
  EXPECT_TRUE(s.Has_Text("1 files backed up"));
  EXPECT_EQ(dir.Get("floppy/BIG.GLF"), "the good old copy");
  std::vector<std::string> floppy;
  for (const auto& e : fs::directory_iterator(dir.Path() + "/floppy")) floppy.push_back(e.path().filename().string());
  std::sort(floppy.begin(), floppy.end());
  // Besides the old copy being intact, no partial or temporary file may be left at the target.
  EXPECT_EQ(floppy, (std::vector<std::string>{"A.GLF", "BIG.GLF"}));
}

// With just two files in the data folder there is nothing to mark: the program proposes both and
// asks at once. They are joined in list order, so the rounds of FEB.GLF, 4 and 5, come before 1 to
// 3 of JAN.GLF.
TEST(Filox, CombineOfTwoFilesAfterWellDoYa) {
  Temp_Dir dir;
  dir.Put("PLG.DEF", "COURSE.DAT\r\ndata/\r\n");
  dir.Put("data/FEB.GLF", Old_File(4, 5));
  dir.Put("data/JAN.GLF", Old_File(1, 3));
  dir.Put("data/TAKEN.GLF", "");
  // The file ends up beside PLG.DEF, outside the data path, where it must not be counted. As a
  // third file it would rule out the direct question about two.
  fs::rename(dir.Path() + "/data/TAKEN.GLF", dir.Path() + "/TAKEN.GLF");
  Session s(Filox(dir));
  ASSERT_TRUE(Shows(s, "MAIN"));
  s.Send("c");
  ASSERT_TRUE(Shows(s, "Well, do ya? (Y/N)"));
  EXPECT_TRUE(s.Has_Text("FEB.GLF + JAN.GLF"));
  s.Send("y");
  ASSERT_TRUE(Shows(s, "Enter file name to create"));
  EXPECT_EQ(s.Row_Text(3, 1, 17), "FEB.GLF + JAN.GLF");
  EXPECT_EQ(s.Row_Text(4, 1, 19), "Well, do ya? (Y/N)Y");
  // In small letters on purpose: the name counts as taken by FEB.GLF although the file system
  // would tell the two apart.
  s.Send("feb");  // taken: asked again without a message
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("q1");
  s.Send(keys::Enter);
  ASSERT_TRUE(Shows(s, "Combine successful."));
  EXPECT_TRUE(s.Has_Text("  2 added from data/FEB.GLF"));
  EXPECT_TRUE(s.Has_Text("  3 added from data/JAN.GLF"));
  EXPECT_TRUE(s.Has_Text("SUMMARY: 5 rounds have been combined into data/q1.GLF"));
  // One new leading slot of zeros, then the rounds of both files without their own leading slots.
  EXPECT_EQ(dir.Get("data/q1.GLF"), New_File(4, 5) + Rounds(1, 3));
  EXPECT_EQ(dir.Get("data/JAN.GLF"), Old_File(1, 3));
  s.Send(" ");
  ASSERT_TRUE(Shows(s, "MAIN"));
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
}

TEST(Filox, CombineNeedsTwoFiles) {
  Temp_Dir dir;
  dir.Put("PLG.DEF", Standard_Config("05-JAN-90 at 14:07"));
  dir.Put("data/JAN.GLF", Old_File(1, 3));
  harness::Options o = Filox(dir);
  o.env["PLG_TIME_SCALE"] = "0.2";  // the notice stands for a while
  Session s(o);
  ASSERT_TRUE(Shows(s, "FILOX MENU"));
  s.Send("c");
  // Waits for the text only, not for idle as Shows does, because this notice goes away by itself
  // and the next line reads the same screen.
  ASSERT_TRUE(s.Wait_For_Text(" There must be at least 2 .GLF files to use combine feature."));
  EXPECT_TRUE(s.Has_Text("The combine feature allows you to take one or more .GLF files and combine"));
  ASSERT_TRUE(Shows(s, "FILOX MENU"));
}

// C is marked before A, yet the question, the screen and the new file all have A first: the order
// of the list counts, not that of the marking.
TEST(Filox, CombineOfTheMarkedFilesInListOrder) {
  Temp_Dir dir;
  dir.Put("PLG.DEF", Standard_Config("05-JAN-90 at 14:07"));
  dir.Put("data/A.GLF", Old_File(1, 2));
  dir.Put("data/B.GLF", Old_File(3, 3));
  dir.Put("data/C.GLF", Old_File(4, 6));
  Session s(Filox(dir));
  ASSERT_TRUE(Shows(s, "FILOX MENU"));
  s.Send("c");
  ASSERT_TRUE(Shows(s, "Use SPACE BAR to indicate which files to combine."));
  EXPECT_TRUE(s.Has_Text("A (Pat Player)"));
  // This list has no ".." entry, so two steps down from A reach C. The file lists of split and
  // rename begin with "..", and there one step down reaches the first file.
  s.Send(keys::Down);
  s.Send(keys::Down);
  s.Send(keys::Space);  // C
  s.Send(keys::Up);
  s.Send(keys::Up);
  s.Send(keys::Space);  // A
  s.Send(keys::Enter);
  ASSERT_TRUE(Shows(s, "Is this what you want to do? (Y/N)"));
  EXPECT_TRUE(s.Has_Text("Ok, you are about to combine 2 files into one."));
  // The box takes 34 columns: 5 blanks, a line, 27 columns of text and a line. The whole row is
  // read here, so the other 46 columns must be blank.
  EXPECT_EQ(s.Row_Text(4), "     \xB3" "A (Pat Player)             \xB3" + std::string(80 - 34, ' '));
  EXPECT_EQ(s.Row_Text(5, 1, 34), "     \xB3" "C (Pat Player)             \xB3");
  s.Send("y");
  ASSERT_TRUE(Shows(s, "Enter file name to create"));
  // The chosen files and the echoed answer stand beside the question.
  EXPECT_EQ(s.Row_Text(4, 1, 34), "     \xB3" "A (Pat Player)             \xB3");
  EXPECT_EQ(s.Row_Text(5, 1, 34), "     \xB3" "C (Pat Player)             \xB3");
  EXPECT_EQ(s.Row_Text(7, 1, 35), "Is this what you want to do? (Y/N)Y");
  EXPECT_EQ(s.Row_Text(10, 50, 74), "Enter file name to create");
  // Blanks are dropped from a typed name, so this makes ac.GLF.
  s.Send("a c");
  s.Send(keys::Enter);
  ASSERT_TRUE(Shows(s, "Combine successful."));
  // Six slots of 366 bytes: the leading one, two rounds of A and three of C.
  EXPECT_TRUE(s.Has_Text("Size of ac.GLF is 2196 bytes."));
  EXPECT_EQ(dir.Get("data/ac.GLF"), New_File(1, 2) + Rounds(4, 6));
  s.Send(" ");
  ASSERT_TRUE(Shows(s, "FILOX MENU"));
}

// Two runs on one directory: the first stores the typed target in PLG.DEF, the second reads it
// back and offers it.
TEST(Filox, BackupToATypedDirectoryAndThenToTheSameByEnter) {
  Temp_Dir dir;
  dir.Put("PLG.DEF", Standard_Config("01-JAN-90 at 9:00"));
  fs::create_directory(dir.Path() + "/save");
  dir.Put("data/YEAR.GLF", Old_File(1, 3));
  {
    harness::Options o = Filox(dir, "1990-01-05 14:07:00");
    o.env["PLG_TIME_SCALE"] = "0.2";  // the notice stands for a while
    Session s(o);
    ASSERT_TRUE(Shows(s, "FILOX MENU"));
    s.Send("b");
    ASSERT_TRUE(Shows(s, "BAK-UP"));
    s.Send("o");
    ASSERT_TRUE(Shows(s, "BACKUP FILE TARGET"));
    EXPECT_FALSE(s.Has_Text("Last backup went to"));
    // The blank is dropped and a slash added, giving nowhere/, which does not exist.
    s.Send("no where");
    s.Send(keys::Enter);
    ASSERT_TRUE(s.Wait_For_Text("\x10nowhere/\x11 NOT READY OR INVALID"));
    ASSERT_TRUE(Shows(s, "FILOX MENU"));
    // A target that cannot be used leaves the stamp and the stored target as they were.
    EXPECT_EQ(dir.Get("PLG.DEF"), Standard_Config("01-JAN-90 at 9:00"));
    s.Send("b");
    ASSERT_TRUE(Shows(s, "BAK-UP"));
    s.Send("o");
    ASSERT_TRUE(Shows(s, "BACKUP FILE TARGET"));
    s.Send("sa ve");
    s.Send(keys::Enter);
    ASSERT_TRUE(Shows(s, "1 files backed up"));
    EXPECT_TRUE(s.Has_Text("Target \x10 save/"));
    EXPECT_EQ(dir.Get("save/YEAR.GLF"), Old_File(1, 3));
    s.Send(keys::Enter);
    // The box has to be gone first, in case a menu title drawn before it would satisfy Shows too
    // early.
    ASSERT_TRUE(s.Wait_Until_Gone("BACKING UP"));
    ASSERT_TRUE(Shows(s, "FILOX MENU"));
    s.Send(keys::Esc);
    ASSERT_TRUE(s.Wait_Exit());
  }
  EXPECT_EQ(dir.Get("PLG.DEF"), Standard_Config("05-JAN-90 at 14:07") + "save/\r\n");
  // Removed so that the copy found at the end can only come from the second backup.
  fs::remove(dir.Path() + "/save/YEAR.GLF");
  Session s(Filox(dir, "1990-01-05 15:00:00"));
  ASSERT_TRUE(Shows(s, "FILOX MENU"));
  s.Send("b");
  ASSERT_TRUE(Shows(s, "BAK-UP"));
  s.Send("o");
  ASSERT_TRUE(Shows(s, " Last backup went to save/"));
  // Enter on the empty field takes the target shown as the last one.
  s.Send(keys::Enter);
  ASSERT_TRUE(Shows(s, "1 files backed up"));
  EXPECT_EQ(dir.Get("save/YEAR.GLF"), Old_File(1, 3));
}

// The "Other" target takes a path of 255 characters, scrolling inside its 25 columns.
TEST(Filox, BackupToATargetOfTheLongestPathThatALineHolds) {
  Temp_Dir dir;
  dir.Put("PLG.DEF", Standard_Config("01-JAN-90 at 9:00"));
  dir.Put("data/YEAR.GLF", Old_File(1, 3));
  // Several folders are needed because Linux allows at most 255 bytes in a single name.
  std::string target = dir.Path() + "/" + std::string(100, 'a') + "/" + std::string(100, 'b') + "/";
  // Fills up to exactly 255 characters. With a temporary path of 20 characters the target is 223
  // long by now, so 28 letters c and "end/" complete it. The temporary path may have at most 44
  // characters, or fewer than the four letters c looked for below would be left.
  target += std::string(255 - target.size() - 4, 'c') + "end/";
  ASSERT_EQ(target.size(), 255u);
  fs::create_directories(target);
  Session s(Filox(dir, "1990-01-05 14:07:00"));
  ASSERT_TRUE(Shows(s, "FILOX MENU"));
  s.Send("b");
  ASSERT_TRUE(Shows(s, "BAK-UP"));
  s.Send("o");
  ASSERT_TRUE(Shows(s, "BACKUP FILE TARGET"));
  s.Send(target);
  ASSERT_TRUE(s.Wait_Idle());
  // The field shows the end of what was typed, and the box stands as it was.
  EXPECT_NE(s.Row_Text(17, 10, 34).find("ccccend/"), std::string::npos) << s.Describe();
  EXPECT_EQ(s.Row_Text(15, 9, 40), " with for same or ESC to cancel.");
  s.Send(keys::Enter);
  ASSERT_TRUE(Shows(s, "1 files backed up"));
  // In the result box a path this long is cut at its front and begins with dots; the copy and
  // PLG.DEF must still use all of it.
  EXPECT_EQ(s.Row_Text(6, 2, 13), "Target \x10 ...");
  // Get wants a name relative to the directory, so its path and the slash after it are cut off.
  EXPECT_EQ(dir.Get(target.substr(dir.Path().size() + 1) + "YEAR.GLF"), Old_File(1, 3));
  s.Send(keys::Enter);
  ASSERT_TRUE(Shows(s, "FILOX MENU"));
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(dir.Get("PLG.DEF"), Standard_Config("05-JAN-90 at 14:07") + target + "\r\n");
}

namespace {

// Waits for a notice on row 25 and for it to go again.
::testing::AssertionResult Notice(Session& s, std::string_view text) {
  // A notice counts as passed only when it was seen, is gone and the program is idle again; the
  // first step that fails is returned with its own message. The program needs a time scale above
  // 0, or the notice could vanish before it is read.
  auto r = s.Wait_For_Text_At(25, 1, text);
  if (!r) return r;
  r = s.Wait_Until_Gone(text);
  if (!r) return r;
  return s.Wait_Idle();
}

// Notices stand long enough to be seen, and not much longer.
harness::Options With_Notices(harness::Options o) {
  // Replaces the 0 set by Filox, which skips delays altogether.
  o.env["PLG_TIME_SCALE"] = "0.1";
  return o;
}

}  // namespace

// Goes through each refusal of the split dialog once before the answer that is accepted, then
// checks both new files and the untouched source. With 10 rounds the first file may end at round 1
// to 9, so that each file gets at least one.
TEST(Filox, SplitTypedAsAPersonTypesIt) {
  Temp_Dir dir;
  dir.Put("PLG.DEF", Standard_Config());
  dir.Put("data/YEAR.GLF", Old_File(1, 10));
  // In small letters, to show that the program's list ignores case: feb.GLF stands before
  // YEAR.GLF, where byte order would have it after.
  dir.Put("data/feb.GLF", Old_File(20, 20));
  Session s(With_Notices(Filox(dir)));
  ASSERT_TRUE(Shows(s, "FILOX MENU"));
  s.Send("s");
  ASSERT_TRUE(Shows(s, "SPLIT MENU"));
  EXPECT_TRUE(s.Has_Text(" Splitting a file means creating two files from one."));
  EXPECT_TRUE(s.Has_Text("---------------"));
  s.Send("c");
  ASSERT_TRUE(Shows(s, "YEAR.GLF"));
  s.Send(keys::Down);  // past ".." and feb.GLF
  s.Send(keys::Down);
  s.Send(keys::Enter);
  ASSERT_TRUE(Shows(s, "Split the chosen file"));
  EXPECT_TRUE(s.Has_Text("SPLIT FILE  \x10    YEAR.GLF"));
  EXPECT_TRUE(s.Has_Text(" Ok, you have selected a file to be split."));
  s.Send("s");
  ASSERT_TRUE(Shows(s, "1st FILE"));
  EXPECT_EQ(s.Row_Text(1, 1, 28), " There are 10 rounds in YEAR");
  s.Send("feb");
  s.Send(keys::Enter);
  ASSERT_TRUE(Notice(s, " That file already exists!  Select a different filename."));
  // The typed extension is replaced: the file becomes jan.GLF.
  s.Send("jan.txt");
  s.Send(keys::Enter);
  ASSERT_TRUE(Shows(s, "REC#"));
  s.Send("10");  // the second file would get nothing
  s.Send(keys::Enter);
  ASSERT_TRUE(Notice(s, " Invalid round number.  Please enter again."));
  s.Send("4");
  s.Send(keys::Enter);
  ASSERT_TRUE(Shows(s, "2nd FILE"));
  // Differs from the first name only in case and is refused as the same.
  s.Send("JAN");
  s.Send(keys::Enter);
  ASSERT_TRUE(Notice(s, " The 2nd file name cannot be the same as the 1st!"));
  s.Send("mar");
  s.Send(keys::Enter);
  ASSERT_TRUE(Shows(s, "Is this what you want to do? (Y/N)"));
  // Reads one column more than the text on either side and wants blanks there, so a shifted line
  // or leftovers of a longer one fail. The first text has 36 characters, so columns 1 to 38 are
  // read.
  auto at_column_2 = [&](int row, const std::string& text) {
    EXPECT_EQ(s.Row_Text(row, 1, 1 + int(text.size()) + 1), " " + text + " ");
  };
  at_column_2(15, "Ok, here is what is about to happen:");
  at_column_2(17, "Two files will be created from YEAR.GLF");
  at_column_2(18, "The 1st file (jan.GLF) will contain rounds 1 thru 4");
  at_column_2(19, "The 2nd file (mar.GLF) will contain rounds 5 to the end.");
  at_column_2(20, "YEAR.GLF will not be modified in any way.");
  s.Send("y");
  ASSERT_TRUE(Shows(s, "All files, safe and sound."));
  EXPECT_TRUE(s.Has_Text("SPLITTING STATUS"));
  EXPECT_TRUE(s.Has_Text("Split operation successful."));
  EXPECT_TRUE(s.Has_Text("Files written to data/"));
  // The leading slot counts in the size: 4 rounds are 5 * 366 = 1830 bytes, 6 rounds are 7 * 366 =
  // 2562.
  EXPECT_TRUE(s.Has_Text("4 in jan.GLF (1830 bytes)"));
  EXPECT_TRUE(s.Has_Text("6 in mar.GLF (2562 bytes)"));
  EXPECT_EQ(dir.Get("data/jan.GLF"), New_File(1, 4));
  EXPECT_EQ(dir.Get("data/mar.GLF"), New_File(5, 10));
  EXPECT_EQ(dir.Get("data/YEAR.GLF"), Old_File(1, 10));
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_Until_Gone("SPLITTING STATUS"));
  ASSERT_TRUE(Shows(s, "Split the chosen file"));  // still chosen
  s.Send("x");
  ASSERT_TRUE(Shows(s, "FILOX MENU"));
  s.Send("x");
  // PLG.DEF has an empty backup line here, so the standard menu asks before it ends; a split does
  // not count as a backup.
  ASSERT_TRUE(Shows(s, "! ATTENTION !"));
  s.Send("n");
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
  EXPECT_EQ(dir.Data_Files(), (std::vector<std::string>{"YEAR.GLF", "feb.GLF", "jan.GLF", "mar.GLF"}));
}

// The lower limit of a split: one round is refused and the choice forgotten, two rounds split into
// one and one.
TEST(Filox, SplitOfTwoRoundsAndOfTooFew) {
  Temp_Dir dir;
  dir.Put("PLG.DEF", "COURSE.DAT\r\ndata/\r\n");
  dir.Put("data/ONE.GLF", Old_File(1, 1));
  dir.Put("data/TWOROUND.GLF", Old_File(1, 2));  // a name longer than the data path
  Session s(With_Notices(Filox(dir)));
  ASSERT_TRUE(Shows(s, "MAIN"));
  s.Send("s");
  ASSERT_TRUE(Shows(s, "SPLIT"));
  s.Send("c");
  ASSERT_TRUE(Shows(s, "ONE.GLF"));
  s.Send(keys::Down);
  s.Send(keys::Enter);
  ASSERT_TRUE(Shows(s, "Split"));
  s.Send("s");
  ASSERT_TRUE(Notice(s, " You cannot split a file with less than 2 rounds!"));
  EXPECT_TRUE(s.Has_Text("---"));  // no file chosen any more
  s.Send("c");
  ASSERT_TRUE(Shows(s, "TWOROUND.GLF"));
  s.Send(keys::End);
  s.Send(keys::Enter);
  ASSERT_TRUE(Shows(s, "SPLIT FILE  \x10    TWOROUND.GLF   \xBA"));  // whole, in its box
  s.Send("s");
  ASSERT_TRUE(Shows(s, "1st FILE"));
  s.Send("a\r");
  ASSERT_TRUE(Shows(s, "REC#"));
  // The only round number possible with two rounds.
  s.Send("1\r");
  ASSERT_TRUE(Shows(s, "2nd FILE"));
  s.Send("b\r");
  ASSERT_TRUE(Shows(s, "(Y/N)"));
  s.Send("Y");
  ASSERT_TRUE(Shows(s, "All files, safe and sound."));
  EXPECT_EQ(dir.Get("data/a.GLF"), New_File(1, 1));
  EXPECT_EQ(dir.Get("data/b.GLF"), New_File(2, 2));
}

// The first new file would need 31 slots and only 20 are allowed, so writing breaks off partway.
// The source with its 41 slots is over the limit too and is therefore written before it is set.
TEST(Filox, SplitOntoAFullDiskIsTheRunTimeErrorAndLeavesNoHalfFile) {
  Temp_Dir dir;
  dir.Put("PLG.DEF", "COURSE.DAT\r\ndata/\r\n");
  dir.Put("data/YEAR.GLF", Old_File(1, 40));
  std::optional<platform::testing::File_Size_Limit> limit(std::in_place, kSlot * 20);
  Session s(Filox(dir));
  limit.reset();
  ASSERT_TRUE(Shows(s, "MAIN"));
  s.Send("s");
  ASSERT_TRUE(Shows(s, "SPLIT"));
  s.Send("c");
  ASSERT_TRUE(Shows(s, "YEAR.GLF"));
  s.Send(keys::Down);
  s.Send(keys::Enter);
  ASSERT_TRUE(Shows(s, "SPLIT FILE  \x10    YEAR.GLF"));
  s.Send("s");
  ASSERT_TRUE(Shows(s, "1st FILE"));
  s.Send("a\r");
  ASSERT_TRUE(Shows(s, "REC#"));
  s.Send("30\r");
  ASSERT_TRUE(Shows(s, "2nd FILE"));
  s.Send("b\r");
  ASSERT_TRUE(Shows(s, "(Y/N)"));
  s.Send("y");
  ASSERT_TRUE(s.Wait_Exit());
  // 101 is the disk write error of the Turbo Pascal run time; the program ends with it as its exit
  // code.
  EXPECT_EQ(s.Exit_Code(), 101);
  EXPECT_TRUE(s.Has_Text("Runtime error 101"));
  // Neither the unfinished first file nor a second one may remain.
  EXPECT_EQ(dir.Data_Files(), std::vector<std::string>{"YEAR.GLF"});
  EXPECT_EQ(dir.Get("data/YEAR.GLF"), Old_File(1, 40));
}

TEST(Filox, RenameAsksAgainForATakenNameAndDuplicateKeepsTheTime) {
  Temp_Dir dir;
  dir.Put("PLG.DEF", Standard_Config("05-JAN-90 at 14:07"));
  dir.Put("data/JAN.GLF", Old_File(1, 3));
  dir.Put("data/FEB.GLF", Old_File(4, 4));
  // Far enough back that a time set during the test cannot be taken for it.
  auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(24 * 500);
  fs::last_write_time(dir.Path() + "/data/JAN.GLF", old_time);
  Session s(With_Notices(Filox(dir)));  // the real clock: faked times would be faked file times too
  ASSERT_TRUE(Shows(s, "FILOX MENU"));
  s.Send("r");
  ASSERT_TRUE(Shows(s, "JAN.GLF"));
  EXPECT_TRUE(s.Has_Text(" Use the UpDn arrow keys to select a file to be renamed.  Hit ESC to cancel."));
  s.Send(keys::Down);
  s.Send(keys::Down);  // JAN.GLF
  s.Send(keys::Enter);
  ASSERT_TRUE(Shows(s, "NEW NAME FOR JAN.GLF?"));
  s.Send("feb\r");  // taken: asked again, no message
  ASSERT_TRUE(Shows(s, "NEW NAME FOR JAN.GLF?"));
  s.Send("jan 90\r");
  ASSERT_TRUE(Notice(s, " File has been renamed to jan90.GLF"));
  EXPECT_EQ(dir.Data_Files(), (std::vector<std::string>{"FEB.GLF", "jan90.GLF"}));
  // A rename keeps the file time to the last fraction, so it is compared exactly; the time of the
  // duplicate below is compared in whole seconds.
  EXPECT_EQ(fs::last_write_time(dir.Path() + "/data/jan90.GLF"), old_time);

  s.Send("d");
  ASSERT_TRUE(Shows(s, "jan90.GLF"));
  s.Send(keys::End);
  s.Send(keys::Enter);
  ASSERT_TRUE(Shows(s, "NAME FOR DUPLICATE?"));
  s.Send("copy\r");
  ASSERT_TRUE(Notice(s, " File copy.GLF created from jan90.GLF"));
  EXPECT_EQ(dir.Get("data/copy.GLF"), Old_File(1, 3));
  EXPECT_EQ(std::chrono::floor<std::chrono::seconds>(fs::last_write_time(dir.Path() + "/data/copy.GLF")),
            std::chrono::floor<std::chrono::seconds>(old_time));  // a DOS time has no fractions
  // Esc at the new name leaves everything as it was.
  s.Send("r");
  ASSERT_TRUE(Shows(s, "jan90.GLF"));
  // Whichever file this step reaches will do, as the rename is given up.
  s.Send(keys::Down);
  s.Send(keys::Enter);
  ASSERT_TRUE(Shows(s, "NEW NAME FOR"));
  s.Send("zz");
  s.Send(keys::Esc);
  ASSERT_TRUE(Shows(s, "FILOX MENU"));
  EXPECT_EQ(dir.Data_Files(), (std::vector<std::string>{"FEB.GLF", "copy.GLF", "jan90.GLF"}));
}

// Without write permission on the directory its files can still be listed and read, but none can
// be created or renamed in it. Both failures must be reported, return to the menu and leave the
// data as they were.
TEST(Filox, ReadOnlyDataDirectory) {
  Temp_Dir dir;
  dir.Put("PLG.DEF", "COURSE.DAT\r\ndata/\r\n");
  dir.Put("data/YEAR.GLF", Old_File(1, 5));
  fs::permissions(dir.Path() + "/data", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  harness::Options o = With_Notices(Filox(dir));
  if (::geteuid() == 0)  // root writes anywhere: run as nobody
    o.argv.insert(o.argv.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  Session s(o);
  ASSERT_TRUE(Shows(s, "MAIN"));
  s.Send("s");
  ASSERT_TRUE(Shows(s, "SPLIT"));
  s.Send("c");
  ASSERT_TRUE(Shows(s, "YEAR.GLF"));
  s.Send(keys::Down);
  s.Send(keys::Enter);
  ASSERT_TRUE(Shows(s, "SPLIT FILE  \x10    YEAR.GLF"));
  s.Send("s");
  ASSERT_TRUE(Shows(s, "1st FILE"));
  // Three answers in one go: first name, round number, second name. The prompts take them one
  // after the other without losing any.
  s.Send("a\r2\rb\r");
  ASSERT_TRUE(Shows(s, "(Y/N)"));
  s.Send("y");
  // The message leaves by itself, so only its text is waited for, then its going.
  ASSERT_TRUE(s.Wait_For_Text("Split aborted."));
  EXPECT_TRUE(s.Has_Text("ERROR opening data/a.GLF"));
  ASSERT_TRUE(s.Wait_Until_Gone("Split aborted."));
  ASSERT_TRUE(Shows(s, "SPLIT"));
  s.Send("x");
  ASSERT_TRUE(Shows(s, "MAIN"));
  s.Send("r");
  ASSERT_TRUE(Shows(s, "YEAR.GLF"));
  s.Send(keys::Down);
  s.Send(keys::Enter);
  ASSERT_TRUE(Shows(s, "NEW NAME FOR YEAR.GLF?"));
  s.Send("new\r");
  ASSERT_TRUE(Notice(s, " ERROR : File not renamed!"));
  EXPECT_EQ(dir.Data_Files(), std::vector<std::string>{"YEAR.GLF"});
  EXPECT_EQ(dir.Get("data/YEAR.GLF"), Old_File(1, 5));
}

// The sources have 16 slots each and would fit, but together they need 31 of the 20 allowed. The
// error comes while the second file is being added, when much of the new file has already been
// written.
TEST(Filox, CombineOntoAFullDiskIsTheRunTimeErrorAndLeavesNoHalfFile) {
  Temp_Dir dir;
  dir.Put("PLG.DEF", "COURSE.DAT\r\ndata/\r\n");
  dir.Put("data/A.GLF", Old_File(1, 15));
  dir.Put("data/B.GLF", Old_File(16, 30));
  std::optional<platform::testing::File_Size_Limit> limit(std::in_place, kSlot * 20);
  Session s(Filox(dir));
  limit.reset();
  ASSERT_TRUE(Shows(s, "MAIN"));
  s.Send("c");
  ASSERT_TRUE(Shows(s, "Well, do ya? (Y/N)"));
  s.Send("y");
  ASSERT_TRUE(Shows(s, "Enter file name to create"));
  s.Send("all\r");
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 101);
  EXPECT_TRUE(s.Has_Text("Runtime error 101"));
  EXPECT_EQ(dir.Data_Files(), (std::vector<std::string>{"A.GLF", "B.GLF"}));
  EXPECT_EQ(dir.Get("data/A.GLF"), Old_File(1, 15));
}

// FILOX runs here as a program started by another on the same terminal. It has to take over the
// screen, find the same PLG.DEF and, at its end, hand back to the menu it was started from.
TEST(Filox, StartedFromTheUtilitiesMenuOfTheMainProgram) {
  Temp_Dir dir;
  dir.Put("PLG.DEF", "COURSE.DAT\r\ndata/\r\nON\r\n");
  dir.Put("data/YEAR.GLF", Old_File(1, 3));
  harness::Options o = Filox(dir);
  o.argv = {harness::Bin("plgrun")};
  Session s(o);
  ASSERT_TRUE(Shows(s, "MAIN"));
  s.Send("u");
  ASSERT_TRUE(Shows(s, "MAIN-UTILITY"));
  s.Send("s");
  ASSERT_TRUE(Shows(s, "Roundfiler"));
  EXPECT_TRUE(s.Has_Text("DATA PATH   \x10    data/"));
  s.Send("x");
  ASSERT_TRUE(s.Wait_Until_Gone("Roundfiler"));
  ASSERT_TRUE(Shows(s, "MAIN-UTILITY"));
  s.Send("x");
  ASSERT_TRUE(Shows(s, "MAIN"));
}

// A menu file in the data path has one line for each entry and then a line with their keys in the
// same order. In TVSUDE the S is third, so "s" now starts the backup, the third entry, where the
// built-in menu would split. In ABOC the C belongs to Abbruch.
TEST(Filox, MenuFilesReplaceTheBuiltInTexts) {
  Temp_Dir dir;
  dir.Put("PLG.DEF", Standard_Config("05-JAN-90 at 14:07"));
  dir.Put("data/YEAR.GLF", Old_File(1, 3));
  dir.Put("data/FILOX_S.MNU", "Teilen\r\nVereinen\r\nSichern\r\nUmbenennen\r\nDoppeln\r\nEnde\r\nTVSUDE\r\n");
  dir.Put("data/BACKUP.MNU", "Laufwerk A\r\nLaufwerk B\r\nAnderswo\r\nAbbruch\r\nABOC\r\n");
  Session s(Filox(dir));
  ASSERT_TRUE(Shows(s, "FILOX MENU"));
  for (const char* entry : {"Teilen", "Vereinen", "Sichern", "Umbenennen", "Doppeln", "Ende"})
    EXPECT_TRUE(s.Has_Text(entry)) << entry;
  s.Send("s");  // Sichern
  ASSERT_TRUE(Shows(s, "BAK-UP"));
  EXPECT_TRUE(s.Has_Text("Laufwerk A"));
  EXPECT_TRUE(s.Has_Text("Anderswo"));
  s.Send("c");
  ASSERT_TRUE(Shows(s, "FILOX MENU"));
  s.Send("e");
  ASSERT_TRUE(Shows(s, "! ATTENTION !"));  // no backup today
  s.Send("n");
  ASSERT_TRUE(s.Wait_Exit());
}

// Before it waits at a result the program throws away what was typed during the work, so that a
// key hit too early cannot dismiss a message unread. Keys that arrive together with the answer
// stay for the next menu.
TEST(Filox, KeysTypedWhileBusyAreDroppedAndThoseWithTheAnswerKept) {
  Temp_Dir dir;
  dir.Put("PLG.DEF", "COURSE.DAT\r\ndata/\r\n");
  fs::create_directory(dir.Path() + "/floppy");
  dir.Put("data/X.GLF", Old_File(1, 2));
  dir.Put("data/YEAR.GLF", Old_File(1, 5));
  Session s(Filox(dir));
  ASSERT_TRUE(Shows(s, "Roundfiler"));
  s.Send("c");
  ASSERT_TRUE(Shows(s, "Well, do ya? (Y/N)"));
  s.Send("y");
  ASSERT_TRUE(Shows(s, "Enter file name to create"));
  s.Send("all\r ");  // the blank came before the summary: it does not pass it
  ASSERT_TRUE(Shows(s, "Combine successful."));
  EXPECT_TRUE(s.Has_Text("Combine successful."));  // still waiting, now idle
  // The blank passes the summary and the "s" opens the split menu.
  s.Send(" s");  // the answer, and the next menu's choice with it
  ASSERT_TRUE(Shows(s, "File Splitter Menu"));
  s.Send("c");
  ASSERT_TRUE(Shows(s, "YEAR.GLF"));
  s.Send(keys::End);
  s.Send(keys::Enter);
  ASSERT_TRUE(Shows(s, "SPLIT FILE  \x10    YEAR.GLF"));
  s.Send("s");
  ASSERT_TRUE(Shows(s, "1st FILE"));
  s.Send("a\r2\rb\r");
  ASSERT_TRUE(Shows(s, "(Y/N)"));
  // The blank is typed before the split is done and must not close the status box.
  s.Send("y ");
  ASSERT_TRUE(Shows(s, "All files, safe and sound."));
  EXPECT_TRUE(s.Has_Text("SPLITTING STATUS"));
  s.Send(" x");
  ASSERT_TRUE(Shows(s, "Roundfiler"));
  s.Send("b");
  ASSERT_TRUE(Shows(s, "BAK-UP"));
  s.Send("a");
  // X and YEAR from the start, all from the combine, a and b from the split.
  ASSERT_TRUE(Shows(s, "5 files backed up"));
  s.Send(" x");
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
  // X.GLF stands before YEAR.GLF in the list, so its two rounds come first.
  EXPECT_EQ(dir.Get("floppy/all.GLF"), New_File(1, 2) + Rounds(1, 5));
}

TEST(Filox, RenameOfALongNameKeepsTheQuestionReadable) {
  Temp_Dir dir;
  dir.Put("PLG.DEF", "COURSE.DAT\r\ndata/\r\n");
  dir.Put("data/a_very_long_round_name.GLF", Old_File(1, 2));
  Session s(With_Notices(Filox(dir)));
  ASSERT_TRUE(Shows(s, "MAIN"));
  s.Send("r");
  ASSERT_TRUE(Shows(s, "a_very_long"));
  s.Send(keys::Down);
  s.Send(keys::Enter);
  ASSERT_TRUE(Shows(s, "NEW NAME FOR a_very_long_round_name.GLF?"));
  // The hint has 25 characters and stands between 11 and 4 blanks, which fills columns 41 to 80.
  // Any letter of the long name reaching into this half of the row would fail the comparison.
  EXPECT_EQ(s.Row_Text(25, 41, 80), std::string(11, ' ') + "(Do not include the .GLF)" + std::string(4, ' '));
  s.Send("short\r");
  ASSERT_TRUE(Notice(s, " File has been renamed to short.GLF"));
  EXPECT_EQ(dir.Data_Files(), std::vector<std::string>{"short.GLF"});
}
