// Speed and memory of ROUNDLST and COURSLST on generated files, each against cp of its own
// output in the same run.
//   bench_listers [records ...]   (default 100000 1000000)
//   bench_listers --make DIR records   (only writes DIR/BENCH.GLF and DIR/BENCH.DAT, for profiling)
// For each size: ROUNDLST /A /S to a file, ROUNDLST /@, COURSLST /A /S to a file and
// COURSLST /@, each run in turn with a cp of the text it wrote (A B A B ...), and for the
// report file @, which is synced before it takes its name, also with a cp and a sync (dd
// conv=fsync); prints the median time of each, the median of the paired ratios, the size of
// the text and the lister's peak memory. Aim: every ratio within 1.5.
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
#include "tests/harness/harness.h"

namespace fs = std::filesystem;

namespace {

struct Figures {
  double seconds = 0;
  long peak_kb = 0;
  bool ok = false;
};

// Runs argv in dir without a terminal, standard output into out_path (or /dev/null).
Figures Run(const std::vector<std::string>& argv, const fs::path& dir, const fs::path& out_path) {
  bench::Figures m = bench::Run_Measured(argv, dir, out_path.empty() ? fs::path("/dev/null") : out_path);
  return {m.seconds, m.peak_kb, m.Ok()};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void Make_Round_File(const fs::path& path, long rounds) {
  std::ofstream out(path, std::ios::binary);
  std::vector<uint8_t> slot(data::RoundRecord::kSize, 0);
  out.write(reinterpret_cast<const char*>(slot.data()), std::streamsize(slot.size()));
  const char* courses[] = {"PINE VALLEY GOLF CLUB", "ELMS", "OAKMONT COUNTRY CLUB", "ST. ANDREWS"};
  for (long n = 1; n <= rounds; ++n) {
    data::RoundRecord r;
    r.CourseName = courses[n % 4];
    r.CourseFile = "COURSE.DAT";
    r.DatePlayed = "0615" + std::to_string(10 + n % 90);
    r.HolesPlayed = 18;
    r.PlayerName = "JOHN Q. GOLFER";
    r.Gender = 'M';
    r.Tees = "BWR"[n % 3];
    r.AdjustedScore = uint8_t(70 + n % 30);
    r.Conditions = uint16_t(n % 6);
    r.Temperature = uint16_t(n % 6);
    r.PlayType = uint16_t(n % 4);
    for (int h = 1; h <= 18; ++h) {
      r.Gross[h] = uint8_t(3 + (n + h) % 5);
      r.Putts[h] = uint8_t(1 + (n * h) % 3);
      r.Fairway[h] = (n + h) % 2;
      r.Regulation[h] = (n + h) % 3 == 0;
    }
    r.LongForm = n % 2;
    r.Spl[3] = "SB";
    r.TotalGross = 85;
    r.TotalPutts = 33;
    r.CashSpent = data::SixByteReal::From_Double(double(n % 1000) / 8);
    r.BetsWonLost = data::SixByteReal::From_Double(-double(n % 17) / 4);
    r.HoursPlayed = data::SixByteReal::From_Double(double(n % 50) / 10);
    r.CourseRating = data::SixByteReal::From_Double(65 + double(n % 90) / 10);
    r.Slope = uint16_t(100 + n % 50);
    r.Encode(slot.data());
    out.write(reinterpret_cast<const char*>(slot.data()), std::streamsize(slot.size()));
  }
}

void Make_Course_File(const fs::path& path, long courses) {
  std::ofstream out(path, std::ios::binary);
  std::vector<uint8_t> slot(data::CourseRecord::kSize, 0);
  out.write(reinterpret_cast<const char*>(slot.data()), std::streamsize(slot.size()));
  const char* names[] = {"PINE VALLEY GOLF CLUB", "ELMS", "OAKMONT COUNTRY CLUB", "ST. ANDREWS OLD COURSE"};
  for (long n = 1; n <= courses; ++n) {
    data::CourseRecord c;
    c.Name = names[n % 4];
    c.Comments = n % 3 == 0 ? "" : "Fast greens, \xC4\xC4 water on 7 and 16";
    for (int h = 1; h <= 18; ++h) {
      c.MensPar[h] = uint16_t(3 + (n + h) % 3);
      c.LadiesPar[h] = uint16_t(3 + (n * h) % 3);
      c.BlueDistance[h] = uint16_t(150 + (n * 7 + h * 31) % 400);
      c.WhiteDistance[h] = uint16_t(140 + (n * 5 + h * 29) % 380);
      c.RedDistance[h] = uint16_t(120 + (n * 3 + h * 23) % 350);
    }
    for (int t = 1; t <= 5; ++t) {
      c.OutTotals[t] = uint16_t(36 + n % 3000);
      c.InTotals[t] = uint16_t(36 + n % 2900);
    }
    for (int t = 1; t <= 3; ++t) {
      c.Ratings[t] = data::SixByteReal::From_Double(66 + double((n + t) % 80) / 10);
      c.Slopes[t] = uint16_t(110 + (n + t) % 40);
    }
    c.TimesAccessed = uint16_t(n % 10000);
    c.Encode(slot.data());
    out.write(reinterpret_cast<const char*>(slot.data()), std::streamsize(slot.size()));
  }
}

// The lister against cp of what it wrote, in turn; output names its text (in dir).
void Pair(const char* what, const std::vector<std::string>& argv, const fs::path& dir, const std::string& output,
          bool to_stdout, int runs) {
  std::vector<double> lister, cp, ratio, synced, synced_ratio;
  long peak = 0;
  bool ok = true;
  fs::path text = dir / output;
  for (int i = 0; i <= runs; ++i) {  // the first pair warms the caches and is not counted
    Figures l = Run(argv, dir, to_stdout ? text : fs::path());
    Figures c = Run({"cp", text.string(), (dir / "copy.txt").string()}, dir, fs::path());
    Figures d;
    if (!to_stdout)
      d = Run({"dd", "if=" + text.string(), "of=" + (dir / "copy.txt").string(), "bs=1M", "conv=fsync", "status=none"},
              dir, fs::path());
    ok = ok && l.ok && c.ok && (to_stdout || d.ok);
    if (i == 0) continue;
    lister.push_back(l.seconds);
    cp.push_back(c.seconds);
    ratio.push_back(l.seconds / c.seconds);
    if (!to_stdout) {
      synced.push_back(d.seconds);
      synced_ratio.push_back(l.seconds / d.seconds);
    }
    peak = std::max(peak, l.peak_kb);
  }
  char with_sync[64] = "";
  if (!to_stdout) std::snprintf(with_sync, sizeof with_sync, "   cp+sync %.3f s, x %.2f", Median(synced), Median(synced_ratio));
  std::printf("%-22s %9.3f %9.3f %9.2f %10.1f %10ld%s%s\n", what, Median(lister), Median(cp), Median(ratio),
              double(fs::file_size(text)) / 1e6, peak, with_sync, ok ? "" : "  (failed)");
  fs::remove(dir / "copy.txt");
  fs::remove(text);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--make") {
    Make_Round_File(fs::path(argv[2]) / "BENCH.GLF", std::atol(argv[3]));
    Make_Course_File(fs::path(argv[2]) / "BENCH.DAT", std::atol(argv[3]));
    return 0;
  }
  std::vector<long> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::max(100L, std::atol(argv[i])));
  if (sizes.empty()) sizes = {100000, 1000000};
  const int runs = 5;
  std::string roundlst = harness::Bin("roundlst"), courslst = harness::Bin("courslst");
  for (long n : sizes) {
    char tmpl[] = "/tmp/plg_bench_listers_XXXXXX";
    fs::path dir = ::mkdtemp(tmpl);
    Make_Round_File(dir / "BENCH.GLF", n);
    Make_Course_File(dir / "BENCH.DAT", n);
    std::printf("%ld rounds (%.1f MB) and %ld courses (%.1f MB); medians of %d paired runs\n", n,
                double(fs::file_size(dir / "BENCH.GLF")) / 1e6, n, double(fs::file_size(dir / "BENCH.DAT")) / 1e6,
                runs);
    std::printf("%-22s %9s %9s %9s %10s %10s\n", "", "seconds", "cp s", "x cp", "text MB", "peak KB");
    Pair("ROUNDLST /A /S > file", {roundlst, "BENCH", "/A", "/S"}, dir, "listing.txt", true, runs);
    Pair("ROUNDLST /@", {roundlst, "BENCH", "/@"}, dir, "@", false, runs);
    Pair("COURSLST /A /S > file", {courslst, "BENCH", "/A", "/S"}, dir, "listing.txt", true, runs);
    Pair("COURSLST /@", {courslst, "BENCH", "/@"}, dir, "@", false, runs);
    fs::remove_all(dir);
  }
  return 0;
}
