// The listers' windows, drawn on the headless screen.
#include "listers/screens.h"

#include <gtest/gtest.h>

#include "listers/programs.h"
#include "listers/test_records.h"
#include "platform/headless.h"
#include "platform/program.h"
#include "platform/video.h"

using namespace listers;
using platform::Attr_At;
using platform::Char_At;
using platform::Screen_Text;

namespace {

// Works out the expected text apart from the code under test, so a mistake in dropping tildes
// there is not repeated in the expectation.
std::string Plain(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != '~') out += c;
  return out;
}

// Every line on its own row inside the window (none wraps), from row 3, column 4.
void Expect_Lines_In_Window(const std::vector<Window_Line>& lines) {
  // Rows 3 to 22 lie inside the frame, which makes 20. ASSERT leaves only this helper; the calling
  // test goes on.
  ASSERT_LE(lines.size(), 20u) << "more lines than the window holds";
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string text = Plain(lines[i].text);
    // Columns 4 to 76 are 73 cells. One is kept free, since a text filling all 73 would bring the
    // cursor to the edge and could wrap.
    ASSERT_LE(text.size(), 72u) << text;
    // Padding to the full width also checks that nothing else stands in the row: "0H30" must be
    // followed by 69 blanks.
    std::string want = text + std::string(73 - text.size(), ' ');
    EXPECT_EQ(Screen_Text(3 + int(i), 4, 76), want) << "row " << 3 + i;
  }
}

// The screen holds text at row, from column col on.
::testing::AssertionResult Text_At(int row, int col, const std::string& text) {
  // The end column is inclusive, hence the minus 1: 4 characters from column 4 are read from
  // columns 4 to 7.
  std::string seen = Screen_Text(row, col, col + int(text.size()) - 1);
  if (seen == text) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "row " << row << " column " << col << " holds \"" << seen << "\"";
}

// The keep-screen flag outlives a single test, so it is cleared before and after each one.
// Use_Headless gives every test a fresh screen to draw on.
struct Screens : ::testing::Test {
  void SetUp() override {
    platform::Use_Headless();
    platform::Keep_Screen_At_Exit(false);
  }
  void TearDown() override { platform::Keep_Screen_At_Exit(false); }
};

}  // namespace

TEST_F(Screens, RoundListerHelpWindowStaysOnTheScreen) {
  // The null writer selects drawing; a writer here would leave the screen empty.
  Show_Text_Window("ROUNDLST HELP", roundlst::Help_Lines(), nullptr);
  EXPECT_TRUE(platform::Keep_Screen_At_Exit());
  // The frame of style 6 in yellow on red, with its title centred in the top row.
  EXPECT_EQ(Char_At(2, 3), 219);
  EXPECT_EQ(Char_At(23, 77), 219);
  EXPECT_EQ(Char_At(2, 4), 220);
  EXPECT_EQ(Attr_At(2, 3), 78);
  // The title with its two blanks is 15 wide in a window of 75. That leaves 60, or 30 on each
  // side, and 3 + 30 gives column 33.
  EXPECT_TRUE(Text_At(2, 33, " ROUNDLST HELP "));
  Expect_Lines_In_Window(roundlst::Help_Lines());
  EXPECT_TRUE(Text_At(3, 4, "0H30"));
  // The text in light grey on black, the switches highlighted in white, the warning in light red.
  EXPECT_TRUE(Text_At(10, 4, "   ROUNDLST VOSS /R1       Shows 1st round entered into VOSS.GLF"));
  // The text starts in column 4 and 17 characters come before the switch, so "/R" is in columns 21
  // and 22. The 1 in column 23 lies outside the tildes and is plain again.
  EXPECT_EQ(Attr_At(10, 20), 0x07);
  EXPECT_EQ(Attr_At(10, 21), 0x0F);
  EXPECT_EQ(Attr_At(10, 22), 0x0F);
  EXPECT_EQ(Attr_At(10, 23), 0x07);
  // The text of this row is 64 characters long and ends in column 67, so column 70 was never
  // written.
  EXPECT_EQ(Attr_At(10, 70), 78) << "the rest of the row keeps the window's colour";
  EXPECT_TRUE(Text_At(19, 4, " WARNING:  DO NOT redirect output back to the .GLF file!!!"));
  EXPECT_EQ(Attr_At(19, 5), 0x0C);
  EXPECT_EQ(Attr_At(19, 13), 0x07);
  // 35 characters come before the arrowhead, which puts it in column 4 + 35 = 39.
  EXPECT_EQ(Char_At(20, 39), 16);
  EXPECT_TRUE(Text_At(20, 4, "           You would never do this \x10 ROUNDLST JOHN /A>JOHN.GLF"));
}

