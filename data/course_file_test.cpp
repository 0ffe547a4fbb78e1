/*
 * Checks the course file operations on real files in a temporary directory, mostly by comparing
 * bytes before and after. Course builds a record with known values, and Make_File lays such
 * records out behind a zeroed slot 0 without going through Write_Course. Record_Messages collects
 * what the operations report, so a test can check the texts and their order, and the headless
 * platform notes the delays. Tests that touch files create the temporary directory first, because
 * they use relative file names.
 */
#include "data/course_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "data/test_support.h"
#include "platform/errors.h"
#include "platform/headless.h"

using namespace data;
using namespace data::testing;

namespace {
// The three tees use ranges that do not overlap (301-318, 281-298, 251-268), so a mixed-up tee
// shows in the sums. The totals stay zero until Total_Course runs.
CourseRecord Course(const char* name, uint16_t times = 0) {
  CourseRecord c;
  c.Name = name;
  c.TimesAccessed = times;
  for (int h = 1; h <= 18; ++h) {
    c.BlueDistance[h] = uint16_t(300 + h);
    c.WhiteDistance[h] = uint16_t(280 + h);
    c.RedDistance[h] = uint16_t(250 + h);
    c.MensPar[h] = 4;
    c.LadiesPar[h] = 5;
  }
  c.Ratings[1] = SixByteReal::From_Double(70.0);
  c.Slopes[1] = 113;
  return c;
}
// A course file made from bytes: slot 0 zeros, then the records.
void Make_File(const std::string& name, const std::vector<CourseRecord>& courses) {
  std::string bytes(336, '\0');
  for (const auto& c : courses) {
    auto b = c.Encode();
    bytes.append(b.begin(), b.end());
  }
  Put_File(name, bytes);
}
}  // namespace

// The file does not exist yet, so Write_Course creates it with two slots, 2 * 336 = 672 bytes.
TEST(CourseFile, FirstCourseMakesTwoSlotsAndCountsOneUse) {
  Temp_Dir t;
  Record_Messages m;
  platform::Use_Headless();
  CourseRecord c = Course("PINE");
  // Ratings 4 to 6 are cleared on writing, so this value must be gone when the record is read
  // back.
  c.Ratings[5] = SixByteReal::From_Double(3.0);
  EXPECT_TRUE(Write_Course("COURSE.DAT", 1, c));
  EXPECT_EQ(std::filesystem::file_size("COURSE.DAT"), 672u);
  EXPECT_EQ(Course_Count("COURSE.DAT"), 1);
  CourseRecord back;
  ASSERT_TRUE(Read_Course("course.dat", 1, &back));
  EXPECT_EQ(back.TimesAccessed, 1);
  EXPECT_TRUE(back.Ratings[5].Is_Zero());
  EXPECT_EQ(back.OutTotals[1], 301 + 302 + 303 + 304 + 305 + 306 + 307 + 308 + 309);
  EXPECT_EQ(back.InTotals[4], 36);
  EXPECT_EQ(back.InTotals[5], 45);
  ASSERT_EQ(m.log().size(), 1u);
  EXPECT_EQ(m.log()[0], "flash:Saving #1");
}

// Every record starts at 5 uses; rewriting slot 3 must raise that one to 6 and leave the file
// length alone.
TEST(CourseFile, ReplacingCourseThreeCountsOnlyItsUse) {
  Temp_Dir t;
  Record_Messages m;
  Make_File("C.DAT", {Course("A", 5), Course("B", 5), Course("C", 5), Course("D", 5), Course("E", 5)});
  auto size = std::filesystem::file_size("C.DAT");
  CourseRecord c;
  ASSERT_TRUE(Read_Course("C.DAT", 3, &c));
  EXPECT_TRUE(Write_Course("C.DAT", 3, c));
  EXPECT_EQ(std::filesystem::file_size("C.DAT"), size);
  for (int n = 1; n <= 5; ++n) {
    ASSERT_TRUE(Read_Course("C.DAT", n, &c));
    EXPECT_EQ(c.TimesAccessed, n == 3 ? 6 : 5) << n;
  }
  // Appending at Course_Count + 1.
  EXPECT_TRUE(Write_Course("C.DAT", Course_Count("C.DAT") + 1, c));
  // Five courses and slot 0 make 6 slots, so n = 6 was the highest number Write_Course would
  // accept, and it extended the file.
  EXPECT_EQ(Course_Count("C.DAT"), 6);
}

