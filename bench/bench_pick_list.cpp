// Time to open the pick list on a long list and leave it, on the headless backend.
//   bench_pick_list [entries]   (default 50000)
// Prints the time of one opening (drawn, Enter at once), of End, PgUp and Enter, and of the
// longest letter search (a letter no entry has), each the best of 20 runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "ui/pick_list.h"
#include "ui/screen.h"

namespace {

double Best_Ms(const std::vector<std::string>& entries, std::initializer_list<platform::Key> keys) {
  double best = 1e9;
  for (int run = 0; run < 20; ++run) {
    platform::Headless().keys.assign(keys.begin(), keys.end());
    auto start = std::chrono::steady_clock::now();
    ui::Pick_List(entries, 31);
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  long n = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 50000;
  if (n < 1 || n > 10000000) {
    std::fprintf(stderr, "bench_pick_list: entries must be 1 to 10000000\n");
    return 2;
  }
  std::vector<std::string> entries;
  entries.reserve(size_t(n));
  for (long i = 1; i <= n; ++i) entries.push_back(std::to_string(i) + " Course of the round number " + std::to_string(i));
  platform::Use_Headless();
  ui::Start_Screen();
  const platform::Key enter{13, 28}, end{0, platform::scan::End}, pgup{0, platform::scan::PgUp}, q{'q', 16};
  std::printf("pick list of %ld entries\n", n);
  std::printf("  open and Enter:        %8.3f ms\n", Best_Ms(entries, {enter}));
  std::printf("  End, PgUp, Enter:      %8.3f ms\n", Best_Ms(entries, {end, pgup, enter}));
  std::printf("  letter search, Enter:  %8.3f ms\n", Best_Ms(entries, {q, enter}));
  return 0;
}
