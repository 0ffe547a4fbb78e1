/*
 * Checks the status line functions against a headless backend that records tones and delays
 * instead of playing them. Tests draw, then read characters and attributes back from video memory,
 * or compare the log's times with sums worked out from the tone patterns. Where the screen must be
 * seen in mid-effect, a second backend copies video memory at each delay. Settings, video mode and
 * the text attribute are global, so tests set up a fresh backend first, and those that change the
 * list or box colours reset the settings at the end.
 */
#include "ui/status_lines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/crt.h"
#include "platform/errors.h"
#include "platform/headless.h"
#include "platform/test_support.h"
#include "platform/video.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {
// The tones of the log as (hz, at_ms) pairs, 0 = silence.
std::vector<std::pair<int, double>> Tones(const Headless_Backend& h) {
  std::vector<std::pair<int, double>> t;
  // Plain pairs let a test compare frequency and time in one EXPECT_EQ.
  for (auto& x : h.tones) t.emplace_back(x.hz, x.at_ms);
  return t;
}
Headless_Backend& Mono_Headless() {
  Headless_Backend& h = Use_Headless();
  // Mode 7 is the monochrome text mode; it is set after Use_Headless so that it applies to the
  // fresh state.
  Video().start_mode = 7;
  return h;
}
// A headless backend that keeps a copy of video memory at every delay.
struct Snapshot_Backend : Headless_Backend {
  std::vector<std::vector<uint8_t>> shots;
  // Runs parallel to shots: entry i tells whether the cursor was hidden when shot i was taken.
  std::vector<bool> hidden_at_shot;
  void Sleep_Ms(double ms) override {
    // The copy is taken before the delay is passed on, so a shot shows what the user would see
    // during that wait.
    shots.emplace_back(Video().mem, Video().mem + kScreenBytes);
    hidden_at_shot.push_back(Video().cursor_hidden);
    Headless_Backend::Sleep_Ms(ms);
  }
};
Snapshot_Backend& Use_Snapshots() {
  Use_Headless();  // fresh video memory and window
  auto b = std::make_unique<Snapshot_Backend>();
  // The reference is taken before the move, which leaves b empty; the object itself stays in place
  // and now belongs to the platform layer.
  Snapshot_Backend& ref = *b;
  Set_Backend(std::move(b));
  return ref;
}
uint8_t Cell(const std::vector<uint8_t>& s, int row, int col) { return s[std::size_t(Cell_Offset(row, col))]; }
// A cell is two bytes, the character and then its attribute.
uint8_t Attr(const std::vector<uint8_t>& s, int row, int col) { return s[std::size_t(Cell_Offset(row, col) + 1)]; }
using platform::testing::Temp_Dir;
}  // namespace

TEST(StatusLines, StatusTextClearsTheRowInYellowOnBlue) {
  Use_Headless();
  // A full row of x shows that the call clears up to column 80 and not just under the text.
  for (int c = 1; c <= 80; ++c) Put_Cell(3, c, 'x', 0x07);
  // A small window that does not contain row 3 would misplace the text if the call did not first
  // reset it.
  crt::Window(10, 10, 20, 20);
  ui::Status_Text(3, "Hello");
  EXPECT_EQ(Screen_Text(3, 1, 7), "Hello  ");
  EXPECT_EQ(Screen_Text(3, 80, 80), " ");
  EXPECT_EQ(Attr_At(3, 1), 30);
  EXPECT_EQ(Attr_At(3, 80), 30);
  EXPECT_EQ(crt::Crt().win_left, 1);  // the whole screen is the window again
  EXPECT_EQ(crt::Crt().win_bottom, 25);
  Mono_Headless();
  ui::Status_Text(25, "Mono");
  EXPECT_EQ(Attr_At(25, 1), 112);
  EXPECT_EQ(Attr_At(25, 50), 112);
}

