// Speed and memory of ROUNDLST on a generated round file, against od over the same file.
//   bench_listers [rounds]   (default 100000)
// Prints the wall time of ROUNDLST /A /S to a file, ROUNDLST /@ and od -An -tu1, the ratio
// of each to od, and the peak memory of each child; then the peak memory of the two
// ROUNDLST runs on a file a hundred times smaller, to show that it does not grow.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/measure.h"
#include "data/round_file.h"
#include "tests/harness/harness.h"

namespace fs = std::filesystem;

namespace {

using bench::Figures;

// Runs argv in dir without a terminal, standard output into out_path.
Figures Run(const std::vector<std::string>& argv, const fs::path& dir, const fs::path& out_path) {
  return bench::Run_Measured(argv, dir, out_path);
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
    r.CashSpent = data::SixByteReal::From_Double(double(n % 100) + 0.25);
    r.BetsWonLost = data::SixByteReal::From_Double(-double(n % 17) / 4);
    r.HoursPlayed = data::SixByteReal::From_Double(4.5);
    r.CourseRating = data::SixByteReal::From_Double(71.3);
    r.Slope = 125;
    r.Encode(slot.data());
    out.write(reinterpret_cast<const char*>(slot.data()), std::streamsize(slot.size()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  long rounds = argc > 1 ? std::atol(argv[1]) : 100000;
  if (rounds < 100) rounds = 100;
  char tmpl[] = "/tmp/plg_bench_listers_XXXXXX";
  fs::path dir = ::mkdtemp(tmpl);
  fs::create_directories(dir / "small");
  Make_Round_File(dir / "BENCH.GLF", rounds);
  Make_Round_File(dir / "small" / "BENCH.GLF", rounds / 100);
  std::string roundlst = harness::Bin("roundlst");

  Figures od = Run({"od", "-An", "-tu1", "BENCH.GLF"}, dir, dir / "od.txt");
  Figures all = Run({roundlst, "BENCH", "/A", "/S"}, dir, dir / "listing.txt");
  Figures summary = Run({roundlst, "BENCH", "/@"}, dir, dir / "summary.out");
  Figures all_small = Run({roundlst, "BENCH", "/A", "/S"}, dir / "small", dir / "small" / "listing.txt");
  Figures summary_small = Run({roundlst, "BENCH", "/@"}, dir / "small", dir / "small" / "summary.out");

  auto size_mb = [&](const fs::path& p) { return double(fs::file_size(p)) / 1e6; };
  std::printf("round file: %ld rounds, %.1f MB\n", rounds, size_mb(dir / "BENCH.GLF"));
  std::printf("%-26s %9s %9s %12s %10s\n", "", "seconds", "x od", "output MB", "peak KB");
  auto line = [&](const char* what, const Figures& f, const fs::path& out) {
    std::printf("%-26s %9.3f %9.2f %12.1f %10ld%s\n", what, f.seconds, f.seconds / od.seconds, size_mb(out), f.peak_kb,
                f.Ok() ? "" : "  (failed)");
  };
  line("ROUNDLST /A /S > file", all, dir / "listing.txt");
  line("ROUNDLST /@", summary, dir / "@");
  line("od -An -tu1 > file", od, dir / "od.txt");
  std::printf("peak KB at %ld rounds: ROUNDLST /A /S %ld, ROUNDLST /@ %ld\n", rounds / 100, all_small.peak_kb,
              summary_small.peak_kb);
  fs::remove_all(dir);
  return 0;
}
