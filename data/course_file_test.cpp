/*
 * Checks the course file operations against real files, mostly by comparing their bytes before and
 * after a call. Course builds a record with known values, and Make_File lays such records out
 * behind a zeroed slot 0, so the first one is course 1. The tests then go through writing,
 * reading, totals, listing and both searches, including missing, short and read-only files and a
 * write that fails halfway. Expected sizes are multiples of 336, one slot more than there are
 * courses.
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
// The distances differ by hole and by tee, so a value stored in the wrong place shows up in a sum
// or a comparison. The totals are not computed here; a test that needs them calls Total_Course or
// Write_Course.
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
  // Encode is used directly, without Write_Course, so the use counts reach the file exactly as
  // given.
  std::string bytes(336, '\0');
  for (const auto& c : courses) {
    auto b = c.Encode();
    bytes.append(b.begin(), b.end());
  }
  Put_File(name, bytes);
}
}  // namespace

TEST(CourseFile, FirstCourseMakesTwoSlotsAndCountsOneUse) {
  Temp_Dir t;
  platform::Use_Headless();
  CourseRecord c = Course("PINE");
  // Set to a value other than zero to show that Write_Course clears Ratings 4 to 6.
  c.Ratings[5] = SixByteReal::From_Double(3.0);
  EXPECT_TRUE(Write_Course("COURSE.DAT", 1, c));
  // Slot 0 and slot 1: 2 * 336 = 672.
  EXPECT_EQ(std::filesystem::file_size("COURSE.DAT"), 672u);
  EXPECT_EQ(Course_Count("COURSE.DAT"), 1);
  CourseRecord back;
  // The name is in lower case on purpose: opening has to find COURSE.DAT whatever the case.
  ASSERT_TRUE(Read_Course("course.dat", 1, &back));
  EXPECT_EQ(back.TimesAccessed, 1);
  EXPECT_TRUE(back.Ratings[5].Is_Zero());
  // 301 to 309 add up to 2745, the front nine from the blue tees. Nine holes of par 4 and par 5
  // give the 36 and 45 below.
  EXPECT_EQ(back.OutTotals[1], 301 + 302 + 303 + 304 + 305 + 306 + 307 + 308 + 309);
  EXPECT_EQ(back.InTotals[4], 36);
  EXPECT_EQ(back.InTotals[5], 45);
}

TEST(CourseFile, ReplacingCourseThreeCountsOnlyItsUse) {
  Temp_Dir t;
  Make_File("C.DAT", {Course("A", 5), Course("B", 5), Course("C", 5), Course("D", 5), Course("E", 5)});
  auto size = std::filesystem::file_size("C.DAT");
  CourseRecord c;
  ASSERT_TRUE(Read_Course("C.DAT", 3, &c));
  EXPECT_TRUE(Write_Course("C.DAT", 3, c));
  EXPECT_EQ(std::filesystem::file_size("C.DAT"), size);
  for (int n = 1; n <= 5; ++n) {
    ASSERT_TRUE(Read_Course("C.DAT", n, &c));
    // Writing course 3 took its count from 5 to 6; its neighbours must still have 5.
    EXPECT_EQ(c.TimesAccessed, n == 3 ? 6 : 5) << n;
  }
  // Appending at Course_Count + 1.
  EXPECT_TRUE(Write_Course("C.DAT", Course_Count("C.DAT") + 1, c));
  // Six slots were there, so n = 6 was the highest number allowed and extended the file by one
  // slot.
  EXPECT_EQ(Course_Count("C.DAT"), 6);
}

TEST(CourseFile, WrittenBackOnlyTheUseCountChanges) {
  Temp_Dir t;
  CourseRecord a = Course("OAK", 7), b = Course("ELM", 9);
  // Write_Course recomputes the totals. Storing them correctly beforehand leaves the use count as
  // the only difference.
  Total_Course(a);
  Total_Course(b);
  Make_File("C.DAT", {a, b});
  std::string bytes = File_Bytes("C.DAT");
  bytes[0] = 0x5A;  // slot 0 is never written
  bytes[335] = 0x33;
  // This byte lies in the unused part of the name field, behind ELM. It has to survive Decode and
  // Encode for the comparison below to hold.
  bytes[336 * 2 + 20] = 'Q';  // beyond the name's length
  Put_File("C.DAT", bytes);
  CourseRecord c;
  ASSERT_TRUE(Read_Course("C.DAT", 2, &c));
  EXPECT_TRUE(Write_Course("C.DAT", 2, c));
  // The count is little-endian, and 9 to 10 needs no carry, so only its low byte at 672 + 334 =
  // 1006 changes.
  bytes[336 * 2 + 334] = 10;  // TimesAccessed 9 -> 10
  EXPECT_EQ(File_Bytes("C.DAT"), bytes);
  // Half a record at the end is not counted.
  Put_File("C.DAT", bytes + std::string(100, 'x'));
  // 1108 bytes hold 3 whole slots, less slot 0 makes 2 courses.
  EXPECT_EQ(Course_Count("C.DAT"), 2);
}

TEST(CourseFile, SeekAndReadFailures) {
  Temp_Dir t;
  Make_File("C.DAT", {Course("A")});
  CourseRecord c;
  // Starts as true so that the first call proves it is reset even when the file cannot be opened.
  bool read_error = true;
  EXPECT_FALSE(Read_Course("NONE.DAT", 1, &c, &read_error));
  EXPECT_FALSE(read_error);
  // Course 3 would start at byte 1008, past the end at 672.
  EXPECT_FALSE(Read_Course("C.DAT", 3, &c, &read_error));  // cannot be positioned: no read error
  EXPECT_FALSE(read_error);
  EXPECT_FALSE(Read_Course("C.DAT", 2, &c, &read_error));  // at the end: the read fails
  EXPECT_TRUE(read_error);
  std::string before = File_Bytes("C.DAT");
  // The file has 2 slots, so 2 is the highest number that can be written; 4 would leave a gap.
  EXPECT_EQ(Write_Course("C.DAT", 4, c).status, Write_Outcome::Not_Positioned);
  EXPECT_EQ(File_Bytes("C.DAT"), before);
}

TEST(CourseFile, TotalCourseSumsAsStored) {
  CourseRecord c = Course("X");
  // A hole without a distance adds nothing: the blue back nine is then 311 to 318, which is 2516.
  c.BlueDistance[10] = c.WhiteDistance[10] = c.RedDistance[10] = 0;
  Total_Course(c);
  int blue_in = 0;
  for (int h = 11; h <= 18; ++h) blue_in += 300 + h;
  EXPECT_EQ(c.InTotals[1], blue_in);
  EXPECT_EQ(c.OutTotals[4], 36);
}

TEST(CourseFile, ListCourseNames) {
  Temp_Dir t;
  Make_File("C.DAT", {Course("A VERY LONG COURSE NAME OF THE CLUB"), Course("SHORT")});
  Course_Names list = List_Course_Names("C.DAT");
  // The long name is cut after 20 characters, in the middle of a word.
  EXPECT_EQ(list.names, (std::vector<std::string>{"A VERY LONG COURSE N", "SHORT"}));
  EXPECT_EQ(list.problem, Course_Names::None);
  list = List_Course_Names("NONE.DAT");
  EXPECT_TRUE(list.names.empty());
  EXPECT_EQ(list.problem, Course_Names::Not_Found);
  // An empty file exists but holds no slot, which is a different problem from a missing one.
  Put_File("E.DAT", "");
  EXPECT_EQ(List_Course_Names("E.DAT").problem, Course_Names::Not_A_Slot);
}

TEST(CourseFile, FindCourseStopsAtTheFirstNameThatBeginsWithTheText) {
  Temp_Dir t;
  auto& h = platform::Use_Headless();
  Make_File("C.DAT", {Course("OAK", 1), Course("PINE VALLEY", 2), Course("ELM", 3), Course("PINE", 4)});
  std::string before = File_Bytes("C.DAT");
  CourseRecord c;
  // PINE VALLEY in slot 2 comes before the exact PINE in slot 4 and wins. As it only begins with
  // the text, its count stays at 2.
  EXPECT_EQ(Find_Course("C.DAT", "PINE", true, &c), Course_Search::Found);
  EXPECT_EQ(c.Name.str(), "PINE VALLEY");
  EXPECT_EQ(c.TimesAccessed, 2);
  EXPECT_EQ(File_Bytes("C.DAT"), before);  // not an exact match: no use counted
  // An exact match with count use is written back.
  EXPECT_EQ(Find_Course("C.DAT", "ELM", true, &c), Course_Search::Found);
  // The record handed back already has the raised count, 3 + 1, the same as the one in the file.
  EXPECT_EQ(c.TimesAccessed, 4);
  CourseRecord back;
  ASSERT_TRUE(Read_Course("C.DAT", 3, &back));
  EXPECT_EQ(back.TimesAccessed, 4);
  EXPECT_EQ(std::filesystem::file_size("C.DAT"), before.size());
  // Without count use nothing changes.
  std::string now = File_Bytes("C.DAT");
  EXPECT_EQ(Find_Course("C.DAT", "ELM", false, &c), Course_Search::Found);
  EXPECT_EQ(File_Bytes("C.DAT"), now);
  EXPECT_EQ(Find_Course("C.DAT", "MAPLE", true, &c), Course_Search::Not_Found);
  EXPECT_EQ(Find_Course("NONE.DAT", "PINE", true, &c), Course_Search::Not_Found);
  EXPECT_TRUE(h.delays.empty());  // the data layer waits for nothing
}

TEST(CourseFile, FindCourseAtTakesTheSlot) {
  Temp_Dir t;
  platform::Use_Headless();
  // Two names that share their beginning: the slot tells them apart.
  Make_File("C.DAT", {Course("PINE VALLEY", 2), Course("PINE", 4)});
  std::string before = File_Bytes("C.DAT");
  CourseRecord c;
  EXPECT_EQ(Find_Course_At("C.DAT", 2, false, &c), Course_Search::Found);
  EXPECT_EQ(c.Name.str(), "PINE");
  EXPECT_EQ(File_Bytes("C.DAT"), before);
  // Unlike Write_Course, this leaves totals and ratings alone, so the rest of the file can be
  // compared byte for byte although Course computed no totals.
  EXPECT_EQ(Find_Course_At("C.DAT", 2, true, &c), Course_Search::Found);
  EXPECT_EQ(c.TimesAccessed, 5);
  std::string after = File_Bytes("C.DAT");
  ASSERT_EQ(after.size(), before.size());
  // Only the use count of slot 2 changed.
  for (size_t i = 0; i < after.size(); ++i)
    if (i != 2 * 336 + course_offsets::TimesAccessed) {
      EXPECT_EQ(after[i], before[i]) << i;
    }
  EXPECT_EQ(uint8_t(after[2 * 336 + course_offsets::TimesAccessed]), 5);
  // 0 and -1 fall below the first course; 3 would need a fourth slot, and the file has 3.
  for (int n : {0, 3, -1}) EXPECT_EQ(Find_Course_At("C.DAT", n, true, &c), Course_Search::Not_Found) << n;
  EXPECT_EQ(Find_Course_At("GONE.DAT", 1, true, &c), Course_Search::Not_Found);
  EXPECT_EQ(File_Bytes("C.DAT"), after);
}

// A course file that can be read but not written gives its course; the use is not counted.
TEST(CourseFile, FindCourseAtInAReadOnlyFile) {
  Temp_Dir t;
  platform::Use_Headless();
  Make_File("C.DAT", {Course("OAK", 2), Course("ELM", 4)});
  const std::string before = File_Bytes("C.DAT");
  const std::string path = (t.dir / "C.DAT").string();
  // Read-only; for root, whom permissions do not stop, immutable where the file system can.
  bool locked = ::geteuid() == 0 ? std::system(("chattr +i " + path + " 2>/dev/null").c_str()) == 0
                                 : (std::filesystem::permissions(path, std::filesystem::perms::owner_read), true);
  // Setting the immutable flag needs support from the file system and the right to do it, so root
  // may have no way to run this test.
  if (!locked) GTEST_SKIP() << "no way to make a read-only file here";
  CourseRecord c;
  Course_Search found = Find_Course_At("C.DAT", 2, true, &c);
  // An immutable file cannot be deleted, even by root, so the flag comes off before the results
  // are checked.
  std::system(("chattr -i " + path + " 2>/dev/null").c_str());
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(found, Course_Search::Found);
  EXPECT_EQ(c.Name.str(), "ELM");
  // The count stays at 4 in the returned record too, not just in the file.
  EXPECT_EQ(c.TimesAccessed, 4);
  EXPECT_EQ(File_Bytes("C.DAT"), before);
}

TEST(CourseFile, FindCourseOnABrokenFile) {
  Temp_Dir t;
  platform::Use_Headless();
  Make_File("C.DAT", {Course("OAK")});
  Put_File("C.DAT", File_Bytes("C.DAT") + std::string(100, 'x'));  // half a record at the end
  CourseRecord c;
  // OAK does not match, so the search goes on to byte 672, where only 100 bytes are left. A search
  // for OAK would have returned Found before getting there.
  EXPECT_EQ(Find_Course("C.DAT", "PINE", false, &c), Course_Search::Invalid_File);
}

TEST(CourseFile, CheckCourseRecord) {
  CourseRecord c = Course("PINE");
  c.TimesAccessed = 10000;
  EXPECT_TRUE(Check_Course_Record(c));
  c.TimesAccessed = 10001;
  EXPECT_FALSE(Check_Course_Record(c));
  c.TimesAccessed = 0;
  // The escape ends at N, which is not a hex digit, so the character is 31, one below the lowest
  // allowed. 0x7F further down is 127, one above the highest.
  c.Name = std::string("PI\x1FNE");
  EXPECT_FALSE(Check_Course_Record(c));
  c.Name = std::string("PI\x7FNE");
  EXPECT_FALSE(Check_Course_Record(c));
  c.Name = "";
  EXPECT_TRUE(Check_Course_Record(c));
  // The two characters at the limits, 126 and 32, are both allowed.
  c.Name = "~ ";
  EXPECT_TRUE(Check_Course_Record(c));
}

TEST(CourseFile, AFailedWriteLeavesTheFileAsItWas) {
  Temp_Dir t;
  Make_File("C.DAT", {Course("A"), Course("B")});
  std::string before = File_Bytes("C.DAT");
  CourseRecord c = Course("NEW");
  {
    // The file has 1008 bytes and course 3 would take it to 1344. The limit of 1018 lets the write
    // begin but not finish, so the file has to be cut back to its old size.
    File_Size_Limit limit(before.size() + 10);
    try {
      Write_Course("C.DAT", 3, c);
      // Reached only if no error is thrown, which would mean the cut-off write passed unnoticed.
      FAIL();
    } catch (const platform::Run_Time_Error& e) {
      EXPECT_EQ(e.code, 101);
    }
  }
  EXPECT_EQ(File_Bytes("C.DAT"), before);
}