TEST(StatusLines, TitleLinePlacesTheTitleAndTheVersion) {
  // The left text " PARLEDGER/ii" has 13 characters, so a title at column 34 needs 20 blanks. That
  // title ends at column 46, and 29 more blanks bring the version to column 76.
  struct Case {
    std::string_view title;
    int column;
    std::string_view version, left;
    std::string expected;
  } cases[] = {
      {"* MAIN MENU *", 34, "0k21", " PARLEDGER/ii",
       " PARLEDGER/ii" + std::string(20, ' ') + "* MAIN MENU *" + std::string(29, ' ') + "0k21"},
      {"* COURSE MENU *", 33, "", " PARLEDGER/ii", " PARLEDGER/ii" + std::string(19, ' ') + "* COURSE MENU *"},
      {"Roundfiler", ui::Centred_Column(10), "0i13", " PARLEDGER/ii",
       " PARLEDGER/ii" + std::string(22, ' ') + "Roundfiler" + std::string(30, ' ') + "0i13"},
      // A column inside the left text puts the title right after it.
      {"* A LONG TITLE OF A SCREEN *", 5, "1.0", " PARLEDGER/ii  TALY",
       " PARLEDGER/ii  TALY* A LONG TITLE OF A SCREEN *" + std::string(28, ' ') + "1.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::Title_Line(c.title, c.column, c.version, c.left), c.expected) << c.title;
}

TEST(StatusLines, StatusFlagIsAtMostTenCharacters) {
  Use_Headless();
  ui::Status_Flag("WORKING", 1, 25);
  EXPECT_EQ(Screen_Text(25, 1, 8), "WORKING ");
  EXPECT_EQ(Attr_At(25, 1), 159);
  // The flag covers seven cells; the eighth keeps its old attribute because the row is not
  // cleared.
  EXPECT_EQ(Attr_At(25, 8), 0x07);
  // Two limits apply: 14 letters are first cut to 10, and from column 76 only five of those fit on
  // the row.
  ui::Status_Flag("ABCDEFGHIJKLMN", 76, 1);
  EXPECT_EQ(Screen_Text(1, 76, 80), "ABCDE");  // cut at the end of the row, no wrap
  EXPECT_EQ(Char_At(2, 1), ' ');
  Mono_Headless();
  ui::Status_Flag("WAIT", 76, 1);
  EXPECT_EQ(Attr_At(1, 76), 240);
}

TEST(StatusLines, ToneAndTimingOfNoticeText) {
  Headless_Backend& h = Use_Headless();
  ui::Notice_Text(5, "Notice");
  EXPECT_EQ(Screen_Text(5, 1, 6), "Notice");
  EXPECT_EQ(Attr_At(5, 1), 31);
  // Tone_Pattern(1, 200, 4, 1, 6000, 1, 300, 1, 9900, 5): four times 6000/300/9900 and 1 ms
  // more, then silence, 200 ms, then 6 x 75 ms.
  auto t = Tones(h);
  // Four rounds of three tones and one closing silence make 13 entries.
  ASSERT_EQ(t.size(), 13u);
  EXPECT_EQ(t[0], std::make_pair(6000, 0.0));
  EXPECT_EQ(t[1], std::make_pair(300, 1.0));
  EXPECT_EQ(t[2], std::make_pair(9900, 2.0));
  // The second round starts after 1 + 1 + 5 + 1 = 8 ms, which shows that the gap is waited out
  // before the next tone.
  EXPECT_EQ(t[3], std::make_pair(6000, 8.0));
  EXPECT_EQ(t[12], std::make_pair(0, 32.0));
  EXPECT_DOUBLE_EQ(h.Total_Delay(), 32 + 200 + 450);
  EXPECT_EQ(h.delays.back(), 450);
  Mono_Headless();
  ui::Notice_Text(5, "x");
  EXPECT_EQ(Attr_At(5, 1), 112);
}

TEST(StatusLines, ErrorTextWaitsSeventyFiveMsACharacterAfterItsTones) {
  Headless_Backend& h = Use_Headless();
  ui::Error_Text("12345678901234567890");
  EXPECT_EQ(Screen_Text(25, 1, 20), "12345678901234567890");
  EXPECT_EQ(Attr_At(25, 1), 78);
  EXPECT_EQ(Attr_At(25, 80), 78);
  // Tones: 2 x (2 x (1+1+3+1) + silence + 50) then 1 x (2 x (1+1+1+1) + silence + 50).
  double tones = 2 * (2 * 6 + 50) + (2 * 4 + 50);
  EXPECT_DOUBLE_EQ(h.Total_Delay(), tones + 1500);
  EXPECT_EQ(h.delays.back(), 1500);
  EXPECT_EQ(h.tones.back().hz, 0);
  // The last silence comes before the closing 50 ms pause. The tones take 2 x 62 + 58 = 182 ms in
  // all, so it falls at 132 ms.
  EXPECT_DOUBLE_EQ(h.tones.back().at_ms, tones - 50);
  Mono_Headless();
  ui::Error_Text("e");
  EXPECT_EQ(Attr_At(25, 1), 7);
}

TEST(StatusLines, ALongErrorLineDoesNotScrollTheScreen) {
  Use_Headless();
  // A marker in the top row: if the 100 characters wrapped on the last row, the screen would
  // scroll and the T would be lost.
  Put_Cell(1, 1, 'T', 7);
  ui::Error_Text(std::string(100, 'E'));
  EXPECT_EQ(Char_At(1, 1), 'T');
  EXPECT_EQ(Char_At(25, 80), 'E');
}

TEST(StatusLines, TonePatternRepeatsAboveTwentyCountAsTwo) {
  Headless_Backend& h = Use_Headless();
  ui::Tone_Pattern(21, 10, 1, 0, 100, 1, 200, 1, 300, 1);
  int silences = 0;
  // Each repeat ends in one silence, so counting the zeros counts the repeats.
  for (auto& t : h.tones) silences += t.hz == 0;
  EXPECT_EQ(silences, 2);
  EXPECT_DOUBLE_EQ(h.Total_Delay(), 2 * (3 + 10));
}

TEST(StatusLines, FillRows) {
  Use_Headless();
  // The last row 99 is lowered to 24, which is screen row 25.
  ui::Fill_Rows(0, 99, 176, 0x17);
  EXPECT_EQ(Char_At(1, 1), 176);
  EXPECT_EQ(Char_At(25, 80), 176);
  EXPECT_EQ(Attr_At(25, 80), 0x17);
  Use_Headless();
  // Rows 2 and 3 counted from 0 are screen rows 3 and 4; the rows on either side must stay blank.
  ui::Fill_Rows(2, 3, 'x', 0x20);
  EXPECT_EQ(Char_At(2, 1), ' ');
  EXPECT_EQ(Char_At(3, 1), 'x');
  EXPECT_EQ(Char_At(4, 80), 'x');
  EXPECT_EQ(Char_At(5, 1), ' ');
}

TEST(StatusLines, ClearFromMiddleInTenSteps) {
  Headless_Backend& h = Use_Headless();
  ui::Fill_Rows(0, 24, 'x', 0x07);
  crt::Text_Attr(0x10);
  ui::Clear_From_Middle(0, 2);
  // With factor 0 no step reaches 19 Hz, but each still silences the speaker, hence ten entries of
  // 0 Hz.
  EXPECT_TRUE(h.tones.size() == 10u);  // silence only: factor 0
  for (auto& t : h.tones) EXPECT_EQ(t.hz, 0);
  // Ten steps of 5 + 2 ms.
  EXPECT_DOUBLE_EQ(h.Total_Delay(), 70);
  EXPECT_EQ(Char_At(1, 1), ' ');
  // Cleared cells take the text attribute current at the call, here 0x10.
  EXPECT_EQ(Attr_At(1, 1), 0x10);
  EXPECT_EQ(crt::Crt().win_right, 80);
  // With a factor the steps sound factor x (w + 4) Hz.
  Headless_Backend& h2 = Use_Headless();
  ui::Clear_From_Middle(10, 0);
  // Each step now logs a tone and a silence. Entry 0 is 10 x (1 + 4) = 50 Hz, and entry 18, the
  // tenth tone, is 10 x (37 + 4) = 410 Hz.
  ASSERT_EQ(h2.tones.size(), 20u);
  EXPECT_EQ(h2.tones[0].hz, 50);
  EXPECT_EQ(h2.tones[18].hz, 410);
}

TEST(StatusLines, ClearFromMiddleGrowsFromRowFourteen) {
  Snapshot_Backend& b = Use_Snapshots();
  ui::Fill_Rows(0, 24, 'x', 0x07);
  crt::Text_Attr(0x07);
  ui::Clear_From_Middle(0, 2);
  // Two delays a step (5 ms, pause); the first snapshot is after step 1: columns 39-41,
  // rows 13-15 cleared.
  ASSERT_EQ(b.shots.size(), 20u);
  const auto& s1 = b.shots[0];
  EXPECT_EQ(Cell(s1, 13, 39), ' ');
  EXPECT_EQ(Cell(s1, 15, 41), ' ');
  // The cells just outside the cleared block must still hold x, which fixes its size as 3 by 3.
  EXPECT_EQ(Cell(s1, 12, 40), 'x');
  EXPECT_EQ(Cell(s1, 16, 40), 'x');
  EXPECT_EQ(Cell(s1, 14, 38), 'x');
  EXPECT_EQ(Cell(s1, 14, 42), 'x');
  // After step 10: columns 3-77, rows 4-24.
  const auto& s10 = b.shots[18];
  EXPECT_EQ(Cell(s10, 4, 3), ' ');
  EXPECT_EQ(Cell(s10, 24, 77), ' ');
  EXPECT_EQ(Cell(s10, 3, 40), 'x');
  EXPECT_EQ(Cell(s10, 25, 40), 'x');
  EXPECT_EQ(Cell(s10, 14, 2), 'x');
  EXPECT_EQ(Cell(s10, 14, 78), 'x');
  EXPECT_EQ(Char_At(25, 80), ' ');  // last the whole screen
}

TEST(StatusLines, SetListColours) {
  Use_Headless();
  ui::Status_Lines() = ui::Status_Lines_Settings{};  // the pick list's tests set their own
  uint8_t c[6];
  ui::List_Colours(c);
  EXPECT_EQ(std::vector<uint8_t>(c, c + 6), (std::vector<uint8_t>{4, 0, 0, 3, 14, 1}));
  ui::Set_List_Colours(1, 2, 3, 4, 5, 6);
  ui::List_Colours(c);
  EXPECT_EQ(std::vector<uint8_t>(c, c + 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  // The colours are also stored in the shared settings, not just returned.
  EXPECT_EQ(ui::Status_Lines().list_colours[5], 6);
  Mono_Headless();
  // Six zeros drop the colours set above; on the monochrome adapter the last two defaults become 0
  // and 15.
  ui::Set_List_Colours(0, 0, 0, 0, 0, 0);
  ui::List_Colours(c);
  EXPECT_EQ(std::vector<uint8_t>(c, c + 6), (std::vector<uint8_t>{4, 0, 0, 3, 0, 15}));
  // Puts the colour mode and the default settings back for the tests that follow.
  Video().start_mode = 3;
  ui::Status_Lines() = ui::Status_Lines_Settings{};
}

TEST(StatusLines, ShadowBoxFrameShadowAndInside) {
  Use_Headless();
  // Dots make any cell the box or its shadow touches stand out.
  ui::Fill_Rows(0, 24, '.', 0x07);
  ui::Shadow_Box(5, 10, 8, 20, 2);
  EXPECT_EQ(Char_At(5, 10), 201);
  EXPECT_EQ(Char_At(5, 11), 205);
  EXPECT_EQ(Char_At(5, 20), 187);
  EXPECT_EQ(Char_At(6, 20), 186);
  EXPECT_EQ(Char_At(8, 20), 188);
  EXPECT_EQ(Char_At(8, 10), 200);
  EXPECT_EQ(Char_At(7, 10), 186);
  EXPECT_EQ(Attr_At(5, 10), 0x1E);
  EXPECT_EQ(Char_At(6, 11), ' ');
  EXPECT_EQ(Attr_At(6, 11), 0x1E);
  // Shadow: row 9 from column 9 to 19, column 9 from row 9 up to row 6.
  EXPECT_EQ(Attr_At(9, 9), 0x00);
  EXPECT_EQ(Attr_At(9, 19), 0x00);
  // Column 20 below the box and row 5 beside it stay dotted, so the shadow is shifted one cell
  // down and to the left.
  EXPECT_EQ(Char_At(9, 20), '.');
  EXPECT_EQ(Attr_At(6, 9), 0x00);
  EXPECT_EQ(Char_At(5, 9), '.');
  // The text window is the inside of the box, one cell in from the frame on each side.
  EXPECT_EQ(crt::Crt().win_left, 11);
  EXPECT_EQ(crt::Crt().win_top, 6);
  EXPECT_EQ(crt::Crt().win_right, 19);
  EXPECT_EQ(crt::Crt().win_bottom, 7);
  // A box of 3 by 3 cells has a single inside cell; with left at 2 its shadow still fits in column
  // 1.
  ui::Shadow_Box(1, 2, 3, 4, 3);
  EXPECT_EQ(Char_At(1, 3), 223);
  EXPECT_EQ(Char_At(3, 3), 220);
  EXPECT_EQ(Char_At(1, 2), 219);
  ui::Shadow_Box(1, 2, 3, 4, 1);
  EXPECT_EQ(Char_At(1, 2), 218);
  EXPECT_EQ(Char_At(2, 4), 179);
  Mono_Headless();
  ui::Shadow_Box(5, 10, 8, 20, 0);
  EXPECT_EQ(Char_At(5, 10), ' ');
  EXPECT_EQ(Attr_At(5, 10), 0x70);
  // A set box colour replaces even the monochrome default. It would outlast this test, hence the
  // reset below.
  ui::Status_Lines().box_attr = 0x4F;
  ui::Shadow_Box(5, 10, 8, 20, 1);
  EXPECT_EQ(Attr_At(5, 10), 0x4F);
  ui::Status_Lines() = ui::Status_Lines_Settings{};
}

TEST(StatusLines, FlashMessageShowsAndPutsTheScreenBack) {
  Snapshot_Backend& b = Use_Snapshots();
  ui::Fill_Rows(0, 24, '.', 0x07);
  // The red background 0x40 must show up in the patch as 0x4D and be the current attribute again
  // at the end.
  crt::Text_Attr(0x40);
  Set_Cursor_Position(3, 4);
  std::vector<uint8_t> before(Video().mem, Video().mem + kVideoBytes);
  ui::Flash_Message("Saving #3");  // 9 characters: h = 4
  // The message waits once, so the single shot shows the finished patch, box and text.
  ASSERT_EQ(b.shots.size(), 1u);
  EXPECT_EQ(b.delays, (std::vector<double>{9 * 150}));
  const auto& s = b.shots[0];
  EXPECT_TRUE(b.hidden_at_shot[0]);
  // Shading: rows 8-15, columns 29-51, character 176 in light magenta on red.
  EXPECT_EQ(Cell(s, 8, 29), 176);
  EXPECT_EQ(Attr(s, 8, 29), 0x4D);
  EXPECT_EQ(Cell(s, 15, 51), 176);
  EXPECT_EQ(Cell(s, 8, 28), '.');
  EXPECT_EQ(Cell(s, 16, 40), '.');
  // Box rows 10-12, columns 33-47, double frame; the text at the third column inside.
  EXPECT_EQ(Cell(s, 10, 33), 201);
  EXPECT_EQ(Cell(s, 12, 47), 188);
  EXPECT_EQ(Attr(s, 10, 33), 0x1E);
  std::string text;
  for (int c = 36; c < 45; ++c) text.push_back(char(Cell(s, 11, c)));
  EXPECT_EQ(text, "Saving #3");
  EXPECT_EQ(Attr(s, 11, 36), 0x1E);
  // The shadow of the box lies on the patch, one row below the frame and one column to its left.
  EXPECT_EQ(Cell(s, 13, 32), ' ');  // shadow
  EXPECT_EQ(Attr(s, 13, 32), 0x00);
  // Afterwards everything is back.
  EXPECT_EQ(std::vector<uint8_t>(Video().mem, Video().mem + kVideoBytes), before);
  EXPECT_EQ(Video().cursor_row, 3);
  EXPECT_EQ(Video().cursor_col, 4);
  EXPECT_FALSE(Video().cursor_hidden);
  EXPECT_EQ(crt::Crt().win_right, 80);
  EXPECT_EQ(crt::Text_Attr(), 0x40);
}

TEST(StatusLines, FileHelpers) {
  Temp_Dir t;
  std::ofstream("A.GLF") << "12345";
  std::ofstream("b.glf") << "1";
  // A directory whose name fits the pattern must not be counted, so the result below is 2 and not
  // 3. The mixed case of the names shows that matching ignores case.
  fs::create_directory("d.glf");
  EXPECT_TRUE(ui::Files_Match("*.GLF"));
  EXPECT_EQ(ui::Count_Files("*.glf"), 2);
  EXPECT_FALSE(ui::Files_Match("*.DAT"));
  EXPECT_EQ(ui::File_Size("a.glf"), 5);
  EXPECT_EQ(ui::File_Size("none"), 0);
  ui::Delete_File("A.GLF");
  EXPECT_FALSE(fs::exists("A.GLF"));
  ui::Delete_File("NONE.GLF");  // nothing happens
  EXPECT_EQ(ui::Strip_Blanks("  MY FILE .DAT "), "MYFILE.DAT");
  EXPECT_EQ(ui::Base_Name("C:\\GOLF\\VOSS.GLF"), "VOSS");
  EXPECT_GT(ui::Free_Space("somefile"), 0);
  ::unsetenv("PLG_DRIVE_C");
  // Without PLG_DRIVE_C drive C counts as not ready; pointing the variable at a directory makes it
  // usable, also by its lower-case letter.
  EXPECT_EQ(ui::Free_Space("C:\\GOLF\\"), -1);
  ::setenv("PLG_DRIVE_C", t.dir.c_str(), 1);
  EXPECT_GT(ui::Free_Space("c:\\GOLF\\"), 0);
  ::unsetenv("PLG_DRIVE_C");
  EXPECT_GT(ui::Free_Space("Z:\\"), 0);  // beyond M: the current drive
}

TEST(StatusLines, DeleteFileThatCannotBeDeletedIsARunTimeError) {
  // Root is not bound by directory permissions, so the deletion would succeed and nothing would be
  // thrown.
  if (::geteuid() == 0) GTEST_SKIP() << "root may delete anything";
  Temp_Dir t;
  fs::create_directory("ro");
  std::ofstream("ro/F.TXT") << "x";
  // Removing a file needs write permission on its directory. Read and execute stay on, so the file
  // is still found and the deletion itself is what fails.
  fs::permissions("ro", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_THROW(ui::Delete_File("ro/F.TXT"), Run_Time_Error);
  // Write permission comes back so that the directory can be removed afterwards.
  fs::permissions("ro", fs::perms::owner_all);
}

