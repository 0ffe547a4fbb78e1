// PRUNO on a terminal: its menus in both modes, rounds marked with Space and deleted after Y,
// courses sorted from the course menu, the use counter typed in, whole files erased.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "tests/harness/temp_dir.h"

namespace {

using harness::Session;
namespace keys = harness::keys;
namespace fs = std::filesystem;

// Record lengths in bytes. Record() tells the two layouts apart by size alone, so these values
// have to stay different.
constexpr std::size_t kRound = 366, kCourse = 336;

// A record with every byte set and the name (and play date, for rounds) in place.
std::string Record(std::size_t size, int seed, std::string_view name, std::string_view date = "010190",
                   uint16_t accesses = 0) {
  std::string r(size, '\0');
  // The filler makes a lost or shifted byte show up in whole-file comparisons. Seed 1 starts 44,
  // 51, 58 and seed 2 starts 85, 92, 99. The pattern repeats after 256 seeds, so records 1 and 257
  // of a long file differ only by their names.
  for (std::size_t i = 0; i < size; ++i) r[i] = char((seed * 41 + int(i) * 7 + 3) & 0xFF);
  // Text is stored as a length byte followed by its characters: "OAK" gives 3 at offset 0 and the
  // letters at 1 to 3. What follows the name stays filler, so a reader that ignored the length
  // would show stray characters.
  r[0] = char(name.size());
  std::memcpy(&r[1], name.data(), name.size());
  if (size == kRound) {
    // A six-character date fills bytes 60 to 65 exactly. A longer one would run into the holes
    // byte at 66, which is written after it.
    r[59] = char(date.size());
    std::memcpy(&r[60], date.data(), date.size());
    r[66] = 18;         // holes
    r[102] = char(80);  // adjusted score
  } else {
    // The counter is 16 bits, low byte first: 30 is stored as 30, 0, and 300 would be 44, 1.
    r[334] = char(accesses & 0xFF);
    r[335] = char(accesses >> 8);
  }
  return r;
}
// Puts one zeroed record, slot 0, before the real ones, so record n starts at n * size. Three
// courses make 4 * 336 = 1344 bytes. The size passed has to match that of the records, or these
// offsets no longer hold.
std::string File_Of(const std::vector<std::string>& records, std::size_t size) {
  std::string s(size, '\0');
  for (const auto& r : records) s += r;
  return s;
}

class Pruno : public harness::Dir_Test {
 protected:
  // The data directory exists even when a test writes no file into it, so the start without data
  // files meets an empty directory and not a missing one.
  void SetUp() override { fs::create_directory(fs::path(dir) / "golf"); }
  // The lines are, in order, the course file, the data path, the menu mode and the round file.
  // Call it before the Session is made, so that the program finds the settings when it starts. The
  // data path is why the tests read and write under golf/.
  void Config(const std::string& mode) { Write("PLG.DEF", "COURSE.DAT\r\ngolf/\r\n" + mode + "\r\nVOSS.GLF\r\n"); }
  harness::Options Options() const { return Program("pruno"); }
};

// Leaves the menus with Esc until the program ends.
void Leave(Session& s) {
  // The number of Esc presses depends on how deep the menus are, so the loop asks before each one
  // whether the program has ended. Four is the limit: a program still running after that is left
  // to Wait_Exit to report.
  for (int i = 0; i < 4 && !s.Exited(); ++i) {
    s.Send(keys::Esc);
    s.Pump(100);
  }
  // A failed ASSERT leaves only this helper and not the test that called it, so tests call Leave
  // as their last step.
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
}

}  // namespace

