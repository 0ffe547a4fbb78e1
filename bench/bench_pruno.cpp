// Benchmark of PRUNO's rebuilds: the play-date sort and the deletion of every tenth record
// of a round file of 100,000 rounds, the name and access sorts and the deletion of a course
// file of 10,000 courses; each against cp of the same file and sort(1) of its keys as text,
// run in the same session, with the peak memory of each operation.
//
// Run on the disk (/tmp) and, where there is one, on a memory file system (/dev/shm), where a
// sync costs nothing: the second set of figures is the rebuild itself.
//
//   build/bench/bench_pruno [rounds] [courses]
//   build/bench/bench_pruno --sort FILE.GLF   (one date sort of that file in the current directory)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "data/course_file.h"
#include "data/round_file.h"
#include "platform/headless.h"
#include "pruno/pruno.h"

namespace fs = std::filesystem;

namespace {

struct Measure {
  double ms = 0;
  long peak_kb = 0;
  int status = 0;
};

// Runs body in a child process; its wall time and its peak resident memory.
Measure In_Child(const std::function<int()>& body) {
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  rusage ru{};
  ::wait4(pid, &status, 0, &ru);
  Measure m;
  m.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  m.peak_kb = ru.ru_maxrss;
  m.status = status;
  return m;
}

Measure Command(const std::vector<std::string>& argv) {
  return In_Child([&] {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    return 127;
  });
}

// A round file of n rounds with dates spread over 1980..2024, written a piece at a time:
// in random order, or as a golfer appends them (in play order, one in twenty entered late).
void Make_Rounds(const std::string& path, int n, std::mt19937& rng, const std::string& keys_path, bool appended) {
  std::ofstream out(path, std::ios::binary);
  std::ofstream keys(keys_path);
  std::vector<uint8_t> rec(data::RoundRecord::kSize, 0);
  out.write(reinterpret_cast<const char*>(rec.data()), std::streamsize(rec.size()));
  for (int i = 1; i <= n; ++i) {
    data::RoundRecord r;
    r.CourseName = "COURSE " + std::to_string(i % 300);
    char date[32];
    long day = appended ? (rng() % 20 ? long(i) : long(i) - long(rng() % 200)) * 45L * 336 / n : long(rng() % (45 * 336));
    if (day < 0) day = 0;
    int year = int(80 + day / 336) % 100, month = int(day % 336 / 28 + 1), mday = int(day % 28 + 1);
    std::snprintf(date, sizeof date, "%02d%02d%02d", month, mday, year);
    r.DatePlayed = date;
    r.HolesPlayed = 18;
    r.Tees = 'W';
    r.AdjustedScore = uint8_t(70 + rng() % 40);
    r.Encode(rec.data());
    out.write(reinterpret_cast<const char*>(rec.data()), std::streamsize(rec.size()));
    keys << pruno::Date_Key(date).text() << ' ' << i << '\n';
  }
}

void Make_Courses(const std::string& path, int n, std::mt19937& rng, const std::string& keys_path) {
  std::ofstream out(path, std::ios::binary);
  std::ofstream keys(keys_path);
  std::vector<uint8_t> rec(data::CourseRecord::kSize, 0);
  out.write(reinterpret_cast<const char*>(rec.data()), std::streamsize(rec.size()));
  for (int i = 1; i <= n; ++i) {
    data::CourseRecord c;
    std::string name = "COURSE " + std::to_string(rng() % 100000);
    c.Name = name;
    c.TimesAccessed = uint16_t(rng() % 500);
    c.Encode(rec.data());
    out.write(reinterpret_cast<const char*>(rec.data()), std::streamsize(rec.size()));
    keys << name.substr(0, 12) << ' ' << i << '\n';
  }
}

// The figure beside cp and cp with a sync of the same run (0: not measured yet).
double g_sync_ms = 0;
void Row(const char* what, const Measure& m, double cp_ms, long size) {
  std::printf("  %-36s %9.1f ms  %5.2f x cp  %5.2f x cp+sync  peak %7ld KB (%4.1f%% of the file)%s\n", what, m.ms,
              cp_ms > 0 ? m.ms / cp_ms : 0, g_sync_ms > 0 ? m.ms / g_sync_ms : 0, m.peak_kb,
              100.0 * double(m.peak_kb) / double(size / 1024), WIFEXITED(m.status) && WEXITSTATUS(m.status) == 0 ? "" : "  FAILED");
}

// The best of five runs, each made ready by prepare (outside the time).
constexpr int kRuns = 5;
Measure Best(const std::function<void()>& prepare, const std::function<Measure()>& run) {
  Measure best;
  for (int i = 0; i < kRuns; ++i) {
    prepare();
    Measure m = run();
    if (i == 0 || m.ms < best.ms) best = m;
    if (m.status != 0) return m;
  }
  return best;
}

// Every measurement of one directory: the round file, then the course file.
void Measure_In(const std::string& dir, int rounds, int courses) {
  g_sync_ms = 0;
  fs::current_path(dir);
  std::mt19937 rng(1);
  Make_Rounds("RANDOM.GLF", rounds, rng, "round_keys.txt", false);
  Make_Rounds("PLAYED.GLF", rounds, rng, "played_keys.txt", true);
  Make_Courses("COURSE.DA0", courses, rng, "course_keys.txt");
  const long round_size = long(fs::file_size("RANDOM.GLF"));
  const long course_size = long(fs::file_size("COURSE.DA0"));
  const auto copy = fs::copy_options::overwrite_existing;
  // The file to work on is a fresh copy of the made one, with an earlier version as .OLD
  // (as after an earlier change), so that every run replaces the same files.
  auto ready = [&](const char* made, const char* name, const char* old) {
    return [=] {
      fs::copy_file(made, name, copy);
      fs::copy_file(made, old, copy);
      ::sync();
    };
  };
  auto ok = [](pruno::Rebuild_Result r) { return r == pruno::Rebuild_Result::Done ? 0 : 1; };
  auto every_tenth = [](int n) {
    std::vector<bool> marked(std::size_t(n), false);
    for (std::size_t i = 0; i < marked.size(); i += 10) marked[i] = true;
    return marked;
  };
  pruno::Program_State& s = pruno::State();
  s.data_path = "";
  s.course_file = "COURSE.DAT";

  std::printf("round file: %d rounds, %ld KB\n", rounds, round_size / 1024);
  auto nothing = [] {};
  Measure cp = Best(nothing, [] { return Command({"cp", "RANDOM.GLF", "COPY.GLF"}); });
  Row("cp", cp, cp.ms, round_size);
  g_sync_ms = 0;
  Measure sync = Best(nothing, [] { return Command({"dd", "if=RANDOM.GLF", "of=COPY.GLF", "bs=1M", "conv=fsync", "status=none"}); });
  Row("cp and sync (dd conv=fsync)", sync, cp.ms, round_size);
  g_sync_ms = sync.ms;
  Row("sort(1) of the date keys as text",
      Best(nothing, [] { return Command({"sort", "round_keys.txt", "-o", "sorted_keys.txt"}); }), cp.ms, round_size);
  s.round_file = "VOSS.GLF";
  Row("Sort_Rounds_By_Date, random order",
      Best(ready("RANDOM.GLF", "VOSS.GLF", "VOSS.OLD"), [&] { return In_Child([&] { return ok(pruno::Sort_Rounds_By_Date()); }); }),
      cp.ms, round_size);
  Row("Sort_Rounds_By_Date, as appended",
      Best(ready("PLAYED.GLF", "VOSS.GLF", "VOSS.OLD"), [&] { return In_Child([&] { return ok(pruno::Sort_Rounds_By_Date()); }); }),
      cp.ms, round_size);
  Row("Delete_Records, every tenth",
      Best(ready("RANDOM.GLF", "VOSS.GLF", "VOSS.OLD"),
           [&] { return In_Child([&] { return ok(pruno::Delete_Records(pruno::File_Kind::Round, every_tenth(rounds))); }); }),
      cp.ms, round_size);

  std::printf("course file: %d courses, %ld KB\n", courses, course_size / 1024);
  g_sync_ms = 0;
  cp = Best(nothing, [] { return Command({"cp", "COURSE.DA0", "COPY.DAT"}); });
  Row("cp", cp, cp.ms, course_size);
  g_sync_ms = 0;
  sync = Best(nothing, [] { return Command({"dd", "if=COURSE.DA0", "of=COPY.DAT", "bs=1M", "conv=fsync", "status=none"}); });
  Row("cp and sync (dd conv=fsync)", sync, cp.ms, course_size);
  g_sync_ms = sync.ms;
  Row("sort(1) of the name keys as text",
      Best(nothing, [] { return Command({"sort", "course_keys.txt", "-o", "sorted_keys.txt"}); }), cp.ms, course_size);
  auto courses_ready = ready("COURSE.DA0", "COURSE.DAT", "COURSE.OLD");
  Row("Sort_Courses by name", Best(courses_ready, [&] { return In_Child([&] { return ok(pruno::Sort_Courses('N')); }); }),
      cp.ms, course_size);
  Row("Sort_Courses by accesses", Best(courses_ready, [&] { return In_Child([&] { return ok(pruno::Sort_Courses('A')); }); }),
      cp.ms, course_size);
  Row("Delete_Records, every tenth",
      Best(courses_ready,
           [&] { return In_Child([&] { return ok(pruno::Delete_Records(pruno::File_Kind::Course, every_tenth(courses))); }); }),
      cp.ms, course_size);
}

std::string Temp_Dir(const std::string& under) {
  std::string tmpl = under + "/plg_bench_pruno_XXXXXX";
  return ::mkdtemp(tmpl.data()) ? tmpl : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--sort") {  // one date sort of the round file named, for profiling
    platform::Use_Headless();
    pruno::State().round_file = argv[2];
    return pruno::Sort_Rounds_By_Date() == pruno::Rebuild_Result::Done ? 0 : 1;
  }
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int courses = argc > 2 ? std::atoi(argv[2]) : 10000;
  platform::Use_Headless();  // notices are drawn in memory, their pauses are not waited
  const Measure idle = In_Child([] { return 0; });
  std::printf("PRUNO's rebuilds, best of %d runs (a child process takes %ld KB before it does anything)\n", kRuns,
              idle.peak_kb);
  for (const char* under : {"/tmp", "/dev/shm"}) {
    if (!fs::is_directory(under)) continue;
    const std::string dir = Temp_Dir(under);
    if (dir.empty()) continue;
    std::printf("\nin %s%s\n", dir.c_str(),
                std::string(under) == "/dev/shm" ? " (memory: a sync costs nothing, the figures are the rebuild itself)"
                                                 : " (each rebuild syncs its file before the swap; cp does not)");
    Measure_In(dir, rounds, courses);
    fs::current_path("/");
    fs::remove_all(dir);
  }
  return 0;
}
