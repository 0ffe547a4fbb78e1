// TALY, the report generator: its command line and the pieces its faces share.
#pragma once
#include <string>
#include <vector>

#include "stats/export.h"
#include "stats/filter.h"
#include "stats/round_set.h"

namespace taly {

constexpr const char* kVersion = "1.0";

enum class Mode { Screen, Report, Handicap, Csv, Json, Html, Help, Version };

struct Options {
  Mode mode = Mode::Screen;
  stats::Csv_Table table = stats::Csv_Table::Rounds;
  stats::Filter filter;
  std::vector<std::string> round_files;  // as typed; empty: PLG.DEF's round file
  std::string course_file;               // --courses; empty: PLG.DEF's course file
};

// Exit codes.
constexpr int kDone = 0, kUsage = 2, kUnreadable = 3;

// Reads the command line; false with *error set on wrong usage.
bool Parse_Options(const std::vector<std::string>& args, Options* out, std::string* error);

// The files the options name, as paths: the round files given (or PLG.DEF's round file, or
// with `all_when_none` every round file of the data path), the course file.
stats::Load_Options Files_Of(const Options& options, bool all_when_none);

// The files the options name, checked: kDone, or kUnreadable after saying why on standard error.
int Prepare(const Options& options, bool all_when_none, stats::Load_Options* files);
// Says on standard error that a file cannot be read; kUnreadable.
int Say_Unreadable(const std::string& file, int error);
// Says on standard error the damaged records skipped and the courses missed in reading a set.
void Say_Read(const stats::Round_Set& set);

// Loads the set the options name; 0, or kUnreadable after saying why on standard error.
// Damaged records and missing courses are said on standard error.
int Load(const Options& options, bool all_when_none, stats::Round_Set* set);
// The same of files already prepared (nothing said again about them).
int Load(const stats::Load_Options& files, stats::Round_Set* set);

// The full-screen face, on the terminal; returns the exit code.
int Run_Screen(const Options& options);

// The program: reads the command line, then runs the command asked for (or the screen).
int Main(const std::vector<std::string>& args);

// The commands, writing to standard output; each returns the exit code.
int Run_Report(const Options& options);
int Run_Handicap(const Options& options);
int Run_Csv(const Options& options);
int Run_Json(const Options& options);
int Run_Html(const Options& options);  // the report page (taly/html_page.h)

// The report as plain text of at most 80 columns (CP437, lines ending in '\n').
std::string Report_Text(const stats::Round_Set& set, const stats::Filter& filter);

// The usage text of --help.
std::string Usage_Text();

}  // namespace taly
