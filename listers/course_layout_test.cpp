/*
 * Compares both course pages with their full expected text, line by line, and checks the file name
 * taken from a parameter. The two pages share the tables of the halves, so a change to a row of a
 * half has to be made once here for both. A last test feeds random records to the round and course
 * layouts and looks only at which bytes come out.
 */
#include "listers/course_layout.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "listers/round_layout.h"
#include "listers/test_records.h"

using namespace listers;
using listers::testing::String_Writer;

namespace {

// getline drops the line ends, so a missing one at the very end would not show in the result; it
// is checked separately.
std::vector<std::string> Lines_Of(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  EXPECT_TRUE(text.empty() || text.back() == '\n');
  return lines;
}

// The line character is the single byte C4, so these expectations fit a writer that puts out plain
// bytes, not UTF-8.
const std::string kRule = "   " + std::string(66, '\xC4');

const std::vector<std::string> kOut = {
    "   HOLE NUMBER       1    2    3    4    5    6    7    8    9",
    kRule,
    "        MENS PAR     4    4    3    4    3    4    5    4    4     35",
    "            BLUE   427  367  181  461  226  391  585  327  432   3397",
    "           WHITE   407  347  161  441  206  371  565  307  412   3217",
    "      LADIES PAR     4    4    3    4    3    4    6    4    4     36",
    "             RED   377  317  131  411  176  341  535  277  382   2947",
};
const std::vector<std::string> kIn = {
    "   HOLE NUMBER      10   11   12   13   14   15   16   17   18",
    kRule,
    "        MENS PAR     3    4    4    4    3    5    4    4    4     35",
    "            BLUE   145  399  382  446  185  591  475  344  428   3395",
    "           WHITE   125  379  362  426  165  571  455  324  408   3215",
    "      LADIES PAR     3    4    4    4    3    5    4    4    4     35",
    "             RED    95  349  332  396  135  541  425  294  378   2945",
};

// Joins single lines and whole tables into one list, so that the blank lines that differ between
// the pages stand out in each test.
std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace

TEST(CourseLayout, StandardPage) {
  String_Writer w;
  List_Course_Standard(w.out, listers::testing::Sample_Course(), "course", true);
  std::vector<std::string> expected = Joined({
      {"", "COURSE FILE NAME : course.DAT", "  NAME OF COURSE : PINE VALLEY",
       "                   CLEMENTON, NJ  555-1234", "", "OUT"},
      kOut,
      {"", "IN "},
      kIn,
      {"", "  COURSE RATINGS :    74.1   72.3   70.0", "   COURSE SLOPES :     155    148    139",
       "  TIMES ACCESSED :    12", "\f"},
  });
  EXPECT_EQ(Lines_Of(w.Done()), expected);

  String_Writer no_feed;
  List_Course_Standard(no_feed.out, listers::testing::Sample_Course(), "course", false);
  // Without the page feed only the last line goes; all the others must stay the same.
  expected.pop_back();
  EXPECT_EQ(Lines_Of(no_feed.Done()), expected);
}

TEST(CourseLayout, ViewerPage) {
  String_Writer w;
  List_Course_Viewer(w.out, listers::testing::Sample_Course(), "HOME");
  std::vector<std::string> expected = Joined({
      {"COURSE FILE NAME : HOME.DAT", "  NAME OF COURSE : PINE VALLEY", "                   CLEMENTON, NJ  555-1234",
       "OUT"},
      kOut,
      {"IN "},
      kIn,
      {"", "  COURSE RATINGS :    74.1   72.3   70.0",
       "   COURSE SLOPES :     155    148    139     TIMES ACCESSED :    12", ""},
  });
  EXPECT_EQ(Lines_Of(w.Done()), expected);
}

// Puts values into the record that do not fit the signed range or the usual column widths.
TEST(CourseLayout, NumbersBeyondTheEditorsRanges) {
  data::CourseRecord c = listers::testing::Sample_Course();
  c.BlueDistance[1] = 40000;  // printed as a signed 16-bit number
  c.OutTotals[1] = 65535;
  c.Slopes[3] = 32768;
  c.TimesAccessed = 65535;
  c.Ratings[2] = data::SixByteReal::From_Double(-1.25);
  String_Writer w;
  List_Course_Viewer(w.out, c, "X");
  std::vector<std::string> lines = Lines_Of(w.Done());
  // 40000 - 65536 is -25536, six characters in a column of five: it is printed whole and pushes
  // the rest of the row one place to the right. The total 65535 becomes -1.
  EXPECT_EQ(lines[7], "            BLUE -25536  367  181  461  226  391  585  327  432     -1");
  // One decimal is kept, and the half is rounded away from zero: -1.25 gives -1.3.
  EXPECT_EQ(lines[20], "  COURSE RATINGS :    74.1   -1.3   70.0");
  // The slope 32768 turns negative, while the access count stays unsigned.
  EXPECT_EQ(lines[21], "   COURSE SLOPES :     155    148 -32768     TIMES ACCESSED : 65535");
}

TEST(CourseLayout, FileNameFromTheParameter) {
  struct Case {
    std::string param, name;
  };
  const Case cases[] = {
      {"course.dat", "course"},   {"COURSE", "COURSE"},  {"my.datfile", "myfile"}, {"a.b.c", "a"},
      {".dat", ""},               {"x.d", "x"},
      {std::string(24, 'n') + ".DAT", std::string(24, 'n')},  // cut before the point is looked for
      {"golf/home.dat", "golf/home"}, {"../golf/HOME", "../golf/HOME"}, {"./v1.2/home.dat", "./v1.2/home"},
  };
  // The parameter is printed with a failure, since several cases give similar names.
  for (const Case& c : cases) EXPECT_EQ(Course_File_Name(c.param), c.name) << c.param;
}

// Records of random bytes (any length byte, any real) list without a crash, and the listing
// holds no control code but its line ends and page feeds.
TEST(Layouts, AnyRecordBytesListSafely) {
  // A fixed seed makes the bytes the same on each run, so a failure can be repeated.
  uint32_t seed = 12345;
  // The generator wraps at 32 bits. Bits 16 to 23 are taken because the lowest bits of such a
  // generator repeat after a short cycle.
  auto next = [&] { return uint8_t((seed = seed * 1103515245u + 12345u) >> 16); };
  for (Charset cs : {Charset::Utf8, Charset::Bytes}) {
    // One writer takes all 300 rounds of a character set, so the pages also follow one another in
    // its buffer.
    String_Writer w(cs, 4096);
    for (int i = 0; i < 300; ++i) {
      uint8_t round[data::RoundRecord::kSize], course[data::CourseRecord::kSize];
      for (uint8_t& b : round) b = next();
      for (uint8_t& b : course) b = next();
      List_Round_Standard(w.out, data::RoundRecord::From_Bytes(round), i, "R", true);
      List_Round_Summary(w.out, data::RoundRecord::From_Bytes(round), i);
      List_Course_Standard(w.out, data::CourseRecord::From_Bytes(course), "C", true);
      List_Course_Viewer(w.out, data::CourseRecord::From_Bytes(course), "C");
    }
    for (char c : w.Done()) {
      uint8_t u = uint8_t(c);
      // Bytes from 128 up pass, as they belong to UTF-8 sequences or are single glyphs; of the
      // codes below 32 only line end and page feed may appear, and 127 may not.
      ASSERT_TRUE(u >= 32 ? u != 127 : (c == '\n' || c == '\f')) << "control code " << int(u);
    }
  }
}
