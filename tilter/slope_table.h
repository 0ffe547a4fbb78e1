// The slope tables TEMSLOPE.MEN and TEMSLOPE.FEM: one record of 3522 bytes each, rows of
// course ratings, columns of yardages and a slope in every cell (0: no value there); and the
// search that estimates a temporary slope rating from them.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/six_byte_real.h"

namespace tilter {

constexpr int kTableRows = 48, kTableColumns = 33;
constexpr std::size_t kSlopeTableBytes = 6 * kTableRows + 2 * kTableColumns + 2 * kTableRows * kTableColumns;  // 3522

struct Slope_Table {
  std::array<data::SixByteReal, kTableRows> row_ratings{};  // [r - 1], ascending
  std::array<int16_t, kTableColumns> column_yardages{};      // [c - 1], ascending
  std::array<std::array<int16_t, kTableColumns>, kTableRows> cells{};  // [r - 1][c - 1]

  int16_t Cell(int r, int c) const { return cells[std::size_t(r - 1)][std::size_t(c - 1)]; }
  double Rating(int r) const { return row_ratings[std::size_t(r - 1)].To_Double(); }
  int Yardage(int c) const { return column_yardages[std::size_t(c - 1)]; }
};

Slope_Table Decode_Slope_Table(const uint8_t* bytes);  // kSlopeTableBytes bytes
void Encode_Slope_Table(const Slope_Table& table, uint8_t* bytes);

// The sum of all 48 x 33 cells, the damage test's figure.
double Cell_Sum(const Slope_Table& table);

// What the search uses of a table, by gender.
struct Gender_Limits {
  char gender;        // 'M' or 'F'
  const char* file;   // TEMSLOPE.MEN or TEMSLOPE.FEM
  int rows, columns;  // searched: rows 1..rows, columns 1..columns
  double below_split, above_split;  // R < below_split moves the row up, R > above_split down
  int lower_yardage, upper_yardage;
  double expected_sum;  // the cells' total of an undamaged table
  int min_yardage, max_yardage;  // the clamps of the yardage
  double max_rating;             // and of the rating
};
const Gender_Limits& Limits_Of(char gender);
constexpr double kMinRating = 64.1;

// Where the search ended: the row and column, and the slope there; failsafe when the walk
// took more than 1000 steps or left the searched rows or columns (slope is then 0).
struct Slope_Search {
  int row = 0, column = 0;
  int slope = 0;
  bool failsafe = false;
};
// rating as a six-byte real value (as typed and clamped), yardage as a 16-bit integer.
Slope_Search Search_Slope(const Slope_Table& table, const Gender_Limits& limits, double rating, int yardage);

// Reading a table: 0 when read, 2 (or another DOS number) when it cannot be opened. A file
// that opens but holds fewer than 3522 bytes throws platform::Run_Time_Error(100).
int Read_Slope_Table(std::string_view path, Slope_Table* table);
// The file of a table: the current directory first, then data_path + name. Empty when it is
// in neither.
std::string Find_Slope_Table(std::string_view name, std::string_view data_path);

}  // namespace tilter
