// SETPLG on a terminal: it changes only the lines edited, keeps the previous file as
// PLG.OLD, writes nothing on Esc and asks before it saves a path that is no directory.
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/test_support.h"
#include "tests/harness/harness.h"
#include "tests/harness/temp_dir.h"

namespace {

using harness::Session;
namespace keys = harness::keys;
namespace fs = std::filesystem;

// Empty: it gives the suite its name, while the scratch directory and the Write and Read calls of
// the tests come from the base fixture.
class Setplg : public harness::Dir_Test {};

// A file SETPLG must not disturb: LF and CRLF lines, a line of 10,000 bytes, binary bytes,
// a line beyond 12 and a last line without its end.
const std::string kOdd = std::string("C.DAT\ngolf/\r\nON\r\n") + std::string(10000, 'R') + "\r\n" +
                         std::string("FORM=LONG\x00\xff\x1b[2J\r\n", 17) + "\r\n\r\n\r\n\r\nsh\r\n\r\n\r\nline 13\r\nend";

}  // namespace

TEST_F(Setplg, ChangesOnlyTheLineEditedAndKeepsTheOldFile) {
  Write("PLG.DEF", kOdd);
  // The new path has to exist before the save. Without this directory PgDn would bring up the Y/N
  // question and the wait for the exit would fail.
  fs::create_directories(fs::path(dir) / "other");
  Session s(Program("setplg"));
  ASSERT_TRUE(s.Wait_For_Text("PARLEDGER configuration (PLG.DEF)"));
  ASSERT_TRUE(s.Wait_For_Text("Data path"));
  // The fourth line holds 10,000 R's; 48 of them in a run are enough to show that the form took
  // the long line and displays a part of it.
  ASSERT_TRUE(s.Wait_For_Text(std::string(48, 'R')));
  ASSERT_TRUE(s.Wait_Idle());
  // From the course file, where the form opens, to the data path. The wait for idle after each
  // move lets the form settle before the next keys arrive.
  s.Send(keys::Down);
  ASSERT_TRUE(s.Wait_Idle());
  // No key clears the field first: the text typed takes the place of the whole old value golf/, as
  // the expected bytes below require.
  s.Send("other/");
  s.Send(keys::PgDn);
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
  std::string expected = kOdd;
  // "C.DAT\n" fills bytes 0 to 5, so the second line starts at 6 and "golf/\r\n" is 7 bytes long.
  // The first line keeps its bare LF, and the last line stays without an end.
  expected.replace(6, 7, "other/\r\n");
  EXPECT_EQ(Read("PLG.DEF"), expected);
  EXPECT_EQ(Read("PLG.OLD"), kOdd);
}