TEST_F(Pruno, MainMenuInTheStandardMode) {
  Config("OFF");
  // One round is enough to get a menu. With neither a round file nor a course file the program
  // ends at once with a notice, as the next test checks.
  Write("golf/VOSS.GLF", File_Of({Record(kRound, 1, "OAK")}, kRound));
  Session s(Options());
  ASSERT_TRUE(s.Wait_For_Text("eXit to previous"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_EQ(s.Row_Text(1, 1, 13), " PARLEDGER/ii");
  EXPECT_EQ(s.Row_Text(1, 33, 48), "Delete-Sort Menu");
  EXPECT_EQ(s.Row_Text(1, 76, 79), "0i13");
  EXPECT_EQ(s.Attr(1, 2), 0x1E);
  // The header box: double frame from column 3, rows 3 to 7.
  EXPECT_EQ(s.Char(3, 3), 0xC9);
  EXPECT_EQ(s.Char(7, 3), 0xC8);
  EXPECT_EQ(s.Row_Text(4, 5, 29), "GLF FILE    \x10    VOSS.GLF");
  EXPECT_EQ(s.Row_Text(5, 5, 31), "COURSE FILE \x10    COURSE.DAT");
  EXPECT_EQ(s.Row_Text(6, 5, 26), "DATA PATH   \x10    golf/");
  EXPECT_EQ(s.Attr(4, 10), 0x70);
  // Shaded behind, the menu centred with its entries, the bar on the first.
  EXPECT_EQ(s.Char(20, 5), 178);
  EXPECT_EQ(s.Attr(20, 5), 0x0B);
  EXPECT_NE(s.Row_Text(10).find("PRUNO MENU"), std::string::npos);
  // Three entries and the frame take rows 10 to 14. The window is 38 columns wide, and with its
  // two shadow columns it covers 21 to 60, which leaves 20 columns free on either side.
  EXPECT_EQ(s.Char(10, 21), 0xDA);  // single frame, columns 21 to 58
  EXPECT_EQ(s.Char(14, 58), 0xD9);
  EXPECT_NE(s.Row_Text(11).find("select from the Course menu"), std::string::npos);
  EXPECT_NE(s.Row_Text(12).find("manipulate Round data (GLF files)"), std::string::npos);
  EXPECT_EQ(s.Row_Text(25, 1, 77), "    Use \x18\x19 keys to position menu bar, then ENTER or press highlighted letter.");
  // The wider shadow: two columns on the right.
  EXPECT_EQ(s.Char(12, 59), 0xB0);
  EXPECT_EQ(s.Char(12, 60), 0xB0);
  s.Send("x");
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
}

TEST_F(Pruno, NoDataFilesEndsWithItsNotice) {
  Config("OFF");
  Session s(Options());
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
  // The program has already ended, so the notice is looked for in the whole transcript and not on
  // the screen.
  EXPECT_NE(s.Transcript().find("No data files available!"), std::string::npos);
}

TEST_F(Pruno, RoundsMarkedWithSpaceAreDeletedAfterY) {
  Config("OFF");
  std::vector<std::string> r;
  // Each round gets its own name and year, so that the list rows can be told apart: i = 6 gives
  // "COURSE 6" and "010196".
  for (int i = 1; i <= 6; ++i) r.push_back(Record(kRound, i, "COURSE " + std::to_string(i), "0101" + std::to_string(90 + i)));
  const std::string before = File_Of(r, kRound);
  Write("golf/VOSS.GLF", before);
  Session s(Options());
  ASSERT_TRUE(s.Wait_For_Text("manipulate Round data"));
  s.Send("r");
  ASSERT_TRUE(s.Wait_For_Text("select round(s) for Deletion"));
  EXPECT_EQ(s.Row_Text(1, 33, 48), "PRUNO Round Menu");
  s.Send("d");
  ASSERT_TRUE(s.Wait_For_Text("Use SPACE BAR mark rounds for deletion."));
  // The literal is split after \xB3 because a hex escape takes in every hex digit that follows,
  // and the date's digits would become part of it. The 18 and the 80 come from bytes 66 and 102 of
  // the record.
  ASSERT_TRUE(s.Wait_For_Text("  6:     COURSE 6\xB3" "010196\xB3" "18\xB3 80"));
  // The explanation of the standard mode.
  EXPECT_EQ(s.Row_Text(3, 1, 75), " be removed from the left side of the round.  If the character is there, it");
  EXPECT_NE(s.Row_Text(22).find("(Use Split/Delete/Backup to make GLF duplicates)"), std::string::npos);
  ASSERT_TRUE(s.Wait_Idle());
  // The bar starts on entry 1, so one Down reaches entry 2. Space leaves the bar where it is, and
  // three more Downs reach entry 5.
  s.Send(keys::Down);
  s.Send(keys::Space);
  s.Send(keys::Down);
  s.Send(keys::Down);
  s.Send(keys::Down);
  s.Send(keys::Space);
  // Enter is held back until both marks are drawn, so a failure here points to the marking and not
  // to the question after it.
  ASSERT_TRUE(Wait_Until(s, [&] {
    int marks = 0;
    for (int row = 2; row <= 24; ++row)
      for (int col = 1; col <= 80; ++col) marks += s.Char(row, col) == 251;
    return marks == 2 + 1;  // the two entries and the explanation's own character
  }, "two marks"));
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text("CONFIRM REMOVAL OF 2 ROUNDS  (Y/N)"));
  s.Send("y");
  ASSERT_TRUE(s.Wait_For_Text("select round(s) for Deletion"));
  ASSERT_TRUE(s.Wait_Idle());
  // Entries 2 and 5 are r[1] and r[4], so the other four remain in their old order behind slot 0.
  // The former bytes stay in VOSS.OLD, and no VOSS.NEW is left in the directory.
  EXPECT_EQ(Read("golf/VOSS.GLF"), File_Of({r[0], r[2], r[3], r[5]}, kRound));
  EXPECT_EQ(Read("golf/VOSS.OLD"), before);
  EXPECT_FALSE(Exists("golf/VOSS.NEW"));
  Leave(s);
}

TEST_F(Pruno, EscInTheListAndNoChangeNothing) {
  Config("OFF");
  const std::string before = File_Of({Record(kRound, 1, "OAK"), Record(kRound, 2, "ELM")}, kRound);
  Write("golf/VOSS.GLF", before);
  Session s(Options());
  ASSERT_TRUE(s.Wait_For_Text("manipulate Round data"));
  s.Send("r");
  ASSERT_TRUE(s.Wait_For_Text("select round(s) for Deletion"));
  s.Send("d");
  ASSERT_TRUE(s.Wait_For_Text("ENTER=Continues"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Space);
  // Esc has to drop the mark as well as the list. The same entry gets Space again below, and a
  // mark kept from this pass would be taken off by it, so the question could not speak of 1 round.
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_For_Text("select round(s) for Deletion"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("d");
  ASSERT_TRUE(s.Wait_For_Text("ENTER=Continues"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Space);
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text("CONFIRM REMOVAL OF 1 ROUNDS  (Y/N)"));
  s.Send("n");
  ASSERT_TRUE(s.Wait_For_Text("select round(s) for Deletion"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_EQ(Read("golf/VOSS.GLF"), before);
  // Declining must not rewrite the file even with equal contents; a backup would give such a
  // rewrite away.
  EXPECT_FALSE(Exists("golf/VOSS.OLD"));
  Leave(s);
}

TEST_F(Pruno, AdvancedModeSortsCoursesWithoutExplanations) {
  Config("ON");
  // The three names and counters are chosen so that file order, name order and counter order all
  // differ. A sort by the wrong key, or no sort at all, cannot pass by chance.
  std::vector<std::string> c = {Record(kCourse, 1, "apple hill", {}, 9), Record(kCourse, 2, "Zebra Links", {}, 2),
                                Record(kCourse, 3, "OAK", {}, 30)};
  const std::string before = File_Of(c, kCourse);
  Write("golf/COURSE.DAT", before);
  Session s(Options());
  ASSERT_TRUE(s.Wait_For_Text("Courses"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_EQ(s.Row_Text(25, 1, 58), "                  Use \x18\x19 keys or press highlighted letter.");
  s.Send("c");
  ASSERT_TRUE(s.Wait_For_Text("set Access"));
  EXPECT_EQ(s.Row_Text(1, 33, 49), "PRUNO Course Menu");
  EXPECT_EQ(s.Char(10, 2), 219);
  s.Send("s");
  ASSERT_TRUE(s.Wait_For_Text("SORT COURSES BY ACCESSES OR NAMES?  (A, N or ESC)"));
  s.Send("n");
  // The menu text alone does not prove that the sort has run. The backup is awaited first, then
  // the menu and an idle screen, and only after that are the files read.
  ASSERT_TRUE(Wait_Until(s, [&] { return Exists("golf/COURSE.OLD"); }, "the sorted file"));
  ASSERT_TRUE(s.Wait_For_Text("set Access"));
  ASSERT_TRUE(s.Wait_Idle());
  // Names compare by character code, capitals before small letters: O is 79, Z is 90 and a is 97,
  // which gives OAK, Zebra Links, apple hill. An order blind to case would have put apple hill
  // first.
  EXPECT_EQ(Read("golf/COURSE.DAT"), File_Of({c[2], c[1], c[0]}, kCourse));
  EXPECT_EQ(Read("golf/COURSE.OLD"), before);
  // The marking list comes without the explanation.
  s.Send("d");
  ASSERT_TRUE(s.Wait_For_Text("SPACEBAR to mark course(s) for deletion."));
  ASSERT_TRUE(s.Wait_Idle());
  // The absence of a text means something only once the list is fully drawn, hence the wait for an
  // idle screen before these two checks.
  EXPECT_FALSE(s.Has_Text("Each time you press the SPACE BAR"));
  EXPECT_FALSE(s.Has_Text("Your original data file will be preserved"));
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_For_Text("set Access"));
  Leave(s);
}

TEST_F(Pruno, UseCounterTypedForOneCourse) {
  Config("OFF");
  // Different counters let the question itself show which course was picked: 3 for the first
  // entry, 4 for the second.
  std::vector<std::string> c = {Record(kCourse, 1, "OAK", {}, 3), Record(kCourse, 2, "ELM", {}, 4)};
  const std::string before = File_Of(c, kCourse);
  Write("golf/COURSE.DAT", before);
  Session s(Options());
  ASSERT_TRUE(s.Wait_For_Text("select from the Course menu"));
  s.Send("c");
  ASSERT_TRUE(s.Wait_For_Text("set times Accessed variable"));
  EXPECT_NE(s.Screen_Text().find("Sort courses in COURSE.DAT"), std::string::npos);
  // Esc at the sort question and at the new value changes nothing.
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("s");
  ASSERT_TRUE(s.Wait_For_Text("SORT COURSES BY ACCESSES OR NAMES?  (A, N or ESC)"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_For_Text("set times Accessed variable"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("a");
  ASSERT_TRUE(s.Wait_For_Text("ESC to cancel."));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text("CURRENT ACCESSES = 3  NEW VALUE?"));
  ASSERT_TRUE(s.Wait_Idle());
  // A digit is typed before Esc so that there is a pending value to throw away. The file must keep
  // its bytes and get no backup.
  s.Send("7");
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_For_Text("set times Accessed variable"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_EQ(Read("golf/COURSE.DAT"), before);
  EXPECT_FALSE(Exists("golf/COURSE.OLD"));
  s.Send("a");
  ASSERT_TRUE(s.Wait_For_Text("ESC to cancel."));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Down);
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text("CURRENT ACCESSES = 4  NEW VALUE?"));
  ASSERT_TRUE(s.Wait_Idle());
  // The x is dropped and the digits around it join up, so the value is 12 and not 1 or 2.
  s.Send("1x2");  // only digits are taken
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text("set times Accessed variable"));
  ASSERT_TRUE(s.Wait_Idle());
  std::string expected = before;
  // Slot 0 and the first course take 2 * 336 = 672 bytes, so the second course's counter is at 672
  // + 334 = 1006. Comparing the whole file also proves that no other byte changed.
  expected[2 * kCourse + 334] = 12;
  expected[2 * kCourse + 335] = 0;
  EXPECT_EQ(Read("golf/COURSE.DAT"), expected);
  // The menu is already back on the screen, so the confirmation is looked for in the transcript.
  EXPECT_NE(s.Transcript().find("Ok, ACCESS=12"), std::string::npos);
  Leave(s);
}

TEST_F(Pruno, MenuFilesReplaceTheBuiltInTexts) {
  Config("OFF");
  Write("golf/VOSS.GLF", File_Of({Record(kRound, 1, "OAK")}, kRound));
  // The last line holds the hot letters in entry order: C, R and X for the three texts above it.
  // The _S in the name goes with the standard mode that OFF selects.
  Write("golf/PRUNO_S.MNU", "Courses here\r\nRounds there\r\neXit now\r\nCRX\r\n");
  Write("golf/PRURND_S.MNU", "\r\n \r\n");  // nothing to show: the built-in texts serve
  Session s(Options());
  ASSERT_TRUE(s.Wait_For_Text("Rounds there"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_FALSE(s.Has_Text("manipulate Round data"));
  s.Send("r");
  ASSERT_TRUE(s.Wait_For_Text("select round(s) for Deletion"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_For_Text("Rounds there"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("x");
  ASSERT_TRUE(s.Wait_Exit());
}

TEST_F(Pruno, WholeRoundFileErasedAfterEnter) {
  Config("OFF");
  const std::string voss = File_Of({Record(kRound, 1, "OAK")}, kRound);
  Write("golf/VOSS.GLF", voss);
  // The name sorts before VOSS.GLF, so the first Down from ".." lands on this file, and once it is
  // gone the same Down lands on VOSS.GLF.
  Write("golf/OLD1990.GLF", File_Of({Record(kRound, 2, "ELM")}, kRound));
  Session s(Options());
  ASSERT_TRUE(s.Wait_For_Text("manipulate Round data"));
  s.Send("r");
  ASSERT_TRUE(s.Wait_For_Text("Erase an entire GLF file"));
  s.Send("e");
  ASSERT_TRUE(s.Wait_For_Text("This feature is to delete round files from disk."));
  ASSERT_TRUE(s.Wait_For_Text("OLD1990.GLF"));
  ASSERT_TRUE(s.Wait_Idle());
  // The listing: "..", then the files by name.
  s.Send(keys::Down);
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text("Are you sure you want to delete OLD1990.GLF?"));
  EXPECT_EQ(s.Attr(12, 13), 0x4E);
  ASSERT_TRUE(s.Wait_For_Text(" Press ENTER to delete OLD1990.GLF  Any other key to cancel."));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Enter);
  ASSERT_TRUE(Wait_Until(s, [&] { return !Exists("golf/OLD1990.GLF"); }, "the file erased"));
  // The picker again, without it; any other key keeps a file.
  ASSERT_TRUE(s.Wait_Until_Gone("OLD1990.GLF"));
  ASSERT_TRUE(s.Wait_For_Text("VOSS.GLF"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Down);
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text("Are you sure you want to delete VOSS.GLF?"));
  ASSERT_TRUE(s.Wait_Idle());
  // This has to be a key other than Enter, since Enter is the one that deletes here. The Y/N
  // questions for marked rounds work differently.
  s.Send("n");
  ASSERT_TRUE(s.Wait_Until_Gone("Are you sure"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_For_Text("Erase an entire GLF file"));
  EXPECT_EQ(Read("golf/VOSS.GLF"), voss);
  Leave(s);
}

// A file the user made read-only is not erased, and the screen says why.
TEST_F(Pruno, AReadOnlyFileIsNotErased) {
  Config("OFF");
  const std::string old = File_Of({Record(kRound, 2, "ELM")}, kRound);
  Write("golf/OLD1990.GLF", old);
  // On POSIX systems removing a file needs write permission on its directory, not on the file, so
  // a plain removal would succeed here. The refusal depends on the program looking at the file's
  // own permissions first.
  std::filesystem::permissions(dir + "/golf/OLD1990.GLF", std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::group_read |
                                                               std::filesystem::perms::others_read);
  Session s(Options());
  ASSERT_TRUE(s.Wait_For_Text("manipulate Round data"));
  s.Send("r");
  ASSERT_TRUE(s.Wait_For_Text("Erase an entire GLF file"));
  s.Send("e");
  ASSERT_TRUE(s.Wait_For_Text("OLD1990.GLF"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Down);
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text("Are you sure you want to delete OLD1990.GLF?"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Enter);
  // The notice may have left the screen by the time it is looked for, so the check goes by what
  // was sent.
  ASSERT_TRUE(s.Wait_Sent(" ERROR:  Unable to delete OLD1990.GLF.  File access denied."));
  EXPECT_EQ(Read("golf/OLD1990.GLF"), old);
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_For_Text("Erase an entire GLF file"));
  Leave(s);
}

// The longest name a directory holds: every row that names it shows its end after "...", and
// what follows the name stays on the row.
TEST_F(Pruno, AFileOfTheLongestNameIsAskedForAndRefusedOnOneRowEach) {
  Config("OFF");
  // The name has 240 + 12 = 252 characters, over three screen rows long. The distinct ending shows
  // which part of it was kept.
  const std::string name = std::string(240, 'n') + "LASTPART.GLF";
  Write("golf/" + name, File_Of({Record(kRound, 2, "ELM")}, kRound));
  std::filesystem::permissions(dir + "/golf/" + name, std::filesystem::perms::owner_read);
  // Delays a twentieth of their length: the refusal stays on its row long enough to be read.
  harness::Options o = Options();
  o.env["PLG_TIME_SCALE"] = std::string("0.05");
  Session s(o);
  ASSERT_TRUE(s.Wait_For_Text("manipulate Round data"));
  s.Send("r");
  ASSERT_TRUE(s.Wait_For_Text("Erase an entire GLF file"));
  s.Send("e");
  ASSERT_TRUE(s.Wait_For_Text("This feature is to delete round files from disk."));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Down);
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text("nnLASTPART.GLF?"));
  // The question takes columns 13 to 44 and the dots 45 to 47. That leaves 48 to 79 for the last
  // 32 characters of the name, 20 n's and LASTPART.GLF, with the question mark in column 80.
  EXPECT_EQ(s.Row_Text(12, 13, 44), "Are you sure you want to delete ");
  EXPECT_EQ(s.Row_Text(12, 45, 47), "...");
  EXPECT_EQ(s.Row_Text(12, 65, 80), "nnnLASTPART.GLF?");
  ASSERT_TRUE(s.Wait_For_Text("nLASTPART.GLF  Any other key to cancel."));
  EXPECT_EQ(s.Row_Text(25, 1, 26), " Press ENTER to delete ...");
  ASSERT_TRUE(s.Wait_Idle());
  // The refusal has less room for the name than the question: 26 columns of text, 3 dots, the last
  // 29 characters (17 n's and LASTPART.GLF) and 21 for the reason up to "denied" make 79 of the 80
  // columns.
  s.Send(keys::Enter);
  // The notice stands only a moment: read from what was sent, the whole row of it.
  ASSERT_TRUE(s.Wait_Sent(" ERROR:  Unable to delete ..." + std::string(17, 'n') + "LASTPART.GLF.  File access denied"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_For_Text("Erase an entire GLF file"));
  Leave(s);
}

TEST_F(Pruno, EraseWithoutFilesOfTheKindSaysSo) {
  Config("OFF");
  // The round file lets the program start, while the directory holds no .dat file for the course
  // menu to offer.
  Write("golf/VOSS.GLF", File_Of({Record(kRound, 1, "OAK")}, kRound));
  Session s(Options());
  ASSERT_TRUE(s.Wait_For_Text("select from the Course menu"));
  s.Send("c");
  ASSERT_TRUE(s.Wait_For_Text("Erase a course file from disk"));
  s.Send("e");
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_NE(s.Transcript().find(" No course (.dat) files found"), std::string::npos);
  EXPECT_TRUE(s.Has_Text("Erase a course file from disk"));
  Leave(s);
}

TEST_F(Pruno, FilesOfMoreThan255RoundsAreListedWhole) {
  Config("OFF");
  std::vector<std::string> r;
  // 300 does not fit in one byte; a count kept in one would come out as 300 - 256 = 44 and cut the
  // list short.
  for (int i = 1; i <= 300; ++i) r.push_back(Record(kRound, i, "R" + std::to_string(i), "010190"));
  Write("golf/VOSS.GLF", File_Of(r, kRound));
  Session s(Options());
  ASSERT_TRUE(s.Wait_For_Text("manipulate Round data"));
  s.Send("r");
  ASSERT_TRUE(s.Wait_For_Text("select round(s) for Deletion"));
  s.Send("d");
  ASSERT_TRUE(s.Wait_For_Text("ENTER=Continues"));
  ASSERT_TRUE(s.Wait_Idle());
  // A long list stands between the two parts of the explanation, covering neither.
  EXPECT_EQ(s.Row_Text(6, 1, 48), " When you hit ENTER, the rounds will be deleted.");
  EXPECT_EQ(s.Row_Text(20, 1, 77), " Use ESC or unmark them to cancel.  Your original data file will be preserved");
  // The index counts from 0, so the text begins in column 25. Rows 8 to 18 show entries 1 to 11.
  EXPECT_EQ(s.Row_Text(8).find("  1:           R1"), 24u);
  EXPECT_NE(s.Row_Text(18).find(" 11:          R11"), std::string::npos);
  EXPECT_EQ(s.Char(19, 23), 0xC0);  // the frame ends above row 20
  // End has to reach entry 300 itself. The wait for its row comes before Space, so that the mark
  // is set on the last round.
  s.Send(keys::End);
  ASSERT_TRUE(s.Wait_For_Text("300:         R300"));
  s.Send(keys::Space);
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text("CONFIRM REMOVAL OF 1 ROUNDS  (Y/N)"));
  s.Send("Y");
  ASSERT_TRUE(Wait_Until(s, [&] { return Exists("golf/VOSS.OLD"); }, "the old file"));
  ASSERT_TRUE(s.Wait_For_Text("select round(s) for Deletion"));
  ASSERT_TRUE(s.Wait_Idle());
  // Only the last round was marked, so dropping the last record gives the expected file. All 299
  // others are compared, including those past number 255.
  r.pop_back();
  EXPECT_EQ(Read("golf/VOSS.GLF"), File_Of(r, kRound));
  Leave(s);
}

TEST_F(Pruno, TheFilePickedIsTheFileErased) {
  Config("OFF");
  const std::string voss = File_Of({Record(kRound, 1, "OAK")}, kRound);
  Write("golf/VOSS.GLF", voss);
  fs::create_directory(fs::path(dir) / "golf" / "sub");
  // Both directories hold a VOSS.GLF with different contents, so an erase that used the bare name
  // would hit the wrong file and be noticed.
  Write("golf/sub/VOSS.GLF", File_Of({Record(kRound, 2, "ELM")}, kRound));
  Session s(Options());
  ASSERT_TRUE(s.Wait_For_Text("manipulate Round data"));
  s.Send("r");
  ASSERT_TRUE(s.Wait_For_Text("Erase an entire GLF file"));
  s.Send("e");
  ASSERT_TRUE(s.Wait_For_Text("<DIR>"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Down);  // "..", then the subdirectory
  s.Send(keys::Enter);
  // VOSS.GLF is listed in both directories, so the search pattern is what proves that the picker
  // has moved into sub before the next keys are sent.
  ASSERT_TRUE(s.Wait_For_Text("sub/*.glf"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Down);
  s.Send(keys::Enter);
  // Asked with its directory, not to be taken for the data path's file of that name.
  ASSERT_TRUE(s.Wait_For_Text("Are you sure you want to delete golf/sub/VOSS.GLF?"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Enter);
  ASSERT_TRUE(Wait_Until(s, [&] { return !Exists("golf/sub/VOSS.GLF"); }, "the picked file erased"));
  EXPECT_EQ(Read("golf/VOSS.GLF"), voss);
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_For_Text("Erase an entire GLF file"));
  Leave(s);
}

TEST_F(Pruno, StartedFromTheMainProgramsUtilitiesMenu) {
  Config("OFF");
  // Dates are month, day and two-digit year, and year 24 counts as later than 99. The sorted order
  // is therefore 123189, 123199, 061524. Comparing the plain text would put 061524 first. The
  // names and the file order run the other way, so neither can produce this result.
  std::vector<std::string> r = {Record(kRound, 1, "C", "061524"), Record(kRound, 2, "B", "123199"),
                                Record(kRound, 3, "A", "123189")};
  Write("golf/VOSS.GLF", File_Of(r, kRound));
  harness::Options o = Options();
  // Only the program to start is replaced; the other options stay as the fixture made them, so
  // both programs work on the same test directory.
  o.argv = {harness::Bin("plgrun")};
  Session s(o);
  ASSERT_TRUE(s.Wait_For_Text("all Done, exit to DOS"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("u");
  ASSERT_TRUE(s.Wait_For_Text("Delete or sort courses & rounds"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("d");
  ASSERT_TRUE(s.Wait_For_Text("Delete-Sort Menu"));
  ASSERT_TRUE(s.Wait_For_Text("manipulate Round data"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("r");
  ASSERT_TRUE(s.Wait_For_Text("Sort rounds by playdate"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("s");
  ASSERT_TRUE(Wait_Until(s, [&] { return Exists("golf/VOSS.OLD"); }, "the sorted file"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_EQ(Read("golf/VOSS.GLF"), File_Of({r[2], r[1], r[0]}, kRound));
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_For_Text("manipulate Round data"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("x");
  // Back in the main program's utilities menu.
  ASSERT_TRUE(s.Wait_Until_Gone("Delete-Sort Menu"));
  ASSERT_TRUE(s.Wait_For_Text("Delete or sort courses & rounds"));
  // Leaving PRUNO with x ends only PRUNO; the main program that started it has to be still
  // running.
  EXPECT_FALSE(s.Exited());
}
