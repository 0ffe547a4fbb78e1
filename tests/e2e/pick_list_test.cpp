// The pick list on a real terminal: long lists paged by the keys a terminal sends, marks
// shown as a check mark, and the mouse where it is on.
#include "tests/harness/harness.h"

namespace {

using harness::Session;
namespace keys = harness::keys;

harness::Options Demo(std::vector<std::string> args, std::map<std::string, std::optional<std::string>> env = {}) {
  harness::Options o;
  o.argv = {harness::Test_Bin("pick_demo")};
  o.argv.insert(o.argv.end(), args.begin(), args.end());
  o.env = std::move(env);
  return o;
}

}  // namespace

TEST(PickListOnATerminal, FiftyThousandEntriesPageAndChoose) {
  Session s(Demo({"50000"}));
  ASSERT_TRUE(s.Wait_For_Text("entry 21 of the list"));
  ASSERT_TRUE(s.Wait_For_Text("Use the arrow keys"));  // the status line stays visible
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_FALSE(s.Has_Text("entry 22 of the list"));
  s.Send(keys::End);
  ASSERT_TRUE(s.Wait_For_Text("entry 50000 of the list"));
  ASSERT_TRUE(s.Wait_For_Text(" 50000/50000 "));
  s.Send(keys::PgUp);
  s.Send(keys::Up);
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text("CHOSEN 49978 KEY 13 "));
  // The list opens again on the chosen entry; Ctrl-PgUp goes to the first.
  s.Send(keys::With(keys::PgUp, keys::Ctrl));
  s.Send(keys::Down);
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text("CHOSEN 2 KEY 13 "));
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
}

TEST(PickListOnATerminal, SpaceMarksWithACheckMark) {
  Session s(Demo({"5", "mark"}));
  ASSERT_TRUE(s.Wait_For_Text("entry 1 of the list"));
  s.Send(keys::Space);
  s.Send(keys::Down);
  s.Send(keys::Down);
  s.Send(keys::Space);
  ASSERT_TRUE(s.Wait_Idle());
  int found = 0;
  for (int r = 2; r <= 24; ++r) {
    std::string row = s.Row_Text(r);
    for (const char* e : {"entry 1 ", "entry 3 "}) {
      size_t at = row.find(e);
      if (at != std::string::npos) {
        EXPECT_EQ(s.Char(r, int(at)), 251) << e;  // the column left of the entry
        ++found;
      }
    }
    size_t two = row.find("entry 2 ");
    if (two != std::string::npos) {
      EXPECT_EQ(s.Char(r, int(two)), ' ');
    }
  }
  EXPECT_EQ(found, 2);
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text("CHOSEN 3 KEY 13 MARKED 2"));
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Exit());
}

TEST(PickListOnATerminal, TheMouseWheelMovesAndTheButtonsChooseOrCancel) {
  Session s(Demo({"30"}, {{"PLG_MOUSE", "1"}}));
  ASSERT_TRUE(s.Wait_For_Text("entry 1 of the list"));
  EXPECT_TRUE(s.Mouse_Reporting());
  s.Send("\x1b[<65;40;10M");  // wheel down, twice
  s.Send("\x1b[<65;40;10M");
  s.Send("\x1b[<0;40;10M\x1b[<0;40;10m");  // left button pressed and released
  ASSERT_TRUE(s.Wait_For_Text("CHOSEN 3 KEY 13 "));
  s.Send("\x1b[<2;40;10M\x1b[<2;40;10m");  // the right button is Esc
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
}

TEST(PickListOnATerminal, MovingTheMouseMovesTheBar) {
  Session s(Demo({"30"}, {{"PLG_MOUSE", "1"}}));
  ASSERT_TRUE(s.Wait_For_Text("entry 1 of the list"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("\x1b[<35;40;10M");  // where the pointer starts
  s.Send("\x1b[<35;40;11M\x1b[<35;40;12M\x1b[<35;40;13M");  // three rows down
  s.Send("\x1b[<35;40;12M");  // one back up
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text("CHOSEN 3 KEY 13 "));
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Exit());
}
