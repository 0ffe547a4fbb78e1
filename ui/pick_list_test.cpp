/*
 * Runs Pick_List on the headless backend: a test queues keys, calls the list, then checks the
 * result and video memory. A queue without an ending key makes the list throw Keys_Exhausted with
 * its box still on the screen, which is how the drawn cells get read. SetUp lays down a patterned
 * background and takes a snapshot of it; tests that run the list again call it by hand where an
 * old box or colour setting would interfere.
 */
#include "ui/pick_list.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/headless.h"
#include "platform/video.h"
#include "ui/screen.h"
#include "ui/status_lines.h"

using namespace ui;
using platform::Attr_At;
using platform::Char_At;
using platform::Key;
using platform::Screen_Text;
namespace scan = platform::scan;

namespace {

// A Key is a character and a scan code, with character 0 for keys that type nothing. Those are
// numbered 128 plus the scan code, so the mouse constants, which are key numbers already, lose 128
// to fit the scan field.
constexpr Key kEnter{13, 28}, kEsc{27, 1}, kSpace{' ', 57}, kUp{0, scan::Up}, kDown{0, scan::Down},
    kPgUp{0, scan::PgUp}, kPgDn{0, scan::PgDn}, kHome{0, scan::Home}, kEnd{0, scan::End},
    kCtrlPgUp{0, scan::CtrlPgUp}, kCtrlPgDn{0, scan::CtrlPgDn}, kF2{0, scan::F2},
    kWheelDown{0, platform::kMouseDown - 128}, kLeftButton{0, platform::kMouseLeftButton - 128},
    kRightButton{0, platform::kMouseRightButton - 128};

class PickListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    head = &platform::Use_Headless();
    Start_Screen();
    Set_List_Colours(0, 0, 0, 0, 0, 0);
    // The letter moves on by 1 per column and 7 per row, so cells put back one place off show up
    // as a difference. Capitals keep the pattern from matching the lower-case text that Row_Of
    // looks for.
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) platform::Put_Cell(r, c, uint8_t('A' + (r * 7 + c) % 26), 0x07);
    platform::Set_Cursor_Position(3, 4);
    std::memcpy(before, platform::Video_Memory(), sizeof before);
  }
  // "entry 3" is also found inside "entry 30", so searches in long lists add a trailing blank,
  // which the padding of the entry supplies.
  static std::vector<std::string> Numbered(int n) {
    std::vector<std::string> v;
    v.reserve(size_t(n));
    for (int i = 1; i <= n; ++i) v.push_back("entry " + std::to_string(i));
    return v;
  }
  void Keys(std::initializer_list<Key> keys) { head->keys.assign(keys.begin(), keys.end()); }
  bool Screen_Unchanged() const { return std::memcmp(before, platform::Video_Memory(), sizeof before) == 0; }
  // The row on which text stands in the list, 0 when it is not shown.
  static int Row_Of(const std::string& text) {
    for (int r = 1; r <= 25; ++r)
      if (Screen_Text(r).find(text) != std::string::npos) return r;
    return 0;
  }

  platform::Headless_Backend* head = nullptr;
  uint8_t before[platform::kScreenBytes];
};

}  // namespace

