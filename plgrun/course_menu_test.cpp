#include "plgrun/course_menu.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "data/settings_file.h"
#include "data/test_support.h"
#include "plgrun/plgrun.h"
#include "platform/headless.h"
#include "platform/program.h"
#include "platform/video.h"
#include "ui/startup.h"

using namespace plgrun;
using data::testing::File_Bytes;
using data::testing::Put_File;
using platform::Screen_Text;

namespace {

class CourseMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    head = &platform::Use_Headless();
    platform::Keep_Screen_At_Exit(false);
    ui::Start_Library();
    Program().course_file = "COURSE.DAT";
    Course_State().data_path.clear();
  }
  void Keys(std::string_view typed) { head->Type(typed); }
  int Delays_Of(double ms) const { return int(std::count(head->delays.begin(), head->delays.end(), ms)); }
  static bool On_Row_25(std::string_view text) { return Screen_Text(25).find(text) != std::string::npos; }

  data::testing::Temp_Dir tmp;
  platform::Headless_Backend* head = nullptr;
};

// A course with blue distances and men's pars on the front nine only.
data::CourseRecord Front_Nine_Only() {
  data::CourseRecord c;
  New_Course_Values(c);
  for (int h = 1; h <= 9; ++h) {
    c.BlueDistance[h] = uint16_t(300 + h);
    c.MensPar[h] = uint16_t(3 + h % 3);
  }
  c.WhiteDistance[2] = 250;
  c.LadiesPar[2] = 5;
  return c;
}

}  // namespace

TEST_F(CourseMenuTest, TheMenuInBothModesAndFromItsMenuFile) {
  auto shown = [](std::string_view text) {
    for (int r = 1; r <= 25; ++r)
      if (Screen_Text(r).find(text) != std::string::npos) return r;
    return 0;
  };
  EXPECT_THROW(Show_Course_Menu(false), platform::Keys_Exhausted);
  EXPECT_EQ(Screen_Text(1, 1, 13), " PARLEDGER/ii");
  EXPECT_EQ(Screen_Text(1, 33, 47), "* COURSE MENU *");
  EXPECT_EQ(Screen_Text(4, 5, 31), "COURSE FILE \x10    COURSE.DAT");
  EXPECT_NE(shown(" COURSE MENU "), 0);
  EXPECT_NE(shown("enter a different course file Name"), 0);
  EXPECT_NE(Screen_Text(25).find("keys to position menu bar, then ENTER or press highlighted letter."), std::string::npos);
  EXPECT_EQ(platform::Char_At(2, 1), 219);

  SetUp();
  EXPECT_THROW(Show_Course_Menu(true), platform::Keys_Exhausted);
  EXPECT_NE(shown(" COURSE "), 0);
  EXPECT_NE(shown("new Name"), 0);
  EXPECT_EQ(shown("enter a different course file Name"), 0);
  EXPECT_NE(Screen_Text(25).find("keys or press highlighted letter."), std::string::npos);

  // A menu file in the data path replaces the entries and hot letters.
  SetUp();
  std::filesystem::create_directory("golf");
  Course_State().data_path = "golf/";
  Put_File("golf/COURSE_S.MNU", "New one\r\nChange one\r\nList\r\nSlope\r\nFile\r\nBack\r\nNCLSFB\r\n");
  Keys("b");
  EXPECT_EQ(Show_Course_Menu(false), 6);
  Keys("c");
  EXPECT_EQ(Show_Course_Menu(false), 2);
  EXPECT_EQ(ui::Window_Depth(), 0);  // the header window is closed
  EXPECT_THROW(Show_Course_Menu(false), platform::Keys_Exhausted);
  EXPECT_NE(shown("DATA PATH   \x10    golf/"), 0);
  EXPECT_NE(shown("Change one"), 0);

  // A data path too long for the screen: the window ends at column 80 and the path shows
  // its end; the course file stays on its row.
  SetUp();
  Course_State().data_path = "/" + std::string(50, 'd') + "/golf/data/of/this/club/";
  EXPECT_THROW(Show_Course_Menu(false), platform::Keys_Exhausted);
  EXPECT_EQ(Screen_Text(4, 5, 31), "COURSE FILE \x10    COURSE.DAT");
  EXPECT_EQ(Screen_Text(5, 5, 79), "DATA PATH   \x10    ..." + std::string(30, 'd') + "/golf/data/of/this/club/ ");
  EXPECT_EQ(platform::Char_At(5, 80), 0xBA);  // the frame

  // A menu file of blank lines would leave blank rows: the built-in entries stay.
  SetUp();
  Course_State().data_path = "golf/";
  Put_File("golf/COURSE_A.MNU", "\r\n \r\n\r\n\r\n\r\n\r\n\r\n");
  Keys("x");
  EXPECT_EQ(Show_Course_Menu(true), 6);
  EXPECT_THROW(Show_Course_Menu(true), platform::Keys_Exhausted);
  EXPECT_NE(shown("new Name"), 0);
}

