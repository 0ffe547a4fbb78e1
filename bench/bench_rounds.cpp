// Speed of round entry: opening the round list of a round file (reading every round into its
// entry and drawing the first page of the pick list) on files of 1,000 and 50,000 rounds, and
// one save (the statistics derived, then the round written over round 1 and appended).
//   bench_rounds [repeats]   (default 5)
// Runs in-process on the headless screen; the file lives in a temporary directory.
#include <unistd.h>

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
#include "plgrun/round_menu.h"
#include "data/round_statistics.h"
#include "platform/headless.h"
#include "ui/pick_list.h"
#include "ui/screen.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

data::CourseRecord Course() {
  data::CourseRecord c;
  c.Name = "HERON CREEK GOLF CLUB";
  for (int h = 1; h <= 18; ++h) {
    c.MensPar[h] = c.LadiesPar[h] = uint16_t(h % 4 == 0 ? 3 : h % 5 == 0 ? 5 : 4);
    c.BlueDistance[h] = c.WhiteDistance[h] = c.RedDistance[h] = uint16_t(300 + h);
  }
  c.Ratings[2] = data::SixByteReal::From_Double(70.4);
  c.Slopes[2] = 125;
  return c;
}

data::RoundRecord Round(const data::CourseRecord& c, int k) {
  data::RoundRecord r;
  r.CourseName = c.Name.str();
  r.CourseFile = "COURSE.DAT";
  r.DatePlayed = "041494";
  r.PlayerName = "Bench Golfer";
  r.Gender = 'M';
  r.Tees = 'W';
  for (int h = 1; h <= 18; ++h) {
    r.Gross[h] = uint8_t((c.MensPar[h] & 0xFF) + (h + k) % 3);
    r.Putts[h] = uint8_t(1 + (h + k) % 3);
    r.Fairway[h] = h % 2;
  }
  return r;
}

void Make_File(const fs::path& path, int rounds, const data::CourseRecord& c) {
  std::ofstream out(path, std::ios::binary);
  std::vector<uint8_t> slot(data::RoundRecord::kSize, 0);
  out.write(reinterpret_cast<const char*>(slot.data()), std::streamsize(slot.size()));
  data::Statistics_Output quiet;
  for (int k = 1; k <= rounds; ++k) {
    data::RoundRecord r = Round(c, k);
    data::Derive_Round_Statistics(r, c, true, quiet);
    r.Encode(slot.data());
    out.write(reinterpret_cast<const char*>(slot.data()), std::streamsize(slot.size()));
  }
}

// Builds the list and runs the pick list until it waits for a key (the headless backend
// then has none and ends it): the time the golfer waits for the list.
double Open_List(const std::string& path, int slots) {
  auto t = Clock::now();
  std::vector<std::string> list = plgrun::Round_List(path, slots);
  try {
    ui::Pick_List(list, 31);
  } catch (const platform::Keys_Exhausted&) {
  }
  return Since(t);
}

}  // namespace

int main(int argc, char** argv) {
  int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  char tmpl[] = "/tmp/plg_bench_rounds_XXXXXX";
  fs::path dir = ::mkdtemp(tmpl);
  platform::Use_Headless();
  ui::Start_Screen();
  data::CourseRecord course = Course();

  std::printf("round list (build every entry, draw the first page), best of %d:\n", repeats);
  for (int rounds : {1000, 50000}) {
    fs::path file = dir / ("R" + std::to_string(rounds) + ".GLF");
    Make_File(file, rounds, course);
    int slots = data::Round_Count(file.string()) + 1;
    double best = 1e9;
    size_t entries = 0;
    for (int i = 0; i < repeats; ++i) best = std::min(best, Open_List(file.string(), slots));
    entries = plgrun::Round_List(file.string(), slots).size();
    std::printf("  %6d rounds: %8.4f s  (%zu entries)%s\n", rounds, best, entries,
                rounds == 50000 ? (best <= 0.3 ? "   target 0.3 s: met" : "   target 0.3 s: MISSED") : "");
  }

  // One save: derive and write, over round 1 of a file of 1,000 rounds and appended.
  fs::path file = dir / "R1000.GLF";
  data::Statistics_Output quiet;
  constexpr int kSaves = 2000;
  double derive = 0, replace = 0, append = 0;
  for (int i = 0; i < kSaves; ++i) {
    data::RoundRecord r = Round(course, i);
    auto t = Clock::now();
    data::Derive_Round_Statistics(r, course, true, quiet);
    derive += Since(t);
    t = Clock::now();
    data::Write_Round(file.string(), 1, r);
    replace += Since(t);
    t = Clock::now();
    data::Write_Round(file.string(), data::Round_Count(file.string()) + 1, r);
    append += Since(t);
  }
  double per_save = (derive + replace) / kSaves * 1000;
  std::printf("one save, mean of %d:\n", kSaves);
  std::printf("  derive statistics      %8.4f ms\n", derive / kSaves * 1000);
  std::printf("  write over round 1     %8.4f ms\n", replace / kSaves * 1000);
  std::printf("  append a round         %8.4f ms\n", append / kSaves * 1000);
  std::printf("  derive + write         %8.4f ms   target 5 ms: %s\n", per_save, per_save <= 5 ? "met" : "MISSED");
  fs::remove_all(dir);
  return 0;
}