TEST_F(PickListTest, KeysMoveChooseAndCancel) {
  struct Case {
    const char* what;
    int count, initial;
    std::initializer_list<Key> keys;
    int chosen, current;
    Key last;
  } cases[] = {
      {"Enter on the first", 5, 1, {kEnter}, 1, 1, kEnter},
      {"initial entry", 5, 3, {kEnter}, 3, 3, kEnter},
      {"initial out of range", 5, 9, {kEnter}, 1, 1, kEnter},
      {"initial the last", 5, 5, {kEnter}, 5, 5, kEnter},
      {"initial one past the last", 5, 6, {kEnter}, 1, 1, kEnter},
      {"initial the last of many", 50, 50, {kUp, kEnter}, 49, 49, kEnter},
      {"down twice", 5, 1, {kDown, kDown, kEnter}, 3, 3, kEnter},
      {"up stops at the first", 5, 2, {kUp, kUp, kUp, kEnter}, 1, 1, kEnter},
      {"down stops at the last", 3, 1, {kDown, kDown, kDown, kDown, kEnter}, 3, 3, kEnter},
      {"Esc chooses nothing", 5, 2, {kDown, kEsc}, 0, 3, kEsc},
      {"End and Home", 50, 1, {kEnd, kEnter}, 50, 50, kEnter},
      {"Home", 50, 40, {kHome, kEnter}, 1, 1, kEnter},
      {"Ctrl-PgDn and Ctrl-PgUp", 50, 10, {kCtrlPgDn, kUp, kEnter}, 49, 49, kEnter},
      {"Ctrl-PgUp", 50, 10, {kCtrlPgUp, kEnter}, 1, 1, kEnter},
      {"PgDn a page of 21", 50, 1, {kPgDn, kEnter}, 22, 22, kEnter},
      {"PgDn stops at the last", 50, 40, {kPgDn, kEnter}, 50, 50, kEnter},
      {"PgUp stops at the first", 50, 10, {kPgUp, kEnter}, 1, 1, kEnter},
      {"PgDn then PgUp", 50, 3, {kPgDn, kPgUp, kEnter}, 3, 3, kEnter},
      {"letter finds the next entry", 5, 1, {{'e', 18}, {'E', 18}, kEnter}, 4, 4, kEnter},
      {"letter wraps to the first", 5, 4, {{'o', 24}, kEnter}, 1, 1, kEnter},
      {"letter nobody has", 5, 2, {{'q', 16}, kEnter}, 2, 2, kEnter},
      {"space without marking does nothing", 5, 2, {kSpace, kEnter}, 2, 2, kEnter},
      {"other keys are ignored", 5, 2, {kF2, {9, 15}, kEnter}, 2, 2, kEnter},
      {"wheel moves, left button chooses", 5, 1, {kWheelDown, kLeftButton}, 2, 2, kEnter},
      {"right button cancels", 5, 1, {kRightButton}, 0, 1, kEsc},
  };
  // Used by the cases with 5 entries; the others get numbered ones. For the letter search, e goes
  // from Oak to elm (2) and E on to ebony (4), whatever the case; o from ebony passes Elder and
  // wraps to Oak (1).
  std::vector<std::string> names = {"Oak", "elm", "Ash", "ebony", "Elder"};
  for (const Case& c : cases) {
    SetUp();
    Keys(c.keys);
    Pick_List_Options o;
    o.initial = c.initial;
    std::vector<std::string> entries = c.count == 5 ? names : Numbered(c.count);
    Pick_List_Result r = Pick_List(entries, 20, o);
    EXPECT_EQ(r.chosen, c.chosen) << c.what;
    EXPECT_EQ(r.current, c.current) << c.what;
    EXPECT_EQ(r.last_key, c.last) << c.what;
    // An empty queue shows that the last key ended the list, not an earlier one.
    EXPECT_TRUE(head->keys.empty()) << c.what;
    EXPECT_TRUE(Screen_Unchanged()) << c.what;
  }
}

// PgDn from 40 would reach 61 and stops at 50; from 1 it goes to 22, 43 and 50. By any of these
// routes the top row must be 50 - 21 + 1 = 30.
TEST_F(PickListTest, TheLastPageIsFullWhicheverWayItIsReached) {
  // 50 entries, 21 a page: the last page is entries 30 to 50, from the row under the frame's
  // top to the row over its bottom, the bar on 50, no blank row.
  struct Case {
    const char* what;
    int initial;
    std::initializer_list<Key> keys;
  } cases[] = {
      {"PgDn from near the end", 40, {kPgDn}},
      {"PgDn twice from the top", 1, {kPgDn, kPgDn, kPgDn}},
      {"End", 1, {kEnd}},
      {"the last as the initial entry", 50, {}},
  };
  for (const Case& c : cases) {
    SetUp();
    Keys(c.keys);
    Pick_List_Options o;
    o.initial = c.initial;
    EXPECT_THROW(Pick_List(Numbered(50), 20, o), platform::Keys_Exhausted);  // the list stays up
    Pick_List_Box box = Pick_List_Place(50, 20, o);
    EXPECT_EQ(Row_Of("entry 30 "), box.top + 1) << c.what;
    EXPECT_EQ(Row_Of("entry 50 "), box.bottom - 1) << c.what;
    EXPECT_EQ(Row_Of("entry 29 "), 0) << c.what;
    EXPECT_EQ(Attr_At(box.bottom - 1, box.left + 2), 0x1E) << c.what;  // the bar
  }
}

