/*
 * Compares the text of both round layouts with the exact expected output. A sample record, altered
 * where odd values are wanted, is listed into a String_Writer, and Lines_Of splits what Done
 * returns into lines. Column positions are therefore fixed here, and a changed width or label in
 * the layout shows up as a failed comparison. The standard page comes first, then the summary's
 * header, rows and closing lines.
 */
#include "listers/round_layout.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "listers/test_records.h"

using namespace listers;
using listers::testing::String_Writer;

namespace {

// getline returns an unfinished last line like any other, so the check on the last character is
// what catches a missing line end. Both checks let the test go on, and the lines are compared all
// the same.
std::vector<std::string> Lines_Of(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  EXPECT_TRUE(text.empty() || text.back() == '\n') << "the text ends inside a line";
  EXPECT_EQ(text.find('\r'), std::string::npos) << "a DOS line end";
  return lines;
}

std::string Blanks(int n) { return std::string(size_t(n), ' '); }

}  // namespace

// The two gross rows end in 39 each, added up while listing, whereas TOTAL GROSS prints the
// record's own 78; the sample keeps them in agreement. The putts do the same with 17 and 34.
TEST(RoundStandard, LongFormRoundLineByLine) {
  String_Writer w;
  List_Round_Standard(w.out, listers::testing::Long_Form_Round(), 3, "voss", true);
  // In the SPL rows each empty hole is five blanks: SB stands at hole 1, WXYZQ at hole 5 and P at
  // hole 18.
  const std::vector<std::string> expected = {
      "        RECORD SIZE : 366 BYTES",
      "           GLF FILE : voss",
      "           RECORD # : 3",
      "      COURSE PLAYED : PINE VALLEY GOLF CLUB",
      "   COURSE FILE NAME : COURSE.DAT",
      "        DATE PLAYED : 061592",
      "    NUMBER OF HOLES : 18",
      "        PLAYER NAME : JOHN VOSS  (M)",
      "          TEES USED : WHITE",
      "     ADJUSTED SCORE : 88",
      " PLAYING CONDITIONS : WINDY",
      "        TEMPERATURE : 70's",
      "       TYPE OF PLAY : PRACTICE",
      Blanks(69) + "TOTALS",
      " GROSS SCORES (OUT) :     5    4    3    6    5    4    5    3    4    39",
      " GROSS SCORES  (IN) :     4    5    6    3    4    5    4    3    5    39",
      "        PUTTS (OUT) :     2    2    1    2    3    2    2    1    2    17",
      "        PUTTS  (IN) :     2    2    2    1    2    2    2    2    2    17",
      "",
      " HIT FAIRWAY? (OUT) :   YES   NO   NO  YES   NO   NO  YES   NO   NO ",
      " HIT FAIRWAY?  (IN) :   YES   NO   NO  YES   NO   NO  YES   NO   NO ",
      "  REGULATION? (OUT) :    NO   NO   NO  YES   NO   NO   NO  YES   NO ",
      "  REGULATION?  (IN) :    NO   NO  YES   NO   NO   NO  YES   NO   NO ",
      "  LONG FORM ACTIVE? : TRUE",
      "     SPL DATA (OUT) :    SB" + Blanks(15) + "WXYZQ" + Blanks(20),
      "     SPL DATA  (IN) : " + Blanks(40) + "    P",
      "        TOTAL GROSS : 78",
      "              PUTTS : 34",
      "           FAIRWAYS : 6",
      "        REGULATIONS : 4",
      "     TOTAL CASH OUT :  45.50",
      "    BETS WON <LOST> : -12.25",
      "   TIME TO COMPLETE :    4.3 HRS",
      "      COURSE RATING : 70.3",
      "         USGA SLOPE : 125",
      "",
      "                        DE   E   B   P   B  DB  TB   M   S   L   G",
      "                    ----------------------------------------------",
      "            SCORING :    0   0   2   6   5   3   1   1   1   2   1",
      "",
      "                    PAR  3   4   5   6",
      "                    ------------------",
      "      TOTAL STROKES :   15  40  23   0",
      " OVER/UNDER ON EACH :    3   4  -1   0",
      "    PUTTING STROKES :    8  20   6   0",
      "",
      "    # OF PAR 3s M/L :    4   0",
      "    # OF PAR 4s M/L :   10   0",
      "    # OF PAR 5s M/L :    4   0",
      "",
      "TOT. PAR 3 DISTANCE : 620",
      "     PAR 4          : 3850",
      "     PAR 5          : 2010",
      "\f",
  };
  EXPECT_EQ(Lines_Of(w.Done()), expected);
}