TEST(CourseFile, WrittenBackOnlyTheUseCountChanges) {
  Temp_Dir t;
  Record_Messages m;
  CourseRecord a = Course("OAK", 7), b = Course("ELM", 9);
  // Make_File stores totals as they are. Without these calls they would be zero, Write_Course
  // would fill them in, and more than the use count would change.
  Total_Course(a);
  Total_Course(b);
  Make_File("C.DAT", {a, b});
  std::string bytes = File_Bytes("C.DAT");
  bytes[0] = 0x5A;  // slot 0 is never written
  bytes[335] = 0x33;
  bytes[336 * 2 + 20] = 'Q';  // beyond the name's length
  Put_File("C.DAT", bytes);
  CourseRecord c;
  // The stray Q must pass through Decode and Encode unchanged, as a text field keeps the bytes
  // behind its length.
  ASSERT_TRUE(Read_Course("C.DAT", 2, &c));
  EXPECT_TRUE(Write_Course("C.DAT", 2, c));
  bytes[336 * 2 + 334] = 10;  // TimesAccessed 9 -> 10
  EXPECT_EQ(File_Bytes("C.DAT"), bytes);
  // Half a record at the end is not counted.
  Put_File("C.DAT", bytes + std::string(100, 'x'));
  // The 1108 bytes hold 3 whole slots; without slot 0 that leaves 2.
  EXPECT_EQ(Course_Count("C.DAT"), 2);
}

// One course makes 672 bytes. Slot 2 begins exactly at the end, so it can be positioned but not
// read; slot 3 would begin at 1008, beyond it. Writing course 4 is refused because there are just
// 2 slots.
TEST(CourseFile, SeekAndReadFailures) {
  Temp_Dir t;
  Record_Messages m;
  Make_File("C.DAT", {Course("A")});
  CourseRecord c;
  EXPECT_FALSE(Read_Course("NONE.DAT", 1, &c));
  EXPECT_FALSE(Read_Course("C.DAT", 3, &c));  // cannot be positioned: no message
  EXPECT_TRUE(m.log().empty());
  EXPECT_FALSE(Read_Course("C.DAT", 2, &c));  // at the end: the read fails
  ASSERT_EQ(m.log().size(), 1u);
  EXPECT_EQ(m.log()[0], "error:I/O ERROR reading course file.");
  std::string before = File_Bytes("C.DAT");
  EXPECT_FALSE(Write_Course("C.DAT", 4, c));
  EXPECT_EQ(m.log().back(), "error:I/O ERROR seeking in course file.  Data NOT saved.");
  EXPECT_EQ(File_Bytes("C.DAT"), before);
}

// Hole 10 is zeroed, so the blue total for the second nine comes from holes 11 to 18 alone: 311 +
// ... + 318 = 2516.
TEST(CourseFile, TotalCourseSumsAsStored) {
  CourseRecord c = Course("X");
  c.BlueDistance[10] = c.WhiteDistance[10] = c.RedDistance[10] = 0;
  Total_Course(c);
  int blue_in = 0;
  for (int h = 11; h <= 18; ++h) blue_in += 300 + h;
  EXPECT_EQ(c.InTotals[1], blue_in);
  EXPECT_EQ(c.OutTotals[4], 36);
}

// The long name is cut after 20 characters. Row 25 is cleared at the end in each case, after an
// error line too.
TEST(CourseFile, ListCourseNames) {
  Temp_Dir t;
  Record_Messages m;
  Make_File("C.DAT", {Course("A VERY LONG COURSE NAME OF THE CLUB"), Course("SHORT")});
  auto names = List_Course_Names("C.DAT");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], "A VERY LONG COURSE N");
  EXPECT_EQ(names[1], "SHORT");
  EXPECT_EQ(m.log(), (std::vector<std::string>{"flag:1:25:WORKING", "clear:25"}));
  m.rec.log.clear();
  EXPECT_TRUE(List_Course_Names("NONE.DAT").empty());
  EXPECT_EQ(m.log(), (std::vector<std::string>{"flag:1:25:WORKING", "error:COURSE DATA FILE NOT FOUND", "clear:25"}));
  m.rec.log.clear();
  // An empty file does open but is shorter than one slot, which gives another message than a
  // missing file.
  Put_File("E.DAT", "");
  EXPECT_TRUE(List_Course_Names("E.DAT").empty());
  EXPECT_EQ(m.log()[1], "error:I/O ERROR seeking in course data file.");
}

