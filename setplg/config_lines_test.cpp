// PLG.DEF as lines: the lines SETPLG does not change stay byte for byte, whatever they hold.
#include "setplg/config_lines.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <fstream>
#include <iterator>

#include "data/test_support.h"
#include "data/text_file.h"

namespace fs = std::filesystem;
using namespace setplg;

namespace {

// The tests open files by bare name and also list dir, so they rely on Temp_Dir making both the
// same place. tmp stands before dir because members are initialised in order and dir refers into
// tmp.
struct In_Temp_Dir : ::testing::Test {
  static void Put(const std::string& name, const std::string& bytes) { data::testing::Put_File(name, bytes); }
  static std::string Get(const std::string& name) { return data::testing::File_Bytes(name); }
  data::testing::Temp_Dir tmp;
  const fs::path& dir = tmp.dir;
};

}  // namespace

// Each case is checked twice: joined right after the split it must equal the input, and after one
// Set_Line it must equal expected. The replaced line gets CR LF even among LF lines, so
// "A\nB\nC\n" becomes "A\nNEW\r\nC\n".
TEST(ConfigLines, UntouchedLinesKeepTheirBytes) {
  const std::string long_line(10000, 'L');
  // The length 11 is given because the text starts with a NUL, where a plain C string would end.
  // It holds CRs but no LF, so it stays one line.
  const std::string binary("\x00\xff\x1b[2J\rmid\r", 11);
  struct Case {
    const char* what;
    std::string file;
    int line;
    std::string text, expected;
  } cases[] = {
      {"CRLF lines", "A\r\nB\r\nC\r\n", 2, "NEW", "A\r\nNEW\r\nC\r\n"},
      {"LF lines stay LF", "A\nB\nC\n", 2, "NEW", "A\nNEW\r\nC\n"},
      {"missing lines are padded", "A\r\n", 4, "D", "A\r\n\r\n\r\nD\r\n"},
      {"a last line without its end gets one", "A\r\nB", 3, "C", "A\r\nB\r\nC\r\n"},
      {"the last line replaced", "A\r\nB", 2, "X", "A\r\nX\r\n"},
      {"no file at all", "", 3, "ON", "\r\n\r\nON\r\n"},
      {"a line of 10,000 bytes", "A\r\n" + long_line + "\r\nC\r\n", 3, "Z", "A\r\n" + long_line + "\r\nZ\r\n"},
      {"binary bytes", binary + "\r\nB\r\n" + binary, 2, "b", binary + "\r\nb\r\n" + binary},
      {"lines after twelve", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n13 keep\r\n14\n", 11, "x",
       "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\nx\r\n12\r\n13 keep\r\n14\n"},
      {"what follows a Ctrl-Z is kept behind the lines", "A\r\n\x1a junk\r\n", 2, "B", "A\r\nB\r\n\x1a junk\r\n"},
  };
  for (const Case& c : cases) {
    Config_Lines config = Split_Lines(c.file);
    EXPECT_EQ(Join_Lines(config), c.file) << c.what << ": read and written back unchanged";
    Set_Line(config, c.line, c.text);
    EXPECT_EQ(Join_Lines(config), c.expected) << c.what;
  }
}

// Line_Text is held against data::Read_Line_Of_File on the same bytes. The 300 p's come out as
// 255, and "not\rthis" as "not".
TEST_F(In_Temp_Dir, LineTextsAreWhatTheProgramsRead) {
  const std::string file = std::string("COURSE.DAT\r\ngolf/\nON\r\n\r\nFORM=LONG\r\n") + std::string(300, 'p') +
                           "\r\nnot\rthis\r\n\x00\x01z\r\nlast";
  Put("PLG.DEF", file);
  Config_Lines config;
  ASSERT_EQ(Read_Config(&config), 0);
  // Runs past the last line, so that the empty text for a missing line is compared too.
  for (int n = 1; n <= 12; ++n) EXPECT_EQ(Line_Text(config, n), data::Read_Line_Of_File("PLG.DEF", n)) << n;
}

