// Speed of whole-file writes in a large data directory: 100 writes (a file of one round,
// written whole and committed, as FILOX's backup and the PLG.DEF changes write) in a
// directory of 200,000 other files against the same in a directory of two files.
//   bench_writes [files]   (default 200000)
// The writers look for stale temporaries in their directory; the ratio says what that costs.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/safe_replace.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kWrites = 100;

// Seconds for kWrites writes in dir.
double Writes_In(const fs::path& dir) {
  const std::string record(366, 'R');
  auto t = Clock::now();
  for (int i = 0; i < kWrites; ++i) {
    data::Whole_File_Writer w;
    const std::string name = (dir / ("F" + std::to_string(i % 10) + ".GLF")).string();
    if (w.Open_Linux_Path(name) || w.Write(record) || w.Commit()) {
      std::fprintf(stderr, "write failed in %s\n", dir.c_str());
      std::exit(1);
    }
  }
  return std::chrono::duration<double>(Clock::now() - t).count();
}

void Fill(const fs::path& dir, int files) {
  fs::create_directories(dir);
  for (int i = 0; i < files; ++i) {
    const std::string name = (dir / ("OTHER" + std::to_string(i) + ".TXT")).string();
    int fd = ::open(name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int files = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200000;
  char tmpl[] = "/tmp/plg_bench_writes_XXXXXX";
  const fs::path root = ::mkdtemp(tmpl);
  Fill(root / "small", 2);
  Fill(root / "large", files);
  const double small = Writes_In(root / "small");
  const double large = Writes_In(root / "large");
  std::printf("%d whole-file writes, directory of 2 files:       %8.4f s (%.3f ms each)\n", kWrites, small,
              small / kWrites * 1000);
  std::printf("%d whole-file writes, directory of %d files: %8.4f s (%.3f ms each)\n", kWrites, files, large,
              large / kWrites * 1000);
  std::printf("ratio large/small: %.1f   target: a write in the large directory under 5 ms: %s\n", large / small,
              large / kWrites * 1000 <= 5 ? "met" : "MISSED");
  fs::remove_all(root);
  return 0;
}
