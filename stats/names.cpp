/*
 * Looks words up by their position in the lists of the header, and turns date keys into text and
 * back. A failed lookup gives -1 and a key of zero or less gives an empty string.
 */
#include "stats/names.h"

#include <cstdio>

#include "data/years.h"

namespace stats {

namespace {

// Folds only A to Z, independent of the locale; other bytes must match exactly.
bool Same_Word(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

template <std::size_t N>
int Index_Of(const std::array<std::string_view, N>& names, std::string_view word) {
  for (std::size_t i = 0; i < N; ++i)
    if (Same_Word(names[i], word)) return int(i);
  return -1;
}

}  // namespace

int Play_Type_Of(std::string_view word) { return Index_Of(kPlayTypes, word); }
int Conditions_Of(std::string_view word) { return Index_Of(kConditions, word); }

std::string Iso_Date(long date) {
  if (date <= 0) return {};
  std::string s = "0000-00-00";
  long v[3] = {date / 10000 % 10000, date / 100 % 100, date % 100};
  const int ends[3] = {3, 6, 9};
  // Writes each part's digits from the right over the zeros, which supply the padding: 20250401
  // splits into 2025, 4 and 1 and becomes 2025-04-01.
  for (int p = 0; p < 3; ++p)
    for (int i = ends[p]; v[p]; --i, v[p] /= 10) s[std::size_t(i)] = char('0' + v[p] % 10);
  return s;
}

bool Parse_Iso_Date(std::string_view text, long* date) {
  // Fixes the length first, so the indexing below stays in range.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  int parts[3] = {0, 0, 0};
  const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
  for (int p = 0; p < 3; ++p)
    for (int i = 0; i < lengths[p]; ++i) {
      char c = text[std::size_t(starts[p] + i)];
      if (c < '0' || c > '9') return false;
      parts[p] = parts[p] * 10 + (c - '0');
    }
  // On any failure *date is left untouched.
  if (!data::Valid_Date(parts[0], parts[1], parts[2])) return false;
  *date = long(parts[0]) * 10000 + parts[1] * 100 + parts[2];
  return true;
}

}  // namespace stats