TEST(RoundStandard, ShortFormNineHolesWithoutPageFeed) {
  String_Writer w;
  List_Round_Standard(w.out, listers::testing::Nine_Hole_Round(), 12, "MARY", false);
  std::vector<std::string> lines = Lines_Of(w.Done());
  // An ASSERT, because the fixed positions below would read past the end of a shorter list.
  ASSERT_EQ(lines.size(), 51u);  // 54 lines less the two SPL lines and the page feed
  EXPECT_EQ(lines[8], "          TEES USED : RED");
  EXPECT_EQ(lines[10], " PLAYING CONDITIONS : PERFECT");
  EXPECT_EQ(lines[11], "        TEMPERATURE : < 60");
  EXPECT_EQ(lines[12], "       TYPE OF PLAY : TOURNAMENT");
  // The second nine is printed for a nine-hole round too, as zeros.
  EXPECT_EQ(lines[15], " GROSS SCORES  (IN) :     0    0    0    0    0    0    0    0    0     0");
  EXPECT_EQ(lines[23], "  LONG FORM ACTIVE? : FALSE");
  EXPECT_EQ(lines[24], "        TOTAL GROSS : 45");
  EXPECT_EQ(lines[28], "     TOTAL CASH OUT :  12.00");
  EXPECT_EQ(lines[29], "    BETS WON <LOST> :   0.00");
  EXPECT_EQ(lines[30], "   TIME TO COMPLETE :    2.0 HRS");
  EXPECT_EQ(lines[50], "     PAR 5          : 0");
}

TEST(RoundStandard, ValuesAValidFileNeverHolds) {
  data::RoundRecord r = listers::testing::Nine_Hole_Round();
  r.Tees = 'X';
  // Six here, and four for the type of play, are the first values past their tables; 65535 checks
  // that a large value is printed unsigned and not as -1.
  r.Conditions = 6;
  r.Temperature = 65535;
  r.PlayType = 4;
  r.Gender = 0;
  r.Par5Distance = -32768;
  String_Writer w;
  List_Round_Standard(w.out, r, 1, "X", false);
  std::vector<std::string> lines = Lines_Of(w.Done());
  EXPECT_EQ(lines[7], "        PLAYER NAME : MARY  ( )");
  EXPECT_EQ(lines[8], "          TEES USED : UNKNOWN (X)");
  EXPECT_EQ(lines[10], " PLAYING CONDITIONS : UNKNOWN (6)");
  EXPECT_EQ(lines[11], "        TEMPERATURE : UNKNOWN (65535)");
  EXPECT_EQ(lines[12], "       TYPE OF PLAY : UNKNOWN (4)");
  EXPECT_EQ(lines[50], "     PAR 5          : -32768");
  // An escape character would act on a terminal and a blank could not be seen in the brackets, so
  // both are given by code.
  EXPECT_EQ(Tees_Word('\x1b'), "UNKNOWN (#27)");
  EXPECT_EQ(Tees_Word(' '), "UNKNOWN (#32)");
}

TEST(RoundStandard, NamesInCodePage437) {
  data::RoundRecord r = listers::testing::Nine_Hole_Round();
  // The literal is split after \x9b because the 2 behind it would otherwise be read as part of the
  // hex escape.
  r.PlayerName = "J\x94RG \x1b[2J\x9b" "2J\xE1";  // o-umlaut, escape sequences (7-bit and 8-bit CSI), sharp s
  String_Writer utf8(Charset::Utf8), bytes(Charset::Bytes);
  List_Round_Standard(utf8.out, r, 1, "J", false);
  List_Round_Standard(bytes.out, r, 1, "J", false);
  // Every byte gives one character: the escape becomes an arrow or <, and 0x9B a cent sign or c,
  // so the 2J behind them is plain text.
  EXPECT_EQ(Lines_Of(utf8.Done())[7], "        PLAYER NAME : J\u00f6RG \u2190[2J\u00a22J\u00df  (F)");
  // Without UTF-8, 0x80 to 0x9F would be C1 controls: they get stand-ins; 0xE1 stays itself.
  EXPECT_EQ(Lines_Of(bytes.Done())[7], "        PLAYER NAME : JoRG <[2Jc2J\xE1  (F)");
}

