/*
 * Checks the program starter against real programs of the system and the screen parts against
 * headless video memory. Files are made in a temporary folder, and what a started script received
 * is read back from a file it wrote. Window and box tests call Use_Headless first, then compare
 * characters and attributes at fixed rows and columns. Exact figures are expected just where the
 * input is fixed; real free space is checked by its sign or unit.
 */
#include "ui/launch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/dir_list.h"
#include "platform/headless.h"
#include "platform/test_support.h"
#include "platform/video.h"

using namespace platform;
namespace dos = platform::dos;
namespace fs = std::filesystem;

namespace {
struct Temp_Dir : platform::testing::Temp_Folder {
  // The content is a single letter because the tests count names; a name like "docs/x.doc" reaches
  // into a subfolder.
  void File(const std::string& name) const { Write(name, "x"); }
};
}  // namespace

TEST(Launch, ErrorTextsAndOwnPrograms) {
  const std::pair<int, const char*> texts[] = {
      {0, ""}, {2, "File not found"}, {3, "Path not found"}, {5, "Access denied"}, {6, "Invalid handle"},
      {8, "Not enough memory"}, {10, "Invalid environment"}, {11, "Invalid format"}, {18, "No more files"},
      {4, "Insufficient memory"}, {15, "Insufficient memory"},
  };
  // Codes 4 and 15 have no case of their own and show that the default text is used.
  for (auto& [code, text] : texts) EXPECT_EQ(ui::Start_Error_Text(code), text) << code;
  for (const char* own : {"ROUNDLST.EXE", "roundlst.exe", "courslst", "C:\\GOLF\\FILOX.EXE", "pruno.com", "TILTER.EXE"})
    EXPECT_TRUE(ui::Is_Own_Program(own)) << own;
  // ".BAT" is not dropped and a prefix spoils the match, because the whole remaining name must be
  // equal.
  for (const char* other : {"setplg.exe", "less", "/usr/bin/view", "ROUNDLST.BAT", "xROUNDLST.EXE"})
    EXPECT_FALSE(ui::Is_Own_Program(other)) << other;
}

TEST(Launch, StartProgramGivesTheErrorText) {
  Use_Headless();
  EXPECT_EQ(ui::Start_Program("/bin/true", ""), "");
  // /bin/false ends with a failure code, yet the empty text comes back because the start itself
  // worked.
  EXPECT_EQ(ui::Start_Program("/bin/false", "the exit code is not examined"), "");
  EXPECT_EQ(ui::Start_Program("no_such_program.exe", ""), "File not found");
  // A missing directory gives error 3, where a bare name found nowhere gives error 2.
  EXPECT_EQ(ui::Start_Program("/no/such/dir/prog", ""), "Path not found");
  EXPECT_TRUE(ui::Program_Available("/bin/true"));
  EXPECT_TRUE(ui::Program_Available("sh"));  // on PATH
  EXPECT_FALSE(ui::Program_Available("no_such_program.exe"));
  EXPECT_FALSE(ui::Program_Available(""));
}

TEST(Launch, AProgramNamedWithItsOptions) {
  Temp_Dir t;
  Use_Headless();
  std::string out = (t.dir / "out.txt").string();
  // "sh -c SCRIPT" as the program, the parameter text after its options.
  std::ofstream(t.dir / "args.sh") << "for a in \"$@\"; do echo \"[$a]\"; done > " << out << "\n";
  // No file bears this whole name, so the lookup falls back to "/bin/sh" and makes the script path
  // its option. The split is at blanks, so the temporary path must not contain one.
  std::string program = "/bin/sh " + (t.dir / "args.sh").string();
  EXPECT_TRUE(ui::Program_Available(program));
  EXPECT_EQ(ui::Start_Program(program, "@ two"), "");
  std::ifstream in(out);
  // The script puts brackets around the arguments it gets, which shows that "@ two" arrived as
  // two.
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "[@]\n[two]\n");
  // Arguments given one by one are passed whole, after the program's own options.
  EXPECT_EQ(ui::Start_Program_With(program, {"my rounds.GLF", "/@"}), "");
  // Opened afresh because the first stream is already at its end; the script's ">" has replaced
  // the earlier output.
  std::ifstream again(out);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), "[my rounds.GLF]\n[/@]\n");
  EXPECT_FALSE(ui::Program_Available("/no/such/viewer -R"));
  // The reason given is that of the lookup of the whole name, kept although the first word was
  // tried as well.
  EXPECT_EQ(ui::Start_Program("/no/such/viewer -R", "@"), "Path not found");
}

TEST(Launch, StartErrorWindowWaitsForAKeyAndPutsTheScreenBack) {
  // Filled with a known character and colour, so that anything the window leaves behind can be
  // seen.
  Headless_Backend& h = Use_Headless();
  for (int r = 1; r <= kScreenRows; ++r)
    for (int c = 1; c <= kScreenCols; ++c) Put_Cell(r, c, 'x', 0x1E);
  h.Type("qz");  // typed before the window showed: dropped, so that the window is seen
  // Separates the keys already waiting when the window flushes the queue from those typed while it
  // is open.
  h.Pause();
  h.Type("kn");  // k closes it; n is the next dialogue's
  ui::Show_Start_Error("ROUNDLST.EXE", "File not found");
  EXPECT_EQ(Screen_Text(1), std::string(80, ' '));  // the title row is cleared
  EXPECT_EQ(Attr_At(1, 1), 0x07);
  EXPECT_EQ(Screen_Text(11), std::string(80, 'x'));  // the window is gone
  EXPECT_EQ(h.keys.size(), 1u);
  EXPECT_EQ(h.keys.front().ch, 'n');
}

