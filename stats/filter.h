// Which rounds of a set a figure is made of. Every part is optional; the parts combine.
#pragma once
#include <string>
#include <vector>

#include "stats/round_set.h"

namespace stats {

struct Filter {
  long from = 0, to = 0;  // dates yyyymmdd, both included; 0 leaves that end open
  std::string course;     // the course name begins with this (case-blind, CP437)
  char tees = 0;          // 'B', 'W', 'R'; 0 any
  char gender = 0;        // 'M', 'F'; 0 any
  int holes = 0;          // 9 or 18 holes played; 0 any
  int play_type = -1;     // 0 league .. 3 tournament; -1 any
  int conditions = -1;    // 0 perfect .. 5 soggy; -1 any
  int last = 0;           // the latest N of the rounds left by the other parts; 0 all

  bool Empty() const;
  friend bool operator==(const Filter&, const Filter&) = default;
};

// Indices into set.rounds of the rounds that pass, in play order.
std::vector<int> Select(const Round_Set& set, const Filter& filter);

// Whether one round passes every part but `last`.
bool Passes(const Round& round, const Filter& filter);

// The filter in one line of words ("all rounds" when empty), CP437 like the names.
std::string Describe(const Filter& filter);

}  // namespace stats
