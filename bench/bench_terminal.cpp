// Prints what the terminal backend sends and how fast it answers, driving the probe's menu
// (a full screen with a two-row bar) through the harness:
//   bytes of the first full screen, of moving the bar, of a showing with nothing changed,
//   and the time from a typed key to the settled screen.
// Targets: a bar move under 300 bytes; nothing at all when nothing changed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/harness/harness.h"

namespace {

using Clock = std::chrono::steady_clock;

// The bar of the probe's menu covers two rows from row 2 + at; the menu has 22 rows.
bool Bar_At(harness::Session& s, int at) { return s.Attr(2 + at, 10) == 0x70 && s.Attr(3 + at, 10) == 0x70; }

int Run(int width) {
  std::printf("menu bar %d columns wide:\n", width);
  harness::Session s({.argv = {harness::Test_Bin("term_probe"), "bar", std::to_string(width)}});
  if (!s.Wait_For_Text("READY") || !s.Wait_Idle()) {
    std::fprintf(stderr, "the probe did not start:\n%s", s.Describe().c_str());
    return 1;
  }
  size_t first = s.Output_Bytes();

  const int moves = 40;
  std::vector<size_t> move_bytes;
  std::vector<double> settle_ms;
  int at = 0;
  for (int i = 0; i < moves; ++i) {
    size_t before = s.Output_Bytes();
    at = (at + 2) % 22;
    auto sent = Clock::now();
    s.Send(harness::keys::Down);
    auto deadline = sent + std::chrono::seconds(5);
    while (!Bar_At(s, at) && Clock::now() < deadline) s.Pump(5);
    settle_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
    if (!s.Wait_Idle()) {
      std::fprintf(stderr, "the probe did not settle:\n%s", s.Describe().c_str());
      return 1;
    }
    move_bytes.push_back(s.Output_Bytes() - before);
  }

  size_t before = s.Output_Bytes();
  for (int i = 0; i < 10; ++i) {
    s.Send("x");  // read, and the unchanged screen shown again
    s.Wait_Idle();
  }
  size_t unchanged = s.Output_Bytes() - before;

  std::sort(move_bytes.begin(), move_bytes.end());
  std::sort(settle_ms.begin(), settle_ms.end());
  auto median = [](const auto& v) { return v[v.size() / 2]; };
  std::printf("  first full screen:     %zu bytes\n", first);
  std::printf("  two-row bar move:      %zu bytes median, %zu max (target under 300)\n", median(move_bytes),
              move_bytes.back());
  std::printf("  nothing changed:       %zu bytes over 10 showings (target 0)\n", unchanged);
  std::printf("  key to settled screen: %.2f ms median, %.2f ms min, %.2f ms max (%d keys)\n", median(settle_ms),
              settle_ms.front(), settle_ms.back(), moves);
  s.Send(harness::keys::Esc);
  s.Wait_Exit();
  return 0;
}

}  // namespace

int main() {
  // The main menu's bar is 46 columns wide; 74 is nearly the whole row.
  return Run(46) || Run(74);
}
