#include "tilter/slope_table.h"

#include "platform/dos.h"
#include "platform/errors.h"

namespace tilter {

namespace {

constexpr std::size_t kYardagesAt = 6 * kTableRows, kCellsAt = kYardagesAt + 2 * kTableColumns;
constexpr int kFailsafeSteps = 1000;

int16_t Get16(const uint8_t* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }
void Put16(uint8_t* p, int16_t v) {
  p[0] = uint8_t(uint16_t(v) & 0xFF);
  p[1] = uint8_t(uint16_t(v) >> 8);
}

}  // namespace

Slope_Table Decode_Slope_Table(const uint8_t* bytes) {
  Slope_Table t;
  for (int r = 0; r < kTableRows; ++r) t.row_ratings[std::size_t(r)].Decode(bytes + 6 * r);
  for (int c = 0; c < kTableColumns; ++c) t.column_yardages[std::size_t(c)] = Get16(bytes + kYardagesAt + 2 * c);
  for (int r = 0; r < kTableRows; ++r)
    for (int c = 0; c < kTableColumns; ++c)
      t.cells[std::size_t(r)][std::size_t(c)] = Get16(bytes + kCellsAt + 2 * (kTableColumns * r + c));
  return t;
}

void Encode_Slope_Table(const Slope_Table& t, uint8_t* bytes) {
  for (int r = 0; r < kTableRows; ++r) t.row_ratings[std::size_t(r)].Encode(bytes + 6 * r);
  for (int c = 0; c < kTableColumns; ++c) Put16(bytes + kYardagesAt + 2 * c, t.column_yardages[std::size_t(c)]);
  for (int r = 0; r < kTableRows; ++r)
    for (int c = 0; c < kTableColumns; ++c)
      Put16(bytes + kCellsAt + 2 * (kTableColumns * r + c), t.cells[std::size_t(r)][std::size_t(c)]);
}

double Cell_Sum(const Slope_Table& t) {
  double sum = 0;
  for (const auto& row : t.cells)
    for (int16_t v : row) sum += v;
  return sum;
}

const Gender_Limits& Limits_Of(char gender) {
  // The split ratings are compared as the program's reals: with a margin of 0.0001 on the
  // side that moves the row up, so that a rating exactly at the split only moves it up.
  static const Gender_Limits men{'M',  "TEMSLOPE.MEN", 40,   31,   data::Round_To_Real(68.6001), data::Round_To_Real(68.6),
                                 5750, 6950,           67917, 5500, 7000,                          77};
  static const Gender_Limits women{'F',  "TEMSLOPE.FEM", 48,   33,   data::Round_To_Real(69.5001), data::Round_To_Real(69.5),
                                   4850, 6300,           73827, 4800, 6400,                          78};
  return gender == 'F' ? women : men;
}

Slope_Search Search_Slope(const Slope_Table& t, const Gender_Limits& l, double rating, int yardage) {
  Slope_Search s;
  // The row of the smallest rating not below the given one (one past the last when it is
  // above them all, 0 when no rating qualifies); the column the same way.
  for (int k = l.rows; k >= 1; --k) {
    if (rating > t.Rating(k)) {
      s.row = k + 1;
      break;
    }
    if (rating == t.Rating(k)) {
      s.row = k;
      break;
    }
  }
  for (int k = l.columns; k >= 1; --k) {
    if (yardage > t.Yardage(k)) {
      s.column = k + 1;
      break;
    }
    if (yardage == t.Yardage(k)) {
      s.column = k;
      break;
    }
  }
  // An empty cell: walk up the rows for the lower ratings, down for the higher ones.
  auto inside = [&] { return s.row >= 1 && s.row <= l.rows && s.column >= 1 && s.column <= l.columns; };
  // Leaving the searched rows ends the walk at once, as too many steps do.
  int steps = 0;
  bool stopped = false;
  while (inside() && t.Cell(s.row, s.column) == 0) {
    if (rating < l.below_split && yardage > l.lower_yardage) ++s.row;
    if (rating > l.above_split && yardage < l.upper_yardage) --s.row;
    if (++steps > kFailsafeSteps) {
      stopped = true;
      break;
    }
  }
  if (stopped || !inside()) {
    s.failsafe = true;
    return s;
  }
  s.slope = t.Cell(s.row, s.column);
  return s;
}

int Read_Slope_Table(std::string_view path, Slope_Table* table) {
  platform::dos::File f;
  if (int e = f.Open(path, platform::dos::Mode::Read)) return e;
  uint8_t bytes[kSlopeTableBytes];
  std::size_t have = 0;
  while (have < sizeof bytes) {
    std::size_t got = 0;
    if (int e = f.Read(bytes + have, sizeof bytes - have, &got)) throw platform::Run_Time_Error(e);
    if (got == 0) break;
    have += got;
  }
  (void)f.Close();  // read only: nothing to lose
  if (have < sizeof bytes) throw platform::Run_Time_Error(100);
  *table = Decode_Slope_Table(bytes);
  return 0;
}

std::string Find_Slope_Table(std::string_view name, std::string_view data_path) {
  if (platform::dos::Exists(name)) return std::string(name);
  std::string there = std::string(data_path) + std::string(name);
  if (!data_path.empty() && platform::dos::Exists(there)) return there;
  return {};
}

}  // namespace tilter
