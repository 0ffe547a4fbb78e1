/*
 * Checks the help packer by sending sources through parsing and packing and reading the result
 * back with the program's own screen loader, so that both sides must agree on the format. Other
 * tests call Pack_Screen and Build_Help_File with hand-made screens, or compare the parser's
 * messages with a table. The command-line tests run Pack_Help_Main on real files in a temporary
 * directory named after the process id, which keeps simultaneous runs apart, and remove it at the
 * end.
 */
#include "helptool/help_pack.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "data/test_support.h"
#include "platform/headless.h"
#include "ui/messages.h"
#include "ui/screen.h"

using namespace helptool;

namespace {

// Both steps use EXPECT, so after a fault the test goes on with whatever the file holds, possibly
// nothing. A caller that indexes the bytes must check the size first.
std::vector<uint8_t> Pack_Source(const std::string& text) {
  std::vector<Help_Screen_Source> screens;
  std::vector<uint8_t> file;
  std::string error;
  EXPECT_TRUE(Parse_Help_Source(text, &screens, &error)) << error;
  EXPECT_TRUE(Build_Help_File(screens, &file, &error)) << error;
  return file;
}

// n is the screen's own number, not its position in the source: a source that starts with "screen
// 10" is read back with n = 10.
ui::Loaded_Screen Load(const std::vector<uint8_t>& file, int n) {
  platform::Use_Headless();
  ui::Reset_Palette();
  ui::Loaded_Screen s;
  EXPECT_TRUE(ui::Load_Screen(ui::From_Library, file.data(), file.size(), "", n, ui::Help_Screen, &s));
  return s;
}

std::string Row(const ui::Loaded_Screen& s, int row) {
  std::string t;
  // A cell is two bytes, the character and then its colour, row after row. With width 12, row 1
  // column 4 is cell 16: its character is at byte 32 and its colour at byte 33.
  for (int c = 0; c < s.image.width; ++c) t += char(s.image.cells[size_t((row * s.image.width + c) * 2)]);
  return t;
}
uint8_t Attr(const ui::Loaded_Screen& s, int row, int col) {
  return s.image.cells[size_t((row * s.image.width + col) * 2 + 1)];
}

}  // namespace

// The first screen uses every setting except its number; the second leaves out nearly all of them,
// which shows that the defaults apply afresh to each block.
TEST(PackHelp, ScreensComeBackAsWritten) {
  std::string source =
      "# course form help\n"
      "width 12\n"
      "above 1\n"
      "below 1\n"
      "visible 2\n"
      "colour 103\n"
      "clear 96\n"
      "shadow\n"
      "hints\n"
      "text\n"
      "╔══════════╗\n"
      "Par {110}3{103} or 4\n"
      "{{braces}\r\n"
      "{#1}{#0}{#255}\n"
      "╚══════════╝\n"
      "end\n"
      "\n"
      "screen 2\n"
      "width 3\n"
      "text\n"
      "abc\n"
      "end\n";
  std::vector<uint8_t> file = Pack_Source(source);
  ui::Loaded_Screen s = Load(file, 1);
  const ui::Screen_Header& h = s.header;
  EXPECT_EQ(h.width, 12);
  EXPECT_EQ(h.rows_above, 1);
  EXPECT_EQ(h.rows_below, 1);
  // Five rows of text less one fixed row above and one below leave three that scroll.
  EXPECT_EQ(h.scrolling_rows, 3);
  EXPECT_EQ(h.visible_rows, 2);
  EXPECT_EQ(h.clear_first, 1);
  EXPECT_EQ(h.clear_colour, 96);
  EXPECT_EQ(h.shadow, 1);
  EXPECT_EQ(h.hints, 1);
  // The box characters are several bytes each in the UTF-8 source but one code-page-437 byte, and
  // one cell, in the screen.
  EXPECT_EQ(Row(s, 0), "\xC9" + std::string(10, '\xCD') + "\xBB");
  EXPECT_EQ(Row(s, 1), "Par 3 or 4  ");
  EXPECT_EQ(Attr(s, 1, 0), 103);
  // "Par " fills columns 0 to 3 and a colour switch takes no cell, so the 3 stands in column 4
  // with colour 110 and column 5 is already back to 103.
  EXPECT_EQ(Attr(s, 1, 4), 110);
  EXPECT_EQ(Attr(s, 1, 5), 103);
  // This source line ends in CR LF. The CR must not become a cell, and a closing brace without an
  // opening one stands for itself.
  EXPECT_EQ(Row(s, 2), "{braces}    ");
  // The length 3 is needed because the zero byte would otherwise end the literal. The bytes 0 and
  // 255 have a special form in the packed stream, so they must survive the round trip.
  EXPECT_EQ(Row(s, 3), std::string("\x01\x00\xFF", 3) + std::string(9, ' '));
  EXPECT_EQ(Row(s, 4), "\xC8" + std::string(10, '\xCD') + "\xBC");

  ui::Loaded_Screen t = Load(file, 2);
  EXPECT_EQ(Row(t, 0), "abc");
  // Without "visible" the single scrolling row is shown whole, and without "colour" the text has
  // colour 7, not the 103 of the screen before.
  EXPECT_EQ(t.header.visible_rows, 1);
  EXPECT_EQ(Attr(t, 0, 0), 7);
}

