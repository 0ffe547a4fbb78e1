// Adding and editing rounds: the round list, the course list, the form, the putts warnings,
// the save question and the save.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "data/course_file.h"
#include "data/round_file.h"
#include "data/slot_file.h"
#include "plgrun/course_menu.h"
#include "plgrun/plgrun.h"
#include "plgrun/round_form.h"
#include "plgrun/round_menu.h"
#include "data/round_statistics.h"
#include "plgrun/round_statistics_screen.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "ui/dates.h"
#include "ui/header_window.h"
#include "ui/messages.h"
#include "ui/pick_list.h"
#include "ui/status_lines.h"

namespace plgrun {

namespace {

// A text cut to width and right-aligned in it.
std::string Right(std::string_view text, size_t width) {
  std::string t(text.substr(0, std::min(text.size(), width)));
  return std::string(width - t.size(), ' ') + t;
}

// A number right-aligned in width columns; a longer one keeps all its digits.
std::string Number(long n, size_t width) {
  std::string t = std::to_string(n);
  return t.size() >= width ? t : std::string(width - t.size(), ' ') + t;
}

// The first slot of the course file whose name is exactly name; 0 when there is none.
int Exact_Course_Slot(std::string_view path, std::string_view name) {
  data::Slot_File f(data::CourseRecord::kSize);
  if (f.Open(path) != 0) return 0;
  int slot = 0;
  if (f.Seek_Slot(1)) {
    for (int k = 1; f.Read() == data::Slot_File::Read_Result::Record; ++k) {
      if (data::CourseRecord::From_Bytes(f.data()).Name == name) {
        slot = k;
        break;
      }
    }
  }
  f.Close();
  return slot;
}

}  // namespace

Round_Unit& Round_State() {
  static Round_Unit r;
  return r;
}

std::string Round_File_Path() { return Round_State().data_path + Round_State().round_file; }

std::string Round_List_Entry(int n, const data::RoundRecord& r) {
  std::string number = std::to_string(n);
  size_t number_width = std::max<size_t>(3, number.size());
  size_t name_width = number_width >= 16 ? 0 : 13 - (number_width - 3);
  std::string date(r.DatePlayed.view());
  date.resize(6, ' ');
  std::string score = std::to_string(r.AdjustedScore);
  if (score.size() == 2) score = " " + score;
  std::string e = Right(number, number_width) + ":" + Right(r.CourseName.view(), name_width) + "\xB3" + date +
                  "\xB3" + Number(r.HolesPlayed, 2) + "\xB3" + score;
  return e;
}

std::vector<std::string> Round_List(std::string_view path, int slots) {
  std::vector<std::string> list;
  list.reserve(size_t(std::max(slots, 1)));
  list.emplace_back(kAddEntry);
  data::Slot_File f(data::RoundRecord::kSize, 1024);
  if (slots <= 1 || f.Open(path) != 0) return list;
  if (f.Seek_Slot(1)) {
    data::RoundRecord r;
    for (int k = 1; k < slots && f.Read() == data::Slot_File::Read_Result::Record; ++k) {
      r.Decode(f.data());
      list.push_back(Round_List_Entry(k, r));
    }
  }
  f.Close();
  return list;
}

Course_List Read_Course_List(std::string_view path) {
  Course_List list;
  data::Slot_File f(data::CourseRecord::kSize);
  if (f.Open(path) != 0) {
    ui::Error_Text(" COURSE DATA FILE NOT FOUND");
    return list;
  }
  if (!f.Seek_Slot(1)) {
    f.Close();
    ui::Error_Text(" WARNING!  POSSIBLE COURSE FILE FORMAT ERROR");
    return list;
  }
  std::vector<data::CourseRecord> courses;
  for (;;) {
    data::Slot_File::Read_Result got = f.Read();
    if (got == data::Slot_File::Read_Result::End) break;
    if (got == data::Slot_File::Read_Result::Failed) {
      f.Close();
      ui::Error_Text(" READ ERROR!  COURSE FILE FORMAT IS INVALID");
      return list;
    }
    courses.push_back(data::CourseRecord::From_Bytes(f.data()));
  }
  f.Close();
  for (int i = 0; i < int(courses.size()); ++i) list.slots.push_back(i + 1);
  std::stable_sort(list.slots.begin(), list.slots.end(), [&](int a, int b) {
    return courses[size_t(a - 1)].TimesAccessed > courses[size_t(b - 1)].TimesAccessed;
  });
  for (int s : list.slots) {
    const data::CourseRecord& c = courses[size_t(s - 1)];
    std::string_view name = c.Name.view();
    list.names.emplace_back(name.substr(0, std::min<size_t>(name.size(), 31)));
    list.counts.push_back(c.TimesAccessed);
  }
  return list;
}

std::string Accesses_Line(const std::vector<int>& counts) {
  std::string line = "ACCESSES\x10";
  for (int c : counts) {
    if (line.size() >= 59) break;
    line += Number(c, 3);
  }
  if (line.size() > 59) line.resize(59);
  return line;
}

void Set_Round_Defaults(data::RoundRecord& r, bool long_form) {
  data::Text<32> player = r.PlayerName;
  r = data::RoundRecord{};
  r.PlayerName = player;
  r.DatePlayed = ui::Today_MMDDYY();
  r.Gender = 'M';
  r.Tees = 'W';
  r.Conditions = r.Temperature = r.PlayType = 1;
  for (int h = 1; h <= 18; ++h) r.Putts[h] = 2;
  r.LongForm = long_form ? 1 : 0;
}

void Putts_Warnings(data::RoundRecord& r) {
  int first = data::First_Hole_Played(r), last = data::Last_Hole_Played(r);
  for (int h = first; h <= last; ++h) {
    if (r.Gross[h] == 0) {
      r.Putts[h] = 0;
      r.Fairway[h] = 0;
      r.Regulation[h] = 0;
    } else if (r.Putts[h] != 0 && r.Putts[h] >= r.Gross[h]) {
      ui::Notice_Text(25, "WARNING!  Putts >= gross (hole=" + std::to_string(h) + ")");
    }
  }
}

bool Save_Round(std::string_view path, int n, data::RoundRecord& round, const data::CourseRecord& course,
                bool short_form, bool add) {
  // Flashed with the number the round gets, then derived; a round of no hole (no score, and no
  // par on the course) would make its file fail the format test that every program applies
  // to the first round.
  auto prepare = [&](int number, data::RoundRecord& r) {
    ui::Flash_Message("SAVING ROUND# " + std::to_string(number));
    data::Derive_Round_Statistics(r, course, short_form, Screen_Statistics_Output());
    if (r.HolesPlayed >= 1 && r.HolesPlayed <= 18) return true;
    ui::Error_Text(" No hole has a score or a par  Round NOT saved");
    return false;
  };
  data::Write_Outcome saved;
  try {
    if (add) {
      saved = data::Append_Round(path, round, [&](int number, data::RoundRecord& r) {
        bool ok = prepare(number, r);
        round = r;
        return ok;
      });
    } else {
      if (!prepare(n, round)) return false;
      saved = data::Write_Round(path, n, round);
    }
  } catch (const platform::Run_Time_Error& e) {
    // The file is back as it was; the program goes on.
    ui::Error_Text(ui::Row_With_Name(" Yipes!  I/O ERROR writing ", path, "  Round NOT saved"));
    return false;
  }
  if (saved.status == data::Write_Outcome::Not_Opened)
    ui::Error_Text(" Yipes!  I/O ERROR opening " + std::string(path) + "  Round NOT saved");
  if (saved.status == data::Write_Outcome::Not_Positioned)
    ui::Error_Text(" Yipes! I/O ERROR seeking " + std::string(path) + "  Round NOT saved!");
  return bool(saved);
}

namespace {

// The round to work on: its number in the file, and whether it is added.
struct Round_Choice {
  int number = 1;
  bool add = true;
};

// The round to add or edit, from the round list when the file is there (slots > 0); false
// when none is taken.
bool Choose_Round(Round_Unit& u, const std::string& path, int slots, Round_Choice* choice) {
  if (slots == 0) {
    u.round.PlayerName = "";
    return true;
  }
  ui::Status_Flag("WORKING", 1, 25);
  std::vector<std::string> list = Round_List(path, slots);
  ui::Set_List_Colours(0, 0, 0, 0, 0, 0);
  ui::Status_Text(25, "              Use \x18\x19 keys to select add or edit.  ESC to cancel.");
  ui::Pick_List_Result picked = ui::Pick_List(list, 31);
  if (picked.chosen == 0) return false;
  if (picked.chosen == 1) {
    choice->number = slots;
    return true;
  }
  choice->number = picked.chosen - 1;
  choice->add = false;
  return data::Read_Round(path, choice->number, &u.round);
}

// A new round: the first round's player, the defaults, and the course picked from the course
// list (its use counted); false when none is taken.
bool Start_New_Round(Round_Unit& u, const std::string& path, const std::string& course_file,
                     const std::string& course_path, bool long_form) {
  data::RoundRecord first;
  u.round.PlayerName = data::Read_Round(path, 1, &first) ? first.PlayerName.str() : std::string();
  Set_Round_Defaults(u.round, long_form);
  ui::Status_Flag("WORKING", 1, 25);
  Course_List courses = Read_Course_List(course_path);
  if (courses.names.empty()) return false;
  ui::Status_Text(25, Accesses_Line(courses.counts));
  ui::Set_List_Colours(0, 7, 7, 0, 14, 0);
  ui::Pick_List_Result picked = ui::Pick_List(courses.names, 31);
  if (picked.chosen < 1 || picked.chosen > int(courses.names.size())) return false;
  Working_Flag();
  data::Course_Search found = data::Find_Course_At(course_path, courses.slots[size_t(picked.chosen - 1)], true, &u.course);
  if (!Show_Course_Search(found, course_file)) return false;
  u.round.CourseName = u.course.Name.str();
  return true;
}

// The course of a round being edited: the course of the same name; a course whose name only
// begins with it (an earlier PINE VALLEY for a round on PINE) is taken only when there is none.
bool Find_Course_Of_Round(Round_Unit& u, const std::string& course_file, const std::string& course_path) {
  int slot = Exact_Course_Slot(course_path, u.round.CourseName.view());
  Working_Flag();
  data::Course_Search found = slot > 0 ? data::Find_Course_At(course_path, slot, false, &u.course)
                                       : data::Find_Course(course_path, u.round.CourseName.view(), false, &u.course);
  return Show_Course_Search(found, course_file);
}

// The save question after the form, asked again after a save that failed (its error shown,
// the file as it was): the round typed is still here to be saved once the file can take it,
// edited or dropped. True when the form is to be shown again.
bool Ask_To_Save(Round_Unit& u, const std::string& path, const Round_Choice& choice, bool long_form,
                 data::RoundRecord& as_derived) {
  for (;;) {
    switch (ui::Choice_Bar("Save this round?", "YES  NO  EDIT")) {
      case 1:
        data::Forget_Derived_Values(u.round, as_derived);
        if (Save_Round(path, choice.number, u.round, u.course, !long_form, choice.add)) return false;
        as_derived = u.round;
        break;
      case 2:
        ui::Notice_Text(25, " NOT SAVED");
        return false;
      case 3:
        ui::Notice_Text(25, "RETURNING");
        return true;
      default:
        return false;
    }
  }
}

}  // namespace

void Add_Or_Edit_Round(const std::string& course_file) {
  Round_Unit& u = Round_State();
  if (u.round_file.empty()) return;
  const bool long_form = Program().long_form;
  const std::string path = Round_File_Path();
  int slots = 0;
  if (platform::dos::Exists(path)) {
    slots = data::Round_Count(path) + 1;
  } else {
    ui::Notice_Text(25, "NEW FILE");
  }
  Round_Choice choice;
  if (!Choose_Round(u, path, slots, &choice)) return;

  const std::string course_path = u.data_path + course_file;
  try {
    if (choice.add ? !Start_New_Round(u, path, course_file, course_path, long_form)
                   : !Find_Course_Of_Round(u, course_file, course_path))
      return;
  } catch (const platform::Run_Time_Error&) {
    // Counting the course's use could not be written: the course file is as it was.
    ui::Error_Text(ui::Row_With_Name(" I/O ERROR writing ", course_path, "  Round NOT entered"));
    return;
  }

  // What the last derivation made of the round: an adjusted score and a time played that are
  // still its own are derived again from the edited scores.
  data::RoundRecord as_derived = u.round;
  for (bool returning = false;; returning = true) {
    u.round.CourseFile = course_file;
    int first_field = choice.number == 1 ? 1 : 5;
    if (!Round_Form(u.round, choice.number, first_field, returning, long_form)) return;
    Putts_Warnings(u.round);
    if (!Ask_To_Save(u, path, choice, long_form, as_derived)) return;
  }
}

}  // namespace plgrun
