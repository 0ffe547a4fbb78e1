// The two layouts of a round: the labelled page of the standard listing and the two-line
// row of the summary table, with the summary's header and closing lines.
#pragma once
#include <string>
#include <string_view>

#include "data/round_file.h"
#include "listers/report_writer.h"

namespace listers {

// Words of the enumerations; a value that a valid file never holds reads "UNKNOWN (n)" in
// the standard layout and "????" in the summary.
std::string Condition_Word(unsigned value);        // "PERFECT" .. "SOGGY"
std::string Temperature_Word(unsigned value);      // "100+" .. "< 60"
std::string Play_Type_Word(unsigned value);        // "LEAGUE" .. "TOURNAMENT"
std::string Tees_Word(char tees);                  // "BLUE", "WHITE", "RED"
std::string_view Condition_Short(unsigned value);  // "PERF" .. "SOGY"
std::string_view Temperature_Short(unsigned value);
std::string_view Play_Type_Short(unsigned value);  // "LEAG" .. "TOUR"

// glf_name: the file name as typed on the command line; form_feed: end the page with a
// form feed line.
void List_Round_Standard(Report_Writer& out, const data::RoundRecord& round, long number, std::string_view glf_name,
                         bool form_feed);

// The header before the first row; advanced: the menu mode is advanced (no pointer to the
// explanation at the end).
void Write_Summary_Header(Report_Writer& out, const data::RoundRecord& first, bool advanced);
void List_Round_Summary(Report_Writer& out, const data::RoundRecord& round, long number);
// The explanation at the end of the report (standard menu mode only).
void Write_Summary_Closing(Report_Writer& out);

}  // namespace listers
