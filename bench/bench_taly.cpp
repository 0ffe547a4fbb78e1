// Speed and memory of TALY on a generated round file of one golfer.
//   bench_taly [rounds] [keep]   (default 100000; "keep" leaves the files for a profiler)
// Prints the median wall time of five runs of taly --report, taly --handicap and
// taly --csv holes, against cat of the round file to /dev/null (the report, the handicap)
// and cp of the CSV output (the export), with the ratios and the peak memory of each; then
// the peak memory at a hundredth of the rounds.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/measure.h"
#include "data/course_file.h"
#include "data/round_file.h"
#include "data/round_statistics.h"
#include "data/years.h"
#include "tests/harness/harness.h"

namespace fs = std::filesystem;

namespace {

struct Figures : bench::Figures {
  bool ok = true;
};

Figures Run_Once(const std::vector<std::string>& argv, const fs::path& dir, const fs::path& out_path) {
  Figures f;
  static_cast<bench::Figures&>(f) = bench::Run_Measured(argv, dir, out_path);
  f.ok = f.Ok();
  return f;
}

// The median time of five runs (the first run warms the page cache and does not count).
Figures Run(const std::vector<std::string>& argv, const fs::path& dir, const fs::path& out_path) {
  Run_Once(argv, dir, out_path);
  std::vector<Figures> runs;
  for (int i = 0; i < 5; ++i) runs.push_back(Run_Once(argv, dir, out_path));
  std::sort(runs.begin(), runs.end(), [](const Figures& a, const Figures& b) { return a.seconds < b.seconds; });
  Figures m = runs[2];
  for (const Figures& r : runs) m.ok = m.ok && r.ok;
  return m;
}

data::CourseRecord Course(const char* name, int shift) {
  const int par[18] = {4, 4, 3, 5, 4, 4, 3, 4, 5, 4, 4, 3, 5, 4, 4, 3, 4, 5};
  data::CourseRecord c;
  c.Name = name;
  for (int h = 1; h <= 18; ++h) {
    c.MensPar[h] = c.LadiesPar[h] = uint16_t(par[h - 1]);
    c.WhiteDistance[h] = uint16_t(par[h - 1] * 95 + (h * 37 + shift) % 60);
    c.BlueDistance[h] = uint16_t(c.WhiteDistance[h] + 20);
    c.RedDistance[h] = uint16_t(c.WhiteDistance[h] - 30);
  }
  for (int t = 1; t <= 3; ++t) {
    c.Ratings[t] = data::SixByteReal::From_Double(69.0 + t + shift % 3);
    c.Slopes[t] = uint16_t(115 + 5 * t + shift % 7);
  }
  return c;
}

void Make_Files(const fs::path& dir, long rounds) {
  fs::create_directories(dir);
  const data::CourseRecord courses[4] = {Course("PINE VALLEY", 1), Course("ELMS", 2), Course("OAKMONT", 3),
                                         Course("ST. ANDREWS", 4)};
  std::ofstream cf(dir / "COURSE.DAT", std::ios::binary);
  std::vector<uint8_t> cslot(data::CourseRecord::kSize, 0);
  cf.write(reinterpret_cast<const char*>(cslot.data()), std::streamsize(cslot.size()));
  for (const data::CourseRecord& c : courses) {
    c.Encode(cslot.data());
    cf.write(reinterpret_cast<const char*>(cslot.data()), std::streamsize(cslot.size()));
  }
  std::ofstream out(dir / "BENCH.GLF", std::ios::binary);
  std::vector<uint8_t> slot(data::RoundRecord::kSize, 0);
  out.write(reinterpret_cast<const char*>(slot.data()), std::streamsize(slot.size()));
  int year = 1980, month = 1, dom = 0;
  for (long n = 1; n <= rounds; ++n) {
    const data::CourseRecord& c = courses[n % 4];
    data::RoundRecord r;
    r.CourseName = c.Name.view();
    r.CourseFile = "COURSE.DAT";
    // Three rounds a day from 1 January 1980 on, in the order played, as a club's round file
    // holds them (100,000 rounds reach 2071).
    if (n % 3 == 1 && ++dom > data::Days_In_Month(year, month)) dom = 1, month = month == 12 ? (++year, 1) : month + 1;
    char date[16];
    std::snprintf(date, sizeof date, "%02d%02d%02d", month, dom, year % 100);
    r.DatePlayed = date;
    r.PlayerName = "JOHN Q. GOLFER";
    r.Gender = 'M';
    r.Tees = "BWR"[n % 3];
    r.Conditions = uint16_t(n % 6);
    r.PlayType = uint16_t(n % 4);
    for (int h = 1; h <= 18; ++h) {
      r.Gross[h] = uint8_t(c.MensPar[h] + (n * 7 + h * 3) % 4 - 1);
      r.Putts[h] = uint8_t(1 + (n + h) % 3);
      r.Fairway[h] = (n + h) % 2;
    }
    if (n % 2) r.Spl[3] = "SB";
    data::Derive_Round_Statistics(r, c, n % 2 == 0);
    r.Encode(slot.data());
    out.write(reinterpret_cast<const char*>(slot.data()), std::streamsize(slot.size()));
  }
  std::ofstream(dir / "PLG.DEF", std::ios::binary) << "COURSE.DAT\r\n\r\nOFF\r\nBENCH.GLF\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  long rounds = argc > 1 ? std::atol(argv[1]) : 100000;
  if (rounds < 100) rounds = 100;
  char tmpl[] = "/tmp/plg_bench_taly_XXXXXX";
  fs::path dir = ::mkdtemp(tmpl), small = dir / "small";
  Make_Files(dir, rounds);
  Make_Files(small, rounds / 100);
  std::string taly = harness::Bin("taly");

  Figures cat = Run({"cat", "BENCH.GLF"}, dir, "/dev/null");
  Figures report = Run({taly, "--report"}, dir, "/dev/null");
  Figures handicap = Run({taly, "--handicap", "BENCH.GLF"}, dir, "/dev/null");
  Figures csv = Run({taly, "--csv", "holes"}, dir, dir / "holes.csv");
  Figures cp = Run({"cp", "holes.csv", "copy.csv"}, dir, "/dev/null");
  Figures report_small = Run({taly, "--report"}, small, "/dev/null");
  Figures csv_small = Run({taly, "--csv", "holes"}, small, small / "holes.csv");

  auto mb = [](const fs::path& p) { return double(fs::file_size(p)) / 1e6; };
  long lines = 0;
  {
    std::ifstream in(dir / "holes.csv", std::ios::binary);
    for (std::string l; std::getline(in, l);) ++lines;
  }
  std::printf("round file: %ld rounds, %.1f MB; holes.csv %ld lines, %.1f MB\n", rounds, mb(dir / "BENCH.GLF"), lines,
              mb(dir / "holes.csv"));
  std::printf("%-28s %9s %9s %10s\n", "", "seconds", "ratio", "peak KB");
  auto line = [](const char* what, const Figures& f, const Figures& base) {
    std::printf("%-28s %9.3f %9.2f %10ld%s\n", what, f.seconds, f.seconds / base.seconds, f.peak_kb,
                f.ok ? "" : "  (failed)");
  };
  line("cat BENCH.GLF >/dev/null", cat, cat);
  line("taly --report (x cat)", report, cat);
  line("taly --handicap (x cat)", handicap, cat);
  line("cp holes.csv", cp, cp);
  line("taly --csv holes (x cp)", csv, cp);
  std::printf("peak KB at %ld rounds: --report %ld, --csv holes %ld\n", rounds / 100, report_small.peak_kb,
              csv_small.peak_kb);
  if (argc > 2 && std::string(argv[2]) == "keep") std::printf("files kept in %s\n", dir.c_str());
  else fs::remove_all(dir);
  return 0;
}