TEST(Launch, FreeSpaceFigures) {
  EXPECT_EQ(ui::Free_Space_Text(1500000), " 1 megs");
  EXPECT_EQ(ui::Free_Space_Text(512000), "500 Kbytes");
  EXPECT_EQ(ui::Free_Space_Text(999999), "976 Kbytes");
  // Just past the decimal limit the unit changes, and 1000000 / 1048576 rounds down to 0.
  EXPECT_EQ(ui::Free_Space_Text(1000000), " 0 megs");
  EXPECT_EQ(ui::Free_Space_Text(int64_t(52) << 20), "52 megs");
  EXPECT_EQ(ui::Free_Space_Text(int64_t(999999) << 20), "999999 megs");
  // 4194304 megabytes is over 999999, so the figure is divided by 2^30 instead.
  EXPECT_EQ(ui::Free_Space_Text(int64_t(4) << 40), "4096 gigs");
  EXPECT_EQ(ui::Free_Space_Text(-1), "not ready");
}

TEST(Launch, FreeSpaceOfTheFileSystemHoldingThePath) {
  Temp_Dir t;
  EXPECT_GT(dos::Free_Space_At(t.dir.string() + "/"), 0);
  EXPECT_GT(dos::Free_Space_At(t.dir.string() + "/not/made/yet/"), 0);  // the nearest directory there is
  EXPECT_GT(dos::Free_Space_At(""), 0);
  ::unsetenv("PLG_DRIVE_Q");
  // The drive letter leads to no directory here, and -1 is what the box turns into "not ready".
  EXPECT_EQ(dos::Free_Space_At("Q:\\DATA\\"), -1);
  Use_Headless();
  ui::Show_Drive_Status("", "Q:\\DATA\\");
  EXPECT_EQ(Screen_Text(23, 10, 18), "not ready");
}

TEST(Launch, DriveStatusBox) {
  Temp_Dir t;
  // The names mix upper and lower case, so the counts of 2, 1 and 3 below also prove that matching
  // ignores case.
  for (const char* f : {"a.glf", "B.GLF", "c.dat", "docs/x.doc", "docs/y.DOC", "docs/z.DOC"}) t.File(f);
  Headless_Backend& h = Use_Headless();
  h.start_time = DateTime{1990, 12, 1, 6, 21, 5, 9, 0};
  // The slashes at the end are needed because the box appends its patterns directly.
  std::string data = t.dir.string() + "/", doc = (t.dir / "docs").string() + "/";
  ui::Show_Drive_Status(doc, data);
  auto row = [](int r) { return Screen_Text(r, 5, 76); };
  EXPECT_EQ(row(21), "\xDA" + std::string(15, '\xC4') + "\xC2" + std::string(9, '\xC4') + "\xC2" +
                         std::string(9, '\xC4') + "\xC2" + std::string(9, '\xC4') + "\xC2" + std::string(24, '\xC4') +
                         "\xBF");
  // The literals are split before "Drive", "DAT" and "DOC" because D and A are hex digits and
  // would be read as part of the escape.
  EXPECT_EQ(row(22), "\xC3\xC4" "Drive Space\xC4\xC4\xC4\xC5\xC4GLF Qty\xC4\xC5\xC4" "DAT Qty\xC4\xC5\xC4" "DOC Qty\xC4\xB4"
                     "        Today is        \xB3");
  EXPECT_EQ(row(24).front(), '\xC0');
  EXPECT_EQ(row(24).back(), '\xD9');
  EXPECT_EQ(Attr_At(21, 5), 30);
  EXPECT_EQ(Screen_Text(23, 25, 27), "  2");
  EXPECT_EQ(Screen_Text(23, 35, 37), "  1");
  EXPECT_EQ(Screen_Text(23, 45, 47), "  3");
  EXPECT_EQ(Screen_Text(23, 53, 74), "SAT-01/DEC/90 at 21:05");
  EXPECT_EQ(Attr_At(23, 53), 31);
  // The amount depends on the machine, so the unit alone is checked.
  std::string space = Screen_Text(23, 10, 20);
  EXPECT_TRUE(space.find("megs") != std::string::npos || space.find("Kbytes") != std::string::npos ||
              space.find("gigs") != std::string::npos)
      << space;
  EXPECT_EQ(Char_At(23, 21), 0xB3);  // the figure stays inside its column
  // Monochrome: all in 112.
  Use_Headless();
  Video().start_mode = 7;
  ui::Show_Drive_Status(doc, data);
  EXPECT_EQ(Attr_At(21, 5), 112);
  EXPECT_EQ(Attr_At(23, 25), 112);
  // The video state is shared, so the colour mode is put back for later tests.
  Video().start_mode = 3;
}