TEST_F(CourseMenuTest, CheckWarnsAndReplicates) {
  // Y: the front nine is copied to the back, then the empty values are filled.
  data::CourseRecord c = Front_Nine_Only();
  Keys("xy");
  Check_Course_Entry(c);
  EXPECT_EQ(Delays_Of(75.0 * 35), 1);  // the warning stayed its reading time
  EXPECT_TRUE(head->keys.empty());     // x was ignored, y answered
  for (int h = 1; h <= 9; ++h) {
    EXPECT_EQ(c.BlueDistance[h + 9], 300 + h);
    EXPECT_EQ(c.MensPar[h + 9], 3 + h % 3);
  }
  EXPECT_EQ(c.WhiteDistance[11], 250);  // the white distance where there was one
  EXPECT_EQ(c.WhiteDistance[10], 301);  // else the blue one
  EXPECT_EQ(c.RedDistance[18], 309);
  EXPECT_EQ(c.LadiesPar[11], 5);
  EXPECT_EQ(c.LadiesPar[12], c.MensPar[12]);
  EXPECT_EQ(c.WhiteDistance[1], 301);
  EXPECT_TRUE(On_Row_25("REPLICATING"));

  // N: nothing is copied; the front nine's empty values are filled all the same.
  SetUp();
  c = Front_Nine_Only();
  Keys("N");
  Check_Course_Entry(c);
  EXPECT_EQ(c.BlueDistance[10], 0);
  EXPECT_EQ(c.WhiteDistance[1], 301);
  EXPECT_EQ(c.RedDistance[9], 309);
  EXPECT_EQ(c.LadiesPar[1], c.MensPar[1]);

  // Only the warning: a back-nine hole without its blue distance.
  SetUp();
  for (int h = 1; h <= 18; ++h) c.BlueDistance[h] = 200, c.WhiteDistance[h] = 190, c.RedDistance[h] = 180,
                                c.MensPar[h] = 4, c.LadiesPar[h] = 4;
  c.BlueDistance[18] = 0;
  Check_Course_Entry(c);
  EXPECT_EQ(Screen_Text(25, 1, 35), "WARNING:  COURSE DATA NOT COMPLETE!");
  EXPECT_EQ(platform::Attr_At(25, 1), 31);
  c.BlueDistance[18] = 200;

  // A whole course: no warning, no question, nothing to fill.
  SetUp();
  for (int h = 10; h <= 18; ++h) c.BlueDistance[h] = 200, c.WhiteDistance[h] = 190, c.RedDistance[h] = 180,
                                 c.MensPar[h] = 4, c.LadiesPar[h] = 4;
  data::CourseRecord before = c;
  Check_Course_Entry(c);  // no key is read
  EXPECT_EQ(c.Encode(), before.Encode());
  EXPECT_TRUE(head->delays.empty());
}

