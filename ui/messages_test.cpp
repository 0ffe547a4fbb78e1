/*
 * Scripts key presses into a recording backend, makes one call into the message, help or
 * word-choice code, and then checks the returned key, the captured pictures and the final video
 * memory. The backend keeps one picture in characters and one in raw cells for a key read, so the
 * number and order of pictures trace the keys a call took, and an empty key queue shows that it
 * read the whole script. Keys must therefore be queued before the call. The fixtures build on one
 * another: a quiet screen first, then a temporary directory with generated help files, then a help
 * context reached by pressing F1 through Get_Command.
 */
#include "ui/messages.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/errors.h"
#include "platform/headless.h"
#include "platform/video.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/test_support.h"

using namespace ui;
using platform::Attr_At;
using platform::Char_At;
using platform::Key;
using platform::Screen_Text;
namespace sc = platform::scan;

namespace {

using ui::testing::All_Text;
using ui::testing::Recording_Backend;

// Copies the bytes out of video memory, because a pointer into it would see the later drawing too.
// Comparing two copies checks colours as well as characters.
std::vector<uint8_t> Video_Snapshot() {
  return std::vector<uint8_t>(platform::Video_Memory(), platform::Video_Memory() + platform::kScreenBytes);
}

// A test pattern on the whole screen, so that a restore that is not exact shows.
void Fill_Pattern() {
  // The letter advances by 7 from one row to the next and by 1 from one column to the next, so a
  // restore shifted by a row or a column cannot match. The attribute works out as r + c + 1, from
  // 3 to 106, and is therefore never 0.
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) platform::Put_Cell(r, c, uint8_t('a' + (r * 7 + c) % 26), uint8_t((r + c) % 127 + 1));
}

// Base fixture of the tests that draw. It owns no screen of its own: the view, roles, keyboard and
// settings are reached through shared accessors, so a test that changes them works on the same
// state as the code it calls.
class MessagesTest : public ::testing::Test {
 protected:
  // The backend is installed before the screen is started, so that start-up already runs on it. A
  // fresh View then replaces whatever view an earlier test left behind.
  void SetUp() override {
    head = ui::testing::Use_Backend<Recording_Backend>();
    ui::testing::Start_Quiet_Screen();
    Screen().view = View{};
    Build_Key_Bars();
  }
  // Queues Esc as character 27 with scan code 1. It does not wait or act by itself; the next call
  // that reads a key takes it.
  void Esc() { head->Press(27, 1); }
  Recording_Backend* head = nullptr;
};

}  // namespace

// ---------------------------------------------------------------- boxes

TEST_F(MessagesTest, VerifyTakesYOrNAndIgnoresEsc) {
  Fill_Pattern();
  auto before = Video_Snapshot();
  platform::Set_Cursor_Position(5, 10);
  // Esc is queued ahead of the answer: had it ended the box, the result would be 0 and the y would
  // still be in the queue. The lower-case y also shows that the answer comes back upper-cased.
  Esc();
  head->Type("y");
  EXPECT_EQ(Display_Message(msg::Verify, "Save this round?", "AB"), 'Y');  // kind 2 takes Y and N only
  EXPECT_TRUE(head->keys.empty());
  // The box stayed through the Esc.
  ASSERT_EQ(head->screens.size(), 2u);
  for (const std::string& s : head->screens) EXPECT_NE(s.find("Save this round? (Y/N)?"), std::string::npos);
  // The box must give back the cells it covered exactly, frame and colours included.
  EXPECT_EQ(Video_Snapshot(), before);
}

TEST_F(MessagesTest, VerifyWithEscGivesAnswerZero) {
  Esc();
  // An answer of 0 stands for Esc, so callers can tell it from a refusal, which is 'N' in the
  // second call.
  EXPECT_EQ(Display_Message(msg::Verify_Esc, "Replace the file?"), 0);
  head->Type("n");
  EXPECT_EQ(Display_Message(msg::Verify_Esc, "Replace the file?"), 'N');
}

TEST_F(MessagesTest, SelectEndsOnlyOnItsAnswerLetters) {
  head->Type("x");
  head->Type("f");  // beyond the five answer letters
  Esc();  // kind 5 does not take Esc
  head->Type("b");
  EXPECT_EQ(Display_Message(msg::Select, "Pick A, B or C", "ABCDEF"), 'B');
  EXPECT_TRUE(head->keys.empty());
  Esc();
  // The same Esc that kind 5 passed over ends kind 6 at once, with 0 instead of a letter.
  EXPECT_EQ(Display_Message(msg::Select_Esc, "Pick A, B or C", "ABC"), 0);
}

TEST_F(MessagesTest, NoticeEndsOnEscOnly) {
  head->Type("y");
  Esc();
  // The answer letters given here have no effect on a notice: the y is read and dropped, and the
  // result is 0 although "YN" was passed.
  EXPECT_EQ(Display_Message(msg::Notice, "Disk full", "YN"), 0);
  EXPECT_TRUE(head->keys.empty());
  EXPECT_TRUE(head->Saw("Disk full Press ESC"));
}

TEST_F(MessagesTest, TimedMessageBeepsAndPausesFiftyMsACharacter) {
  Fill_Pattern();
  auto before = Video_Snapshot();
  Display_Message(msg::Timed, std::string(40, 'x'));  // no key is needed: the script is empty
  EXPECT_EQ(head->bells, 1);
  // The order matters as well as the count: first the length of the beep, then the reading pause.
  // At 50 ms a character plus 1, a text of 20 characters would pause for 1001.
  ASSERT_EQ(head->delays.size(), 2u);
  EXPECT_EQ(head->delays[0], 80);    // the beep
  EXPECT_EQ(head->delays[1], 2001);  // trunc(40 / 80 x 2 x 2000 + 1)
  EXPECT_EQ(Video_Snapshot(), before);
}

TEST_F(MessagesTest, CallersExitKeysStillEndAMessage) {
  // Esc and the letters in the caller's Exit_Set would otherwise never reach the box.
  Keyboard().exit_set = Command_Set{cmd::Exit, cmd::Character};
  Esc();
  Display_Message(msg::Notice, "Notice");
  head->Type("y");
  EXPECT_EQ(Display_Message(msg::Verify, "Question"), 'Y');
  EXPECT_TRUE(head->keys.empty());
}