// "PINE VALLEY" in slot 2 comes before the exact "PINE" in slot 4, so the search ends there. As
// that match is not exact, its count stays at 2 in spite of count_use.
TEST(CourseFile, FindCourseStopsAtTheFirstNameThatBeginsWithTheText) {
  Temp_Dir t;
  Record_Messages m;
  auto& h = platform::Use_Headless();
  Make_File("C.DAT", {Course("OAK", 1), Course("PINE VALLEY", 2), Course("ELM", 3), Course("PINE", 4)});
  std::string before = File_Bytes("C.DAT");
  CourseRecord c;
  EXPECT_TRUE(Find_Course("C.DAT", "C.DAT", "PINE", true, &c));
  EXPECT_EQ(c.Name.str(), "PINE VALLEY");
  EXPECT_EQ(c.TimesAccessed, 2);
  EXPECT_EQ(File_Bytes("C.DAT"), before);  // not an exact match: no use counted
  EXPECT_EQ(m.log(), (std::vector<std::string>{"flag:1:25:WORKING", "status:25:FOUND C.DAT"}));
  EXPECT_EQ(h.delays, (std::vector<double>{500}));
  // An exact match with count use is written back.
  EXPECT_TRUE(Find_Course("C.DAT", "C.DAT", "ELM", true, &c));
  EXPECT_EQ(c.TimesAccessed, 4);
  CourseRecord back;
  ASSERT_TRUE(Read_Course("C.DAT", 3, &back));
  EXPECT_EQ(back.TimesAccessed, 4);
  EXPECT_EQ(std::filesystem::file_size("C.DAT"), before.size());
  // Without count use nothing changes.
  std::string now = File_Bytes("C.DAT");
  EXPECT_TRUE(Find_Course("C.DAT", "C.DAT", "ELM", false, &c));
  EXPECT_EQ(File_Bytes("C.DAT"), now);
  m.rec.log.clear();
  h.delays.clear();
  EXPECT_FALSE(Find_Course("C.DAT", "C.DAT", "MAPLE", true, &c));
  EXPECT_EQ(m.log().back(), "error:OOPS!  Course not found in C.DAT");
  EXPECT_EQ(h.delays, (std::vector<double>{500}));
  EXPECT_FALSE(Find_Course("NONE.DAT", "NONE.DAT", "PINE", true, &c));
  EXPECT_EQ(m.log().back(), "error:OOPS!  Course not found in NONE.DAT");
}

// The record is written back without new totals, so the byte at 2 * 336 + 334 = 1006 is the only
// one to change; going from 4 to 5 does not carry into the high byte.
TEST(CourseFile, FindCourseAtTakesTheSlot) {
  Temp_Dir t;
  Record_Messages m;
  auto& h = platform::Use_Headless();
  // Two names that share their beginning: the slot tells them apart.
  Make_File("C.DAT", {Course("PINE VALLEY", 2), Course("PINE", 4)});
  std::string before = File_Bytes("C.DAT");
  CourseRecord c;
  EXPECT_TRUE(Find_Course_At("C.DAT", "C.DAT", 2, false, &c));
  EXPECT_EQ(c.Name.str(), "PINE");
  EXPECT_EQ(File_Bytes("C.DAT"), before);
  EXPECT_TRUE(Find_Course_At("C.DAT", "C.DAT", 2, true, &c));
  EXPECT_EQ(c.TimesAccessed, 5);
  std::string after = File_Bytes("C.DAT");
  ASSERT_EQ(after.size(), before.size());
  // Only the use count of slot 2 changed.
  for (size_t i = 0; i < after.size(); ++i)
    if (i != 2 * 336 + course_offsets::TimesAccessed) {
      EXPECT_EQ(after[i], before[i]) << i;
    }
  EXPECT_EQ(uint8_t(after[2 * 336 + course_offsets::TimesAccessed]), 5);
  EXPECT_EQ(m.log().back(), "status:25:FOUND C.DAT");
  EXPECT_EQ(h.delays, (std::vector<double>{500, 500}));
  // Slot 0 is the placeholder, 3 is one past the last course and -1 is below the range.
  for (int n : {0, 3, -1}) {
    EXPECT_FALSE(Find_Course_At("C.DAT", "C.DAT", n, true, &c)) << n;
    EXPECT_EQ(m.log().back(), "error:OOPS!  Course not found in C.DAT");
  }
  EXPECT_FALSE(Find_Course_At("GONE.DAT", "GONE.DAT", 1, true, &c));
  EXPECT_EQ(File_Bytes("C.DAT"), after);
}

