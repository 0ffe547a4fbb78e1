#include "stats/stroke_index.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "data/test_support.h"

using namespace stats;
using data::testing::File_Bytes;
using data::testing::Put_File;
using data::testing::Temp_Dir;

namespace {

const Hole_Indexes kCard = {7, 15, 1, 11, 3, 17, 9, 5, 13, 8, 16, 2, 12, 4, 18, 10, 6, 14};
const char kCardText[] = "7,15,1,11,3,17,9,5,13,8,16,2,12,4,18,10,6,14";

// A course of par 4s at 380, with a long par 4, a par 3 and a par 5 on each nine.
data::CourseRecord Course(std::string_view name) {
  data::CourseRecord c;
  c.Name = name;
  for (int h = 1; h <= 18; ++h) {
    c.MensPar[h] = 4;
    c.LadiesPar[h] = 4;
    c.WhiteDistance[h] = 380;
  }
  for (int nine : {0, 9}) {
    c.WhiteDistance[nine + 2] = 450;  // long par 4: hardest
    c.MensPar[nine + 5] = 3;
    c.WhiteDistance[nine + 5] = 170;  // par 3: easiest
    c.MensPar[nine + 7] = 5;
    c.WhiteDistance[nine + 7] = 500;  // 100 a stroke: easier than a 380 par 4
  }
  return c;
}

}  // namespace

TEST(StrokeIndex, ValidMeansEachOf1To18Once) {
  EXPECT_TRUE(Valid_Stroke_Index(kCard));
  Hole_Indexes h = kCard;
  h[1] = 7;  // 7 twice, 15 missing
  EXPECT_FALSE(Valid_Stroke_Index(h));
  h[1] = 19;
  EXPECT_FALSE(Valid_Stroke_Index(h));
  h[1] = 0;
  EXPECT_FALSE(Valid_Stroke_Index(h));
}

TEST(StrokeIndex, FileBesideTheCourseFile) {
  struct Case {
    const char* course;
    const char* want;
  } cases[] = {
      {"COURSE.DAT", "COURSE.SI"},
      {"data/course.dat", "data/course.si"},
      {"C:\\GOLF\\HERON.DAT", "C:\\GOLF\\HERON.SI"},
      {"NOEXT", "NOEXT.SI"},
      {"dir.x/NOEXT", "dir.x/NOEXT.SI"},
      {"Mixed.Dat", "Mixed.SI"},
  };
  for (const Case& c : cases) EXPECT_EQ(Stroke_Index_Path(c.course), c.want);
}

TEST(StrokeIndex, WrittenWholeAndReadBack) {
  Temp_Dir t;
  Stroke_Index_File f;
  std::string cp437_name = "CR\x8A" "ME, NORTH";  // a CP437 byte and a comma in the name
  EXPECT_TRUE(f.Set("HERON CREEK", 'M', kCard));
  EXPECT_TRUE(f.Set(cp437_name, 'f', kCard));
  Hole_Indexes other = kCard;
  std::swap(other[0], other[1]);
  EXPECT_TRUE(f.Set(" HERON CREEK ", 'M', other));  // the same course: replaced
  ASSERT_EQ(f.lines.size(), 2u);
  EXPECT_EQ(f.lines[0].hole, other);
  EXPECT_EQ(f.lines[1].gender, 'F');

  // Refused, nothing changed.
  Hole_Indexes bad = kCard;
  bad[0] = 15;
  EXPECT_FALSE(f.Set("PINE", 'M', bad));
  EXPECT_FALSE(f.Set("PINE", 'X', kCard));
  EXPECT_FALSE(f.Set("", 'M', kCard));
  EXPECT_FALSE(f.Set("PINE\r\nOAK", 'M', kCard));
  EXPECT_FALSE(f.Set(std::string(46, 'P'), 'M', kCard));
  EXPECT_EQ(f.lines.size(), 2u);

  ASSERT_EQ(Write_Stroke_Index_File("COURSE.SI", f), 0);
  EXPECT_EQ(File_Bytes("COURSE.SI"), "HERON CREEK,M,15,7,1,11,3,17,9,5,13,8,16,2,12,4,18,10,6,14\r\n" + cp437_name +
                                         ",F," + kCardText + "\r\n");
  Stroke_Index_File back;
  ASSERT_EQ(Read_Stroke_Index_File("course.si", &back), 0);  // case-blind, as every data file
  EXPECT_TRUE(back.problems.empty());
  ASSERT_EQ(back.lines.size(), 2u);
  EXPECT_EQ(back.lines[1].course, cp437_name);
  EXPECT_EQ(back.lines[1].hole, kCard);
  ASSERT_NE(back.Find(cp437_name, 'F'), nullptr);
  EXPECT_EQ(back.Find(cp437_name, 'M'), nullptr);

  // A write that cannot be made leaves the file as it was.
  EXPECT_NE(Write_Stroke_Index_File("NODIR/COURSE.SI", f), 0);
  std::filesystem::create_directory("COURSE2.SI");
  EXPECT_NE(Write_Stroke_Index_File("COURSE2.SI", f), 0);
  EXPECT_TRUE(std::filesystem::is_directory("COURSE2.SI"));
}

