// Speed of FILOX's split, combine and backup on a generated round file, each against cp of
// the same file in the same run.
//   bench_filox [rounds]   (default 100000)
// FILOX runs in a pseudo-terminal and is driven by keys; each figure is the wall time from
// the key that starts the work to the text that says it is done. Splits at the middle round,
// combines the two halves, and backs the file up to drive A:. FILOX syncs each file it
// writes before the file takes its name, so cp followed by a sync of the copy is shown too.
#include <sys/wait.h>
#include <unistd.h>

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

double Seconds_Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void Make_Round_File(const fs::path& path, long rounds) {
  std::ofstream out(path, std::ios::binary);
  std::vector<char> slot(366, 0);
  out.write(slot.data(), std::streamsize(slot.size()));
  for (long n = 1; n <= rounds; ++n) {
    for (std::size_t k = 0; k < slot.size(); ++k) slot[k] = char((n * 31 + long(k) * 7) & 0xFF);
    slot[66] = 18;
    slot[101] = 'W';
    out.write(slot.data(), std::streamsize(slot.size()));
  }
}

void Run(const char* program, const fs::path& a, const fs::path& b = {}) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (b.empty())
      ::execlp(program, program, a.c_str(), static_cast<char*>(nullptr));
    else
      ::execlp(program, program, a.c_str(), b.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
}

// cp of the file to a new name beside the target, timed; and cp followed by a sync of the
// copy, as FILOX syncs every file it writes before it gives it its name.
struct Cp_Times {
  double cp = 0, cp_sync = 0;
};
Cp_Times Time_Cp(const fs::path& from, const fs::path& to) {
  Cp_Times t;
  fs::remove(to);
  ::sync();
  auto start = Clock::now();
  Run("cp", from, to);
  t.cp = Seconds_Since(start);
  fs::remove(to);
  ::sync();
  start = Clock::now();
  Run("cp", from, to);
  Run("sync", to);
  t.cp_sync = Seconds_Since(start);
  fs::remove(to);
  ::sync();
  return t;
}

bool Must(const ::testing::AssertionResult& r, const char* what) {
  if (!r) std::fprintf(stderr, "bench_filox: %s failed:\n%s\n", what, r.message());
  return bool(r);
}

// Waits for the text without a time limit worth speaking of; the time it took.
double Time_Until(harness::Session& s, std::string_view text, Clock::time_point start, bool* ok) {
  *ok = *ok && Must(s.Wait_For_Text(text, 600000), std::string(text).c_str());
  return Seconds_Since(start);
}

