#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "plgrun/round_menu.h"
#include "data/round_statistics.h"
#include "plgrun/round_statistics_screen.h"
#include "plgrun/test_support.h"
#include "platform/headless.h"
#include "platform/video.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace fs = std::filesystem;

namespace {

class RoundEntryTest : public plgrun::testing::Headless_Test {
 protected:
  void TearDown() override { fs::permissions(dir, fs::perms::owner_all); }
  static data::CourseRecord Course(const char* name, uint16_t times) {
    data::CourseRecord c;
    c.Name = name;
    c.TimesAccessed = times;
    for (int h = 1; h <= 18; ++h) c.MensPar[h] = c.LadiesPar[h] = 4;
    return c;
  }
  static void Course_File(const std::string& name, const std::vector<data::CourseRecord>& courses) {
    std::string b(336, '\0');
    for (const auto& c : courses) {
      auto e = c.Encode();
      b.append(e.begin(), e.end());
    }
    Write(name, b);
  }
  static data::RoundRecord Round(const char* course, const char* date, int holes, int adjusted) {
    data::RoundRecord r;
    r.CourseName = course;
    r.DatePlayed = date;
    r.HolesPlayed = uint8_t(holes);
    r.AdjustedScore = uint8_t(adjusted);
    r.Tees = 'W';
    r.Gender = 'M';
    return r;
  }

};

}  // namespace

TEST_F(RoundEntryTest, RoundListEntries) {
  struct Case {
    int n;
    const char* course;
    const char* date;
    int holes, adjusted;
    const char* entry;
  } cases[] = {
      {1, "HERON CREEK GOLF CLUB", "041494", 18, 85, "  1:HERON CREEK G\xB3" "041494\xB3" "18\xB3 85"},
      {12, "OAK", "120199", 9, 7, " 12:          OAK\xB3" "120199\xB3 9\xB3" "7"},
      {254, "PINE", "010100", 18, 102, "254:         PINE\xB3" "010100\xB3" "18\xB3" "102"},
      {7, "ELM", "0101", 200, 0, "  7:          ELM\xB3" "0101  \xB3" "200\xB3" "0"},  // damaged: shown whole
      // Four and five digits take their columns from the course name.
      {1000, "HERON CREEK GOLF CLUB", "041494", 18, 85, "1000:HERON CREEK \xB3" "041494\xB3" "18\xB3 85"},
      {50000, "HERON CREEK GOLF CLUB", "041494", 18, 85, "50000:HERON CREEK\xB3" "041494\xB3" "18\xB3 85"},
  };
  for (const Case& c : cases) {
    std::string e = plgrun::Round_List_Entry(c.n, Round(c.course, c.date, c.holes, c.adjusted));
    EXPECT_EQ(e, c.entry) << c.n;
    if (c.adjusted >= 10 && c.adjusted <= 99) {
      EXPECT_EQ(e.size(), 31u) << c.n;
    }
  }
}

TEST_F(RoundEntryTest, RoundListOfAFile) {
  std::string b(366, '\0');
  for (int k = 1; k <= 3; ++k) {
    auto e = Round("OAK", "010194", 18, 70 + k).Encode();
    b.append(e.begin(), e.end());
  }
  b += std::string(100, 'x');  // half a record at the end is no round
  Write("R.GLF", b);
  std::vector<std::string> list = plgrun::Round_List("R.GLF", data::Round_Count("R.GLF") + 1);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0], "<<<     ADD A ROUND     >>>");
  EXPECT_EQ(list[3].substr(0, 4), "  3:");
  EXPECT_EQ(plgrun::Round_List("NONE.GLF", 0).size(), 1u);
}

TEST_F(RoundEntryTest, CourseListMostUsedFirst) {
  Course_File("C.DAT", {Course("OAK", 5), Course("PINE VALLEY COUNTRY CLUB AND RESORT", 9), Course("ELM", 1),
                        Course("ASH", 5)});
  plgrun::Course_List l = plgrun::Read_Course_List("C.DAT");
  EXPECT_EQ(l.slots, (std::vector<int>{2, 1, 4, 3}));
  EXPECT_EQ(l.names[0], "PINE VALLEY COUNTRY CLUB AND RE");  // 31 characters
  EXPECT_EQ(l.names[1], "OAK");
  EXPECT_EQ(plgrun::Accesses_Line(l.counts), "ACCESSES\x10  9  5  5  1");
  EXPECT_EQ(plgrun::Accesses_Line({12000, 7}), "ACCESSES\x10" "12000  7");  // all the digits
  std::vector<int> many(30, 100);
  EXPECT_EQ(plgrun::Accesses_Line(many).size(), 59u);
}