TEST(StrokeIndex, BadLinesAreReportedAndSkipped) {
  Temp_Dir t;
  std::string binary("BIN\0\x01\xff,M,", 9);
  std::string s;
  s += std::string("HERON CREEK,M,") + kCardText + "\r\n";                  // 1 good
  s += "PINE,M,1,1,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18\r\n";          // 2 a repeated number
  s += "PINE,M,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17\r\n";             // 3 one missing
  s += "PINE,M,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,19\r\n";          // 4 above 18
  s += "PINE,X,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18\r\n";          // 5 no gender
  s += ",M,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18\r\n";              // 6 no name
  s += "PINE,M,1,2,3,4,5,6,7,8,9,ten,11,12,13,14,15,16,17,18\r\n";         // 7 a word
  s += std::string(600, 'L') + ",M," + kCardText + "\r\n";                  // 8 too long
  s += binary + kCardText + "\n";                                           // 9 binary
  s += "\r\n";                                                              // 10 empty: no problem
  s += std::string("HERON CREEK,M,") + kCardText + "\r\n";                  // 11 a second line
  s += std::string(46, 'N') + ",F," + kCardText + "\r\n";                   // 12 name too long
  s += std::string(" oak , f ,") + kCardText;                               // 13 good, no line end
  Put_File("COURSE.SI", s);
  Stroke_Index_File f;
  ASSERT_EQ(Read_Stroke_Index_File("COURSE.SI", &f), 0);
  ASSERT_EQ(f.lines.size(), 2u);
  EXPECT_EQ(f.lines[0].course, "HERON CREEK");
  EXPECT_EQ(f.lines[1].course, "oak");
  EXPECT_EQ(f.lines[1].gender, 'F');
  std::vector<int> lines;
  for (const auto& p : f.problems) lines.push_back(p.line);
  EXPECT_EQ(lines, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 11, 12}));
  ASSERT_EQ(f.problems.size(), 10u);
  EXPECT_EQ(f.problems[0].text, "the number 1 appears twice");
  EXPECT_EQ(f.problems[6].text, "is longer than 512 characters");
}

TEST(StrokeIndex, MissingHugeAndOddFiles) {
  Temp_Dir t;
  Stroke_Index_File f;
  EXPECT_EQ(Read_Stroke_Index_File("NONE.SI", &f), 0);
  EXPECT_TRUE(f.lines.empty() && f.problems.empty());

  std::filesystem::create_directory("DIR.SI");
  EXPECT_NE(Read_Stroke_Index_File("DIR.SI", &f), 0);
  ASSERT_EQ(mkfifo("PIPE.SI", 0600), 0);
  EXPECT_NE(Read_Stroke_Index_File("PIPE.SI", &f), 0);  // never waits for a writer

  // A line of megabytes and a file of many bad lines: each reported once, the list kept short.
  std::string s(4 << 20, 'x');
  s += "\n";
  for (int i = 0; i < 5000; ++i) s += "junk\n";
  s += std::string("OAK,M,") + kCardText + "\n";
  Put_File("BIG.SI", s);
  ASSERT_EQ(Read_Stroke_Index_File("BIG.SI", &f), 0);
  ASSERT_EQ(f.lines.size(), 1u);
  EXPECT_EQ(f.problems.front().text, "is longer than 512 characters");
  EXPECT_LE(f.problems.size(), 101u);
  EXPECT_EQ(f.problems.back().text, "and 4901 more lines that were skipped");
}

TEST(StrokeIndex, EstimatedFromParAndDistance) {
  data::CourseRecord c = Course("HERON CREEK");
  Stroke_Index si = Estimate_Stroke_Index(c, 'M', 'W');
  EXPECT_TRUE(si.estimated);
  EXPECT_TRUE(Valid_Stroke_Index(si.hole));
  for (int h = 0; h < 18; ++h) EXPECT_EQ(si.hole[std::size_t(h)] % 2, h < 9 ? 1 : 0) << h;
  EXPECT_EQ(si.hole[1], 1);    // the long par 4
  EXPECT_EQ(si.hole[10], 2);
  EXPECT_EQ(si.hole[4], 17);   // the par 3
  EXPECT_EQ(si.hole[13], 18);
  EXPECT_EQ(si.hole[6], 3);    // the par 5: 100 a stroke, against 95 for the par 4s
  EXPECT_EQ(si.hole[0], 5);    // equal holes by number
  EXPECT_EQ(si.hole[2], 7);

  // No distances from the tees played: the white ones are taken. None at all: still a card.
  EXPECT_EQ(Estimate_Stroke_Index(c, 'M', 'B').hole, si.hole);
  data::CourseRecord bare;
  Stroke_Index b = Estimate_Stroke_Index(bare, 'F', 'R');
  EXPECT_TRUE(Valid_Stroke_Index(b.hole));
}

TEST(StrokeIndex, TheCoursesOwnLineElseTheOtherGendersElseAnEstimate) {
  data::CourseRecord c = Course("HERON CREEK");
  Stroke_Index_File f;
  ASSERT_TRUE(f.Set("HERON CREEK", 'M', kCard));
  Stroke_Index own = Course_Stroke_Index(f, c, 'M', 'W');
  EXPECT_FALSE(own.estimated);
  EXPECT_EQ(own.hole, kCard);
  Stroke_Index other = Course_Stroke_Index(f, c, 'F', 'R');
  EXPECT_TRUE(other.estimated);
  EXPECT_EQ(other.hole, kCard);
  Stroke_Index none = Course_Stroke_Index(f, Course("PINE"), 'M', 'W');
  EXPECT_TRUE(none.estimated);
  EXPECT_EQ(none.hole, Estimate_Stroke_Index(Course("PINE"), 'M', 'W').hole);
}