void Report(const char* what, double seconds, const Cp_Times& cp) {
  std::printf("%-28s %7.3f s   cp %7.3f s  ratio %5.2f   cp+sync %7.3f s  ratio %5.2f\n", what, seconds, cp.cp,
              cp.cp > 0 ? seconds / cp.cp : 0.0, cp.cp_sync, cp.cp_sync > 0 ? seconds / cp.cp_sync : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  long rounds = argc > 1 ? std::atol(argv[1]) : 100000;
  if (rounds < 2) rounds = 2;
  char pattern[] = "/tmp/bench_filox_XXXXXX";
  fs::path dir = ::mkdtemp(pattern);
  fs::create_directory(dir / "data");
  fs::create_directory(dir / "floppy");
  std::ofstream(dir / "PLG.DEF", std::ios::binary) << "COURSE.DAT\r\ndata/\r\n";  // advanced mode
  Make_Round_File(dir / "data" / "BIG.GLF", rounds);
  const fs::path big = dir / "data" / "BIG.GLF";
  std::printf("round file of %ld rounds, %lld bytes\n", rounds, static_cast<long long>(fs::file_size(big)));

  harness::Options o;
  o.argv = {harness::Bin("filox")};
  o.cwd = dir.string();
  o.env = {{"PLG_TIME_SCALE", "0"}, {"PLG_DRIVE_A", (dir / "floppy").string()}};
  bool ok = true;
  {
    harness::Session s(o);
    namespace keys = harness::keys;
    ok = Must(s.Wait_For_Text("MAIN"), "main menu");
    // Split at the middle round.
    s.Send("s");
    ok = ok && Must(s.Wait_For_Text("SPLIT"), "split menu");
    s.Send("c");
    ok = ok && Must(s.Wait_For_Text("BIG.GLF"), "picker");
    ok = ok && Must(s.Wait_Idle(), "picker idle");
    s.Send(keys::Down);  // past ".."
    s.Send(keys::Enter);
    ok = ok && Must(s.Wait_For_Text("SPLIT FILE  \x10    BIG.GLF"), "chosen file");
    s.Send("s");
    ok = ok && Must(s.Wait_For_Text("1st FILE"), "first name");
    s.Send("first\r");
    ok = ok && Must(s.Wait_For_Text("REC#"), "round number");
    s.Send(std::to_string(rounds / 2) + "\r");
    ok = ok && Must(s.Wait_For_Text("2nd FILE"), "second name");
    s.Send("second\r");
    ok = ok && Must(s.Wait_For_Text("(Y/N)"), "confirmation");
    ok = ok && Must(s.Wait_Idle(), "confirmation idle");
    Cp_Times cp = Time_Cp(big, dir / "data" / "cp.tmp");
    auto start = Clock::now();
    s.Send("y");
    double split = Time_Until(s, "All files, safe and sound.", start, &ok);
    Report("split at the middle round", split, cp);
    ok = ok && Must(s.Wait_Idle(), "split done, waiting for a key");  // a key typed earlier is dropped
    s.Send(" ");
    ok = ok && Must(s.Wait_Until_Gone("SPLITTING STATUS"), "split menu again");
    ok = ok && Must(s.Wait_Idle(), "split menu idle");
    s.Send("x");
    ok = ok && Must(s.Wait_For_Text("MAIN"), "main menu again");
    ok = ok && Must(s.Wait_Idle(), "main menu idle");

    // Combine the two halves (the whole file moved out of the way, so that there are two).
    if (!ok) return 1;
    fs::rename(big, dir / "BIG.GLF");
    s.Send("c");
    ok = ok && Must(s.Wait_For_Text("Well, do ya? (Y/N)"), "two-file question");
    s.Send("y");
    ok = ok && Must(s.Wait_For_Text("Enter file name to create"), "combine name");
    s.Send("whole");
    ok = ok && Must(s.Wait_Idle(), "combine name idle");
    cp = Time_Cp(dir / "BIG.GLF", dir / "data" / "cp.tmp");
    start = Clock::now();
    s.Send("\r");
    double combine = Time_Until(s, "Combine successful.", start, &ok);
    Report("combine of the two halves", combine, cp);
    if (ok && fs::file_size(dir / "data" / "whole.GLF") != fs::file_size(dir / "BIG.GLF"))
      std::printf("the combined file differs in size from the whole\n");
    ok = ok && Must(s.Wait_Idle(), "combine done, waiting for a key");
    s.Send(" ");
    ok = ok && Must(s.Wait_Until_Gone("Combine successful."), "main menu after combine");
    ok = ok && Must(s.Wait_Idle(), "main menu idle");

    // Back up: the whole file alone in the data path.
    if (!ok) return 1;
    fs::remove(dir / "data" / "first.GLF");
    fs::remove(dir / "data" / "second.GLF");
    fs::rename(dir / "data" / "whole.GLF", big);
    s.Send("b");
    ok = ok && Must(s.Wait_For_Text("BAK-UP"), "backup menu");
    ok = ok && Must(s.Wait_Idle(), "backup menu idle");
    cp = Time_Cp(big, dir / "floppy" / "cp.tmp");
    start = Clock::now();
    s.Send("\r");  // A:
    double backup = Time_Until(s, "1 files backed up", start, &ok);
    Report("backup to drive A:", backup, cp);
    ok = ok && Must(s.Wait_Idle(), "backup done, waiting for a key");
    s.Send(" ");
    ok = ok && Must(s.Wait_Until_Gone("BACKING UP"), "main menu after backup");
    ok = ok && Must(s.Wait_Idle(), "main menu idle");
    s.Send("x");
    ok = ok && Must(s.Wait_Exit(), "exit");
  }
  fs::remove_all(dir);
  return ok ? 0 : 1;
}