TEST_F(CourseMenuTest, AddingTheFirstCourseMakesTheFile) {
  // Field 2 is first; Esc leaves the form, Enter takes YES.
  Keys("Pine Valley\r");
  head->Press_Extended(platform::scan::Down);  // comments
  Keys("330\r\x1b\r");
  Add_Course();
  ASSERT_EQ(File_Bytes("COURSE.DAT").size(), 2 * data::CourseRecord::kSize);
  data::CourseRecord c;
  ASSERT_TRUE(data::Read_Course("COURSE.DAT", 1, &c));
  EXPECT_EQ(c.Name.str(), "Pine Valley");
  EXPECT_EQ(c.BlueDistance[1], 330);
  EXPECT_EQ(c.WhiteDistance[1], 330);  // filled on saving
  EXPECT_EQ(c.OutTotals[1], 330);
  EXPECT_EQ(c.Ratings[2].To_Double(), 70.0);
  EXPECT_EQ(c.Slopes[3], 113);
  EXPECT_EQ(c.TimesAccessed, 1);
  EXPECT_TRUE(head->keys.empty());

  // NO keeps the file as it was; EDIT goes back to the form and asks again.
  std::string file = File_Bytes("COURSE.DAT");
  Keys("Second\r\x1b");
  head->Press_Extended(platform::scan::Right);
  Keys("\r");
  Add_Course();
  EXPECT_EQ(File_Bytes("COURSE.DAT"), file);
  EXPECT_TRUE(On_Row_25("NOT SAVED"));
  Keys("Second\r\x1b");
  head->Press_Extended(platform::scan::Left);  // EDIT
  Keys("\r\x1b\r");                           // back in the form: Esc, then YES
  Add_Course();
  ASSERT_TRUE(data::Read_Course("COURSE.DAT", 2, &c));
  EXPECT_EQ(c.Name.str(), "Second");

  // Esc at the question goes back to the form, and leaving the form asks again.
  Keys("Third\r\x1b\x1b\x1b\r");
  Add_Course();
  ASSERT_TRUE(data::Read_Course("COURSE.DAT", 3, &c));
  EXPECT_EQ(c.Name.str(), "Third");
  EXPECT_TRUE(head->keys.empty());

  // Esc without a change: no question, nothing written.
  file = File_Bytes("COURSE.DAT");
  Keys("\x1b");
  Add_Course();
  EXPECT_EQ(File_Bytes("COURSE.DAT"), file);
  EXPECT_TRUE(head->keys.empty());
}

TEST_F(CourseMenuTest, ASaveThatFailsLeavesTheFileAndTheProgramGoesOn) {
  data::CourseRecord c = Front_Nine_Only();
  ASSERT_TRUE(data::Write_Course("COURSE.DAT", 1, c));
  std::string before = File_Bytes("COURSE.DAT");
  {
    data::testing::File_Size_Limit full(before.size() + 100);  // a second course does not fit
    Keys("Second\r\x1b\r");
    Add_Course();
  }
  EXPECT_EQ(File_Bytes("COURSE.DAT"), before);
  EXPECT_TRUE(On_Row_25("I/O ERROR writing COURSE.DAT")) << Screen_Text(25);
  EXPECT_TRUE(On_Row_25("Course NOT saved"));
  if (::geteuid() != 0) {
    std::filesystem::permissions("COURSE.DAT", std::filesystem::perms::owner_read);
    Keys("Second\r\x1b\r");
    Add_Course();
    EXPECT_EQ(File_Bytes("COURSE.DAT"), before);
  }
}

TEST_F(CourseMenuTest, EditingPicksTheCourseFromTheList) {
  data::CourseRecord c = Front_Nine_Only();
  c.Name.assign("Alpha");
  ASSERT_TRUE(data::Write_Course("COURSE.DAT", 1, c));
  c.Name.assign("Beta");
  ASSERT_TRUE(data::Write_Course("COURSE.DAT", 2, c));
  head->Press_Extended(platform::scan::Down);
  Keys("\r");                                  // Beta
  head->Press_Extended(platform::scan::Down);  // to the comments
  Keys("windy\r\x1b" "n\r");                   // no replication; YES
  Edit_Course();
  data::CourseRecord back;
  ASSERT_TRUE(data::Read_Course("COURSE.DAT", 2, &back));
  EXPECT_EQ(back.Name.str(), "Beta");
  EXPECT_EQ(back.Comments.str(), "windy");
  EXPECT_EQ(back.TimesAccessed, 3);  // written twice with the same record, then saved
  ASSERT_TRUE(data::Read_Course("COURSE.DAT", 1, &back));
  EXPECT_EQ(back.Comments.str(), "");

  // Esc in the list changes nothing; an empty or missing file shows no list.
  std::string file = File_Bytes("COURSE.DAT");
  Keys("\x1b");
  Edit_Course();
  EXPECT_EQ(File_Bytes("COURSE.DAT"), file);
  Program().course_file = "NONE.DAT";
  Edit_Course();
  EXPECT_TRUE(head->keys.empty());  // returned without waiting for a key
}

