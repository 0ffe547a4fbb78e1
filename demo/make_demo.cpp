// make_demo DIR: writes a demo data directory for the main program: a course file with a
// few courses, a round file of two seasons, the stroke index of one course (COURSE.SI) and a
// configuration file. Files that are already there are left as they are, so that what was
// entered in the demo stays.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "data/course_file.h"
#include "data/round_file.h"
#include "data/round_statistics.h"
#include "data/safe_replace.h"
#include "data/settings_file.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/standard_options.h"
#include "platform/temporaries.h"

namespace {

struct Demo_Course {
  const char* name;
  const char* comments;
  int par[18];
  int white[18];
  double rating_blue, rating_white, rating_red;
  int slope_blue, slope_white, slope_red;
};

const Demo_Course kCourses[] = {
    {"Heron Creek Golf Club", "Tree-lined, water on 5, 12 and 17",
     {4, 4, 3, 5, 4, 4, 3, 4, 5, 4, 3, 4, 5, 4, 4, 3, 4, 5},
     {385, 402, 168, 512, 371, 420, 155, 398, 530, 410, 182, 366, 498, 405, 377, 145, 415, 520},
     72.4, 70.9, 72.8, 131, 127, 129},
    {"Maple Ridge Municipal", "Short and hilly; walking only before noon",
     {4, 3, 4, 4, 5, 3, 4, 4, 4, 4, 4, 3, 5, 4, 3, 4, 4, 5},
     {340, 150, 362, 318, 476, 132, 355, 341, 388, 352, 330, 161, 489, 344, 140, 366, 325, 470},
     68.9, 67.5, 69.8, 119, 115, 117},
    {"Sandpiper Links", "Open seaside course, windy afternoons",
     {5, 4, 4, 3, 4, 4, 5, 3, 4, 4, 4, 3, 5, 4, 4, 3, 4, 5},
     {505, 412, 388, 176, 402, 365, 548, 190, 421, 396, 418, 170, 512, 384, 401, 205, 395, 530},
     74.1, 72.2, 73.5, 138, 133, 131},
};

// The demo golfer's rounds: two seasons at two courses, some of nine holes, every third
// round from the long form with its SPL codes. Scores come from a fixed sequence, so that
// every run writes the same bytes; the golfer gets a little better in the second season.
struct Demo_Round {
  int course;        // index into kCourses
  const char* date;  // MMDDYY
  int first, last;   // the holes played
  char tees;
  uint16_t conditions, temperature, play_type;
  double cash, bets, hours;  // hours 0: worked out on saving
};

const Demo_Round kRounds[] = {
    {0, "041425", 1, 18, 'W', 1, 3, 1, 32.0, -2.5, 4.3},  {1, "042625", 1, 18, 'W', 0, 2, 0, 18.5, 5.0, 3.8},
    {0, "050325", 1, 18, 'W', 2, 3, 2, 32.0, 7.5, 4.0},   {1, "051025", 1, 9, 'W', 1, 2, 1, 9.0, 0.0, 0.0},
    {1, "051725", 10, 18, 'W', 1, 2, 1, 9.0, 0.0, 0.0},   {0, "052425", 1, 18, 'W', 3, 2, 3, 45.0, -10.0, 4.5},
    {1, "060725", 1, 18, 'W', 1, 1, 0, 18.5, 2.0, 0.0},   {0, "061425", 1, 18, 'B', 2, 1, 2, 32.0, -5.0, 4.2},
    {0, "062825", 1, 18, 'W', 1, 1, 1, 32.0, 0.0, 0.0},   {1, "070525", 1, 9, 'W', 4, 0, 1, 9.0, 0.0, 0.0},
    {1, "071225", 1, 18, 'W', 1, 1, 0, 18.5, 4.0, 3.9},   {0, "072625", 1, 18, 'W', 0, 1, 3, 45.0, 15.0, 4.4},
    {0, "080925", 1, 18, 'W', 1, 2, 1, 32.0, -2.0, 0.0},  {1, "082325", 10, 18, 'W', 2, 2, 1, 9.0, 0.0, 0.0},
    {0, "090625", 1, 18, 'W', 5, 4, 2, 32.0, 3.0, 4.6},   {1, "092025", 1, 18, 'W', 1, 4, 0, 18.5, 1.0, 0.0},
    {0, "100425", 1, 18, 'W', 2, 5, 1, 32.0, -4.0, 4.1},  {0, "041126", 1, 18, 'W', 3, 4, 1, 34.0, -3.0, 4.4},
    {1, "041826", 1, 9, 'W', 1, 3, 1, 9.5, 0.0, 0.0},     {1, "042526", 10, 18, 'W', 1, 3, 1, 9.5, 0.0, 0.0},
    {0, "050926", 1, 18, 'W', 1, 2, 0, 34.0, 6.0, 4.0},   {1, "052326", 1, 18, 'W', 0, 2, 2, 19.0, 10.0, 3.7},
    {0, "060626", 1, 18, 'B', 2, 1, 3, 48.0, -12.0, 4.6}, {0, "062026", 1, 18, 'W', 1, 1, 1, 34.0, 2.5, 0.0},
    {1, "070426", 1, 18, 'W', 4, 0, 0, 19.0, 0.0, 3.9},   {0, "071826", 1, 18, 'W', 1, 1, 2, 34.0, 5.0, 4.2},
    {1, "080126", 1, 9, 'W', 1, 1, 1, 9.5, 0.0, 0.0},     {0, "081526", 1, 18, 'W', 0, 2, 1, 34.0, -1.0, 0.0},
    {1, "082926", 1, 18, 'W', 2, 3, 0, 19.0, 8.0, 3.8},   {0, "091226", 1, 18, 'W', 1, 4, 3, 48.0, 20.0, 4.3},
    {0, "092626", 1, 18, 'W', 1, 4, 1, 34.0, 0.0, 4.1},   {1, "101026", 10, 18, 'W', 3, 5, 1, 9.5, 0.0, 0.0},
};

// The stroke index of Heron Creek for men and ladies (the demo's stroke-index file).
const char* const kStrokeIndexLines =
    "Heron Creek Golf Club,M,5,1,15,11,7,3,17,9,13,4,16,8,12,2,10,18,6,14\r\n"
    "Heron Creek Golf Club,F,7,3,15,1,9,5,17,11,13,6,16,10,2,4,12,18,8,14\r\n";

data::CourseRecord Make_Course(const Demo_Course& c) {
  data::CourseRecord r;
  r.Name = c.name;
  r.Comments = c.comments;
  for (int h = 1; h <= 18; ++h) {
    int w = c.white[h - 1];
    r.WhiteDistance[h] = uint16_t(w);
    r.BlueDistance[h] = uint16_t(w + 15 + h % 3 * 5);
    r.RedDistance[h] = uint16_t(w - 40 - h % 4 * 5);
    r.MensPar[h] = uint16_t(c.par[h - 1]);
    int ladies = c.par[h - 1];
    if (ladies == 4 && w > 415) ladies = 5;
    r.LadiesPar[h] = uint16_t(ladies);
  }
  r.Ratings[1] = data::SixByteReal::From_Double(c.rating_blue);
  r.Ratings[2] = data::SixByteReal::From_Double(c.rating_white);
  r.Ratings[3] = data::SixByteReal::From_Double(c.rating_red);
  r.Slopes[1] = uint16_t(c.slope_blue);
  r.Slopes[2] = uint16_t(c.slope_white);
  r.Slopes[3] = uint16_t(c.slope_red);
  return r;
}

// A fixed sequence of numbers 0..99 (a linear congruential generator with a fixed seed).
class Sequence {
 public:
  int Next() {
    state_ = state_ * 1103515245u + 12345u;
    return int((state_ >> 16) % 100);
  }