TEST_F(MessagesTest, LengthLimitCountsTheSuffixAndNotTheHighlightPairs) {
  // Kind 4 adds " Press ESC" (10 visible characters): 66 + 10 = 76 fits.
  Esc();
  // The text has 70 bytes, of which 66 are visible. Counting the two pairs would give 80 with the
  // suffix and wrongly set off the warning. The explicit length 2 is needed because a string made
  // from the bare literal would stop at its first zero byte.
  Display_Message(msg::Notice, std::string(33, 'a') + std::string("\0\0", 2) + std::string(33, 'b') + std::string("\0\0", 2));
  EXPECT_EQ(head->screens.size(), 1u);
  EXPECT_FALSE(head->Saw("too long"));
  EXPECT_TRUE(head->Saw(std::string(33, 'a') + std::string(33, 'b') + " Press ESC"));

  // Both recordings are emptied so that index 0 below is the warning and index 1 the box that
  // follows it.
  head->screens.clear(), head->memory.clear();
  head->Type(" ");  // the warning's key
  Esc();
  // One character more than fits: 67 + 10 = 77. The warning waits for a key of its own before the
  // cut text is shown, hence two keys and two pictures.
  Display_Message(msg::Notice, std::string(67, 'c'));
  ASSERT_EQ(head->screens.size(), 2u);
  EXPECT_EQ(head->screens[0].substr(0, 80),
            "String in _Message is too long for proc Display_Message. Hit any key.           ");
  EXPECT_EQ(head->memory[0][1], 0x4F);
  // Cells are a character byte followed by an attribute byte, so 79 x 2 + 1 = 159 is the attribute
  // of column 80. Together with byte 1 it shows that the warning's colour spans row 1 from end to
  // end.
  EXPECT_EQ(head->memory[0][159], 0x4F);
  // The text is cut to 39 characters, suffix and all.
  EXPECT_NE(head->screens[1].find(" " + std::string(39, 'c') + " "), std::string::npos);
  EXPECT_EQ(head->screens[1].find(std::string(40, 'c')), std::string::npos);
  EXPECT_EQ(head->screens[1].find("Press"), std::string::npos);
}

TEST_F(MessagesTest, StatusLineLimitIs80) {
  Display_Message(msg::Status, std::string(80, 's'));
  EXPECT_EQ(Screen_Text(25), std::string(80, 's'));
  head->Type(" ");
  // At 81 characters the status line gives the same warning as a box and needs a key for it. The
  // text is then cut to 39, not to 80, and the other 41 columns are blank.
  Display_Message(msg::Status, std::string(81, 't'));
  EXPECT_EQ(Screen_Text(25), std::string(39, 't') + std::string(41, ' '));
}

TEST_F(MessagesTest, BoxGoesBelowOrAboveTheCursorAndStaysOnTheScreen) {
  // A box is three rows high and may end on row 24 at the latest. From cursor row 22 it would end
  // on row 25, so it goes to 22 - 3 = 19. Its width there is 20 + 14 = 34, so the last left column
  // that keeps it on the screen is 80 - 34 + 1 = 47.
  struct Case {
    int row, col;
    std::string text;  // kind 4: box width = length + 10 + 4
    int top, left;
  } cases[] = {
      {5, 10, std::string(20, 'x'), 6, 10},   // below
      {21, 1, std::string(20, 'x'), 22, 1},   // 21 + 3 = 24 still fits below
      {22, 70, std::string(20, 'x'), 19, 47},  // above, moved left to end at column 80
      {4, 79, std::string(66, 'x'), 5, 1},    // 80 wide
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    head->screens.clear(), head->memory.clear();
    platform::Set_Cursor_Position(c.row, c.col);
    Esc();
    Display_Message(msg::Notice, c.text);
    ASSERT_EQ(head->memory.size(), 1u);
    const std::vector<uint8_t>& m = head->memory[0];
    int width = int(c.text.size()) + 14;
    // Reads the character byte of a cell in the picture taken while the box waited; by now the box
    // has gone from the live screen.
    auto ch = [&](int r, int col) { return m[size_t(platform::Cell_Offset(r, col))]; };
    EXPECT_EQ(ch(c.top, c.left), 0xC9);  // double frame of a notice
    EXPECT_EQ(ch(c.top + 2, c.left + width - 1), 0xBC);
    EXPECT_EQ(ch(c.top + 1, c.left + 2), 'x');
    // The title is centred in the top border.
    std::string top_row = head->screens[0].substr(size_t(c.top - 1) * 81, 80);
    // A captured row takes 81 characters, 80 columns and a separator. The title with its blanks is
    // 8 long, so it starts 4 before the middle: in the first case at 10 - 1 + 17 - 4 = 22, counted
    // from 0.
    EXPECT_EQ(top_row.find(" Notice "), size_t(c.left - 1 + width / 2 - 4));
    // The cursor is hidden while the box waits, and shown again after.
    EXPECT_FALSE(platform::Video().cursor_hidden);
  }
}

TEST_F(MessagesTest, HighlightPairsColourTheTextInTurn) {
  // The literal is split before the 4 because "\04" would be read as a single octal character. The
  // 14 bytes hold 10 visible characters; the first pair switches to the highlight colour and the
  // second one back.
  Display_Message(msg::Status, std::string("Par \0\0" "4\0\0 hole", 14));
  EXPECT_EQ(Screen_Text(25, 1, 11), "Par 4 hole ");
  EXPECT_EQ(Attr_At(25, 1), Role(77));
  EXPECT_EQ(Attr_At(25, 5), Role(78));
  EXPECT_EQ(Attr_At(25, 6), Role(77));
  EXPECT_EQ(Attr_At(25, 80), Role(77));

  // The box suffix: ESC in the notice highlight.
  platform::Set_Cursor_Position(1, 1);
  Esc();
  Display_Message(msg::Notice, "Gone");
  const std::vector<uint8_t>& m = head->memory.back();
  std::string row3 = head->screens.back().substr(81 * 2, 80);
  size_t esc = row3.find("ESC");
  ASSERT_NE(esc, std::string::npos);
  // The position found counts from 0 and cells count from 1, so esc + 1 is the column of the E and
  // esc is the blank before it, still in the normal text colour. The + 1 outside the offset picks
  // the attribute byte.
  EXPECT_EQ(m[size_t(platform::Cell_Offset(3, int(esc) + 1)) + 1], Role(8));
  EXPECT_EQ(m[size_t(platform::Cell_Offset(3, int(esc))) + 1], Role(6));
  EXPECT_EQ(m[size_t(platform::Cell_Offset(2, 1)) + 1], Role(5));
}