// Works on the packed bytes themselves, since a round trip would also succeed with a stream that
// was never shortened.
TEST(PackHelp, RepeatsArePackedAsRuns) {
  Help_Screen_Source s;
  s.width = 80;
  s.colour = 7;
  s.rows.push_back(std::vector<int>(80, 0xCD));
  // Three equal characters stay as they are, because a run takes three bytes too. The row has 4 of
  // 80 cells, so Pack_Screen itself must add the 76 blanks.
  s.rows.push_back({'a', 'b', 'b', 'b'});
  std::vector<uint8_t> p = Pack_Screen(s);
  // colour, 255 80 CD, a b b b, 255 76 blank
  std::vector<uint8_t> expected = {7, 255, 80, 0xCD, 'a', 'b', 'b', 'b', 255, 76, ' '};
  EXPECT_EQ(p, expected);
  // A row that is already full gets no blanks after it, so the stream is the colour and one run.
  s.rows.assign(1, std::vector<int>(80, 'x'));
  p = Pack_Screen(s);
  EXPECT_EQ(p, (std::vector<uint8_t>{7, 255, 80, 'x'}));
}

// The second block gives no number and follows on from 10 as screen 11.
TEST(PackHelp, ScreenNumbersLeaveGapsEmptyInTheIndex) {
  std::vector<uint8_t> file = Pack_Source("screen 10\nwidth 2\ntext\nab\nend\nwidth 1\ntext\nc\nend\n");
  // An ASSERT, because the lines below read bytes up to 19 and must not run on a shorter file.
  ASSERT_GE(file.size(), 32u);
  for (int slot = 0; slot < 9; ++slot) EXPECT_EQ(file[size_t(slot * 2)] | file[size_t(slot * 2 + 1)], 0) << slot;
  // Entries are two bytes, low byte first, so screen 10 has bytes 18 and 19. Eleven entries take
  // 22 bytes, which fill records 0 and 1 of 16 bytes; the first screen therefore starts at record
  // 2.
  EXPECT_EQ(file[18] | file[19] << 8, 2);  // screen 10: index record 1, slot 2
  EXPECT_EQ(Row(Load(file, 10), 0), "ab");
  EXPECT_EQ(Row(Load(file, 11), 0), "c");
}

TEST(PackHelp, FaultsInTheSourceAreReportedWithTheirLine) {
  // A fault within a line names that line. Faults that show only when the block is complete, such
  // as too many fixed rows, name the line where the block starts, and a text without its end names
  // the line "text".
  const std::pair<std::string, std::string> cases[] = {
      {"text\nabc\nend\n", "line 1: give the width before the text"},
      {"width 3\ntext\nabcd\nend\n", "line 3: row of 4 characters is wider than the width 3"},
      {"width 3\ntext\nab{x}\nend\n", "line 3: {x} is not {N} or {#N}"},
      {"width 3\ntext\nab{1\nend\n", "line 3: '{' without '}'"},
      {"width 3\ntext\nab{300}\nend\n", "line 3: {300}"},
      {"width 3\ntext\nabc\n", "line 2: text without its line \"end\""},
      {"width 81\n", "line 1: width needs a number from 1 to 80"},
      {"width 0\n", "line 1: width needs a number from 1 to 80"},
      {"width 5\nabove 2\nbelow 1\ntext\nx\nend\n", "line 1: the fixed rows (3) exceed the 1 rows"},
      {"width 5\nvisible 3\ntext\nx\ny\nend\n", "line 1: visible 3 is more than the 2 scrolling rows"},
      {"screen 2\nwidth 1\ntext\na\nend\nscreen 2\nwidth 1\ntext\nb\nend\n",
       "line 6: screen 2 was already given at line 1"},
      {"width 5\ncolor\n", "line 2: color needs a number"},
      {"width 5\nframe 2\n", "line 2: unknown setting 'frame 2'"},
      {"width 5 6\n", "line 1: one setting a line"},
      {"width 5\nshadow\n", "line 1: screen without its text"},
      {"# nothing\n", "no screen in the source"},
      {"width 1\ntext\n\xE2\x82\xAC\nend\n", "line 3: no code-page-437 character for U+20AC"},
  };
  for (const auto& [source, message] : cases) {
    std::vector<Help_Screen_Source> screens;
    std::string error;
    EXPECT_FALSE(Parse_Help_Source(source, &screens, &error)) << source;
    // Only the start of the message is compared, so an entry may stop early, as the one for {300}
    // does.
    EXPECT_EQ(error.substr(0, message.size()), message) << source;
  }
}

