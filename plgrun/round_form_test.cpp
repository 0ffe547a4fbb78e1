#include "plgrun/round_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/video.h"
#include "ui/bar_menu.h"
#include "ui/choices.h"
#include "ui/fields.h"
#include "ui/keyboard.h"
#include "ui/messages.h"
#include "ui/screen.h"
#include "ui/test_support.h"

using platform::Screen_Text;
namespace sc = platform::scan;

namespace {

// The headless backend, keeping the screen at every delay (the timed messages).
struct Recording_Backend : platform::Headless_Backend {
  std::vector<std::string> at_delays;
  void Sleep_Ms(double ms) override {
    at_delays.push_back(ui::testing::All_Text());
    Headless_Backend::Sleep_Ms(ms);
  }
  bool Shown(const std::string& text) const {
    for (const std::string& s : at_delays)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
};

class RoundFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    head = ui::testing::Use_Backend<Recording_Backend>();
    ui::testing::Start_Quiet_Screen();
    ui::Start_Bar_Menus();
    ui::Build_Key_Bars();
    ui::Choices() = ui::Choice_State{};
    round = New_Round();
  }
  static data::RoundRecord New_Round() {
    data::RoundRecord r;
    r.CourseName = "HERON CREEK";
    r.DatePlayed = "041494";
    r.Gender = 'M';
    r.Tees = 'W';
    r.Conditions = r.Temperature = r.PlayType = 1;
    for (int h = 1; h <= 18; ++h) {
      r.Gross[h] = 4;
      r.Putts[h] = 2;
    }
    return r;
  }
  void Type(std::string_view s) { head->Type(s); }
  void Key(uint8_t scan) { head->Press_Extended(scan); }
  // Runs the form; the script must end it.
  bool Run(int first_field, bool returning = false, bool long_form = false, int number = 2) {
    return plgrun::Round_Form(round, number, first_field, returning, long_form);
  }
  // Moves from the current field to the next n times (Enter on a number keeps it).
  void Next(int n) {
    for (int i = 0; i < n; ++i) Key(sc::Down);
  }

  Recording_Backend* head = nullptr;
  data::RoundRecord round;
};

}  // namespace

TEST_F(RoundFormTest, LeavingAtOnceReportsNoChange) {
  Type("\x1b");
  data::RoundRecord before = round;
  EXPECT_FALSE(Run(5));
  EXPECT_EQ(round.Encode(), before.Encode());
  // The returning flag counts as a change.
  Type("\x1b");
  EXPECT_TRUE(Run(5, true));
}

TEST_F(RoundFormTest, TheShortFormOnTheScreen) {
  round.Gross[1] = 5;
  round.Gross[10] = 4;
  round.Fairway[1] = 1;
  Type("\x1b");
  Run(1, false, false, 17);
  EXPECT_EQ(Screen_Text(1, 1, 32), "SHORT  RESULTS COLLECTION SCREEN");
  EXPECT_EQ(Screen_Text(3, 10, 13), "  17");
  EXPECT_EQ(Screen_Text(3, 31, 41), "HERON CREEK");
  EXPECT_EQ(Screen_Text(4, 14, 21), "04/14/94");
  EXPECT_EQ(Screen_Text(5, 20, 23), "Good");
  EXPECT_EQ(Screen_Text(5, 45, 48), "90's");
  EXPECT_EQ(Screen_Text(5, 63, 70), "Practice");
  EXPECT_EQ(Screen_Text(10, 11, 12), " 5");
  EXPECT_EQ(Screen_Text(10, 64, 66), " 37");   // OUT gross
  EXPECT_EQ(Screen_Text(16, 64, 66), " 36");   // IN gross
  EXPECT_EQ(Screen_Text(16, 70, 72), " 73");   // TOTAL gross
  EXPECT_EQ(Screen_Text(17, 70, 72), " 36");   // TOTAL putts
  EXPECT_EQ(Screen_Text(12, 10, 12), "Yes");
  EXPECT_EQ(Screen_Text(12, 64, 66), "  1");
  EXPECT_EQ(platform::Attr_At(10, 11), 26);  // editable fields light green on blue
  EXPECT_EQ(platform::Attr_At(10, 64), 23);  // display-only light grey on blue
}

TEST_F(RoundFormTest, TheFieldBeingEditedIsBlackOnGrey) {
  // The gross of hole 1 (row 10, columns 11 and 12) in edit; the keys run out there.
  EXPECT_THROW(Run(11), platform::Keys_Exhausted);
  EXPECT_EQ(platform::Attr_At(10, 11), 0x70);
  EXPECT_EQ(platform::Attr_At(10, 12), 0x70);
  EXPECT_EQ(platform::Attr_At(10, 18), 26);  // the next hole's gross as shown
  // Leaving the field shows it in the editable colour again.
  head->Press_Extended(sc::Down);
  EXPECT_THROW(Run(11), platform::Keys_Exhausted);
  EXPECT_EQ(platform::Attr_At(10, 11), 26);
}

