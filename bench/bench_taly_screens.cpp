// TALY's screens on many rounds.
//   bench_taly_screens [rounds]   (default 100000)
// The dashboard redrawn after a filter change (the selection, its figures and handicap, the
// screen in video memory), in process on the headless backend, the median of 9 against the
// goal of 0.2 s; and the bytes the terminal gets for one Down in the rounds list against one
// Down in the pick list of the demo program, whole and for each cell of the entries redrawn.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/course_file.h"
#include "data/round_file.h"
#include "data/round_statistics.h"
#include "platform/headless.h"
#include "taly/screens.h"
#include "tests/harness/harness.h"
#include "ui/screen.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPars[18] = {4, 4, 3, 5, 4, 4, 3, 4, 5, 4, 4, 3, 5, 4, 4, 3, 4, 5};

// A data directory of n rounds at two courses over many seasons.
void Make_Data(const fs::path& d, long n) {
  fs::create_directories(d);
  std::string courses(data::CourseRecord::kSize, '\0');
  std::vector<data::CourseRecord> cs(2);
  for (int k = 0; k < 2; ++k) {
    data::CourseRecord& c = cs[size_t(k)];
    c.Name.assign(k ? "MAPLE RIDGE" : "HERON CREEK");
    for (int h = 1; h <= 18; ++h) {
      c.MensPar[h] = c.LadiesPar[h] = uint16_t(kPars[h - 1]);
      c.BlueDistance[h] = c.WhiteDistance[h] = c.RedDistance[h] = uint16_t(kPars[h - 1] * 90 + h * 3);
    }
    for (int t = 1; t <= 3; ++t) c.Ratings[t] = data::SixByteReal::From_Double(70.5 + k), c.Slopes[t] = uint16_t(120 + k);
    data::Total_Course(c);
    data::CourseRecord::Bytes b = c.Encode();
    courses.append(b.begin(), b.end());
  }
  std::ofstream(d / "COURSE.DAT", std::ios::binary) << courses;
  std::ofstream out(d / "MANY.GLF", std::ios::binary);
  out << std::string(data::RoundRecord::kSize, '\0');
  unsigned seed = 7;
  for (long i = 0; i < n; ++i) {
    int k = int(i % 2);
    data::RoundRecord r;
    r.CourseName.assign(cs[size_t(k)].Name.str());
    r.CourseFile.assign("COURSE.DAT");
    char date[8];
    std::snprintf(date, sizeof date, "%02ld%02ld%02ld", i / 28 % 12 + 1, i % 28 + 1, (i / 336) % 80);
    r.DatePlayed.assign(date);
    r.HolesPlayed = 18;
    r.PlayerName.assign("Bench Golfer");
    r.Gender = 'M';
    r.Tees = 'W';
    for (int h = 1; h <= 18; ++h) {
      seed = seed * 1103515245 + 12345;
      r.Gross[h] = uint8_t(kPars[h - 1] + int(seed >> 16) % 3);
      r.Putts[h] = uint8_t(1 + int(seed >> 20) % 3);
      r.Fairway[h] = uint8_t(seed >> 24 & 1);
    }
    r.CourseRating = data::SixByteReal::From_Double(70.5 + k);
    r.Slope = uint8_t(120 + k);
    data::Derive_Round_Statistics(r, cs[size_t(k)], true);
    data::RoundRecord::Bytes b = r.Encode();
    out.write(reinterpret_cast<const char*>(b.data()), long(b.size()));
  }
  std::ofstream(d / "PLG.DEF", std::ios::binary) << "COURSE.DAT\r\n\r\nOFF\r\nMANY.GLF\r\nFORM=SHORT\r\n";
}