TEST_F(Screens, CourseListerHelpAndTheInformationScreensFit) {
  Show_Text_Window("COURSLST HELP", courslst::Help_Lines(), nullptr);
  Expect_Lines_In_Window(courslst::Help_Lines());
  EXPECT_TRUE(Text_At(3, 4, "0h30"));
  EXPECT_TRUE(Text_At(2, 33, " COURSLST HELP "));
  EXPECT_TRUE(Text_At(8, 4, "   COURSLST COURSE /C1     Shows 1st course into COURSE.DAT "));
  for (const auto& lines : {System_Information_Lines(), Lister_Information_Lines("ROUNDLST"),
                            Lister_Information_Lines("COURSLST")}) {
    // A fresh screen for each text, so that rows left by a longer one cannot affect the check of
    // the next.
    platform::Use_Headless();
    Show_Text_Window("ABOUT", lines, nullptr);
    Expect_Lines_In_Window(lines);
  }
}

TEST_F(Screens, FormatErrorWindowWaitsForAKeyAndCloses) {
  // Mode 3 is the 80-column colour text mode and mode 7 the monochrome one, so both inside colours
  // are tested.
  for (int mode : {3, 7}) {
    platform::Headless_Backend& h = platform::Use_Headless();
    h.start_mode = mode;
    // No key scripted: the window is seen while it waits.
    EXPECT_THROW(Show_Format_Error("ROUNDLST", "FIXOLDG.EXE", nullptr), platform::Keys_Exhausted);
    uint8_t inside = mode == 7 ? 112 : 78;
    EXPECT_EQ(Char_At(9, 14), 219);
    EXPECT_TRUE(Text_At(9, 30, " !FILE FORMAT ERROR! "));
    EXPECT_EQ(Screen_Text(10, 15, 65), std::string(51, ' '));
    EXPECT_TRUE(Text_At(11, 15, " ATTENTION:  A read error has occured in ROUNDLST"));
    EXPECT_TRUE(Text_At(12, 15, " Possibly this data file has not been converted?"));
    EXPECT_TRUE(Text_At(13, 15, " You might try using FIXOLDG.EXE to fix this."));
    EXPECT_EQ(Attr_At(11, 20), inside);
    // No text reaches this last inside cell, so its colour shows that the whole inside was filled.
    EXPECT_EQ(Attr_At(14, 65), inside);
  }
  platform::Headless_Backend& h = platform::Use_Headless();
  // The single key lets the function run to its end, so this time the closed state is checked.
  h.Type("x");
  Show_Format_Error("COURSLST", "FIXOLDC.EXE", nullptr);
  EXPECT_EQ(Screen_Text(11, 1, 80), std::string(80, ' ')) << "the window was closed again";
  EXPECT_FALSE(platform::Keep_Screen_At_Exit());
}

TEST_F(Screens, NotFoundTextWaitsForAKeyAndDropsTheKeysTypedAhead) {
  platform::Headless_Backend& h = platform::Use_Headless();
  h.Type("abc");
  // The pause separates the keys typed ahead from the one pressed after the text is shown. Without
  // it the "x" would be dropped with "abc" and the wait would find no key.
  h.Pause();
  h.Type("x");
  Show_Text_And_Wait("ROUNDLST ERROR:  VOSS.GLF not found", nullptr);
  EXPECT_TRUE(Text_At(1, 1, "ROUNDLST ERROR:  VOSS.GLF not found"));
  // An empty queue shows both effects: "abc" was thrown away and "x" was read.
  EXPECT_TRUE(h.keys.empty());
  EXPECT_TRUE(platform::Keep_Screen_At_Exit()) << "the text stays after the program ends";
}

TEST_F(Screens, WithoutATerminalTheTextGoesToTheWriterAndNothingWaits) {
  // Only the help writer uses UTF-8, because its text holds a character beyond ASCII; the other
  // two keep the default of Charset::Bytes.
  listers::testing::String_Writer help(Charset::Utf8), error, wait;
  Show_Text_Window("ROUNDLST HELP", roundlst::Help_Lines(), &help.out);
  Show_Format_Error("COURSLST", "FIXOLDC.EXE", &error.out);
  Show_Text_And_Wait("ROUNDLST ERROR:  x.GLF not found", &wait.out);
  const std::string& text = help.Done();
  EXPECT_EQ(text.substr(0, 19), "ROUNDLST HELP\n0H30\n");
  EXPECT_NE(text.find("\n   ROUNDLST VOSS /R1       Shows 1st round entered into VOSS.GLF\n"), std::string::npos);
  // Byte 0x10 of the help text has to arrive as U+25BA in UTF-8.
  EXPECT_NE(text.find("You would never do this \u25BA ROUNDLST JOHN /A>JOHN.GLF\n"), std::string::npos);
  EXPECT_EQ(error.Done(),
            "!FILE FORMAT ERROR!\n ATTENTION:  A read error has occured in COURSLST\n"
            " Possibly this data file has not been converted?\n You might try using FIXOLDC.EXE to fix this.\n");
  EXPECT_EQ(wait.Done(), "ROUNDLST ERROR:  x.GLF not found\n");
  EXPECT_EQ(platform::Headless().presents, 0) << "nothing was drawn";
}