TEST(PackHelp, ScreensTooLargeForTheFileFormatAreRefused) {
  Help_Screen_Source s;
  s.number = 1, s.width = 80, s.visible = 0;
  // Each row holds one character and counts as 80 cells all the same. Packed, it is only a few
  // bytes, so the limit that is hit is that of the unpacked image; 409 rows would make 65440 bytes
  // and stay below it.
  s.rows.assign(410, std::vector<int>{'x'});  // 2 x 80 x 410 = 65600 bytes of image
  std::vector<uint8_t> file;
  std::string error;
  EXPECT_FALSE(Build_Help_File({s}, &file, &error));
  EXPECT_NE(error.find("larger than 65535"), std::string::npos) << error;
}

TEST(PackHelp, CommandLineWritesTheFileOrLeavesTheOldOne) {
  std::string dir = ::testing::TempDir() + "pack_help_" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/good.txt") << "width 2\ntext\nok\nend\n";
  std::ofstream(dir + "/bad.txt") << "width 2\ntext\nwide\nend\n";
  std::string out, err;
  EXPECT_EQ(Pack_Help_Main({dir + "/good.txt", dir + "/SHELP.PCS"}, &out, &err), 0) << err;
  EXPECT_NE(out.find("1 screen into"), std::string::npos);
  auto size = std::filesystem::file_size(dir + "/SHELP.PCS");
  // The index, the screen's header and its short stream take one 16-byte record each.
  EXPECT_EQ(size, 16u * 3);
  // Emptied so that the message looked for below can only come from the next run.
  err.clear();
  EXPECT_EQ(Pack_Help_Main({dir + "/bad.txt", dir + "/SHELP.PCS"}, &out, &err), 1);
  EXPECT_NE(err.find("bad.txt: line 3: row of 4 characters"), std::string::npos) << err;
  // A faulty source must leave the earlier output as it was.
  EXPECT_EQ(std::filesystem::file_size(dir + "/SHELP.PCS"), size);
  EXPECT_EQ(Pack_Help_Main({dir + "/none.txt", dir + "/X.PCS"}, &out, &err), 1);
  EXPECT_FALSE(std::filesystem::exists(dir + "/X.PCS"));
  // A wrong number of arguments has its own exit code, 2, apart from the 1 of a failed run.
  EXPECT_EQ(Pack_Help_Main({"one"}, &out, &err), 2);
  std::filesystem::remove_all(dir);
}

TEST(PackHelp, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  namespace fs = std::filesystem;
  std::string dir = ::testing::TempDir() + "pack_help_full_" + std::to_string(::getpid());
  fs::create_directories(dir);
  std::string big = "width 80\ntext\n";
  for (int i = 0; i < 25; ++i) {
    // Neighbouring characters are 7 letters apart, also across the row ends, so nothing packs as a
    // run. The stream keeps at least 2000 bytes, far beyond the limit of 100 set below.
    for (int c = 0; c < 80; ++c) big.push_back(char('A' + (c * 7 + i) % 26));
    big += "\n";
  }
  big += "end\n";
  std::ofstream(dir + "/big.txt") << big;
  std::ofstream(dir + "/OUT.PCS") << "old";
  std::string out, err;
  {
    // The inner block ends the life of the limit before the results are checked.
    data::testing::File_Size_Limit limit(100);
    EXPECT_EQ(Pack_Help_Main({dir + "/big.txt", dir + "/OUT.PCS"}, &out, &err), 1);
  }
  EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
  std::ifstream in(dir + "/OUT.PCS");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
  // The two entries are big.txt and OUT.PCS; a temporary file left behind would be a third.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "no file left over";
  fs::remove_all(dir);
}

