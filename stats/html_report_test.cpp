/*
 * Tests the report through the text it produces: pages and plots are built in memory and searched
 * for strings that must or must not occur. The sample page and the grouped one also go through
 * xmllint, started by a shell command, so that program has to be installed for those tests to
 * pass. Html_Text and Svg_Plot are also called directly, for the character conversion and the
 * empty plot.
 */
#include "stats/html_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/test_support.h"

namespace stats {
namespace {

// True when xmllint finds the text well-formed; the page is XHTML as well as HTML.
bool Well_Formed(const std::string& page, std::string* errors) {
  platform::testing::Temp_Folder tmp;
  std::string path = tmp.dir.string() + "/page.html";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before xmllint opens it.
  std::ofstream(path, std::ios::binary) << page;
  // popen reads standard output only, so the error output is joined to it to get the messages into
  // errors.
  std::string command = "xmllint --noout '" + path + "' 2>&1";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return false;
  char buf[512];
  while (size_t got = fread(buf, 1, sizeof buf, p)) errors->append(buf, got);
  // A missing xmllint also ends here as false, since the shell then exits with a non-zero status.
  return pclose(p) == 0;
}

Html_Page Sample_Page() {
  Html_Page page;
  // The hex escape ends at the r because that is no hex digit; a letter from a to f there would be
  // taken into it.
  page.title = "Rounds of J\x81rgen <&> \"Smith\"";  // CP437 u-umlaut
  page.lines = {"Filter: course begins with 'Heron'"};
  page.sections = {{"Scoring", {{"Rounds", "12"}, {"Scoring average, 18 holes", "88.4"}}},
                   {"Greens", {{"Greens in regulation", "23.1 %"}}}};
  page.bars = {{"Scoring distribution", {"Eagle", "Birdie", "Par"}, {0, 3, 40}}};
  page.plots = {{"Score a round", {88, 90, 85, 84, 91}, {"04/01/25", "", "", "", "06/30/25"}, 3, 0}};
  Html_Table t;
  t.title = "Handicap history";
  t.header = {"Date", "Differential", "Index"};
  t.rows = {{"04/01/25", "15.3", ""}, {"05/01/25", "15.2", "13.2"}};
  // One mark for two rows, so the second row covers the case of marked being shorter than rows.
  t.marked = {true};
  t.mark_note = "counts in the index";
  page.tables = {t};
  return page;
}

TEST(Html_Report, WellFormedSelfContainedAndEveryFigurePresent) {
  std::string page = Html_Report(Sample_Page());
  std::string errors;
  EXPECT_TRUE(Well_Formed(page, &errors)) << errors;
  for (const char* figure : {"Scoring average, 18 holes", "88.4", "23.1 %", "Birdie", "Handicap history", "13.2",
                             "<svg", "<polyline", "counts in the index", "J\xC3\xBCrgen &lt;&amp;&gt; &quot;Smith&quot;"})
    EXPECT_NE(page.find(figure), std::string::npos) << figure;
  // Nothing that runs or fetches anything.
  for (const char* outside : {"<script", "src=", "href=", "@import", "url(", "@font-face"})
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
}

TEST(Html_Report, TextIsEscapedAndUtf8) {
  EXPECT_EQ(Html_Text("a<b>&'\""), "a&lt;b&gt;&amp;&#39;&quot;");
  EXPECT_EQ(Html_Text("\x9C 5"), "\xC2\xA3 5");  // pound sign
  EXPECT_EQ(Html_Text("\xDB"), "\xE2\x96\x88");  // full block
}

TEST(Html_Report, ManyRoundsAreGroupedAndSaidSo) {
  Html_Page page;
  page.title = "T";
  Html_Plot p;
  p.title = "Putts";
  for (int i = 0; i < 1000; ++i) p.values.push_back(30 + i % 7);
  page.plots = {p};
  std::string html = Html_Report(page);
  // (1000 + 199) / 200 is 5 in integers, and 1000 / 5 fills exactly 200 columns.
  EXPECT_NE(html.find("each bar the average of 5 rounds"), std::string::npos);
  size_t rects = 0;
  // The page has no Html_Bars, so each rect found is a column of the plot.
  for (size_t at = html.find("<rect"); at != std::string::npos; at = html.find("<rect", at + 1)) ++rects;
  EXPECT_EQ(rects, 200u);
  std::string errors;
  EXPECT_TRUE(Well_Formed(html, &errors)) << errors;
}

TEST(Html_Report, EmptyPlotStillDraws) {
  Html_Plot p;
  p.title = "Nothing yet";
  std::string svg = Svg_Plot(p, 300, 100);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
  EXPECT_EQ(svg.find("<rect"), std::string::npos);
}

}  // namespace
}  // namespace stats
