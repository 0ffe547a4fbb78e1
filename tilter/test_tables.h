// Slope tables made by the tests: every cell filled (100 + row + column) over regular
// ratings and yardages; the tests empty the cells they walk across.
#pragma once
#include <string>

#include "tilter/slope_table.h"

namespace tilter::test_tables {

// Men: ratings 64.1, 64.4, ... (0.3 a row), yardages 5500, 5550, ... (50 a column).
// Women: ratings 64.1, 64.4, ..., yardages 4800, 4850, ...
inline Slope_Table Regular_Table(char gender) {
  Slope_Table t;
  int base = gender == 'F' ? 4800 : 5500;
  for (int r = 1; r <= kTableRows; ++r) {
    t.row_ratings[size_t(r - 1)] = data::SixByteReal::From_Double(64.1 + 0.3 * (r - 1));
    for (int c = 1; c <= kTableColumns; ++c) t.cells[size_t(r - 1)][size_t(c - 1)] = int16_t(100 + r + c);
  }
  for (int c = 1; c <= kTableColumns; ++c) t.column_yardages[size_t(c - 1)] = int16_t(base + 50 * (c - 1));
  return t;
}

// The table with every cell refilled so that the cells sum to exactly total.
inline Slope_Table With_Sum(Slope_Table t, long total) {
  long n = long(kTableRows) * kTableColumns, each = total / n, extra = total % n;
  for (long i = 0; i < n; ++i) t.cells[size_t(i / kTableColumns)][size_t(i % kTableColumns)] = int16_t(each + (i < extra));
  return t;
}

// The regular ratings and yardages with cells of row + column, summing to the total an
// undamaged table of the gender has (the cell of row 48, column 33 takes the difference).
inline Slope_Table Undamaged(char gender) {
  Slope_Table t = Regular_Table(gender);
  for (int r = 1; r <= kTableRows; ++r)
    for (int c = 1; c <= kTableColumns; ++c) t.cells[size_t(r - 1)][size_t(c - 1)] = int16_t(r + c);
  t.cells[kTableRows - 1][kTableColumns - 1] = int16_t(81 + (Limits_Of(gender).expected_sum - Cell_Sum(t)));
  return t;
}

inline std::string Bytes_Of(const Slope_Table& t) {
  std::string b(kSlopeTableBytes, '\0');
  Encode_Slope_Table(t, reinterpret_cast<uint8_t*>(b.data()));
  return b;
}

}  // namespace tilter::test_tables
