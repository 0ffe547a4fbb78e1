// The course menu on a terminal: a course added on the form as a person types it, saved and
// read back byte for byte, edited, listed through COURSLST and a viewer, and TILTER started.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <memory>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/test_support.h"
#include "tests/harness/harness.h"
#include "tests/harness/temp_dir.h"

namespace {

using harness::Session;
namespace keys = harness::keys;
namespace fs = std::filesystem;

using harness::Temp_Dir;

void Put16(std::string& r, size_t at, int v) {
  r[at] = char(v & 0xFF);
  r[at + 1] = char((v >> 8) & 0xFF);
}
void Put_Text(std::string& r, size_t at, const std::string& s) {
  r[at] = char(s.size());
  r.replace(at + 1, s.size(), s);
}

// The 336 bytes of a course with the given name and comments, blue, white and red 350 on
// hole 1 and nothing else entered: ratings 70.0, slopes 113.
std::string Course_Bytes(const std::string& name, const std::string& comments, int times_accessed) {
  std::string r(336, '\0');
  Put_Text(r, 0, name);
  Put_Text(r, 46, comments);
  for (size_t at : {92u, 128u, 164u}) Put16(r, at, 350);  // hole 1 of blue, white, red
  for (size_t at : {272u, 274u, 276u}) Put16(r, at, 350);  // front-nine totals of the three
  const char seventy[6] = {char(0x87), 0, 0, 0, 0, 0x0C};
  for (int i = 0; i < 3; ++i) r.replace(292 + 6 * size_t(i), 6, seventy, 6);
  for (int i = 0; i < 3; ++i) Put16(r, 328 + 2 * size_t(i), 113);
  Put16(r, 334, times_accessed);
  return r;
}

harness::Options Plgrun(const Temp_Dir& tmp) {
  harness::Options o;
  o.argv = {harness::Bin("plgrun")};
  o.cwd = tmp.dir.string();
  o.env = {{"PLG_TIME_SCALE", "0"}};
  return o;
}

// From the main menu to the course menu.
::testing::AssertionResult Course_Menu(Session& s) {
  if (auto r = s.Wait_For_Text("all Done, exit to DOS"); !r) return r;
  s.Send("c");
  return s.Wait_For_Text("Add a new course to the database");
}

// Adds a course named name and answers YES; back at the course menu.
::testing::AssertionResult Add_And_Save(Session& s, const std::string& name) {
  s.Send("a");
  if (auto r = s.Wait_For_Text("PLG/ii  COURSE DATA"); !r) return r;
  s.Send(name + "\r");
  s.Send(keys::Esc);
  if (auto r = s.Wait_For_Text("Save this course?"); !r) return r;
  s.Send(keys::Enter);
  return s.Wait_For_Text("Add a new course to the database");
}

}  // namespace

TEST(Courses, AFileThatCannotTakeTheCourseStaysAsItWasAndTheMenuGoesOn) {
  Temp_Dir tmp;
  tmp.Write("PLG.DEF", "COURSE.DAT\r\n\r\nOFF\r\n");
  const std::string before = std::string(336, '\0') + Course_Bytes("Old Course", "", 4);
  tmp.Write("COURSE.DAT", before);
  const std::string path = (tmp.dir / "COURSE.DAT").string();

  // Read-only (for root, whom permissions do not stop: immutable).
  bool locked = ::geteuid() == 0 ? std::system(("chattr +i " + path + " 2>/dev/null").c_str()) == 0
                                 : (fs::permissions(path, fs::perms::owner_read), true);
  if (locked) {
    Session s(Plgrun(tmp));
    ASSERT_TRUE(Course_Menu(s));
    ASSERT_TRUE(Add_And_Save(s, "New Course"));
    EXPECT_NE(s.Transcript().find("Course NOT saved"), std::string::npos);
    EXPECT_FALSE(s.Exited());
    std::system(("chattr -i " + path + " 2>/dev/null").c_str());
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(tmp.Read("COURSE.DAT"), before);
  }

  // A full disk: the file may not grow by a course.
  {
    std::optional<platform::testing::File_Size_Limit> limit(std::in_place, before.size() + 100);  // inherited by the program
    std::unique_ptr<Session> s;
    try {
      s = std::make_unique<Session>(Plgrun(tmp));
    } catch (...) {
    }
    limit.reset();
    ASSERT_TRUE(s);
    ASSERT_TRUE(Course_Menu(*s));
    ASSERT_TRUE(Add_And_Save(*s, "New Course"));
    EXPECT_NE(s->Transcript().find("I/O ERROR writing COURSE.DAT"), std::string::npos);
    EXPECT_FALSE(s->Exited());
    EXPECT_EQ(tmp.Read("COURSE.DAT"), before);
  }

  // Damaged: a name whose length byte is above 45 is read as 45 characters; a file shorter
  // than a slot lists nothing and says so.
  std::string damaged = before;
  damaged[336] = char(200);
  damaged.replace(337, 45, std::string(45, 'N'));
  tmp.Write("COURSE.DAT", damaged);
  {
    Session s(Plgrun(tmp));
    ASSERT_TRUE(Course_Menu(s));
    s.Send("e");
    ASSERT_TRUE(s.Wait_For_Text("keys to select a course."));
    ASSERT_TRUE(s.Wait_For_Text(std::string(20, 'N')));
    s.Send(keys::Enter);
    ASSERT_TRUE(s.Wait_For_Text_At(3, 12, std::string(45, 'N')));
    s.Send(keys::Esc);
    ASSERT_TRUE(s.Wait_For_Text("Add a new course to the database"));
    EXPECT_EQ(tmp.Read("COURSE.DAT"), damaged);

    tmp.Write("COURSE.DAT", std::string(100, 'x'));
    s.Send("e");
    ASSERT_TRUE(s.Wait_For_Text("Add a new course to the database"));
    ASSERT_TRUE(s.Wait_Idle());
    EXPECT_NE(s.Transcript().find("I/O ERROR seeking in course data file."), std::string::npos);
    EXPECT_EQ(tmp.Read("COURSE.DAT"), std::string(100, 'x'));
  }
}

