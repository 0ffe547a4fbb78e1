// The programs on a data path of many files, against ls of the same directory in the same run.
//   bench_data_path [files]   (default 200000)
// Prints the median of paired runs (A B A B ...) of: PLGRUN's file picker for a round file
// (r, n, Esc in the main menu: from the Esc until the first file shows), PRUNO from its start
// until its first menu shows, and ls of the directory (sorted, to a pipe). Aim: each within
// 1.5 times ls.
#include <fcntl.h>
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

#include "tests/harness/harness.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds_Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

harness::Options In(const fs::path& work, const char* program) {
  harness::Options o;
  o.argv.push_back(harness::Bin(program));
  o.cwd = work.string();
  o.env["PLG_TIME_SCALE"] = std::string("0");
  return o;
}

// From the Esc that leaves the name prompt until the picker shows the first file.
double Picker(const fs::path& work) {
  harness::Session s(In(work, "plgrun"));
  if (!s.Wait_For_Text("all Done, exit to DOS", 20000) || !s.Wait_Idle()) return -1;
  s.Send("r");
  if (!s.Wait_Idle()) return -1;
  s.Send("n");
  if (!s.Wait_Idle()) return -1;
  auto t = Clock::now();
  s.Send(harness::keys::Esc);
  if (!s.Wait_For_Text("R000000.GLF", 60000)) {
    std::fprintf(stderr, "the picker did not show:\n%s", s.Describe().c_str());
    return -1;
  }
  return Seconds_Since(t);
}

// From the start of PRUNO until its first menu shows.
double Pruno(const fs::path& work) {
  auto t = Clock::now();
  harness::Session s(In(work, "pruno"));
  if (!s.Wait_For_Text("eXit to previous", 60000)) {
    std::fprintf(stderr, "PRUNO's menu did not show:\n%s", s.Describe().c_str());
    return -1;
  }
  return Seconds_Since(t);
}

double Ls(const fs::path& dir) {
  auto t = Clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    int out = ::open("/dev/null", O_WRONLY);
    ::dup2(out, 1);
    ::execlp("ls", "ls", dir.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return Seconds_Since(t);
}

}  // namespace

int main(int argc, char** argv) {
  const long files = argc > 1 ? std::max(10L, std::atol(argv[1])) : 200000;
  char tmpl[] = "/tmp/plg_bench_data_path_XXXXXX";
  fs::path root = ::mkdtemp(tmpl);
  fs::path data = root / "data";
  fs::create_directories(data);
  for (long i = 0; i < files; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "R%06ld.%s", i, i % 2 ? "DAT" : "GLF");
    std::ofstream(data / name) << "x";
  }
  std::ofstream(root / "PLG.DEF") << "COURSE.DAT\r\n" << data.string() << "/\r\nOFF\r\nVOSS.GLF\r\n";
  const int runs = 5;
  std::vector<double> picker, pruno, ls_picker, ls_pruno, r_picker, r_pruno;
  for (int i = 0; i <= runs; ++i) {  // the first round warms the caches and is not counted
    double p = Picker(root), l1 = Ls(data), q = Pruno(root), l2 = Ls(data);
    if (p < 0 || q < 0) return 1;
    if (i == 0) continue;
    picker.push_back(p);
    ls_picker.push_back(l1);
    r_picker.push_back(p / l1);
    pruno.push_back(q);
    ls_pruno.push_back(l2);
    r_pruno.push_back(q / l2);
  }
  std::printf("data path of %ld files (half .GLF, half .DAT); medians of %d paired runs\n", files, runs);
  std::printf("%-36s %9s %9s %9s\n", "", "seconds", "ls s", "x ls");
  std::printf("%-36s %9.3f %9.3f %9.2f\n", "PLGRUN's picker (r, n, Esc)", Median(picker), Median(ls_picker),
              Median(r_picker));
  std::printf("%-36s %9.3f %9.3f %9.2f\n", "PRUNO's first menu", Median(pruno), Median(ls_pruno), Median(r_pruno));
  fs::remove_all(root);
  return 0;
}