// F2 ends the list only because exit_keys names it; KeysMoveChooseAndCancel shows it ignored
// otherwise. Unlike Esc, it still reports the entry under the bar as chosen.
TEST_F(PickListTest, ExitKeysEndTheListWithTheEntryUnderTheBar) {
  Keys({kDown, kF2});
  Pick_List_Options o;
  o.exit_keys = {128 + scan::F2};
  Pick_List_Result r = Pick_List(Numbered(4), 10, o);
  EXPECT_EQ(r.chosen, 2);
  EXPECT_EQ(r.Last_Key_Number(), 128 + scan::F2);
  EXPECT_FALSE(r.Escaped());
}

TEST_F(PickListTest, AnEmptyListEndsAtOnceAsEsc) {
  Pick_List_Result r = Pick_List({}, 20);
  EXPECT_EQ(r.chosen, 0);
  EXPECT_TRUE(r.Escaped());
  // Rules out a box drawn and taken away again, which unchanged memory alone would not.
  EXPECT_EQ(head->presents, 0);
  EXPECT_TRUE(Screen_Unchanged());
}

TEST_F(PickListTest, SpaceMarksAndUnmarksWithACheckMark) {
  std::vector<bool> marks = {false, false, true};  // a mark the caller set shows
  // Space leaves the bar where it is, so these keys mark entries 1, 2 and 4. Entry 3 is marked
  // already, and the fourth flag comes from the resizing of marks.
  Keys({kSpace, kDown, kSpace, kDown, kDown, kSpace, kEnd});
  Pick_List_Options o;
  o.marking = true;
  EXPECT_THROW(Pick_List(Numbered(4), 12, o, &marks), platform::Keys_Exhausted);
  ASSERT_EQ(marks.size(), 4u);
  EXPECT_EQ(marks, (std::vector<bool>{true, true, true, true}));
  int r1 = Row_Of("entry 1"), r3 = Row_Of("entry 3");
  ASSERT_GT(r1, 0);
  int col = int(Screen_Text(r1).find("entry 1"));  // 0-based column of the text
  // The 0-based position of the text equals the 1-based column of the cell before it, so col needs
  // no adjustment.
  EXPECT_EQ(Char_At(r1, col), 251);  // just left of the entry
  EXPECT_EQ(Char_At(r3, col), 251);

  SetUp();
  Keys({kDown, kDown, kSpace, kEsc});  // unmarks entry 3; Esc leaves the marks to the caller
  Pick_List_Result r = Pick_List(Numbered(4), 12, o, &marks);
  EXPECT_TRUE(r.Escaped());
  EXPECT_EQ(marks, (std::vector<bool>{true, true, false, true}));
  EXPECT_TRUE(Screen_Unchanged());
}

