// Speed of the file picker and what one bar move costs on the terminal.
//   bench_picker
// Prints, for directories of 100, 5,000 and 50,000 files: the time Pick_File takes to read
// and draw the listing (in memory, best and median of several runs) and the time from the
// key that opens it until the terminal shows it (through a pseudo-terminal); then the bytes
// sent to the terminal for one move of the bar in each view, against the cells of the two
// entries it changes. Targets: 50,000 files open in under 0.2 s; a bar move sends no more
// than the two entries.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/keyboard.h"
#include "tests/harness/harness.h"
#include "ui/file_picker.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

fs::path Make_Directory(const fs::path& root, int files) {
  fs::path d = root / ("d" + std::to_string(files));
  fs::create_directories(d);
  for (int i = 0; i < files; ++i) {
    std::ofstream(d / ("R" + std::to_string(i) + ".GLF")) << "x";
  }
  fs::create_directories(d / "SUB");
  return d;
}

double Seconds_Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Pick_File on the headless backend, left with Esc at once.
double Open_In_Memory(const fs::path& d) {
  platform::Headless_Backend& h = platform::Use_Headless();
  h.Press(27, 1);
  auto t = Clock::now();
  ui::Pick_Result r = ui::Pick_File(d.string() + "/*.GLF");
  double s = Seconds_Since(t);
  if (r.status != ui::pick::Cancelled) std::printf("  (unexpected status %d)\n", r.status);
  return s;
}

harness::Options Demo(const fs::path& d) {
  harness::Options o;
  o.argv = {harness::Test_Bin("picker_demo"), d.string() + "/*.GLF"};
  o.env["PLG_TIME_SCALE"] = "0";
  return o;
}

// From the key that opens the picker until the terminal shows its first file.
double Open_On_Terminal(const fs::path& d) {
  harness::Session s(Demo(d));
  if (!s.Wait_For_Text("PICKER DEMO") || !s.Wait_Idle()) return -1;
  auto t = Clock::now();
  s.Send("p");
  if (!s.Wait_For_Text("R0.GLF", 20000)) return -1;
  double sec = Seconds_Since(t);
  s.Send(harness::keys::Esc);
  s.Send(harness::keys::Esc);
  (void)s.Wait_Exit();
  return sec;
}

// Bytes the terminal gets for one Down in the view (space toggles to the brief one first).
size_t Bytes_For_Bar_Move(const fs::path& d, bool brief) {
  harness::Session s(Demo(d));
  if (!s.Wait_For_Text("PICKER DEMO")) return 0;
  s.Send("p");
  if (!s.Wait_For_Text("R0.GLF") || !s.Wait_Idle()) return 0;
  if (brief) {
    s.Send(" ");
    if (!s.Wait_Idle()) return 0;
  }
  size_t before = s.Output_Bytes();
  s.Send(brief ? harness::keys::Right : harness::keys::Down);
  if (!s.Wait_Idle()) return 0;
  size_t bytes = s.Output_Bytes() - before;
  s.Send(harness::keys::Esc);
  s.Send(harness::keys::Esc);
  (void)s.Wait_Exit();
  return bytes;
}

}  // namespace

int main() {
  char tmpl[] = "/tmp/plg_bench_picker_XXXXXX";
  fs::path root = ::mkdtemp(tmpl);
  std::printf("%-8s %14s %14s %16s\n", "files", "best (s)", "median (s)", "on terminal (s)");
  for (int files : {100, 5000, 50000}) {
    fs::path d = Make_Directory(root, files);
    std::vector<double> runs;
    for (int i = 0; i < (files > 10000 ? 5 : 15); ++i) runs.push_back(Open_In_Memory(d));
    std::sort(runs.begin(), runs.end());
    double term = Open_On_Terminal(d);
    std::printf("%-8d %14.4f %14.4f %16.4f%s\n", files, runs.front(), runs[runs.size() / 2], term,
                files == 50000 ? (runs[runs.size() / 2] < 0.2 ? "   target < 0.2 s: met" : "   target < 0.2 s: MISSED")
                               : "");
  }
  fs::path d = root / "d100";
  // Each entry the bar leaves or reaches: 53 cells in long view, 14 in brief view.
  for (bool brief : {false, true}) {
    size_t bytes = Bytes_For_Bar_Move(d, brief);
    int cells = brief ? 2 * 14 : 2 * 53;
    std::printf("bar move, %s view: %zu bytes sent for the %d cells of the two entries (%.2f bytes a cell)\n",
                brief ? "brief" : "long", bytes, cells, double(bytes) / cells);
  }
  fs::remove_all(root);
  return 0;
}