TEST_F(Setplg, F1ShowsTheHelpOfTheFieldThenOfTheForm) {
  Write("PLG.DEF", kOdd);
  Session s(Program("setplg"));
  ASSERT_TRUE(s.Wait_For_Text("F1: help"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Down);
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::F(1));
  ASSERT_TRUE(s.Wait_For_Text(" DATA PATH "));
  ASSERT_TRUE(s.Wait_For_Text("Read whole; a screen narrower than the path shows"));
  // A second F1 while the field's help is open goes on to the help of the whole form.
  s.Send(keys::F(1));
  ASSERT_TRUE(s.Wait_For_Text("Lines 8 and 9 are written by FILOX after a backup."));
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Until_Gone("Lines 8 and 9 are written"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_FALSE(s.Exited()) << "Esc closes the help, not the form";
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(Read("PLG.DEF"), kOdd);
}

TEST_F(Setplg, EscWritesNothing) {
  Write("PLG.DEF", kOdd);
  Session s(Program("setplg"));
  ASSERT_TRUE(s.Wait_For_Text("Course file"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("NEW.DAT");
  // Leaving the field completes the edit, so Esc has to discard a value the form has already
  // taken, not merely text still being typed.
  s.Send(keys::Down);
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
  EXPECT_EQ(Read("PLG.DEF"), kOdd);
  // No backup either: giving up must not leave a PLG.OLD behind.
  EXPECT_FALSE(fs::exists(fs::path(dir) / "PLG.OLD"));
}

TEST_F(Setplg, APathThatIsNoDirectoryIsSavedOnlyWhenTheUserInsists) {
  Session s(Program("setplg"));  // no PLG.DEF yet
  ASSERT_TRUE(s.Wait_For_Text("Course file"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Down);
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("nowhere/");
  s.Send(keys::PgDn);
  ASSERT_TRUE(s.Wait_For_Text("The data path nowhere/ is no directory. Save anyway (Y/N)?"));
  s.Send("n");
  ASSERT_TRUE(s.Wait_Until_Gone("Save anyway"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_FALSE(s.Exited());
  EXPECT_FALSE(fs::exists(fs::path(dir) / "PLG.DEF"));
  // The form still holds nowhere/ after the N, so PgDn alone brings the same question back.
  s.Send(keys::PgDn);
  ASSERT_TRUE(s.Wait_For_Text("Save anyway (Y/N)?"));
  s.Send("y");
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(Read("PLG.DEF"), "\r\nnowhere/\r\n");
}

TEST_F(Setplg, PathFieldsTakeAWholeLineScrollingInTheirCells) {
  // A data path of 150 characters, typed; every directory of it is there.
  std::string path;
  // Each piece is 29 letters and a slash, so five pieces, a to e, give exactly 150 characters. The
  // two lines below hold the length and the closing slash should the numbers here change.
  for (char c = 'a'; path.size() < 150; ++c) path += std::string(29, c) + "/";
  path.resize(150);
  path.back() = '/';
  fs::create_directories(fs::path(dir) / path);
  Session s(Program("setplg"));  // no PLG.DEF yet
  ASSERT_TRUE(s.Wait_For_Text("Course file"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Down);
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(path);
  // The field has 48 cells. With the cursor behind the last character, 47 cells are left for text:
  // characters 103 to 149.
  ASSERT_TRUE(s.Wait_For_Text_At(5, 33, path.substr(150 - 47)));  // the cells follow the cursor
  s.Send(keys::Home);
  ASSERT_TRUE(s.Wait_For_Text_At(5, 33, path.substr(0, 48)));
  s.Send(keys::Enter);
  // Left, the field shows the path's end.
  ASSERT_TRUE(s.Wait_For_Text_At(5, 33, "..." + path.substr(150 - 45)));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::PgDn);
  ASSERT_TRUE(s.Wait_Exit());
  // The file gets all 150 characters; the scrolling and the three dots belong to the display
  // alone.
  EXPECT_EQ(Read("PLG.DEF"), "\r\n" + path + "\r\n");
}

TEST_F(Setplg, MainProgramReadsTheChangedConfigurationAfterwards) {
  Write("PLG.DEF", "COURSE.DAT\r\nold/\r\nOFF\r\n");
  fs::create_directories(fs::path(dir) / "old");
  fs::create_directories(fs::path(dir) / "new");
  Session s(Program("plgrun"));
  ASSERT_TRUE(s.Wait_For_Text("DATA PATH   \x10    old/"));
  // The form is reached from inside the main program, by its utility menu, so that program is
  // running while PLG.DEF changes under it.
  s.Send("u");
  ASSERT_TRUE(s.Wait_For_Text("Edit or view configuration setup"));
  s.Send("e");
  ASSERT_TRUE(s.Wait_For_Text("PARLEDGER configuration (PLG.DEF)"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Down);
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("new/");
  s.Send(keys::Down);
  ASSERT_TRUE(s.Wait_Idle());
  // Space switches the third field over: OFF in the file written above, ON in the one expected at
  // the end.
  s.Send(" ");  // the advanced menu mode
  s.Send(keys::PgDn);
  ASSERT_TRUE(s.Wait_For_Text(" MAIN-UTILITY "));
  s.Send("x");
  // The main program showed old/ at its start; new/ here means it read PLG.DEF again after the
  // form closed.
  ASSERT_TRUE(s.Wait_For_Text("DATA PATH   \x10    new/"));
  // The blank after MAIN matters: " MAIN-UTILITY " does not contain this text, so the wait ends at
  // the main menu.
  ASSERT_TRUE(s.Wait_For_Text(" MAIN "));
  EXPECT_EQ(Read("PLG.DEF"), "COURSE.DAT\r\nnew/\r\nON\r\n");
}

TEST_F(Setplg, AFullDiskIsToldAndLeavesTheFileAsItWas) {
  const std::string plg_def = "C.DAT\r\nold/\r\nOFF\r\n" + std::string(3000, 'R') + "\r\n";
  // Written before the limit is set, because these 3020 bytes would themselves go past 1000.
  Write("PLG.DEF", plg_def);
  fs::create_directories(fs::path(dir) / "new");
  // No file of the program may grow past 1000 bytes.
  std::optional<platform::testing::File_Size_Limit> limit(std::in_place, 1000);
  Session s(Program("setplg"));
  // The program was started under the limit and keeps it; lifting it here frees the test's own
  // process.
  limit.reset();
  ASSERT_TRUE(s.Wait_For_Text("Data path"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Down);
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("new/");
  s.Send(keys::PgDn);
  ASSERT_TRUE(s.Wait_For_Text("PLG.DEF was not saved: Disk write error."));
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Until_Gone("was not saved"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_FALSE(s.Exited()) << "the form stays for another try";
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(Read("PLG.DEF"), plg_def);
  // Besides the old file and the directory made above nothing may remain: no PLG.OLD and no
  // half-written file under another name.
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_TRUE(e.path().filename() == "PLG.DEF" || e.path().filename() == "new") << e.path() << " left over";
}

TEST_F(Setplg, AConfigurationThatIsNoFileIsLeftAlone) {
  // The device yields zero bytes without end, so a program that tried to read the whole
  // configuration would not finish. It has to look at the kind of file first.
  fs::create_symlink("/dev/zero", fs::path(dir) / "PLG.DEF");
  Session s(Program("setplg"));
  ASSERT_TRUE(s.Wait_For_Text("PLG.DEF is no ordinary file of at most 16 MB."));
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 1);
  // is_symlink looks at the link and does not follow it, so this fails if the program put a file
  // of its own in the link's place.
  EXPECT_TRUE(fs::is_symlink(fs::path(dir) / "PLG.DEF"));
}
