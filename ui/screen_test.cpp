/*
 * Exercises the screen layer on a headless backend: calls into it change an in-memory screen,
 * which the checks read back as characters, attributes, cursor state and recorded sounds. The
 * layer keeps its settings and current view in the single object returned by Screen(), so a change
 * made by one test stays until something resets it. Tests using the fixture pick the backend and
 * restart the layer first. The view tests also point that shared state at an image they own, and
 * windows are closed in the reverse order of opening.
 */
#include "ui/screen.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/crt.h"
#include "platform/headless.h"
#include "platform/video.h"

using namespace ui;
using platform::Attr_At;
using platform::Char_At;
using platform::Screen_Text;

namespace {

// Builds the string byte by byte so that zero bytes survive; a plain C string literal converted to
// std::string would end at the first 0, which is the very byte that introduces a colour.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s.push_back(char(c));
  return s;
}

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The backend has to be in place before Start_Screen, which takes its start mode from it.
    head = &platform::Use_Headless();
    Start_Screen();
    // With the sweeps off, opening and closing windows adds nothing to the recorded delays; the
    // sound test switches them on itself.
    Screen().window_sound = false;
  }
  platform::Headless_Backend* head = nullptr;
};

}  // namespace

TEST(ScreenDefaults, BlockSitsBetweenItsMarkersWithTheStoredDefaults) {
  const uint8_t* img = Screen_Defaults_Image();
  // The marker is a length byte and six letters, seven bytes. The literal is split because D is a
  // hex digit and would otherwise be read as part of the \x escape.
  EXPECT_EQ(std::memcmp(img, "\x06" "DDLDEO", 7), 0);
  EXPECT_EQ(std::memcmp(img + 7 + kScreenDefaultsBytes, "\x06" "DEODDL", 7), 0);
  Screen_Defaults d;
  // Two markers of 7 bytes around the 401-byte block make 415 bytes.
  ASSERT_TRUE(Find_Screen_Defaults(img, 14 + kScreenDefaultsBytes, &d));
  // 255 is neither 2 nor 3, so the stored default follows the start mode.
  EXPECT_EQ(d.preferred_display, 255);
  EXPECT_EQ(d.beep_time, 80);
  EXPECT_EQ(d.message_time, 2000);
  // A few roles of each set.
  EXPECT_EQ(d.colour[2 - 1], 0x20);
  // Roles count from 1 but the stored arrays from 0, hence the - 1.
  EXPECT_EQ(d.colour[77 - 1], 0x0E);
  EXPECT_EQ(d.colour[79 - 1], 0x09);
  EXPECT_EQ(d.colour[128 - 1], 0x07);
  EXPECT_EQ(d.black_white[8 - 1], 0x70);
  EXPECT_EQ(d.monochrome[74 - 1], 0x01);
  EXPECT_EQ(d.monochrome[79 - 1], 0x0F);
}