 private:
  uint32_t state_ = 20250414u;
};

// A round as the golfer types it, hole by hole; its statistics are derived as the main
// program derives them when it saves a round.
data::RoundRecord Make_Round(int n, Sequence& seq) {
  const Demo_Round& d = kRounds[n];
  const Demo_Course& c = kCourses[d.course];
  const bool long_form = n % 3 == 2;
  const bool second_season = d.date[4] == '2' && d.date[5] == '6';
  data::RoundRecord r;
  r.CourseName = c.name;
  r.CourseFile = "COURSE.DAT";
  r.DatePlayed = d.date;
  r.PlayerName = "Demo Golfer";
  r.Gender = 'M';
  r.Tees = d.tees;
  r.Conditions = d.conditions;
  r.Temperature = d.temperature;
  r.PlayType = d.play_type;
  for (int h = d.first; h <= d.last; ++h) {
    int par = c.par[h - 1];
    int roll = seq.Next() + (second_season ? -6 : 0) + (d.conditions >= 2 ? 5 : 0);
    int over = roll < 6 ? -1 : roll < 42 ? 0 : roll < 80 ? 1 : roll < 95 ? 2 : 3;
    int putts = over < 0 ? 1 + seq.Next() % 2 : over == 0 ? 1 + (seq.Next() < 75) : 2 + (seq.Next() < 15);
    if (par + over - putts < 1) putts = par + over - 1;
    std::string spl;
    if (long_form) {
      int shot = seq.Next();
      if (over == 0 && putts == 1) spl = shot < 30 ? "BS" : shot < 70 ? "Y" : "";
      else if (over >= 2) spl = shot < 30 ? "H" : shot < 50 ? "B" : shot < 60 ? "O" : shot < 70 ? "F" : "";
      else if (over == 1 && shot < 15) spl = "B";
      if (over <= 0 && par >= 4 && shot >= 94) {
        spl = "C";  // holed from off the green
        putts = 0;
      }
    }
    r.Gross[h] = uint8_t(par + over);
    r.Putts[h] = uint8_t(putts);
    r.Fairway[h] = par > 3 && seq.Next() < (second_season ? 60 : 50);
    r.Spl[h] = spl;
  }
  r.CashSpent = data::SixByteReal::From_Double(d.cash);
  r.BetsWonLost = data::SixByteReal::From_Double(d.bets);
  r.HoursPlayed = data::SixByteReal::From_Double(d.hours);
  data::Statistics_Output quiet;
  data::Derive_Round_Statistics(r, Make_Course(c), !long_form, quiet);
  return r;
}

// The user's guide beside the programs (build/guide), linked into the demo folder, whose
// PLG.DEF names it as the DOC path; "" when there is none.
std::string Doc_Path(const std::string& base) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path guide = fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "guide";
  fs::path link = fs::path(base) / "docs";
  if (!fs::exists(fs::symlink_status(link, ec)) && fs::is_directory(guide, ec)) fs::create_directory_symlink(guide, link, ec);
  return fs::is_directory(link, ec) ? "docs/" : "";
}

