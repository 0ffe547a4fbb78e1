/*
 * Checks that a guard gives back the parts it was asked to save and no others, after an explicit
 * Restore, at the end of its scope, after Release and when an exception passes. The fixture sets
 * known values and keeps a byte copy of video memory; Scribble then changes everything, and the
 * tests compare. Screen, keyboard and window state outlive a guard's scope, so a window left open
 * is closed by hand, and SetUp runs again between two parts of one test.
 */
#include "ui/dialog_guard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/video.h"

using namespace ui;

namespace {

class DialogGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Use_Headless();
    Start_Screen();
    // Neighbouring cells get different letters and each row its own attribute, so cells put back
    // in the wrong place would show up in the comparison; row 1, column 1 holds 'e'.
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) platform::Put_Cell(r, c, uint8_t('a' + (r * 3 + c) % 26), uint8_t(r));
    platform::Set_Cursor_Position(7, 9);
    platform::Set_Cursor_Lines(6, 7);
    Screen().view.top_row = 4;
    Keyboard().exit_set = Command_Set{cmd::Help};
    std::memcpy(before, platform::Video_Memory(), sizeof before);
  }
  // What a dialogue does on its way.
  static void Scribble() {
    Open_Window(10, 5, 40, 12, 1, 0x1E, "W");
    for (int c = 1; c <= 80; ++c) platform::Put_Cell(1, c, '#', 0x4F);
    platform::Set_Cursor_Position(20, 30);
    Set_Cursor_Shape(0);
    Screen().view.top_row = 9;
    Keyboard().exit_set = Command_Set{cmd::Exit};
  }
  bool Screen_Back() const { return std::memcmp(before, platform::Video_Memory(), sizeof before) == 0; }
  void Expect_All_Back() const {
    EXPECT_TRUE(Screen_Back());
    EXPECT_EQ(Window_Depth(), 0);
    EXPECT_EQ(platform::Video().cursor_row, 7);
    EXPECT_EQ(platform::Video().cursor_col, 9);
    EXPECT_FALSE(platform::Video().cursor_hidden);
    EXPECT_EQ(Screen().view.top_row, 4);
    EXPECT_EQ(Keyboard().exit_set, Command_Set{cmd::Help});
  }
  uint8_t before[platform::kScreenBytes];
};

}  // namespace

TEST_F(DialogGuardTest, EveryPartComesBackOnRestoreAndOnAnException) {
  {
    Dialog_Guard g;
    g.Whole_Screen().Cursor().View_State().Exit_Set().Windows();
    Scribble();
    g.Restore();
    Expect_All_Back();
    Scribble();  // a second Restore (the destructor's) puts nothing back
  }
  // The 9 comes from the second Scribble: the destructor left it alone. That Scribble's window is
  // still open too, hence the Close_Window before SetUp.
  EXPECT_EQ(Screen().view.top_row, 9);
  Close_Window();
  SetUp();

  EXPECT_THROW(
      {
        Dialog_Guard g;
        g.Screen_Area(1, 1, 80, 1).Cursor().View_State().Exit_Set().Windows();
        Scribble();
        throw std::runtime_error("disk gone");
      },
      std::runtime_error);
  Expect_All_Back();
}

TEST_F(DialogGuardTest, PartsNotAskedForStayChanged) {
  {
    Dialog_Guard g;
    // Outside its window Scribble writes only to row 1, so this one-row area and the closing of
    // the window together bring back the whole screen.
    g.Cursor_Position().Screen_Area(1, 1, 80, 1).Windows();
    Scribble();
  }
  EXPECT_TRUE(Screen_Back());
  EXPECT_EQ(platform::Video().cursor_row, 7);
  EXPECT_TRUE(platform::Video().cursor_hidden);  // the shape was not saved
  EXPECT_EQ(Screen().view.top_row, 9);
  EXPECT_EQ(Keyboard().exit_set, Command_Set{cmd::Exit});

  SetUp();
  {
    Dialog_Guard g;
    g.Whole_Screen().Cursor();
    Scribble();
    // After Release the destructor finds nothing to put back, so the window stays open and the
    // screen stays scribbled on.
    g.Release();
  }
  EXPECT_FALSE(Screen_Back());
  EXPECT_EQ(Window_Depth(), 1);
  Close_Window();
}

TEST_F(DialogGuardTest, ARunOutOfKeysLeavesTheScreenStanding) {
  EXPECT_THROW(
      {
        Dialog_Guard g;
        g.Whole_Screen().Cursor().View_State().Exit_Set().Windows();
        Scribble();
        platform::Read_Key();
      },
      platform::Keys_Exhausted);
  EXPECT_FALSE(Screen_Back());
  EXPECT_EQ(Window_Depth(), 1);
  EXPECT_TRUE(platform::Video().cursor_hidden);
  EXPECT_EQ(Screen().view.top_row, 4);  // the library's state is put back all the same
  EXPECT_EQ(Keyboard().exit_set, Command_Set{cmd::Help});
  Close_Window();
}
