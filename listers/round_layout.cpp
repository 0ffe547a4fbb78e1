/*
 * Turns one round record into text, either as a labelled page or as a two-line row of a table.
 * Small row helpers write a label, the values in fixed columns and the line end, and word tables
 * translate the stored codes. Nothing is kept between calls, so the caller sets the order for a
 * summary: header, rows, then the closing lines if they are wanted. Flushing the writer is left to
 * the caller as well.
 */
#include "listers/round_layout.h"

#include <array>

namespace listers {

namespace {

// The position in a table is the value stored in the record, so the order must not change: 0 reads
// PERFECT and 5 reads SOGGY.
constexpr std::array<const char*, 6> kConditions = {"PERFECT", "GOOD", "WINDY", "WET", "HUMID", "SOGGY"};
constexpr std::array<const char*, 6> kTemperatures = {"100+", "90's", "80's", "70's", "60's", "< 60"};
constexpr std::array<const char*, 4> kPlayTypes = {"LEAGUE", "PRACTICE", "MATCH", "TOURNAMENT"};
// Each short word is four characters long. WET carries a trailing blank so that Text_Right starts
// it in the same column as the others.
constexpr std::array<const char*, 6> kConditionsShort = {"PERF", "GOOD", "WIND", "WET ", "HUMD", "SOGY"};
constexpr std::array<const char*, 4> kPlayTypesShort = {"LEAG", "PRAC", "MATC", "TOUR"};
constexpr std::string_view kUnknownShort = "????";

std::string Unknown(unsigned value) { return "UNKNOWN (" + std::to_string(value) + ")"; }

// The value is unsigned, so one comparison covers everything outside the table; a condition of 6
// gives UNKNOWN (6).
template <std::size_t N>
std::string Word(const std::array<const char*, N>& words, unsigned value) {
  return value < N ? std::string(words[value]) : Unknown(value);
}

template <std::size_t N>
std::string_view Short(const std::array<const char*, N>& words, unsigned value) {
  return value < N ? std::string_view(words[value]) : kUnknownShort;
}

// Covers nine holes starting at first, which is 1 or 10. Any value but zero counts as YES. The
// labels passed here are one blank longer than those for Count_Row, which puts the last letter of
// YES or NO under the last digit of the scores.
void Yes_No_Row(Report_Writer& out, std::string_view label, const data::Indexed<uint8_t, 1, 18>& flags, int first) {
  out.Raw(label);
  for (int h = first; h < first + 9; ++h) out.Raw(flags[h] != 0 ? " YES " : "  NO ");
  out.End_Line();
}

// Nine cells of five columns, then their sum in six. The sum is added up here and not taken from
// the record's own totals, so the two can differ.
void Count_Row(Report_Writer& out, std::string_view label, const data::Indexed<uint8_t, 1, 18>& counts, int first) {
  out.Raw(label);
  long sum = 0;
  for (int h = first; h < first + 9; ++h) {
    out.Number(counts[h], 5);
    sum += counts[h];
  }
  out.Number(sum, 6);
  out.End_Line();
}

void Par_Row(Report_Writer& out, std::string_view label, const data::Indexed<int16_t, 1, 4>& values) {
  out.Raw(label);
  for (int16_t v : values) out.Number(v, 4);
  out.End_Line();
}

void Par_Count_Row(Report_Writer& out, std::string_view label, const data::Indexed<uint8_t, 1, 2>& values) {
  out.Raw(label);
  out.Number(values[1], 4);
  out.Number(values[2], 4);
  out.End_Line();
}

void Number_Line(Report_Writer& out, std::string_view label, long value) {
  out.Raw(label);
  out.Number(value);
  out.End_Line();
}

void Text_Line(Report_Writer& out, std::string_view label, std::string_view cp437) {
  out.Raw(label);
  out.Text(cp437);
  out.End_Line();
}

}  // namespace

std::string Condition_Word(unsigned value) { return Word(kConditions, value); }
std::string Temperature_Word(unsigned value) { return Word(kTemperatures, value); }
std::string Play_Type_Word(unsigned value) { return Word(kPlayTypes, value); }
std::string_view Condition_Short(unsigned value) { return Short(kConditionsShort, value); }
std::string_view Temperature_Short(unsigned value) { return Short(kTemperatures, value); }
std::string_view Play_Type_Short(unsigned value) { return Short(kPlayTypesShort, value); }

std::string Tees_Word(char tees) {
  switch (tees) {
    case 'B': return "BLUE";
    case 'W': return "WHITE";
    case 'R': return "RED";
  }
  // Taken as unsigned so that a char above 127 does not turn negative. Blanks and control
  // characters are given by number, as in UNKNOWN (#27), since they could not be read on the page.
  uint8_t code = uint8_t(tees);
  if (code > 32 && code < 127) return std::string("UNKNOWN (") + tees + ")";
  return "UNKNOWN (#" + std::to_string(code) + ")";
}

void List_Round_Standard(Report_Writer& out, const data::RoundRecord& r, long number, std::string_view glf_name,
                         bool form_feed) {
  out.Line("        RECORD SIZE : 366 BYTES");
  out.Raw("           GLF FILE : ");
  out.Text(glf_name);
  out.End_Line();
  Number_Line(out, "           RECORD # : ", number);
  Text_Line(out, "      COURSE PLAYED : ", r.CourseName.view());
  Text_Line(out, "   COURSE FILE NAME : ", r.CourseFile.view());
  Text_Line(out, "        DATE PLAYED : ", r.DatePlayed.view());
  Number_Line(out, "    NUMBER OF HOLES : ", r.HolesPlayed);
  out.Raw("        PLAYER NAME : ");
  out.Text(r.PlayerName.view());
  out.Raw("  (");
  out.Text(std::string_view(&r.Gender, 1));
  out.Raw(')');
  out.End_Line();
  Text_Line(out, "          TEES USED : ", Tees_Word(r.Tees));
  Number_Line(out, "     ADJUSTED SCORE : ", r.AdjustedScore);
  Text_Line(out, " PLAYING CONDITIONS : ", Condition_Word(r.Conditions));
  Text_Line(out, "        TEMPERATURE : ", Temperature_Word(r.Temperature));
  Text_Line(out, "       TYPE OF PLAY : ", Play_Type_Word(r.PlayType));
  // Label and nine cells take 22 + 45 columns and the sum ends in column 73, so the heading in
  // columns 70 to 75 stands over it.
  out.Blanks(69);
  out.Line("TOTALS");
  Count_Row(out, " GROSS SCORES (OUT) : ", r.Gross, 1);
  Count_Row(out, " GROSS SCORES  (IN) : ", r.Gross, 10);
  Count_Row(out, "        PUTTS (OUT) : ", r.Putts, 1);
  Count_Row(out, "        PUTTS  (IN) : ", r.Putts, 10);
  out.End_Line();
  Yes_No_Row(out, " HIT FAIRWAY? (OUT) :  ", r.Fairway, 1);
  Yes_No_Row(out, " HIT FAIRWAY?  (IN) :  ", r.Fairway, 10);
  Yes_No_Row(out, "  REGULATION? (OUT) :  ", r.Regulation, 1);
  Yes_No_Row(out, "  REGULATION?  (IN) :  ", r.Regulation, 10);
  out.Line(r.LongForm != 0 ? "  LONG FORM ACTIVE? : TRUE" : "  LONG FORM ACTIVE? : FALSE");
  if (r.LongForm != 0) {
    out.Raw("     SPL DATA (OUT) : ");
    // An empty entry still fills its five columns, which keeps the others under their holes.
    for (int h = 1; h <= 9; ++h) out.Text_Right(r.Spl[h].view(), 5);
    out.End_Line();
    out.Raw("     SPL DATA  (IN) : ");
    for (int h = 10; h <= 18; ++h) out.Text_Right(r.Spl[h].view(), 5);
    out.End_Line();
  }
  Number_Line(out, "        TOTAL GROSS : ", r.TotalGross);
  Number_Line(out, "              PUTTS : ", r.TotalPutts);
  Number_Line(out, "           FAIRWAYS : ", r.TotalFairways);
  Number_Line(out, "        REGULATIONS : ", r.TotalRegulations);
  out.Raw("     TOTAL CASH OUT : ");
  out.Real(r.CashSpent, 6, 2);
  out.End_Line();
  out.Raw("    BETS WON <LOST> : ");
  out.Real(r.BetsWonLost, 6, 2);
  out.End_Line();
  out.Raw("   TIME TO COMPLETE : ");
  out.Real(r.HoursPlayed, 6, 1);
  out.Line(" HRS");
  out.Raw("      COURSE RATING : ");
  out.Real(r.CourseRating, 4, 1);
  out.End_Line();
  Number_Line(out, "         USGA SLOPE : ", r.Slope);
  out.End_Line();
  out.Line("                        DE   E   B   P   B  DB  TB   M   S   L   G");
  out.Line("                    ----------------------------------------------");
  out.Raw("            SCORING : ");
  // Four columns for each count match the heading: the first count ends in column 26, under DE.
  for (uint8_t v : r.Scoring) out.Number(v, 4);
  out.End_Line();
  out.End_Line();
  out.Line("                    PAR  3   4   5   6");
  out.Line("                    ------------------");
  Par_Row(out, "      TOTAL STROKES : ", r.ParStrokes);
  Par_Row(out, " OVER/UNDER ON EACH : ", r.ParOverUnder);
  Par_Row(out, "    PUTTING STROKES : ", r.ParPutts);
  out.End_Line();
  Par_Count_Row(out, "    # OF PAR 3s M/L : ", r.Par3Count);
  Par_Count_Row(out, "    # OF PAR 4s M/L : ", r.Par4Count);
  Par_Count_Row(out, "    # OF PAR 5s M/L : ", r.Par5Count);
  out.End_Line();
  Number_Line(out, "TOT. PAR 3 DISTANCE : ", r.Par3Distance);
  Number_Line(out, "     PAR 4          : ", r.Par4Distance);
  Number_Line(out, "     PAR 5          : ", r.Par5Distance);
  if (form_feed) out.Line("\f");
}

// The pointer on the first line refers to the text of Write_Summary_Closing, so a caller passing
// false for advanced has to write the closing as well. The player's name comes from the first
// record alone.
void Write_Summary_Header(Report_Writer& out, const data::RoundRecord& first, bool advanced) {
  if (!advanced) out.Line("(See end of file for explanation)");
  out.End_Line();
  Text_Line(out, "                           SUMMARY FOR : ", first.PlayerName.view());
  out.Line("REC  COURSE               TOT.   TEES  ADJ  CRS         PLAY   ---TOTALS----");
  out.Line("NUM  NAME          DATE   HOLES  USED  SCR  COND  TEMP  TYPE   G   P   F   R  CASH  BETS  TIME");
  out.Repeat(205, 94);
  out.End_Line();
}

// The widths add up to 94 columns, the length of the lines drawn between the rows. A record number
// of four digits, such as 1234, is not cut and moves the rest of the row one column to the right.
void List_Round_Summary(Report_Writer& out, const data::RoundRecord& r, long number) {
  out.Number(number, 3);
  out.Raw(':');
  // Cut to 12 characters here because Text_Right does not shorten: PINE VALLEY GOLF CLUB leaves
  // PINE VALLEY and a blank.
  out.Text_Right(r.CourseName.view().substr(0, 12), 12);
  out.Text_Right(r.DatePlayed.view(), 8);
  out.Number(r.HolesPlayed, 5);
  out.Text_Right(std::string_view(&r.Tees, 1), 6);
  out.Number(r.AdjustedScore, 6);
  out.Text_Right(Condition_Short(r.Conditions), 7);
  out.Text_Right(Temperature_Short(r.Temperature), 6);
  out.Text_Right(Play_Type_Short(r.PlayType), 6);
  out.Number(r.TotalGross, 4);
  out.Number(r.TotalPutts, 4);
  out.Number(r.TotalFairways, 4);
  out.Number(r.TotalRegulations, 4);
  out.Real(r.CashSpent, 6, 2);
  // No blank is added between the amounts: 45.50 followed by -12.25 prints as 45.50-12.25.
  out.Real(r.BetsWonLost, 6, 2);
  out.Real(r.HoursPlayed, 6, 1);
  out.End_Line();
  out.Repeat(196, 94);
  out.End_Line();
}

void Write_Summary_Closing(Report_Writer& out) {
  out.End_Line();
  out.Line("This report was created with ROUNDLST.EXE.  If you would like to generate");
  out.Line("this, exit to DOS (or shell from the main-utility menu) and run ROUNDLST ");
  out.Line("using the /@ option.  This message is included only when running with");
  out.Line("standard menus.  You can avoid this by switching to the advanced menu");
  out.Line("mode from the main-utility menu.");
}

}  // namespace listers