TEST_F(In_Temp_Dir, WritingKeepsThePreviousFileAsOld) {
  Config_Lines config;
  EXPECT_EQ(Read_Config(&config), 2) << "no PLG.DEF";
  Set_Line(config, 2, "golf/");
  ASSERT_EQ(Write_Config(config), 0);
  EXPECT_EQ(Get("PLG.DEF"), "\r\ngolf/\r\n");
  EXPECT_FALSE(fs::exists("PLG.OLD"));

  ASSERT_EQ(Read_Config(&config), 0);
  Set_Line(config, 3, "ON");
  ASSERT_EQ(Write_Config(config), 0);
  EXPECT_EQ(Get("PLG.DEF"), "\r\ngolf/\r\nON\r\n");
  EXPECT_EQ(Get("PLG.OLD"), "\r\ngolf/\r\n");
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_TRUE(e.path().filename() == "PLG.DEF" || e.path().filename() == "PLG.OLD") << e.path() << " left over";
}

// A PLG.DEF the user made read-only is not replaced (5, "File access denied."); one that is a
// link is replaced where the link points.
TEST_F(In_Temp_Dir, AReadOnlyOrLinkedFileIsWrittenAsEditorsDo) {
  Put("PLG.DEF", "C.DAT\r\n");
  Config_Lines config;
  ASSERT_EQ(Read_Config(&config), 0);
  Set_Line(config, 3, "ON");
  fs::permissions("PLG.DEF", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // The failed write leaves config as it was, and the same object is written again through the
  // link below.
  EXPECT_EQ(Write_Config(config), 5);
  EXPECT_EQ(Get("PLG.DEF"), "C.DAT\r\n");
  EXPECT_FALSE(fs::exists("PLG.OLD"));

  fs::permissions("PLG.DEF", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_directory("conf");
  fs::rename("PLG.DEF", "conf/plg.def");
  fs::create_symlink("conf/plg.def", "PLG.DEF");
  ASSERT_EQ(Write_Config(config), 0);
  EXPECT_TRUE(fs::is_symlink("PLG.DEF"));
  EXPECT_EQ(Get("conf/plg.def"), "C.DAT\r\n\r\nON\r\n");
  // The old bytes are kept beside the link, not in conf.
  EXPECT_EQ(Get("PLG.OLD"), "C.DAT\r\n");
}

TEST_F(In_Temp_Dir, AFullDiskLeavesTheFileAsItWas) {
  const std::string file = "C.DAT\r\n" + std::string(3000, 'p') + "\r\nON\r\n";
  Put("PLG.DEF", file);
  Config_Lines config;
  ASSERT_EQ(Read_Config(&config), 0);
  // The new content is 7 + 3002 + 5 = 3014 bytes, well over the 1000 set below.
  Set_Line(config, 3, "OFF");
  // Held in an optional so that reset() lifts the limit before the checks, whose own output could
  // run into it.
  std::optional<data::testing::File_Size_Limit> limit(std::in_place, 1000);
  int error = Write_Config(config);
  limit.reset();
  EXPECT_EQ(error, 101);
  EXPECT_EQ(Get("PLG.DEF"), file);
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), "PLG.DEF") << "left over";
}

TEST_F(In_Temp_Dir, NoOrdinaryFileIsNotRead) {
  ASSERT_EQ(::mkfifo("PLG.DEF", 0600), 0);
  Config_Lines config;
  EXPECT_EQ(Read_Config(&config), 5) << "a FIFO would wait for a writer";
  fs::remove("PLG.DEF");
  fs::create_directory("PLG.DEF");
  // Any error will do for a directory; the number is not pinned down.
  EXPECT_NE(Read_Config(&config), 0);
  fs::remove("PLG.DEF");
  // /dev/zero never comes to an end, so it has to be turned down for its kind and not by reading
  // it through.
  fs::create_symlink("/dev/zero", "PLG.DEF");
  EXPECT_EQ(Read_Config(&config), 5);
}