// Each file is made under a temporary name beside it and moved into place whole, so that a
// run stopped part-way leaves no short file that later runs would keep.
bool Write_Config(const std::string& path, const std::string& doc_path) {
  data::Whole_File_Writer w;
  return w.Open(path) == 0 && w.Write(data::New_Config_Text("DEMO.GLF", doc_path, data::Default_Viewer())) == 0 &&
         w.Commit() == 0;
}

// Writes records 1..count through the data layer into a temporary file, then moves it into
// place; on a failure (a full disk, a file-size limit) nothing is left under either name.
template <typename Write_One>
bool Write_New_File(const std::string& path, int count, Write_One write_one) {
  data::Whole_File_Writer w;
  if (w.Open(path) != 0) return false;
  try {
    for (int n = 1; n <= count; ++n)
      if (!write_one(w.Temp_Path(), n)) return false;
  } catch (const platform::Run_Time_Error&) {
    return false;
  }
  return w.Commit() == 0;
}

int Make(const std::string& dir) {
  if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "%s: %s\n", platform::cp437::To_Locale(dir).c_str(), std::strerror(errno));
    return 1;
  }
  std::string base = dir;
  if (base.back() != '/') base += '/';
  // Every name is matched case-blind, as the programs open them.
  std::string courses = base + "COURSE.DAT";
  if (platform::dos::Exists(courses)) {
    std::printf("%s is there already; left as it is\n", platform::cp437::To_Locale(courses).c_str());
  } else {
    int n = int(std::size(kCourses));
    bool ok = Write_New_File(courses, n, [&](const std::string& temp, int i) {
      data::CourseRecord r = Make_Course(kCourses[i - 1]);
      return bool(data::Write_Course(temp, i, r));
    });
    if (!ok) {
      std::fprintf(stderr, "make_demo: write failed: %s not written\n", platform::cp437::To_Locale(courses).c_str());
      return 1;
    }
    std::printf("wrote %s (%d courses)\n", platform::cp437::To_Locale(courses).c_str(), n);
  }
  std::string rounds = base + "DEMO.GLF";
  if (platform::dos::Exists(rounds)) {
    std::printf("%s is there already; left as it is\n", platform::cp437::To_Locale(rounds).c_str());
  } else {
    int n = int(std::size(kRounds));
    Sequence seq;
    bool ok = Write_New_File(rounds, n, [&](const std::string& temp, int i) {
      return bool(data::Write_Round(temp, i, Make_Round(i - 1, seq)));
    });
    if (!ok) {
      std::fprintf(stderr, "make_demo: write failed: %s not written\n", platform::cp437::To_Locale(rounds).c_str());
      return 1;
    }
    std::printf("wrote %s (%d rounds)\n", platform::cp437::To_Locale(rounds).c_str(), n);
  }
  std::string stroke_index = base + "COURSE.SI";
  if (platform::dos::Exists(stroke_index)) {
    std::printf("%s is there already; left as it is\n", platform::cp437::To_Locale(stroke_index).c_str());
  } else {
    data::Whole_File_Writer w;
    if (w.Open(stroke_index) != 0 || w.Write(kStrokeIndexLines) != 0 || w.Commit() != 0) {
      std::fprintf(stderr, "make_demo: write failed: %s not written\n", platform::cp437::To_Locale(stroke_index).c_str());
      return 1;
    }
    std::printf("wrote %s\n", platform::cp437::To_Locale(stroke_index).c_str());
  }
  std::string config = base + "PLG.DEF";
  if (platform::dos::Exists(config)) {
    std::printf("%s is there already; left as it is\n", platform::cp437::To_Locale(config).c_str());
  } else if (!Write_Config(config, Doc_Path(base))) {
    std::fprintf(stderr, "make_demo: write failed: %s not written\n", platform::cp437::To_Locale(config).c_str());
    return 1;
  } else {
    std::printf("wrote %s\n", platform::cp437::To_Locale(config).c_str());
  }
  return 0;
}

}  // namespace

constexpr platform::Program_About kAbout{
    "make_demo", "writes a demo data directory for the main program",
    "Usage: make_demo DIR\n"
    "\n"
    "Makes DIR when it is missing and writes a course file, a round file, the stroke\n"
    "index of one course (COURSE.SI) and a PLG.DEF into it; a file that is there\n"
    "already is left as it is.\n"};

int main(int argc, char** argv) {
  if (int code = platform::Standard_Options(argc, argv, kAbout); code >= 0) return code;
  if (argc != 2 || argv[1][0] == '\0') {
    std::fprintf(stderr, "usage: make_demo DIR\n");
    return 2;
  }
  std::setlocale(LC_CTYPE, "");  // names are shown in the locale's character set
  // An interrupted run leaves no temporary file behind; a file too large fails as a write.
  platform::Prepare_Process();
  try {
    return Make(argv[1]);
  } catch (const platform::Run_Time_Error& e) {
    std::fprintf(stderr, "make_demo: %s\n", e.what());
    return 1;
  }
}