TEST_F(PickListTest, BoxEntriesAndTheListColours) {
  Keys({kDown});
  // The box is the entry width plus 4: a frame column and a blank on each side. Its 14 columns
  // leave 66, half of them before it, so it starts at 34; its 5 rows leave 18 of the 23 usable
  // ones, so it starts at 2 + 9 = 11.
  EXPECT_THROW(Pick_List({"Pine Valley", "a name longer than ten", "Augusta"}, 10), platform::Keys_Exhausted);
  // Three rows centred between rows 2 and 24: frame rows 11..15; 14 wide in columns 34..47.
  EXPECT_EQ(Screen_Text(11, 34, 47), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
  EXPECT_EQ(Screen_Text(12, 34, 47), "\xB3 Pine Valle \xB3");
  EXPECT_EQ(Screen_Text(13, 34, 47), "\xB3 a name lon \xB3");
  EXPECT_EQ(Screen_Text(14, 34, 47), "\xB3 Augusta    \xB3");
  EXPECT_EQ(Screen_Text(15, 34, 47), "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
  // The defaults: frame red on black, entries cyan on black, bar yellow on blue.
  EXPECT_EQ(Attr_At(11, 34), 0x04);
  EXPECT_EQ(Attr_At(12, 36), 0x03);
  EXPECT_EQ(Attr_At(13, 35), 0x1E);
  EXPECT_EQ(Attr_At(13, 46), 0x1E);
  EXPECT_TRUE(platform::Video().cursor_hidden);

  SetUp();
  // An attribute is background * 16 + foreground: 14 on 1 gives 0x1E and 0 on 7 gives 0x70. The
  // call must follow SetUp, which resets the colours.
  Set_List_Colours(14, 1, 1, 14, 0, 7);
  Keys({});
  EXPECT_THROW(Pick_List({"x"}, 10), platform::Keys_Exhausted);
  int r = Row_Of(" x ");
  EXPECT_EQ(Attr_At(r - 1, 34), 0x1E);  // frame yellow on blue
  EXPECT_EQ(Attr_At(r, 36), 0x70);      // the bar black on light grey
  SetUp();
  Set_List_Colours(0, 7, 7, 0, 14, 0);
  Keys({kDown});
  EXPECT_THROW(Pick_List({"x", "y"}, 10), platform::Keys_Exhausted);
  EXPECT_EQ(Attr_At(Row_Of(" x "), 36), 0x70);  // entries black on light grey
  EXPECT_EQ(Attr_At(Row_Of(" y "), 36), 0x0E);  // bar yellow on black
  EXPECT_EQ(Attr_At(Row_Of(" x ") - 1, 34), 0x70);
}

// Centring keeps to rows 2 to 24, but a given position may use the whole screen. Five entries of
// width 20 make a box of 24 by 7; asked for at row 23, column 70, it moves back to end at row 25,
// column 80, and so starts at 19 and 57.
TEST_F(PickListTest, GeometryStaysOnTheScreen) {
  struct Case {
    int count, width, top, left, rows;
    Pick_List_Box box;
  } cases[] = {
      {3, 10, 0, 0, 0, {34, 11, 47, 15, 3}},
      {100, 31, 0, 0, 0, {23, 2, 57, 24, 21}},
      {100, 31, 0, 0, 8, {23, 8, 57, 17, 8}},
      {100, 200, 0, 0, 50, {1, 2, 80, 24, 21}},  // width 76 at most, 21 rows at most
      {5, 20, 23, 70, 0, {57, 19, 80, 25, 5}},       // pushed back onto the screen
      {0, 0, 4, 6, 0, {6, 4, 10, 6, 1}},
  };
  for (const Case& c : cases) {
    Pick_List_Options o;
    o.top = c.top, o.left = c.left, o.rows = c.rows;
    Pick_List_Box b = Pick_List_Place(c.count, c.width, o);
    EXPECT_EQ(b.left, c.box.left) << c.count << " " << c.width;
    EXPECT_EQ(b.top, c.box.top) << c.count << " " << c.width;
    EXPECT_EQ(b.right, c.box.right) << c.count << " " << c.width;
    EXPECT_EQ(b.bottom, c.box.bottom) << c.count << " " << c.width;
    EXPECT_EQ(b.page_rows, c.box.page_rows) << c.count << " " << c.width;
  }
}

TEST_F(PickListTest, AHundredThousandEntriesScrollToEveryOne) {
  std::vector<std::string> many = Numbered(100000);
  Keys({kEnd});
  EXPECT_THROW(Pick_List(many, 20), platform::Keys_Exhausted);
  // The last page: entries 99980..100000, the bar on the last; an arrow up shows more above.
  int last = Row_Of("entry 100000");
  ASSERT_GT(last, 0);
  EXPECT_EQ(Row_Of("entry 99980 "), last - 20);
  EXPECT_EQ(Attr_At(last, 36), 0x1E);
  EXPECT_EQ(Char_At(last - 20, 52), 24);  // on the right side of the frame
  EXPECT_NE(Screen_Text(last + 1).find(" 100000/100000 "), std::string::npos);

  SetUp();
  Keys({kEnd, kPgUp, kUp, kEnter});
  // End goes to 100000, PgUp to 99979 and Up to 99978.
  EXPECT_EQ(Pick_List(many, 20).chosen, 100000 - 21 - 1);
  // No SetUp is needed here: a list that ends by a key puts the screen back, so the snapshot still
  // serves the last check.
  Keys({kPgDn, kPgDn, kDown, kEnter});
  Pick_List_Options o;
  o.initial = 50000;
  EXPECT_EQ(Pick_List(many, 20, o).chosen, 50043);
  std::vector<bool> marks;
  o.marking = true;
  Keys({kSpace, kEnd, kSpace, kEnter});
  EXPECT_EQ(Pick_List(many, 20, o, &marks).chosen, 100000);
  EXPECT_TRUE(marks[49999]);
  EXPECT_TRUE(marks[99999]);
  // Entry n has flag n - 1; the count shows that no further flag was set.
  EXPECT_EQ(std::count(marks.begin(), marks.end(), true), 2);
  EXPECT_TRUE(Screen_Unchanged());
}