// A course file that can be read but not written gives its course; the use is not counted.
TEST(CourseFile, FindCourseAtInAReadOnlyFile) {
  Temp_Dir t;
  Record_Messages m;
  platform::Use_Headless();
  Make_File("C.DAT", {Course("OAK", 2), Course("ELM", 4)});
  const std::string before = File_Bytes("C.DAT");
  const std::string path = (t.dir / "C.DAT").string();
  // Read-only; for root, whom permissions do not stop, immutable where the file system can.
  bool locked = ::geteuid() == 0 ? std::system(("chattr +i " + path + " 2>/dev/null").c_str()) == 0
                                 : (std::filesystem::permissions(path, std::filesystem::perms::owner_read), true);
  if (!locked) GTEST_SKIP() << "no way to make a read-only file here";
  CourseRecord c;
  // The result is kept and the file made writable again before anything is checked.
  bool found = Find_Course_At("C.DAT", "C.DAT", 2, true, &c);
  std::system(("chattr -i " + path + " 2>/dev/null").c_str());
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_TRUE(found);
  EXPECT_EQ(c.Name.str(), "ELM");
  // Opening for writing fails, the second open is for reading, and so the count stays at 4.
  EXPECT_EQ(c.TimesAccessed, 4);
  EXPECT_EQ(m.log().back(), "status:25:FOUND C.DAT");
  EXPECT_EQ(File_Bytes("C.DAT"), before);
}

// With 672 + 100 bytes the search still tries slot 2, whose read comes up short. The invalid-file
// message and the closing not-found line are each followed by a 500 ms wait, hence two delays.
TEST(CourseFile, FindCourseOnABrokenFile) {
  Temp_Dir t;
  Record_Messages m;
  auto& h = platform::Use_Headless();
  Make_File("C.DAT", {Course("OAK")});
  Put_File("C.DAT", File_Bytes("C.DAT") + std::string(100, 'x'));  // half a record at the end
  CourseRecord c;
  EXPECT_FALSE(Find_Course("C.DAT", "C.DAT", "PINE", false, &c));
  EXPECT_EQ(m.log(), (std::vector<std::string>{"flag:1:25:WORKING", "error:ERROR:  Invalid course data file",
                                               "error:OOPS!  Course not found in C.DAT"}));
  EXPECT_EQ(h.delays, (std::vector<double>{500, 500}));
}

// Takes both sides of each limit: 10000 passes and 10001 fails; 0x1F and 0x7F lie just outside 32
// to 126, while "~ " consists of 126 and 32 themselves.
TEST(CourseFile, CheckCourseRecord) {
  CourseRecord c = Course("PINE");
  c.TimesAccessed = 10000;
  EXPECT_TRUE(Check_Course_Record(c));
  c.TimesAccessed = 10001;
  EXPECT_FALSE(Check_Course_Record(c));
  c.TimesAccessed = 0;
  c.Name = std::string("PI\x1FNE");
  EXPECT_FALSE(Check_Course_Record(c));
  c.Name = std::string("PI\x7FNE");
  EXPECT_FALSE(Check_Course_Record(c));
  c.Name = "";
  EXPECT_TRUE(Check_Course_Record(c));
  c.Name = "~ ";
  EXPECT_TRUE(Check_Course_Record(c));
}

// The file has 3 * 336 = 1008 bytes and may grow to 1018, but a record in slot 3 needs 1344, so
// the write fails. Write_And_Close then cuts the file back to 1008 bytes before it throws.
TEST(CourseFile, AFailedWriteLeavesTheFileAsItWas) {
  Temp_Dir t;
  Record_Messages m;
  Make_File("C.DAT", {Course("A"), Course("B")});
  std::string before = File_Bytes("C.DAT");
  CourseRecord c = Course("NEW");
  {
    File_Size_Limit limit(before.size() + 10);
    try {
      Write_Course("C.DAT", 3, c);
      FAIL();
    } catch (const platform::Run_Time_Error& e) {
      EXPECT_EQ(e.code, 101);
    }
  }
  EXPECT_EQ(File_Bytes("C.DAT"), before);
}