// Round numbers of files far beyond the old limit are shown whole.
TEST_F(RoundFormTest, LargeRoundNumbersAreShownWhole) {
  for (int number : {9999, 50000, 70000}) {
    Type("\x1b");
    Run(5, false, false, number);
    std::string shown = std::to_string(number);
    EXPECT_EQ(Screen_Text(3, 10, 9 + int(shown.size())), shown.size() < 4 ? "  " + shown : shown);
    EXPECT_EQ(Screen_Text(3, 17, 29), "COURSE PLAYED");
  }
}

TEST_F(RoundFormTest, TypingUpdatesTheSumsAndRefusesOutOfBounds) {
  // From the gross of hole 1: 21 is refused, 20 taken; then hole 2 gets 4.
  Type("21\r");
  Type("20\r");
  Type("4\r");
  Type("\x1b");
  EXPECT_TRUE(Run(11));
  EXPECT_TRUE(head->Shown("Too Large"));
  EXPECT_EQ(round.Gross[1], 20);
  EXPECT_EQ(round.Gross[2], 4);
  EXPECT_EQ(Screen_Text(10, 64, 66), " 52");  // 20 + 4 + 7 x 4
  EXPECT_EQ(Screen_Text(16, 70, 72), " 88");
}

TEST_F(RoundFormTest, PuttsAboveFourAreRefused) {
  round.Gross[1] = 5;
  Type("5\r");
  Type("3\r");
  Type("\x1b");
  EXPECT_TRUE(Run(21));
  EXPECT_TRUE(head->Shown("Too Large"));
  EXPECT_EQ(round.Putts[1], 3);
  EXPECT_EQ(Screen_Text(11, 64, 66), " 19");  // 3 + 8 x 2
}

TEST_F(RoundFormTest, AClearedGrossLeavesNoPuttsFairwayOrCodes) {
  round.Putts[3] = 2;
  round.Fairway[3] = 1;
  round.Spl[3] = "BS";
  // Blank the field (Ctrl-Y clears it), then leave it: a blank gross is 0, not the marker.
  Type("\x19\r\x1b");
  EXPECT_TRUE(Run(13, false, true));
  EXPECT_EQ(round.Gross[3], 0);
  EXPECT_EQ(round.Putts[3], 0);
  EXPECT_EQ(round.Fairway[3], 0);
  EXPECT_TRUE(round.Spl[3].empty());
  EXPECT_EQ(round.Putts[4], 2);  // other holes as they were
  EXPECT_EQ(Screen_Text(10, 23, 24), " 0");  // shown as held once left
}

TEST_F(RoundFormTest, AFieldThatHeldZeroShowsItAgainWhenEmptied) {
  round.Gross[3] = 0;
  round.Putts[3] = 0;
  Type("\x19\r\x1b");
  Run(13);
  EXPECT_EQ(round.Gross[3], 0);
  EXPECT_EQ(Screen_Text(10, 23, 24), " 0");
}

TEST_F(RoundFormTest, LongFormMovesFromTheLastFairwayToTheFirstCodes) {
  // From the fairway of hole 9 (field 39): Enter keeps No and moves on, past field 40, to
  // the SPL codes of hole 1, typed there.
  Type("\r");
  Type("AQ\r");
  Type("\x1b");
  EXPECT_TRUE(Run(39, false, true));
  EXPECT_EQ(round.Spl[1].str(), "AQ");
  EXPECT_EQ(Screen_Text(13, 9, 13), "AQ   ");
  EXPECT_EQ(Screen_Text(1, 1, 9), "LONG FORM");
}

TEST_F(RoundFormTest, ChoicesAndMoneyAsTyped) {
  // Field 8 (conditions): the list opens; W picks Windy. Temperature 7 picks 70's; play type T.
  Type("W");
  Type("7");
  Type("T");
  Type("\x1b");
  EXPECT_TRUE(Run(8));
  EXPECT_EQ(round.Conditions, 2);
  EXPECT_EQ(round.Temperature, 3);
  EXPECT_EQ(round.PlayType, 3);
  // Cash, bets and hours.
  Type("32.5\r-20\r3.5\r\x1b");
  EXPECT_TRUE(Run(74));
  EXPECT_DOUBLE_EQ(round.CashSpent.To_Double(), data::Round_To_Real(32.5));
  EXPECT_DOUBLE_EQ(round.BetsWonLost.To_Double(), -20);
  EXPECT_DOUBLE_EQ(round.HoursPlayed.To_Double(), 3.5);
  EXPECT_EQ(Screen_Text(21, 20, 29), "$    32.50");
}

TEST_F(RoundFormTest, UpFromTheFirstFieldWrapsToTheLast) {
  // Up on the player name goes to the last field (hours); 2 typed there.
  Key(sc::Up);
  Type("2\r\x1b");
  EXPECT_TRUE(Run(1));
  EXPECT_DOUBLE_EQ(round.HoursPlayed.To_Double(), 2);
}