TEST(PackHelp, HostileSourcesAndOutputsGetAMessageAndHarmNothing) {
  namespace fs = std::filesystem;
  std::string dir = ::testing::TempDir() + "pack_help_hostile_" + std::to_string(::getpid());
  fs::create_directories(dir + "/sub");
  std::ofstream(dir + "/good.txt") << "width 2\ntext\nok\nend\n";
  std::string out, err;

  EXPECT_EQ(Pack_Help_Main({dir + "/sub", dir + "/X.PCS"}, &out, &err), 1);
  EXPECT_NE(err.find("it is a directory"), std::string::npos) << err;

  // Control bytes of the source are not echoed to the terminal; a long line is cut.
  std::ofstream(dir + "/junk.txt") << "width 2\n\x1b[2J\x07 " << std::string(5000, 'x') << "\n";
  err.clear();
  EXPECT_EQ(Pack_Help_Main({dir + "/junk.txt", dir + "/X.PCS"}, &out, &err), 1);
  EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
  // The doubled backslashes mean that the message holds the visible text \x1B, not the control
  // byte.
  EXPECT_NE(err.find("line 2: unknown setting '\\x1B[2J\\x07 xxx"), std::string::npos) << err;
  EXPECT_LT(err.size(), 200u);
  // Here the control bytes stand between braces, so they reach the message by way of the parser's
  // brace fault, not the unknown setting.
  std::ofstream(dir + "/brace.txt") << "width 2\ntext\n{\x1b]0;x\x07}\nend\n";
  err.clear();
  EXPECT_EQ(Pack_Help_Main({dir + "/brace.txt", dir + "/X.PCS"}, &out, &err), 1);
  EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;

  // Names from the command line are echoed by their glyphs, never as escapes.
  const std::string hostile = dir + "/\x1b]0;PWNED\x07\x1b[2J\x9b" "1m";
  // The odd name is tried once as the source and once as the directory of the output. Neither
  // exists, so both runs must fail and name it.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{hostile + ".txt", dir + "/X.PCS"}, {dir + "/good.txt", hostile + "/X.PCS"}}) {
    err.clear();
    EXPECT_EQ(Pack_Help_Main(args, &out, &err), 1);
    EXPECT_NE(err.find("PWNED"), std::string::npos) << err;
    // The cast is needed where char is signed: there the byte 0x9B is negative and would never
    // equal the constant.
    for (char c : err) EXPECT_FALSE(c == '\x1b' || c == '\x07' || uint8_t(c) == 0x9B) << err;
  }

  // A FIFO is not replaced by a file.
  ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
  err.clear();
  // An ordinary open of a FIFO for writing waits for a reader, so the kind of file has to be found
  // out before that.
  EXPECT_EQ(Pack_Help_Main({dir + "/good.txt", dir + "/fifo"}, &out, &err), 1);
  EXPECT_NE(err.find("not an ordinary file"), std::string::npos) << err;
  EXPECT_TRUE(fs::is_fifo(dir + "/fifo"));

  // Through a symbolic link the file it names is written, and keeps its mode.
  std::ofstream(dir + "/sub/HELP.PCS") << "old";
  // Owner-only rights differ from what a new file usually gets, so a replacement that forgot the
  // mode would show.
  fs::permissions(dir + "/sub/HELP.PCS", fs::perms::owner_read | fs::perms::owner_write);
  // The target is relative and counts from the directory of the link, not from the working
  // directory.
  fs::create_symlink("sub/HELP.PCS", dir + "/link.pcs");
  EXPECT_EQ(Pack_Help_Main({dir + "/good.txt", dir + "/link.pcs"}, &out, &err), 0) << err;
  EXPECT_TRUE(fs::is_symlink(dir + "/link.pcs"));
  EXPECT_EQ(fs::file_size(dir + "/sub/HELP.PCS"), 16u * 3);
  EXPECT_EQ(fs::status(dir + "/sub/HELP.PCS").permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir + "/sub"), fs::directory_iterator()), 1) << "no file left over";
  fs::remove_all(dir);
}