TEST(Courses, AddEditViewAndTheSlopeEstimator) {
  Temp_Dir tmp;
  tmp.Write("viewer", "#!/bin/sh\ncp \"$1\" seen.txt\n");
  ::chmod((tmp.dir / "viewer").c_str(), 0755);
  tmp.Write("PLG.DEF", "COURSE.DAT\r\n\r\nOFF\r\n\r\n\r\n\r\n\r\n\r\n\r\n" + (tmp.dir / "viewer").string() + "\r\n");
  harness::Options o;
  o.argv = {harness::Bin("plgrun")};
  o.cwd = tmp.dir.string();
  o.env = {{"PLG_TIME_SCALE", "0"}};
  Session s(o);
  ASSERT_TRUE(s.Wait_For_Text("all Done, exit to DOS"));
  s.Send("c");
  ASSERT_TRUE(s.Wait_For_Text("Add a new course to the database"));
  EXPECT_TRUE(s.Has_Text("* COURSE MENU *"));

  // Add: the name, then the blue distance of hole 1; Esc, and YES to the save question.
  s.Send("a");
  ASSERT_TRUE(s.Wait_For_Text("PLG/ii  COURSE DATA"));
  ASSERT_TRUE(s.Wait_For_Text_At(2, 71, "  1"));
  s.Send("Test Links\r");
  s.Send(keys::Down);
  ASSERT_TRUE(s.Wait_For_Text("Distance from BLUE tees"));
  s.Send(keys::F(1));  // the help screen of the field: PLG_CRS.PCS, screen 4
  ASSERT_TRUE(s.Wait_For_Text(" BLUE DISTANCE, HOLE 1 "));
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Until_Gone(" BLUE DISTANCE, HOLE 1 "));
  s.Send("350\r");
  ASSERT_TRUE(s.Wait_For_Text_At(7, 73, " 350"));  // the front-nine sum follows at once
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_For_Text("Save this course?"));
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text("Add a new course to the database"));
  std::string file = tmp.Read("COURSE.DAT");
  ASSERT_EQ(file.size(), 672u);
  EXPECT_EQ(file.substr(0, 336), std::string(336, '\0'));
  EXPECT_EQ(file.substr(336), Course_Bytes("Test Links", "", 1));

  // Edit: picked from the list; the comments typed; saved again.
  s.Send("e");
  ASSERT_TRUE(s.Wait_For_Text("keys to select a course."));
  ASSERT_TRUE(s.Wait_For_Text("Test Links"));
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text("PLG/ii  COURSE DATA"));
  s.Send(keys::Down);
  s.Send("by the lake\r");
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_For_Text("Save this course?"));
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text("Add a new course to the database"));
  EXPECT_EQ(tmp.Read("COURSE.DAT").substr(336), Course_Bytes("Test Links", "by the lake", 2));

  // View: COURSLST writes @, the viewer is given it, and it is removed again.
  s.Send("v");
  ASSERT_TRUE(s.Wait_For_Text("Add a new course to the database"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_NE(tmp.Read("seen.txt").find("Test Links"), std::string::npos);
  EXPECT_FALSE(fs::exists(tmp.dir / "@"));

  // The slope estimator runs on its own screen; Esc at its first prompt comes back.
  s.Send("s");
  ASSERT_TRUE(s.Wait_For_Text("GENDER (M/F)  [ ]"));
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_For_Text("Add a new course to the database"));
  s.Send("x");
  ASSERT_TRUE(s.Wait_For_Text("all Done, exit to DOS"));
}