TEST_F(MessagesTest, ZeroRolesFallBackToSevenAndFifteen) {
  Set_Role(77, 0);
  Set_Role(78, 0);
  // A role of 0 would be black on black. The a takes the normal fallback 7, and the b, after the
  // pair, the highlight fallback 15.
  Display_Message(msg::Status, std::string("a\0\0b", 4));
  EXPECT_EQ(Attr_At(25, 1), 0x07);
  EXPECT_EQ(Attr_At(25, 2), 0x0F);
}

TEST_F(MessagesTest, StatusOffShowsNothingOnRow25) {
  // A marker cell on the status row: a blanked line would lose it just as a written one would, so
  // this also proves that nothing is cleared. Please_Wait obeys the same setting.
  platform::Put_Cell(25, 1, 'Q', 0x12);
  Message_Settings().status_line_enabled = false;
  Display_Message(msg::Status, "hidden");
  Please_Wait();
  EXPECT_EQ(Char_At(25, 1), 'Q');
}

TEST_F(MessagesTest, ShowStatusCentresInTheStartUpColours) {
  Set_Role(77, 0x1F);
  Show_Status("Working");
  // Seven characters in 80 columns start at column 37, and the range read here takes in the blank
  // on either side. Role 77 was changed beforehand, so the next two checks show that the text uses
  // the start-up colour and that the changed role is left as it was set.
  EXPECT_EQ(Screen_Text(25, 36, 44), " Working ");
  EXPECT_EQ(Attr_At(25, 37), Screen().role77_at_start);
  EXPECT_EQ(Role(77), 0x1F);
  Please_Wait();
  EXPECT_EQ(Screen_Text(25, 1, 17), " Please wait ... ");
}

TEST_F(MessagesTest, AskAbortIsTrueForYes) {
  head->Type("n");
  EXPECT_FALSE(Ask_Abort());
  head->Type("Y");
  EXPECT_TRUE(Ask_Abort());
  EXPECT_TRUE(head->Saw("Abort (Y/N)?"));
}

TEST_F(MessagesTest, DosErrorTexts) {
  const std::pair<int, const char*> cases[] = {
      {2, "File not found."},    {3, "Path not found."},          {4, "Too many files open."},
      {5, "File access denied."}, {15, "Invalid drive."},          {100, "Disk read error."},
      {101, "Disk write error."}, {103, "File not open."},         {150, "Disk is write-protected."},
      {152, "Drive not ready."},  {255, "User requested break."},  {6, "Error: 6"},
      {0, "Error: 0"},            {1000, "Error: 1000"},
  };
  // Codes without a text of their own come back as "Error: " and the number, and this holds for 6,
  // which lies between known codes, as well as for 0 and 1000.
  for (auto [code, text] : cases) EXPECT_EQ(DOS_Error_Text(code), text);
  Esc();
  Show_DOS_Error(152);
  EXPECT_TRUE(head->Saw("Drive not ready. Press ESC"));
}

TEST_F(MessagesTest, MalformedTextGivesTheScreenLayersNotice) {
  Esc();
  // A highlight mark is two zero bytes, so a single one is malformed. The complaint is a notice
  // and takes the queued Esc, even though a status message reads no key itself.
  Display_Message(msg::Status, std::string(1, '\0'));
  EXPECT_TRUE(head->Saw("Improper color coded string detected by function TextLen."));
}

// ---------------------------------------------------------------- file names