TEST_F(RoundEntryTest, CourseListFailures) {
  struct Case {
    const char* what;
    std::string bytes;  // empty: no file
    const char* error;
  } cases[] = {
      {"missing", "", " COURSE DATA FILE NOT FOUND"},
      {"shorter than a slot", std::string(100, '\0'), " WARNING!  POSSIBLE COURSE FILE FORMAT ERROR"},
      {"half a record", std::string(336 + 336 + 20, '\0'), " READ ERROR!  COURSE FILE FORMAT IS INVALID"},
  };
  for (const Case& c : cases) {
    fs::remove("C.DAT");
    if (!c.bytes.empty()) Write("C.DAT", c.bytes);
    platform::Clear_Video();
    plgrun::Course_List l = plgrun::Read_Course_List("C.DAT");
    EXPECT_TRUE(l.names.empty()) << c.what;
    EXPECT_EQ(platform::Screen_Text(25, 1, int(std::string(c.error).size())), c.error) << c.what;
  }
}

TEST_F(RoundEntryTest, PuttsWarnings) {
  data::RoundRecord r = Round("OAK", "010194", 0, 0);
  r.Gross[2] = 3, r.Putts[2] = 3;   // putts = gross
  r.Gross[3] = 0, r.Putts[3] = 2, r.Fairway[3] = 1, r.Regulation[3] = 1;  // between played holes
  r.Gross[4] = 2, r.Putts[4] = 4;
  r.Gross[5] = 5, r.Putts[5] = 2;
  r.Putts[9] = 2;  // after the last hole played: left alone
  plgrun::Putts_Warnings(r);
  EXPECT_EQ(r.Putts[3], 0);
  EXPECT_EQ(r.Fairway[3], 0);
  EXPECT_EQ(r.Regulation[3], 0);
  EXPECT_EQ(r.Putts[9], 2);
  // The notices stood on row 25; the last one is hole 4's.
  EXPECT_EQ(platform::Screen_Text(25, 1, 33), "WARNING!  Putts >= gross (hole=4)");
  int notices = 0;
  for (double d : head->delays)
    if (d == 75.0 * 33) ++notices;  // each notice reads 75 ms a character
  EXPECT_EQ(notices, 2);
}

TEST_F(RoundEntryTest, DefaultsOfANewRound) {
  head->start_time.year = 1991, head->start_time.month = 3, head->start_time.day = 5;
  data::RoundRecord r = Round("OAK", "010194", 18, 80);
  r.PlayerName = "Jane Doe";
  r.Gross[4] = 5;
  r.Spl[2] = "ABC";
  plgrun::Set_Round_Defaults(r, true);
  EXPECT_EQ(r.PlayerName.str(), "Jane Doe");
  EXPECT_TRUE(r.CourseName.empty());
  EXPECT_EQ(r.DatePlayed.str(), "030591");
  EXPECT_EQ(r.Gender, 'M');
  EXPECT_EQ(r.Tees, 'W');
  EXPECT_EQ(r.Conditions, 1);
  EXPECT_EQ(r.Temperature, 1);
  EXPECT_EQ(r.PlayType, 1);
  EXPECT_EQ(r.Gross[4], 0);
  EXPECT_EQ(r.Putts[7], 2);
  EXPECT_TRUE(r.Spl[2].empty());
  EXPECT_EQ(r.LongForm, 1);
  EXPECT_EQ(r.HolesPlayed, 0);
  EXPECT_EQ(r.AdjustedScore, 0);
}

TEST_F(RoundEntryTest, ARoundOfNoHoleIsNotSaved) {
  // No score on a course with no pars: saved, it would make the file fail its format test.
  data::CourseRecord c = Course("BARE", 1);
  for (int h = 1; h <= 18; ++h) c.MensPar[h] = c.LadiesPar[h] = 0;
  data::RoundRecord r = Round("BARE", "010194", 18, 0);
  EXPECT_FALSE(plgrun::Save_Round("R.GLF", 1, r, c, true));
  EXPECT_FALSE(fs::exists("R.GLF"));
  EXPECT_NE(platform::Screen_Text(25).find("Round NOT saved"), std::string::npos) << platform::Screen_Text(25);
}