TEST(VideoMode, SelectionFollowsStartModeAndPreferredDisplay) {
  // A preference of 2 or 3 overrides a colour or black-and-white start mode, so 2 with 3 gives 3.
  // Mode 7 stays 7 under either preference, and start mode 5 ends in 3 even though 2 is preferred.
  struct Case {
    int start;
    int preferred;
    int target;
  } cases[] = {{2, 255, 2}, {2, 3, 3}, {0, 2, 2}, {3, 2, 2}, {3, 255, 3}, {1, 3, 3}, {7, 3, 7}, {7, 2, 7}, {5, 2, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(Select_Video_Mode(c.start, uint8_t(c.preferred)), c.target) << c.start << " " << c.preferred;
}

TEST(VideoMode, StartUpAppliesTheColourSetOfTheMode) {
  struct Case {
    int start_mode;
    uint8_t role3;
    int segment;
  } cases[] = {{3, 0x2F, 0xB800}, {2, 0x0F, 0xB800}, {7, 0x0F, 0xB000}};
  for (const Case& c : cases) {
    // Set before Start_Screen runs, since the colour set and video segment are derived from it
    // there.
    platform::Use_Headless().start_mode = c.start_mode;
    Start_Screen();
    EXPECT_EQ(Role(3), c.role3) << c.start_mode;
    EXPECT_EQ(Role(77), c.start_mode == 3 ? 0x0E : 0x07);
    EXPECT_EQ(Screen().video_segment, c.segment);
    EXPECT_EQ(platform::Video().mode, c.start_mode);
  }
}

TEST(TextLen, CountsColourSwitches) {
  EXPECT_EQ(TextLen(""), 0);
  EXPECT_EQ(TextLen(Bytes({0, 5, 'A', 'B'})), 2);
  // The second 0 is the colour number, not the start of another switch, so the pair adds nothing
  // to the length.
  EXPECT_EQ(TextLen(Bytes({0, 0})), 0);
  EXPECT_EQ(TextLen(Bytes({'x', 0, 0, 'y', 0, 0x1E, 'z'})), 3);
}

TEST(TextLen, MalformedStringIsReportedAndCountedPlain) {
  std::string seen;
  // The hook is a plain function pointer, so the lambda cannot capture a local; the text is parked
  // in a string reachable through the global state instead.
  Screen().notice = [](const std::string& t) { *reinterpret_cast<std::string*>(&Screen().view.help.file_name) = t; };
  Screen().view.help.file_name.clear();
  // A 0 with no colour byte after it is malformed, and the fallback counts every byte, giving 1.
  EXPECT_EQ(TextLen(Bytes({0})), 1);
  EXPECT_EQ(Screen().view.help.file_name, "Improper color coded string detected by function TextLen.");
  // The hook lives in the global state and would otherwise still be installed for later tests.
  Screen().notice = nullptr;
  Screen().view.help.file_name.clear();
}

TEST_F(ScreenTest, WriteCodedPadsAndSwitchesAttributesLiterally) {
  platform::Put_Cell(3, 10, 'q', 0x17);
  // The switch pair takes no cell: a, b and c fill columns 10 to 12 and three blanks reach column
  // 15.
  Write_Coded(3, 10, 6, Bytes({'a', 0, 0x4F, 'b', 'c'}));
  EXPECT_EQ(Screen_Text(3, 10, 16), "abc    ");
  EXPECT_EQ(Attr_At(3, 10), 0x17);  // starts in the attribute found there
  EXPECT_EQ(Attr_At(3, 11), 0x4F);
  EXPECT_EQ(Attr_At(3, 15), 0x4F);  // padding in the last colour
  EXPECT_EQ(Attr_At(3, 16), 0x07);  // width 6 ends at column 15
}

TEST_F(ScreenTest, WriteCodedNeverRunsPastItsBufferRow) {
  std::vector<uint8_t> buf(4 * 2, 0);
  // Column 3 starts at byte (3 - 1) * 2 = 4, so x and y take the last two cells; z would land at
  // byte 8, just past the buffer.
  Write_Coded(buf.data(), 4, 1, 3, 10, "xyz");
  EXPECT_EQ(buf[4], 'x');
  EXPECT_EQ(buf[6], 'y');
  Write_Coded(21, 75, 20, "0123456789");  // clipped at column 80
  EXPECT_EQ(Screen_Text(21, 75, 80), "012345");
  EXPECT_EQ(Char_At(22, 1), ' ');
}

TEST_F(ScreenTest, ExpandScreenRunsAndPalette) {
  Reset_Palette();
  Screen().palette[5] = 0x4E;
  // Code 5 goes through the palette to 0x4E. After 'a', 255 3 'x' is a run of three, and 255 0 'y'
  // is a run of none. 0 200 switches to attribute 200, which is past the 128 palette entries and
  // comes out unchanged, and 0 5 returns to 0x4E. That makes six cells, 12 bytes.
  const uint8_t packed[] = {5, 'a', 255, 3, 'x', 255, 0, 'y', 0, 200, 'b', 0, 5, 'c'};
  std::vector<uint8_t> img(20, 0xEE);
  Expand_Screen(packed, img.data(), sizeof packed, img.size());
  const uint8_t want[] = {'a', 0x4E, 'x', 0x4E, 'x', 0x4E, 'x', 0x4E, 'b', 200, 'c', 0x4E};
  EXPECT_EQ(std::memcmp(img.data(), want, sizeof want), 0);
  EXPECT_EQ(img[12], 0xEE);
}

TEST_F(ScreenTest, ExpandScreenStopsAtTheEndOfItsImage) {
  const uint8_t packed[] = {7, 255, 250, 'z', 255, 250, 'z'};
  // Ten bytes are offered to the decoder, five cells; the two extra bytes are a guard that shows
  // any overrun.
  std::vector<uint8_t> img(10 + 2, 0xEE);
  Expand_Screen(packed, img.data(), sizeof packed, 10);
  EXPECT_EQ(img[8], 'z');
  EXPECT_EQ(img[10], 0xEE);
  // A run cut off by the end of the stream writes nothing.
  const uint8_t cut[] = {7, 'a', 255, 4};
  std::vector<uint8_t> img2(8, 0xEE);
  Expand_Screen(cut, img2.data(), sizeof cut, img2.size());
  EXPECT_EQ(img2[0], 'a');
  EXPECT_EQ(img2[2], 0xEE);
}

namespace {
// An image of width 10: one fixed row above ('A'), n scrolling rows ('1'..), one below ('Z').
struct Test_View {
  // The global view keeps raw pointers into these cells, so this object must stay alive and its
  // vector must not be resized while the view is drawn or scrolled.
  Screen_Image img;
  Test_View(int scrolling, int visible) {
    img.width = 10;
    img.rows = scrolling + 2;
    img.cells.assign(size_t(img.rows) * 20, 0);
    for (int r = 0; r < img.rows; ++r) {
      char ch = r == 0 ? 'A' : r == img.rows - 1 ? 'Z' : char('0' + r);
      for (int c = 0; c < 10; ++c) {
        img.cells[size_t(r) * 20 + c * 2] = uint8_t(ch);
        img.cells[size_t(r) * 20 + c * 2 + 1] = 0x1F;
      }
    }
    View& v = Screen().view;
    // Clears fields such as shadow and help that an earlier test may have left set.
    v = View{};
    // The fixed row above is drawn at row 5; with two visible rows the fixed row below falls on
    // row 8.
    v.top_row = 6;
    v.left_col = 5;
    v.width = 10;
    v.rows_above = 1;
    v.rows_below = 1;
    v.scrolling_rows = scrolling;
    v.visible_rows = visible;
    v.current_row = 1;
    v.image = img.cells.data();
    // Skips rows_above * width * 2 = 20 bytes; this must agree with rows_above and width.
    v.scroll_start = img.cells.data() + 20;
    v.hints = true;
  }
};
}  // namespace

TEST_F(ScreenTest, ViewDrawsFixedRowsScrollingRowsAndHints) {
  Test_View t(3, 2);
  Draw_View();
  EXPECT_EQ(Screen_Text(5, 5, 14), "AAAAAAAAAA");
  EXPECT_EQ(Screen_Text(6, 5, 14), "1111111111");
  EXPECT_EQ(Screen_Text(7, 5, 14), "2222222222");
  // The hint with its blanks is six characters, centred in ten. Only PgDn shows at the first row,
  // and only PgUp once row 2, the last possible start, is reached.
  EXPECT_EQ(Screen_Text(8, 5, 14), "ZZ PgDn ZZ");
  Scroll_View(1);
  EXPECT_EQ(Screen_Text(6, 5, 14), "2222222222");
  EXPECT_EQ(Screen_Text(7, 5, 14), "3333333333");
  EXPECT_EQ(Screen_Text(8, 5, 14), "ZZ PgUp ZZ");
}

TEST_F(ScreenTest, ScrollViewClampsAndSkipsRedrawWhenUnchanged) {
  Test_View t(6, 2);
  Draw_View();
  Scroll_View(1);
  EXPECT_EQ(Screen().view.current_row, 2);
  EXPECT_EQ(Screen_Text(8, 5, 14), " PgUp/PgDn");  // clipped to the view
  Scroll_View(-5);
  EXPECT_EQ(Screen().view.current_row, 1);
  // The limit is scrolling_rows - visible_rows + 1 = 6 - 2 + 1 = 5.
  Scroll_View(100);
  EXPECT_EQ(Screen().view.current_row, 5);
  platform::Put_Cell(6, 5, '#', 7);  // a redraw would overwrite this
  Scroll_View(1);
  EXPECT_EQ(Screen().view.current_row, 5);
  EXPECT_EQ(Char_At(6, 5), '#');
}

TEST_F(ScreenTest, ViewRowOfAndSaveViewRow) {
  Test_View t(6, 2);
  Draw_View();
  Scroll_View(2);  // shows scrolling rows 3 and 4
  EXPECT_EQ(View_Row_Of(1, 2), 5);  // the fixed row above
  EXPECT_EQ(View_Row_Of(2, 2), 0);  // scrolling row 1 is not shown
  // Form row 4 is scrolling row 3, the first one shown, hence screen row 6. Form row 6 is
  // scrolling row 5, below the two shown, hence 0.
  EXPECT_EQ(View_Row_Of(4, 2), 6);
  EXPECT_EQ(View_Row_Of(5, 2), 7);
  EXPECT_EQ(View_Row_Of(6, 2), 0);
  EXPECT_EQ(View_Row_Of(8, 2), 8);  // the fixed row below
  platform::Put_Cell(6, 7, 'Q', 0x70);
  Save_View_Row(3, 6, 7, 1);
  // Scrolling away and back redraws from the image, so the Q survives only because Save_View_Row
  // copied it there.
  Scroll_View(-2);
  Scroll_View(2);
  EXPECT_EQ(Char_At(6, 7), 'Q');
  EXPECT_EQ(Attr_At(6, 7), 0x70);
  // Screen column 7 is two cells right of the view's left column 5, which is byte 4 of the row.
  EXPECT_EQ(Row_Address(3)[4], 'Q');
}

TEST_F(ScreenTest, ViewsAndWindowsOffTheScreenAreClipped) {
  std::vector<uint8_t> before(platform::Video_Memory(), platform::Video_Memory() + platform::kVideoBytes);
  // A window wholly off the screen shrinks to its last cell and puts it back.
  Open_Window(100, 100, 120, 120, 1, 0x1E, "T");
  Close_Window();
  // Right and bottom are cut to 80 and 25, which is where the corner is then found.
  Open_Window(70, 20, 200, 90, 2, 0x1E, "");
  EXPECT_EQ(Char_At(20, 70), 0xC9);
  EXPECT_EQ(Char_At(25, 80), 0xBC);
  Close_Window();
  EXPECT_EQ(std::memcmp(before.data(), platform::Video_Memory(), before.size()), 0);

  // A view that starts left of column 1 shows the part that lies on the screen.
  Test_View t(3, 2);
  // The first three cells fall on columns -2 to 0; unclipped, they would land in columns 78 to 80
  // of the row before.
  Screen().view.left_col = -2;
  Screen().view.image[2 * 3] = 'L';  // the fourth cell of the row above lands in column 1
  Draw_View();
  EXPECT_EQ(Screen_Text(5, 1, 8), "LAAAAAA ");
  EXPECT_EQ(Screen_Text(4, 78, 80), "   ");  // nothing spills onto the row before
  EXPECT_EQ(std::memcmp(before.data(), platform::Video_Memory() + platform::kScreenBytes,
                        size_t(platform::kVideoBytes - platform::kScreenBytes)), 0);
  // Scrolling a view without an image moves its row and draws nothing.
  Screen().view.image = Screen().view.scroll_start = nullptr;
  Scroll_View(1);
  EXPECT_EQ(Screen().view.current_row, 2);
}

TEST_F(ScreenTest, ViewShadowRightAndBelow) {
  Test_View t(2, 2);
  Screen().view.shadow = true;
  Screen().view.hints = false;
  Draw_View();
  // The view covers rows 5 to 8 and columns 5 to 14. Its shadow is column 15 beside those rows and
  // columns 6 to 14 of row 9, leaving the corner at column 15 untouched.
  for (int r = 5; r <= 8; ++r) EXPECT_EQ(Attr_At(r, 15), 0) << r;
  EXPECT_EQ(Attr_At(9, 5), 0x07);
  EXPECT_EQ(Attr_At(9, 6), 0);
  EXPECT_EQ(Attr_At(9, 14), 0);
  EXPECT_EQ(Attr_At(9, 15), 0x07);
}

TEST_F(ScreenTest, WindowsFrameTitleAndRestore) {
  platform::Put_Cell(4, 12, 'k', 0x4F);
  std::vector<uint8_t> before(platform::Video_Memory(), platform::Video_Memory() + platform::kScreenBytes);
  Open_Window(10, 3, 20, 6, 2, 0x1E, "A TITLE THAT IS FAR TOO LONG");
  EXPECT_EQ(Char_At(3, 10), 0xC9);
  EXPECT_EQ(Char_At(3, 20), 0xBB);
  EXPECT_EQ(Char_At(6, 10), 0xC8);
  EXPECT_EQ(Char_At(6, 20), 0xBC);
  EXPECT_EQ(Char_At(4, 10), 0xBA);
  // Title cut to right - left - 3 = 7 characters, blanks around it, centred.
  EXPECT_EQ(Screen_Text(3, 11, 19), " A TITLE ");
  EXPECT_EQ(Char_At(4, 12), ' ');
  EXPECT_EQ(Attr_At(4, 12), 0x1E);
  // Opening a window leaves the output position at its first inside cell, row 4, column 11.
  platform::crt::Write("inside");
  EXPECT_EQ(Screen_Text(4, 11, 16), "inside");
  Open_Window(1, 1, 5, 3, 9, 0x70, "");  // style 9 is taken as 1
  EXPECT_EQ(Char_At(1, 1), 0xDA);
  EXPECT_EQ(Window_Depth(), 2);
  Close_Window();
  Close_Window();
  EXPECT_EQ(Window_Depth(), 0);
  EXPECT_EQ(std::memcmp(before.data(), platform::Video_Memory(), before.size()), 0);
}

TEST_F(ScreenTest, BorderStyles) {
  struct Case {
    int style;
    uint8_t tl, h, v;
  } cases[] = {{1, 0xDA, 0xC4, 0xB3}, {2, 0xC9, 0xCD, 0xBA}, {3, 0xD6, 0xC4, 0xBA},
               {4, 0xD5, 0xCD, 0xB3}, {5, ' ', ' ', ' '},    {6, 0xDB, 0xDC, 0xDB}};
  for (const Case& c : cases) {
    // The empty title leaves the middle of the top edge free, so column 35 shows the style's
    // horizontal character.
    Open_Window(30, 10, 40, 13, c.style, 0x1E, "");
    EXPECT_EQ(Char_At(10, 30), c.tl) << c.style;
    EXPECT_EQ(Char_At(10, 35), c.h) << c.style;
    EXPECT_EQ(Char_At(11, 30), c.v) << c.style;
    Close_Window();
  }
}

TEST_F(ScreenTest, WindowSoundSweepsOnlyWhenOn) {
  Screen().window_sound = true;
  Open_Window(30, 10, 40, 13, 1, 0x1E, "");
  Close_Window();
  int opening = 0, closing = 0;
  double open_ms = 0;
  // Opening steps last 5 ms, which tells them from closing steps in the one list of delays.
  for (double d : head->delays) (d == 5 ? opening : closing)++, open_ms += d == 5 ? d : 0;
  EXPECT_EQ(opening, 19);  // 60 .. 1860 Hz in steps of 100
  EXPECT_EQ(closing, 14);  // 2000 .. 50 Hz in steps of 150
  EXPECT_EQ(head->tones.front().hz, 60);
  // A final tone of 0 Hz leaves the speaker silent after the sweep.
  EXPECT_EQ(head->tones.back().hz, 0);
  head->delays.clear();
  Screen().window_sound = false;
  Open_Window(30, 10, 40, 13, 1, 0x1E, "");
  Close_Window();
  EXPECT_TRUE(head->delays.empty());
}

TEST_F(ScreenTest, WriteHighlighted) {
  platform::crt::Text_Attr(0x07);
  platform::crt::GotoXY(1, 2);
  // Each tilde toggles the highlight and is not printed: c and d get 0x0F, e is back to 0x07.
  Write_Highlighted("ab~cd~e", 0x0F);
  EXPECT_EQ(Screen_Text(2, 1, 5), "abcde");
  EXPECT_EQ(Attr_At(2, 2), 0x07);
  EXPECT_EQ(Attr_At(2, 3), 0x0F);
  EXPECT_EQ(Attr_At(2, 4), 0x0F);
  EXPECT_EQ(Attr_At(2, 5), 0x07);
  Write_Highlighted("x~y~z~", 0x0C);  // a tilde that switches on at the end ends the line
  EXPECT_EQ(platform::crt::WhereY(), 3);
  EXPECT_EQ(platform::crt::WhereX(), 1);
  EXPECT_EQ(Attr_At(2, 7), 0x0C);
}

TEST_F(ScreenTest, FillAttributesKeepsCharacters) {
  platform::Put_Cell(5, 79, 'm', 0x07);
  // Five cells from column 79 would run to column 83; the fill stops at 80 and row 6 keeps its
  // attribute.
  Fill_Attributes(5, 79, 5, 0x70);
  EXPECT_EQ(Char_At(5, 79), 'm');
  EXPECT_EQ(Attr_At(5, 79), 0x70);
  EXPECT_EQ(Attr_At(5, 80), 0x70);
  EXPECT_EQ(Attr_At(6, 1), 0x07);
}

TEST_F(ScreenTest, CursorShapes) {
  Set_Cursor_Shape(0, 0);
  EXPECT_TRUE(platform::Video().cursor_hidden);
  Set_Cursor_Shape(5);
  EXPECT_FALSE(platform::Video().cursor_hidden);
  EXPECT_EQ(platform::Video().cursor_start, 5);
  EXPECT_EQ(platform::Video().cursor_end, 13);
  Cursor_Save s = Save_Cursor();
  Set_Cursor_Shape(0);
  platform::Set_Cursor_Position(9, 9);
  Restore_Cursor(s);
  EXPECT_FALSE(platform::Video().cursor_hidden);
  EXPECT_EQ(platform::Video().cursor_start, 5);
}

TEST_F(ScreenTest, ExitHandlerClearsAndRestoresTheStartCursor) {
  platform::Put_Cell(3, 3, 'x', 0x4F);
  // Hidden first, so that the visible cursor below proves the handler restored it.
  Set_Cursor_Shape(0);
  Screen_Exit_Handler();
  EXPECT_EQ(Char_At(3, 3), ' ');
  EXPECT_FALSE(platform::Video().cursor_hidden);
}

TEST_F(ScreenTest, BeepUsesTheBeepTime) {
  Beep();
  ASSERT_FALSE(head->delays.empty());
  // 80 ms is the beep_time of the stored defaults; the beep sounds even though window_sound is
  // off.
  EXPECT_EQ(head->delays.back(), 80);
  EXPECT_EQ(head->bells, 1);
}