TEST_F(CourseMenuTest, ViewAndNameErrors) {
  // No course file; then no course lister where the program is or here.
  View_Courses();
  EXPECT_TRUE(On_Row_25(" You cannot view something that does not exist!"));
  Put_File("COURSE.DAT", std::string(2 * data::CourseRecord::kSize, '\0'));
  View_Courses();
  EXPECT_TRUE(On_Row_25(" COURSLST.EXE not available.  This file must be in the default drive."));
  // A lister, but no viewer in configuration line 10.
  Put_File("courslst", "#!/bin/sh\n");
  std::filesystem::permissions("courslst", std::filesystem::perms::owner_all);
  View_Courses();
  EXPECT_TRUE(On_Row_25("You need a file viewer to use this option."));
  // A FIFO named @: nothing is listed into it, and no viewer waits on it for ever.
  ASSERT_TRUE(data::Write_Setting(data::kPlgDef.Viewer, "viewer"));
  Put_File("viewer", "#!/bin/sh\n");
  std::filesystem::permissions("viewer", std::filesystem::perms::owner_all);
  ASSERT_EQ(::mkfifo("@", 0644), 0);
  View_Courses();
  EXPECT_TRUE(On_Row_25(" ERROR:  @ is not an ordinary file.  Nothing listed."));
  std::filesystem::remove("@");
  std::filesystem::remove("viewer");

  // Esc at the name prompt without .DAT files keeps the name and writes it as line 1.
  std::filesystem::remove("COURSE.DAT");
  Program().course_file = "MINE.DAT";
  Keys("\x1b");
  Choose_Course_File();
  EXPECT_EQ(Program().course_file, "MINE.DAT");
  EXPECT_EQ(data::Read_Setting(data::kPlgDef.Course_File), "MINE.DAT");
  // A typed name becomes the course file.
  Keys("links\r");
  Choose_Course_File();
  EXPECT_EQ(Program().course_file, "links.DAT");
  EXPECT_EQ(data::Read_Setting(data::kPlgDef.Course_File), "links.DAT");

  // With .DAT files there, Esc at the prompt offers them: Esc again keeps the name, Enter
  // takes the file picked under its own name.
  Put_File("other.dat", std::string(2 * data::CourseRecord::kSize, '\0'));
  Keys("\x1b\x1b");
  Choose_Course_File();
  EXPECT_EQ(Program().course_file, "links.DAT");
  EXPECT_TRUE(head->keys.empty());
  Keys("\x1b");
  head->Press_Extended(platform::scan::Down);  // past ".."
  Keys("\r");
  Choose_Course_File();
  EXPECT_EQ(Program().course_file, "other.dat");
  EXPECT_EQ(data::Read_Setting(data::kPlgDef.Course_File), "other.dat");

  // PLG.DEF made read-only: said, and left as it was.
  std::string def = File_Bytes("PLG.DEF");
  std::filesystem::permissions("PLG.DEF", std::filesystem::perms::owner_read);
  Keys("north\r");
  Choose_Course_File();
  EXPECT_EQ(Program().course_file, "north.DAT");
  EXPECT_EQ(File_Bytes("PLG.DEF"), def);
  EXPECT_EQ(Delays_Of(150.0 * 18), 1) << "SETTING NOT SAVED! flashed";
}