TEST_F(RoundEntryTest, FailedSavesLeaveTheFileAsItWas) {
  data::CourseRecord c = Course("OAK", 1);
  data::RoundRecord r = Round("OAK", "010194", 18, 0);
  for (int h = 1; h <= 18; ++h) r.Gross[h] = 4, r.Putts[h] = 2;
  ASSERT_TRUE(plgrun::Save_Round("R.GLF", 1, r, c, true));
  ASSERT_EQ(fs::file_size("R.GLF"), 2u * 366);
  std::string before = Read("R.GLF");

  // A full disk: the file may not grow by another round.
  {
    std::optional<data::testing::File_Size_Limit> limit(std::in_place, 2 * 366 + 100);
      bool saved = plgrun::Save_Round("R.GLF", 2, r, c, true);
    limit.reset();
    EXPECT_FALSE(saved);
    EXPECT_EQ(Read("R.GLF"), before);
    EXPECT_NE(platform::Screen_Text(25).find("Round NOT saved"), std::string::npos) << platform::Screen_Text(25);
  }
  // A read-only file, also for a user whom the permissions do not stop.
  fs::permissions("R.GLF", fs::perms::owner_read);
  EXPECT_FALSE(plgrun::Save_Round("R.GLF", 2, r, c, true));
  EXPECT_EQ(Read("R.GLF"), before);
  EXPECT_EQ(platform::Screen_Text(25, 1, 41), " Yipes!  I/O ERROR opening R.GLF  Round N");
}

// A new round goes where the file ends when it is saved (another program may have added one
// since the form opened), flashed with the number it gets.
TEST_F(RoundEntryTest, AnAddTakesTheNumberAtTheSave) {
  data::CourseRecord c = Course("OAK", 1);
  data::RoundRecord r = Round("OAK", "010194", 18, 0);
  for (int h = 1; h <= 18; ++h) r.Gross[h] = 4, r.Putts[h] = 2;
  ASSERT_TRUE(plgrun::Save_Round("R.GLF", 1, r, c, true, true));
  data::RoundRecord other = Round("ELM", "010294", 18, 0);
  for (int h = 1; h <= 18; ++h) other.Gross[h] = 5;
  ASSERT_TRUE(data::Write_Round("R.GLF", 2, other));  // another program's add
  head->delays.clear();
  ASSERT_TRUE(plgrun::Save_Round("R.GLF", 2, r, c, true, true));  // the form said round 2
  EXPECT_EQ(data::Round_Count("R.GLF"), 3);
  data::RoundRecord back;
  ASSERT_TRUE(data::Read_Round("R.GLF", 2, &back));
  EXPECT_EQ(back.CourseName.str(), "ELM");
  ASSERT_TRUE(data::Read_Round("R.GLF", 3, &back));
  EXPECT_EQ(back.CourseName.str(), "OAK");
  EXPECT_EQ(head->delays.front(), 150.0 * std::string("SAVING ROUND# 3").size()) << "flashed with its number";
}

TEST_F(RoundEntryTest, TheDerivationAnnouncesEachStepOnRow25) {
  data::CourseRecord c = Course("OAK", 1);
  data::RoundRecord r = Round("OAK", "010194", 18, 0);
  for (int h = 1; h <= 18; ++h) r.Gross[h] = 4;
  head->delays.clear();
  data::Derive_Round_Statistics(r, c, true, plgrun::Screen_Statistics_Output());
  EXPECT_EQ(head->delays, std::vector<double>(6, 25.0));  // the short form has no SPL step
  EXPECT_EQ(platform::Screen_Text(25, 1, 28), "PROCESSING\x10 COURSE DISTANCES");
  EXPECT_EQ(platform::Attr_At(25, 1), 30);
}

TEST_F(RoundEntryTest, AnEditFindsTheCourseOfTheSameName) {
  Course_File("COURSE.DAT", {Course("PINE VALLEY", 3), Course("PINE", 1)});
  std::string b(366, '\0');
  auto e = Round("PINE", "010194", 18, 72).Encode();
  b.append(e.begin(), e.end());
  Write("R.GLF", b);
  plgrun::Round_State().round_file = "R.GLF";
  // The round list: Down to round 1, Enter; the form: Esc at once (nothing changed).
  head->Press_Extended(platform::scan::Down);
  head->Type("\r\x1b");
  plgrun::Add_Or_Edit_Round("COURSE.DAT");
  EXPECT_TRUE(head->keys.empty());
  EXPECT_EQ(plgrun::Round_State().course.Name.str(), "PINE");
  EXPECT_EQ(Read("R.GLF"), b);  // no change, no save
  // A name that only begins one in the file still finds it.
  Course_File("COURSE.DAT", {Course("PINE VALLEY", 3)});
  head->Press_Extended(platform::scan::Down);
  head->Type("\r\x1b");
  plgrun::Add_Or_Edit_Round("COURSE.DAT");
  EXPECT_EQ(plgrun::Round_State().course.Name.str(), "PINE VALLEY");
}