TEST(FileNames, ShortPathCutsWholeDirectoriesAtTheFront) {
  // 29 characters, four directory levels, to width 20: the first 12 go, then the rest of "ROUNDS".
  EXPECT_EQ(Short_Path("C:\\GOLFS\\ROUNDS\\1994\\JUNE.GLF", 20), "...\\1994\\JUNE.GLF");
  EXPECT_EQ(Short_Path("C:\\GOLF\\A.GLF", 20), "C:\\GOLF\\A.GLF");
  // The path is exactly 13 characters long, so a path that just fits is returned whole.
  EXPECT_EQ(Short_Path("C:\\GOLF\\A.GLF", 13), "C:\\GOLF\\A.GLF");
  // 30 characters to width 20: 30 - 20 + 3 = 13 go, which ends inside "golf", so its last letter
  // goes too. The result has 19 characters, one under the width, and keeps the path's own kind of
  // separator.
  EXPECT_EQ(Short_Path("/home/pat/golf/data/rounds.glf", 20), ".../data/rounds.glf");
  // No separator after the cut: only the cut.
  EXPECT_EQ(Short_Path("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 10), "...TUVWXYZ");
}

TEST(FileNames, AddBackslashLeavesDrivesAndFinishedDirectories) {
  // The separator added follows the one already in the name: a backslash after C:\GOLF, a slash
  // after /tmp/golf. A name with neither, such as DATA, gets a slash.
  const std::pair<const char*, const char*> cases[] = {
      {"A:", "A:"},           {"", ""},           {"C:\\GOLF", "C:\\GOLF\\"}, {"C:\\GOLF\\", "C:\\GOLF\\"},
      {"/tmp/golf", "/tmp/golf/"}, {"/tmp/golf/", "/tmp/golf/"}, {"DATA", "DATA/"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(Add_Backslash(in), out) << in;
}

TEST(FileNames, FileExistsOnlyForReadableFiles) {
  // The process number keeps test runs that go on at the same time out of each other's
  // directories.
  std::string dir = ::testing::TempDir() + "fe_" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  // The stream is a temporary, so the file is written and closed by the end of this statement,
  // before it is looked for.
  std::ofstream(dir + "/ROUNDS.GLF") << "x";
  EXPECT_TRUE(File_Exists(dir + "/ROUNDS.GLF"));
  EXPECT_FALSE(File_Exists(dir + "/NONE.GLF"));
  EXPECT_FALSE(File_Exists(dir));
  EXPECT_FALSE(File_Exists(""));
  std::filesystem::remove_all(dir);
}

// ---------------------------------------------------------------- help-screen files

namespace {

// Describes a screen before it is packed. The number of rows must equal above + scrolling + below,
// because the image size in the header is worked out from those counts and not from the rows
// themselves.
struct Test_Screen {
  int width = 20, above = 0, scrolling = 3, visible = 3, below = 0;
  std::vector<std::string> rows;  // all rows, padded with blanks to the width
  uint8_t colour = 0x1E;
  uint8_t clear_colour = 0, clear = 0, shadow = 0, hints = 0;
};

// Makes the plainest packed stream: one colour byte and then the characters row by row, without
// repeats. A screen of 3 rows by 20 columns takes 1 + 60 = 61 bytes. Rows are copied so that they
// can be padded; one longer than the width is cut.
std::vector<uint8_t> Pack(const Test_Screen& s) {
  std::vector<uint8_t> p{s.colour};
  for (std::string r : s.rows) {
    r.resize(size_t(s.width), ' ');
    p.insert(p.end(), r.begin(), r.end());
  }
  return p;
}

// A help-screen file: index records, then each screen's header and packed records.
std::vector<uint8_t> Build_Help_File(const std::vector<Test_Screen>& screens) {
  // An index record holds eight entries of two bytes, so the count is rounded up: 9 screens need
  // (9 + 7) / 8 = 2 records.
  size_t index_records = (screens.size() + 7) / 8;
  std::vector<uint8_t> f(index_records * 16, 0);
  for (size_t i = 0; i < screens.size(); ++i) {
    // The file is a whole number of records long at this point, so its length gives the place of
    // the next header. It must be taken before the header is appended.
    size_t record = f.size() / 16;
    f[i * 2] = uint8_t(record), f[i * 2 + 1] = uint8_t(record >> 8);
    const Test_Screen& s = screens[i];
    std::vector<uint8_t> packed = Pack(s);
    Screen_Header h;
    // Rounded up to whole records: 61 packed bytes take 4, of which the last is partly filled. The
    // exact length goes into packed_length, so a reader knows where the stream ends.
    h.records = uint16_t((packed.size() + 15) / 16);
    h.scrolling_rows = uint8_t(s.scrolling), h.width = uint8_t(s.width), h.visible_rows = uint8_t(s.visible);
    h.rows_above = uint8_t(s.above), h.rows_below = uint8_t(s.below);
    h.clear_colour = s.clear_colour, h.clear_first = s.clear;
    h.packed_length = uint16_t(packed.size());
    h.image_size = uint16_t(2 * s.width * (s.above + s.scrolling + s.below));
    h.shadow = s.shadow, h.hints = s.hints;
    uint8_t header[16];
    Encode_Screen_Header(h, header);
    f.insert(f.end(), header, header + 16);
    // The padding keeps the next screen on a record boundary; without it the index entry worked
    // out in the next pass would point into the middle of a record.
    packed.resize(h.records * 16u, 0);
    f.insert(f.end(), packed.begin(), packed.end());
  }
  return f;
}

// Three rows match the default of three scrolling rows, so a caller may change the width but not
// the row counts without replacing the rows.
Test_Screen Titled(const std::string& title, int width = 20) {
  Test_Screen s;
  s.width = width;
  s.rows = {title, "second row", "third row"};
  return s;
}

class HelpFileTest : public MessagesTest {
 protected:
  void SetUp() override {
    MessagesTest::SetUp();
    // Process number and test name together give every test of this fixture a directory of its
    // own, since several of them write files.
    dir = ::testing::TempDir() + "help_" + std::to_string(::getpid()) + "_" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(dir);
    Message_Settings().help_directory = dir;
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    Message_Settings().help_directory.clear();  // the directory is gone
  }
  // Binary mode keeps the bytes as they are on any platform. Writing a name again replaces the old
  // file, which the damage cases rely on when they reuse one name.
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(dir + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // Rows count from 0 here. The step of 2 skips the attribute bytes, so the result can be compared
  // as text.
  std::string Image_Row(const Loaded_Screen& s, int row) {
    std::string t;
    for (int c = 0; c < s.image.width; ++c) t += char(s.image.cells[size_t((row * s.image.width + c) * 2)]);
    return t;
  }
  std::string dir;
};

std::vector<Test_Screen> Numbered(int n) {
  std::vector<Test_Screen> v;
  for (int i = 1; i <= n; ++i) v.push_back(Titled("SCREEN " + std::to_string(i)));
  return v;
}

}  // namespace

TEST_F(HelpFileTest, ScreensAreFoundThroughTheirIndexRecordAndSlot) {
  std::vector<uint8_t> f = Build_Help_File(Numbered(9));
  Write("SHELP.PCS", f);
  // These numbers cover the first and last entries of index record 0 and the first of record 1,
  // where an error of one in the division would show.
  for (int n : {1, 8, 9}) {
    Loaded_Screen s;
    ASSERT_TRUE(Load_Screen(From_File, nullptr, 0, "SHELP.PCS", n, Help_Screen, &s)) << n;
    EXPECT_EQ(Image_Row(s, 0), ("SCREEN " + std::to_string(n)) + std::string(n < 10 ? 12 : 11, ' '));
    EXPECT_EQ(s.image.cells[1], 0x1E);
    EXPECT_EQ(s.image.rows, 3);
    // From a library in memory: the same layout in one block.
    Loaded_Screen m;
    ASSERT_TRUE(Load_Screen(From_Library, f.data(), f.size(), "", n, Help_Screen, &m));
    EXPECT_EQ(m.image.cells, s.image.cells);
  }
  // Screen 9 is slot 1 of index record 1, screen 8 slot 8 of record 0.
  // Two index records, then five records a screen (header and 61 packed bytes).
  EXPECT_EQ(f[14] | f[15] << 8, 2 + 7 * 5);
  // The entry of screen 9 is at byte 16, the start of the second index record, and must hold 42;
  // that of screen 8, at bytes 14 and 15, holds 37. The low byte comes first.
  EXPECT_EQ(f[16] | f[17] << 8, 2 + 8 * 5);
  EXPECT_TRUE(head->screens.empty());  // no notice
}

TEST_F(HelpFileTest, DamagedFilesGiveTheNoticesAndNeverReadOutOfBounds) {
  // With two screens the index takes bytes 0 to 15, screen 1's header 16 to 31 and its packed data
  // starts at 32. Below, 16 + n therefore alters byte n of the header and 32 + n byte n of the
  // stream.
  std::vector<uint8_t> good = Build_Help_File(Numbered(2));
  // Changes a copy, so that the damage of one case does not carry over into the next.
  auto with = [&](auto change) {
    std::vector<uint8_t> f = good;
    change(f);
    return f;
  };
  // Screen 1's header is record 1.
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    int screen;
    const char* dos_text;
  } cases[] = {
      {"index past the end", good, 9, "Disk read error."},
      {"header past the end", with([](auto& f) { f[0] = 200; }), 1, "Disk read error."},
      {"screen not in the file", with([](auto& f) { f[2] = 0, f[3] = 0; }), 2, "Disk read error."},
      {"image size disagrees", with([](auto& f) { f[16 + 11] = 7; }), 1, "Disk read error."},
      {"width zero", with([](auto& f) { f[16 + 3] = 0; }), 1, "Disk read error."},
      {"width above 80", with([](auto& f) { f[16 + 3] = 81; }), 1, "Disk read error."},
      {"packed length beyond its records", with([](auto& f) { f[16 + 9] = 0xFF, f[16 + 10] = 0x01; }), 1,
       "Disk read error."},
      {"huge record count", with([](auto& f) { f[16] = 0xFF, f[17] = 0xFF, f[16 + 9] = 0xFF, f[16 + 10] = 0xFF; }), 1,
       "Disk read error."},
      {"stream writes past its image", with([](auto& f) { f[32 + 5] = 255, f[32 + 6] = 250, f[32 + 7] = 'z'; }), 1,
       "Disk read error."},
      {"stream ends inside a repeat", with([](auto& f) { f[16 + 9] = 3, f[16 + 10] = 0, f[32 + 1] = 255; }), 1,
       "Disk read error."},
      {"truncated data", std::vector<uint8_t>(good.begin(), good.begin() + 40), 1, "Disk read error."},
      {"empty file", {}, 1, "Disk read error."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    head->screens.clear();
    Write("BAD.PCS", c.file);
    Esc();
    Esc();
    Loaded_Screen s;
    // A failure gives two notices, the DOS text and then the file, and each takes one of the two
    // Escs. A load that stopped after one would leave a key in the queue.
    EXPECT_FALSE(Load_Screen(From_File, nullptr, 0, "BAD.PCS", c.screen, Help_Screen, &s));
    EXPECT_TRUE(head->keys.empty());
    ASSERT_EQ(head->screens.size(), 2u);
    EXPECT_NE(head->screens[0].find(std::string(c.dos_text) + " Press ESC"), std::string::npos);
    EXPECT_NE(head->screens[1].find("Error with file: "), std::string::npos);
    EXPECT_NE(head->screens[1].find("BAD.PCS. Help not available. Press ESC"), std::string::npos);
    // The caller's screen must stay empty after a failure, also where the header was sound and the
    // fault lies in the stream.
    EXPECT_TRUE(s.image.cells.empty());
    // The same damage in a library in memory.
    Esc();
    // A library gives one notice instead of two, since there is no DOS error or file name to
    // report. The use passed in chooses the word "Form" where the file case said "Help".
    EXPECT_FALSE(Load_Screen(From_Library, c.file.data(), c.file.size(), "", c.screen, Form_Screen, &s));
    EXPECT_TRUE(head->Saw("Damaged help library. Form not available."));
  }
}

TEST_F(HelpFileTest, MissingFileShowsItsDosTextAndTheShortenedPath) {
  Message_Settings().help_directory = "/nonexistent/help/files/of/the/golfer";
  Esc();
  Esc();
  Loaded_Screen s;
  EXPECT_FALSE(Load_Screen(From_File, nullptr, 0, "PLG_CRS.PCS", 1, Form_Screen, &s));
  ASSERT_EQ(head->screens.size(), 2u);
  EXPECT_TRUE(head->Saw("Path not found.") || head->Saw("File not found."));
  // Shortened so that the notice fits its box, without the over-long warning.
  EXPECT_FALSE(head->Saw("too long"));
  // Width 28 is what the box leaves: "Error with file: " is 17 characters and ". Form not
  // available." is 21, so 17 + 28 + 21 = 66, and the suffix of 10 brings it to the limit of 76.
  std::string shortened = Short_Path("/nonexistent/help/files/of/the/golfer/PLG_CRS.PCS", 28);
  EXPECT_NE(head->screens[1].find("Error with file: " + shortened + ". Form not available."), std::string::npos);
}

TEST_F(HelpFileTest, ShowScreenCentresScrollsAndPutsTheScreenBack) {
  Test_Screen t;
  // One fixed row above, two of the five scrolling rows and one fixed row below are on view at a
  // time. The largest scroll offset is therefore 5 - 2 = 3.
  t.width = 30, t.above = 1, t.scrolling = 5, t.visible = 2, t.below = 1, t.hints = 1;
  t.rows = {"HEAD", "row 1", "row 2", "row 3", "row 4", "row 5", "FOOT"};
  Write("S.PCS", Build_Help_File({t}));
  Loaded_Screen s;
  ASSERT_TRUE(Load_Screen(From_File, nullptr, 0, "S.PCS", 1, Help_Screen, &s));
  Fill_Pattern();
  auto before = Video_Snapshot();
  // The offset runs 0, 1, 3, 3, 2: Down moves one row, PgDn the two visible rows, the second PgDn
  // is held at 3 and Ctrl-W goes back one. Picture i is taken before key i takes effect, so the
  // result of a key is in the picture after it.
  head->Press_Extended(sc::Down);
  head->Press_Extended(sc::PgDn);
  head->Press_Extended(sc::PgDn);  // clamped: nothing moves
  head->Press(23);                 // Ctrl-W: up one row
  Esc();
  Show_Options o;
  o.centre = true;
  o.save_screen = true;
  Key_Command ended = Show_Screen(s, o);
  // Height 4, width 30: rows 11 to 14, columns 26 to 55.
  ASSERT_EQ(head->screens.size(), 5u);
  // Cuts the view out of a picture: 81 characters a row, then 25 to reach column 26.
  auto at = [&](size_t i, int row) { return head->screens[i].substr(size_t(row - 1) * 81 + 25, 30); };
  EXPECT_EQ(at(0, 11).substr(0, 4), "HEAD");
  EXPECT_EQ(at(0, 12).substr(0, 5), "row 1");
  EXPECT_EQ(at(0, 13).substr(0, 5), "row 2");
  // The hint in the bottom row names the directions still open: PgDn alone at the top, both in
  // between and PgUp alone at the end.
  EXPECT_NE(at(0, 14).find(" PgDn "), std::string::npos);
  EXPECT_EQ(at(1, 12).substr(0, 5), "row 2");
  EXPECT_NE(at(1, 14).find(" PgUp/PgDn "), std::string::npos);
  EXPECT_EQ(at(2, 12).substr(0, 5), "row 4");
  EXPECT_NE(at(2, 14).find(" PgUp "), std::string::npos);
  EXPECT_EQ(at(3, 12).substr(0, 5), "row 4");
  EXPECT_EQ(at(4, 12).substr(0, 5), "row 3");
  EXPECT_EQ(ended.command, cmd::Exit);
  EXPECT_EQ(Video_Snapshot(), before);
  EXPECT_EQ(Keyboard().arrow_mode, 2);
}

TEST_F(HelpFileTest, ShowScreenClearsInThePaletteColourAndEndsOnAbortOrExitKeys) {
  Test_Screen t = Titled("FORM");
  t.clear = 1, t.clear_colour = 103;
  Write("F.PCS", Build_Help_File({t}));
  Loaded_Screen s;
  ASSERT_TRUE(Load_Screen(From_File, nullptr, 0, "F.PCS", 1, Form_Screen, &s));
  // The palette must be set before the screen is shown. Colour 103 then goes through it and
  // becomes role 62, which the check on cell (25, 80) relies on.
  Set_Help_Palette();
  Show_Options o;
  o.row = 2, o.col = 5, o.show_only = true;
  EXPECT_EQ(Show_Screen(s, o).command, cmd::None);
  // This corner lies outside the 20 columns of the form, so its colour can only come from the
  // clearing and not from the form's own cells.
  EXPECT_EQ(Attr_At(25, 80), Role(62));
  EXPECT_EQ(Screen_Text(2, 5, 8), "FORM");
  EXPECT_EQ(Screen().view.top_row, 2);
  EXPECT_EQ(Screen().view.left_col, 5);
  EXPECT_TRUE(head->screens.empty());

  head->Press_Extended(sc::F10);
  o.show_only = false;
  EXPECT_EQ(Show_Screen(s, o).command, cmd::Abort);
  Keyboard().exit_set = Command_Set{cmd::Print};
  head->Press_Extended(sc::F8);
  Key_Command ended = Show_Screen(s, o);
  // The command says that one of the caller's exit keys ended the viewer, and exit_command says
  // which one. F10 above ends it as a plain Abort, with no exit set needed.
  EXPECT_EQ(ended.command, cmd::Exit_Key);
  EXPECT_EQ(ended.exit_command, cmd::Print);
}

// ---------------------------------------------------------------- help dispatcher

namespace {

// Sets up a form with a field that has the focus, so that F1 sent through Get_Command starts help
// as it would in use. The tests then vary the context: the field, the base, the source or the
// menu.
class HelpTest : public HelpFileTest {
 protected:
  void SetUp() override {
    HelpFileTest::SetUp();
    // Screen 1 the form's help, 2 the help of field 1; field 2 has none.
    Test_Screen form = Titled("FORM HELP", 30);
    Test_Screen field = Titled("FIELD ONE HELP", 20);
    field.colour = 103;  // drawn in a help colour
    Test_Screen extra = Titled("SPARE");
    Write("PLG_LNG.PCS", Build_Help_File({form, field, extra}));
    Help_Context& h = Screen().view.help;
    h.source = 1;
    h.file_name = "PLG_LNG.PCS";
    // The table is indexed by field, with entry 0 for the form, and gives screen numbers; 0 means
    // no help. Field 1 thus leads to screen 2 and field 2 to none.
    h.table = table;
    h.table_size = sizeof table;
    h.field_index = 1;
    Screen().view.top_row = 7;  // the form's own view, which help must leave alone
    Screen().view.width = 77;
    platform::Set_Cursor_Position(6, 12);
  }
  // Get_Command, without the screen seen before its first key.
  Command_Code Command() {
    // Get_Command records a picture before it reads F1. Dropping it makes index 0 the first help
    // screen, and both recordings lose their front entry so that they stay in step. A test that
    // calls this twice must clear the pictures in between to keep that meaning.
    Key_Command c = Get_Command();
    if (!head->screens.empty()) head->screens.erase(head->screens.begin()), head->memory.erase(head->memory.begin());
    exit_command = c.exit_command;
    return c.command;
  }
  Command_Code exit_command = cmd::None;  // of the last Command()
  // The range check makes a missing picture fail the expectation instead of reading past the
  // recording.
  bool Shows(size_t i, const std::string& text) const {
    return i < head->screens.size() && head->screens[i].find(text) != std::string::npos;
  }
  static constexpr uint8_t table[3] = {1, 2, 0};
};

}  // namespace

TEST_F(HelpTest, F1ClimbsFromFieldHelpToFormHelpToTheHelpMenu) {
  Fill_Pattern();
  auto before = Video_Snapshot();
  View view = Screen().view;
  head->Press_Extended(sc::F1);  // field help
  head->Press_Extended(sc::F1);  // form help
  head->Press_Extended(sc::F1);  // the help menu: there is none, help ends
  // Three F1 keys give two pictures: the first opens field help from Get_Command, the second is
  // read in field help and the third in form help.
  EXPECT_EQ(Command(), cmd::None);
  EXPECT_TRUE(head->keys.empty());
  ASSERT_EQ(head->screens.size(), 2u);
  // Field help next to the cursor (below row 6 from column 12), form help centred.
  EXPECT_EQ(head->screens[0].substr(6 * 81 + 11, 14), "FIELD ONE HELP");
  EXPECT_EQ(head->memory[0][size_t(platform::Cell_Offset(7, 12)) + 1], Role(62));
  // A form of 3 rows and 30 columns is centred at row 12, column 26, whatever the cursor. Field
  // help is placed by the cursor instead, here at row 7, column 12.
  EXPECT_EQ(head->screens[1].substr(11 * 81 + 25, 9), "FORM HELP");
  EXPECT_EQ(Video_Snapshot(), before);
  // Help draws through the same shared View as the form, so the form's view, cursor and exit set
  // must all be put back before its next key is handled.
  EXPECT_EQ(Screen().view.top_row, view.top_row);
  EXPECT_EQ(Screen().view.width, 77);
  EXPECT_EQ(platform::Video().cursor_row, 6);
  EXPECT_EQ(platform::Video().cursor_col, 12);
  EXPECT_TRUE(Keyboard().exit_set.Empty());
}

TEST_F(HelpTest, FieldWithoutHelpGoesStraightToTheFormsHelp) {
  Screen().view.help.field_index = 2;
  head->Press_Extended(sc::F1);
  Esc();
  EXPECT_EQ(Command(), cmd::None);  // Esc that ended help is not seen by the field
  ASSERT_EQ(head->screens.size(), 1u);
  EXPECT_TRUE(Shows(0, "FORM HELP"));
  // A field index past the table's end has no help of its own either.
  head->screens.clear();
  // The table has three entries, so 40 must be caught by the table size before it is used as an
  // index.
  Screen().view.help.field_index = 40;
  head->Press_Extended(sc::F1);
  Esc();
  Command();
  EXPECT_TRUE(Shows(0, "FORM HELP"));
}

TEST_F(HelpTest, BaseIsAddedToTheTableEntries) {
  Screen().view.help.base = 1;  // field 1 -> screen 3
  head->Press_Extended(sc::F1);
  Esc();
  Command();
  EXPECT_TRUE(Shows(0, "SPARE"));
}

TEST_F(HelpTest, ScrollKeysScrollTheHelpEvenWhenTheCallerExitsOnThem) {
  Keyboard().exit_set = Command_Set{cmd::Page_Down, cmd::Abort};
  head->Press_Extended(sc::F1);
  head->Press_Extended(sc::PgDn);  // scrolls inside help (nothing to scroll here)
  head->Press_Extended(sc::F10);   // Abort is the caller's: help ends with it
  EXPECT_EQ(Command(), cmd::Exit_Key);
  EXPECT_EQ(exit_command, cmd::Abort);
  // One picture before PgDn and one before F10: PgDn stayed in help although it is in the caller's
  // set, while Abort from the same set ended it.
  EXPECT_EQ(head->screens.size(), 2u);
  EXPECT_EQ(Keyboard().exit_set, (Command_Set{cmd::Page_Down, cmd::Abort}));
  // Esc ends help and is not passed on, even to a caller that exits on Esc.
  Keyboard().exit_set = Command_Set{cmd::Exit};
  head->Press_Extended(sc::F1);
  Esc();
  EXPECT_EQ(Command(), cmd::None);
  EXPECT_TRUE(head->keys.empty());
}

TEST_F(HelpTest, AbortInsideHelpClimbsALevelWhenTheCallerDoesNotTakeIt) {
  head->Press_Extended(sc::F1);
  head->Press_Extended(sc::F10);
  Esc();
  EXPECT_EQ(Command(), cmd::None);
  // Abort acts here like F1 does, leading from the field's help to the form's. The Esc that
  // follows then ends help altogether.
  ASSERT_EQ(head->screens.size(), 2u);
  EXPECT_TRUE(Shows(0, "FIELD ONE HELP"));
  EXPECT_TRUE(Shows(1, "FORM HELP"));
}

TEST_F(HelpTest, HelpFromALibraryInMemory) {
  // The context keeps a bare pointer to these bytes and stays in the shared view when the test is
  // over, so the block is static and does not go away with the test.
  static std::vector<uint8_t> block = Build_Help_File({Titled("MEMORY FORM"), Titled("MEMORY FIELD")});
  Help_Context& h = Screen().view.help;
  h.source = 2, h.library = block.data(), h.library_size = block.size();
  head->Press_Extended(sc::F1);
  Esc();
  Command();
  EXPECT_TRUE(Shows(0, "MEMORY FIELD"));

  static const uint8_t empty[16] = {};
  h.library = empty, h.library_size = sizeof empty;
  head->screens.clear();
  head->Press_Extended(sc::F1);
  Esc();
  EXPECT_EQ(Command(), cmd::None);
  // With no screen to be found, one notice takes the Esc and help ends, without a second notice
  // for the form's help.
  ASSERT_EQ(head->screens.size(), 1u);
  EXPECT_TRUE(Shows(0, "Help Not Ready! Press ESC"));
}

TEST_F(HelpTest, MissingHelpFileEndsHelpAfterTheNotices) {
  Screen().view.help.file_name = "NOHELP.PCS";
  head->Press_Extended(sc::F1);
  Esc();
  Esc();
  EXPECT_EQ(Command(), cmd::None);
  // The two notices use up both Escs. Help then ends instead of climbing to the form's help, which
  // would have to come from the same missing file.
  EXPECT_TRUE(head->keys.empty());
  EXPECT_TRUE(Shows(0, "File not found. Press ESC"));
  EXPECT_TRUE(Shows(1, "NOHELP.PCS. Help not available."));
}

TEST_F(HelpTest, NoHelpSourceGivesNothing) {
  Screen().view.help.source = 0;
  head->Press_Extended(sc::F1);
  EXPECT_EQ(Command(), cmd::None);
  EXPECT_TRUE(head->screens.size() <= 1u);
  EXPECT_FALSE(head->Saw("HELP"));
}

TEST_F(HelpTest, TheHelpMenuPicksATopicAndComesBackAfterF1) {
  Help_Context& h = Screen().view.help;
  // A table whose only entry is 0 leaves both lower levels without help, so F1 goes right through
  // to the menu.
  static constexpr uint8_t no_form_help[1] = {0};
  h.table = no_form_help, h.table_size = 1, h.field_index = 0;
  h.has_help_menu = true;
  // Each entry pairs the word shown with the number of its screen. The numbers run against the
  // order of the words, so a mix-up of position and screen number would show.
  h.help_menu = {{"Scoring", 3}, {"Putting", 2}};
  head->Press_Extended(sc::F1);    // no form help: straight to the menu
  head->Press_Extended(sc::Down);  // Putting
  head->Press(13, 28);
  head->Press_Extended(sc::F1);    // back to the menu from the topic
  // The menu starts on its first word again after a topic, so Enter alone gives Scoring although
  // Putting was chosen before.
  head->Press(13, 28);             // Scoring, the first
  Esc();                           // leaves the topic: help ends
  EXPECT_EQ(Command(), cmd::None);
  EXPECT_TRUE(head->keys.empty());
  // The five pictures are the menu before Down, the menu before Enter, screen 2, the menu again
  // and screen 3.
  ASSERT_EQ(head->screens.size(), 5u);
  EXPECT_TRUE(Shows(0, "Help Menu"));
  EXPECT_TRUE(Shows(0, "Scoring"));
  EXPECT_TRUE(Shows(2, "FIELD ONE HELP"));  // screen 2, centred
  EXPECT_EQ(head->screens[2].substr(11 * 81 + 30, 14), "FIELD ONE HELP");
  EXPECT_TRUE(Shows(3, "Help Menu"));
  EXPECT_TRUE(Shows(4, "SPARE"));
  // Esc in the menu ends help too.
  head->screens.clear();
  head->Press_Extended(sc::F1);
  Esc();
  EXPECT_EQ(Command(), cmd::None);
  EXPECT_TRUE(Shows(0, "Help Menu"));
  EXPECT_EQ(head->screens.size(), 1u);
}

// ---------------------------------------------------------------- word-choice box

TEST_F(MessagesTest, ChoiceBarMovesWithWrapAndReturnsTheWord) {
  Fill_Pattern();
  auto before = Video_Snapshot();
  platform::Set_Cursor_Position(4, 9);
  // With two words Left has to wrap from the first to the last, which is why Enter then returns 2.
  head->Press_Extended(sc::Left);  // from the first word to the second
  head->Press(13, 28);
  EXPECT_EQ(Choice_Bar("Save this round?", "YES NO"), 2);
  EXPECT_EQ(Video_Snapshot(), before);
  EXPECT_EQ(platform::Video().cursor_row, 4);
  EXPECT_EQ(platform::Video().cursor_col, 9);
  const std::vector<uint8_t>& m = head->memory[0];
  auto ch = [&](int r, int c) { return m[size_t(platform::Cell_Offset(r, c))]; };
  auto at = [&](int r, int c) { return m[size_t(platform::Cell_Offset(r, c)) + 1]; };
  // half = 16 / 2: box from column 27 to 53, rows 9 to 16, over the shaded screen.
  EXPECT_EQ(ch(1, 1), 0xB0);
  EXPECT_EQ(at(1, 1), 0x0C);
  EXPECT_EQ(ch(9, 27), 0xC9);
  EXPECT_EQ(ch(16, 53), 0xBC);
  EXPECT_EQ(ch(9, 26), 0xB0);
  EXPECT_EQ(head->screens[0].substr(10 * 81 + 31, 16), "Save this round?");
  EXPECT_EQ(head->screens[0].substr(13 * 81 + 36, 6), "YES NO");
  EXPECT_EQ(at(14, 37), 0x70);  // YES highlighted first
  // YES takes columns 37 to 39 and NO starts at 41. The second picture has the two colours
  // exchanged, so the old word must be redrawn plain when the highlight moves.
  EXPECT_EQ(at(14, 41), 0x9E);
  EXPECT_EQ(head->memory[1][size_t(platform::Cell_Offset(14, 41)) + 1], 0x70);  // then NO
  EXPECT_EQ(head->memory[1][size_t(platform::Cell_Offset(14, 37)) + 1], 0x9E);
}

TEST_F(MessagesTest, ChoiceBarEscOtherKeysAndWordsInsideWords) {
  head->Type("x");  // warns
  head->Press_Extended(sc::Right);
  head->Press_Extended(sc::Right);
  head->Press_Extended(sc::Right);  // wraps to the first
  head->Press_Extended(sc::Right);
  head->Press(27, 1);
  // The highlight goes 1, 2, 3, 1, 2 before Esc, and the result is still 0: Esc drops the word
  // under the highlight. The x moves nothing and sounds the warning.
  EXPECT_EQ(Choice_Bar("Which?", "NOW NO LATER"), 0);
  EXPECT_EQ(head->tones.size(), 31u);  // ten times three tones, then silence
  // Picture 5 is taken before the sixth key, with the second word highlighted. NO starts 4 columns
  // into the list; a plain search for its letters would have stopped at column 0, inside NOW.
  EXPECT_EQ(head->tones[0].hz, 12000);
  // "NO" is the second word, not the start of "NOW".
  const std::vector<uint8_t>& m = head->memory[5];
  int list = int(head->screens[5].substr(13 * 81).find("NOW NO LATER")) + 1;
  EXPECT_EQ(m[size_t(platform::Cell_Offset(14, list + 4)) + 1], 0x70);
  EXPECT_EQ(m[size_t(platform::Cell_Offset(14, list)) + 1], 0x9E);

  // Given colours: foregrounds on black, the highlight's background under black.
  head->memory.clear();
  head->Press(13, 28);
  // Box 1 and list 3 become 0x01 and 0x03. The highlight 4 moves to the background half of the
  // attribute, 4 x 16 = 0x40, with black letters on it.
  EXPECT_EQ(Choice_Bar("Which?", "NOW NO LATER", 1, 2, 3, 4, false), 1);
  const std::vector<uint8_t>& c = head->memory[0];
  EXPECT_EQ(c[size_t(platform::Cell_Offset(9, 29)) + 1], 0x01);
  EXPECT_EQ(c[size_t(platform::Cell_Offset(14, list)) + 1], 0x40);
  EXPECT_EQ(c[size_t(platform::Cell_Offset(14, list + 4)) + 1], 0x03);
  // Not saved: the box stays.
  EXPECT_EQ(platform::Char_At(9, 29), 0xC9);
}
