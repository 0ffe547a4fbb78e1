// The report page a golfer can hand to his pro or print: one self-contained HTML page (no
// script, no outside file or font) with the figures, the tables and the trend plots as inline
// SVG. Every text given here is CP437 as in the records; the page is UTF-8 with every text
// escaped, and it is well-formed XML as well as HTML.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace stats {

struct Html_Figure {
  std::string label, value;
};
// A block of figures under a heading ("Scoring", "Greens and putts" ...).
struct Html_Section {
  std::string title;
  std::vector<Html_Figure> figures;
};
// Horizontal bars with their counts (the scoring distribution).
struct Html_Bars {
  std::string title;
  std::vector<std::string> labels;
  std::vector<int> counts;
};
// A table; rows marked are shown in bold with the table's mark_note explaining why.
struct Html_Table {
  std::string title;
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  std::vector<bool> marked;  // per row; may be shorter than rows
  std::string mark_note;
  std::string note;          // under the table
};
// A figure over time: one value a round, with the round's date, and its moving average.
struct Html_Plot {
  std::string title;
  std::vector<double> values;
  std::vector<std::string> dates;
  int average_width = 5;
  int decimals = 0;
};
struct Html_Page {
  std::string title;
  std::vector<std::string> lines;  // under the title: the files, the filter, the date made
  std::vector<Html_Section> sections;
  std::vector<Html_Bars> bars;
  std::vector<Html_Plot> plots;
  std::vector<Html_Table> tables;
};

// The moving average of each value over the `width` values up to it (fewer at the start).
std::vector<double> Moving_Average(const std::vector<double>& values, int width);

// The page as UTF-8 text.
std::string Html_Report(const Html_Page& page);
// Text for the page: CP437 turned to UTF-8 and & < > " ' escaped.
std::string Html_Text(std::string_view cp437);
// The inline SVG of one plot (width x height user units).
std::string Svg_Plot(const Html_Plot& plot, int width, int height);

}  // namespace stats