double Dashboard_After_Filter(const fs::path& d, bool* ok) {
  fs::current_path(d);
  taly::Screen_Model m;
  std::string failed;
  *ok = m.Load(&failed) == 0 && m.set.rounds.size() > 0;
  std::vector<double> runs;
  for (int i = 0; i < 9; ++i) {
    stats::Filter f;
    f.course = i % 2 ? "MAPLE" : "HERON";
    auto t = Clock::now();
    m.Set_Filter(f);
    taly::Draw_Dashboard(m);
    runs.push_back(std::chrono::duration<double>(Clock::now() - t).count());
  }
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

// Bytes of one Down once the list is shown and idle.
size_t Bytes_Of_A_Move(harness::Options o, const std::string& shown, const std::string& open_keys) {
  harness::Session s(std::move(o));
  if (!open_keys.empty()) {
    if (!s.Wait_For_Text("TALY MENU", 20000)) return 0;
    s.Send(open_keys);
  }
  if (!s.Wait_For_Text(shown, 20000) || !s.Wait_Idle(20000)) return 0;
  size_t before = s.Output_Bytes();
  s.Send(harness::keys::Down);
  if (!s.Wait_Idle(20000)) return 0;
  size_t bytes = s.Output_Bytes() - before;
  s.Signal(SIGTERM);
  (void)s.Wait_Exit();
  return bytes;
}

// Seconds from the key of a screen to the screen shown and idle.
double Screen_Shown(harness::Options o, const std::string& key, const std::string& shown) {
  harness::Session s(std::move(o));
  if (!s.Wait_For_Text("TALY MENU", 20000) || !s.Wait_Idle(20000)) return -1;
  auto t = Clock::now();
  s.Send(key);
  if (!s.Wait_For_Text(shown, 20000) || !s.Wait_Idle(20000)) return -1;
  double sec = std::chrono::duration<double>(Clock::now() - t).count();
  s.Signal(SIGTERM);
  (void)s.Wait_Exit();
  return sec;
}

}  // namespace

int main(int argc, char** argv) {
  long n = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 100000;
  if (n < 1 || n > 2000000) {
    std::fprintf(stderr, "bench_taly_screens: rounds must be 1 to 2000000\n");
    return 2;
  }
  char tmpl[] = "/tmp/plg_bench_taly_XXXXXX";
  fs::path root = ::mkdtemp(tmpl);
  fs::path old = fs::current_path();
  Make_Data(root, n);
  platform::Use_Headless();
  ui::Start_Screen();
  bool ok = false;
  double sec = Dashboard_After_Filter(root, &ok);
  fs::current_path(old);
  std::printf("dashboard of %ld rounds after a filter change: %.4f s (median of 9), %.2f of the 0.2 s goal%s\n", n,
              sec, sec / 0.2, ok ? "" : "   (the rounds could not be read)");

  harness::Options taly;
  taly.argv = {harness::Bin("taly")};
  taly.cwd = root.string();
  taly.env = {{"PLG_TIME_SCALE", "0"}};
  std::printf("on the terminal, key to screen shown (idle included): rounds list %.3f s, trend plot %.3f s, "
              "courses %.3f s\n",
              Screen_Shown(taly, "r", "* ROUNDS *"), Screen_Shown(taly, "t", "* TRENDS *"),
              Screen_Shown(taly, "c", "* COURSES *"));
  size_t rounds = Bytes_Of_A_Move(taly, "* ROUNDS *", "r");
  harness::Options pick;
  pick.argv = {harness::Test_Bin("pick_demo"), std::to_string(n)};
  size_t demo = Bytes_Of_A_Move(pick, "entry 1 of the list", "");
  // A move redraws the two entries the bar leaves and reaches: 66 cells each in the rounds
  // list, 31 in the demo's list.
  double per_cell_rounds = double(rounds) / (2 * 66), per_cell_demo = double(demo) / (2 * 31);
  std::printf("one Down in the rounds list: %zu bytes (%.2f a cell of the two entries)\n", rounds, per_cell_rounds);
  std::printf("one Down in the pick list:   %zu bytes (%.2f a cell), ratio a cell %.2f\n", demo, per_cell_demo,
              per_cell_demo > 0 ? per_cell_rounds / per_cell_demo : 0.0);
  fs::remove_all(root);
  return 0;
}