TEST(RoundSummary, HeaderInBothMenuModes) {
  data::RoundRecord first = listers::testing::Long_Form_Round();
  // Without a character set argument the writer is expected to keep line characters as single
  // CP437 bytes, which is why the double line below is 94 bytes of 0xCD.
  String_Writer standard, advanced;
  Write_Summary_Header(standard.out, first, false);
  Write_Summary_Header(advanced.out, first, true);
  const std::vector<std::string> tail = {
      "",
      "                           SUMMARY FOR : JOHN VOSS",
      "REC  COURSE               TOT.   TEES  ADJ  CRS         PLAY   ---TOTALS----",
      "NUM  NAME          DATE   HOLES  USED  SCR  COND  TEMP  TYPE   G   P   F   R  CASH  BETS  TIME",
      std::string(94, '\xCD'),
  };
  std::vector<std::string> with_pointer = {"(See end of file for explanation)"};
  with_pointer.insert(with_pointer.end(), tail.begin(), tail.end());
  EXPECT_EQ(Lines_Of(standard.Done()), with_pointer);
  EXPECT_EQ(Lines_Of(advanced.Done()), tail);
}

TEST(RoundSummary, RowsOf94Columns) {
  struct Case {
    data::RoundRecord round;
    long number;
    std::string row;
  };
  data::RoundRecord odd = listers::testing::Nine_Hole_Round();
  odd.Conditions = 9;
  odd.Temperature = 6;
  odd.PlayType = 4;
  odd.CourseName = "WET PINES";
  // The first row shows the course name cut to 12 characters and -12.25 filling its six columns,
  // so that it touches the 45.50 before it. The last has a four-digit number, which makes it 95
  // columns wide while the line below it stays at 94.
  const Case cases[] = {
      {listers::testing::Long_Form_Round(), 1,
       "  1:PINE VALLEY   061592   18     W    88   WIND  70's  PRAC  78  34   6   4 45.50-12.25   4.3"},
      {listers::testing::Nine_Hole_Round(), 27,
       " 27:        ELMS  090193    9     R    47   PERF  < 60  TOUR  45  18   0   0 12.00  0.00   2.0"},
      {odd, 1234,
       "1234:   WET PINES  090193    9     R    47   ????  ????  ????  45  18   0   0 12.00  0.00   2.0"},
  };
  for (const Case& c : cases) {
    String_Writer w;
    List_Round_Summary(w.out, c.round, c.number);
    std::vector<std::string> lines = Lines_Of(w.Done());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], c.row);
    EXPECT_EQ(lines[1], std::string(94, '\xC4'));
  }
  data::RoundRecord wet = odd;
  wet.Conditions = 3;
  String_Writer w;
  List_Round_Summary(w.out, wet, 2);
  // The condition fills positions 41 to 47 and the temperature 48 to 53. Without its trailing
  // blank WET would stand one column further right.
  EXPECT_EQ(Lines_Of(w.Done())[0].substr(41, 13), "   WET   ????") << "WET keeps its trailing blank";
}

TEST(RoundSummary, LineCharactersInUtf8) {
  String_Writer w(Charset::Utf8);
  List_Round_Summary(w.out, listers::testing::Long_Form_Round(), 1);
  std::string rule;
  // The width is 94 characters, which are 282 bytes in UTF-8.
  for (int i = 0; i < 94; ++i) rule += "\u2500";
  EXPECT_EQ(Lines_Of(w.Done())[1], rule);
  String_Writer h(Charset::Utf8);
  Write_Summary_Header(h.out, listers::testing::Long_Form_Round(), true);
  std::string double_rule;
  for (int i = 0; i < 94; ++i) double_rule += "\u2550";
  EXPECT_EQ(Lines_Of(h.Done()).back(), double_rule);
}

TEST(RoundSummary, ClosingLines) {
  String_Writer w;
  Write_Summary_Closing(w.out);
  // The blank after ROUNDLST at the end of the third line belongs to the text and must stay.
  const std::vector<std::string> expected = {
      "",
      "This report was created with ROUNDLST.EXE.  If you would like to generate",
      "this, exit to DOS (or shell from the main-utility menu) and run ROUNDLST ",
      "using the /@ option.  This message is included only when running with",
      "standard menus.  You can avoid this by switching to the advanced menu",
      "mode from the main-utility menu.",
  };
  EXPECT_EQ(Lines_Of(w.Done()), expected);
}
