// Test helpers of stats/: courses and rounds made in memory, derived as the main program
// derives them, and written as files.
#pragma once
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/course_file.h"
#include "data/round_file.h"
#include "data/round_statistics.h"

namespace stats::testing {

// Par 72: 4 4 3 5 4 4 3 4 5 | 4 4 3 5 4 4 3 4 5; white tees rated 70.0 / 120, blue 72.0 / 130.
inline data::CourseRecord Make_Course(const std::string& name) {
  const int par[18] = {4, 4, 3, 5, 4, 4, 3, 4, 5, 4, 4, 3, 5, 4, 4, 3, 4, 5};
  data::CourseRecord c;
  c.Name = name;
  for (int h = 1; h <= 18; ++h) {
    c.MensPar[h] = uint16_t(par[h - 1]);
    c.LadiesPar[h] = uint16_t(par[h - 1]);
    c.WhiteDistance[h] = uint16_t(100 * par[h - 1] + h);
    c.BlueDistance[h] = uint16_t(100 * par[h - 1] + h + 20);
    c.RedDistance[h] = uint16_t(100 * par[h - 1] + h - 20);
  }
  c.Ratings[1] = data::SixByteReal::From_Double(72.0);
  c.Ratings[2] = data::SixByteReal::From_Double(70.0);
  c.Ratings[3] = data::SixByteReal::From_Double(71.0);
  c.Slopes[1] = 130;
  c.Slopes[2] = 120;
  c.Slopes[3] = 125;
  return c;
}

// A round described by what differs from a plain one: Shape().Date("061025").Over(1).
struct Round_Shape {
  const char* date = "050125";          // MMDDYY
  int over = 0;                         // strokes over par on every hole played
  int first = 1, last = 18;             // holes played
  int putts = 2;
  char tees = 'W';
  char gender = 'M';
  uint16_t play_type = 1, conditions = 1;
  bool fairways = true;                 // every par 4 and 5 hit
  std::vector<std::pair<int, const char*>> spl;  // hole, codes (long form)
  double cash = 0, bets = 0;

  Round_Shape& Date(const char* d) { return date = d, *this; }
  Round_Shape& Over(int o) { return over = o, *this; }
  Round_Shape& Holes(int f, int l) { return first = f, last = l, *this; }
  Round_Shape& Putts(int p) { return putts = p, *this; }
  Round_Shape& Tees(char t) { return tees = t, *this; }
  Round_Shape& Gender(char g) { return gender = g, *this; }
  Round_Shape& Type(uint16_t t) { return play_type = t, *this; }
  Round_Shape& Conditions(uint16_t c) { return conditions = c, *this; }
  Round_Shape& Fairways(bool f) { return fairways = f, *this; }
  Round_Shape& Spl(int hole, const char* codes) { return spl.push_back({hole, codes}), *this; }
  Round_Shape& Money(double c, double b) { return cash = c, bets = b, *this; }
};
inline Round_Shape Shape() { return {}; }

inline data::RoundRecord Make_Round(const data::CourseRecord& course, const Round_Shape& s) {
  data::RoundRecord r;
  r.CourseName = course.Name.view();
  r.CourseFile = "COURSE.DAT";
  r.DatePlayed = s.date;
  r.PlayerName = "Test Golfer";
  r.Gender = s.gender;
  r.Tees = s.tees;
  r.PlayType = s.play_type;
  r.Conditions = s.conditions;
  for (int h = s.first; h <= s.last; ++h) {
    int par = course.MensPar[h];
    r.Gross[h] = uint8_t(par + s.over);
    r.Putts[h] = uint8_t(s.putts);
    r.Fairway[h] = s.fairways && par > 3;
  }
  for (auto& [hole, codes] : s.spl) r.Spl[hole] = codes;
  r.CashSpent = data::SixByteReal::From_Double(s.cash);
  r.BetsWonLost = data::SixByteReal::From_Double(s.bets);
  data::Derive_Round_Statistics(r, course, s.spl.empty());
  return r;
}

// A record file: slot 0 of zeros, then the records.
template <typename Record>
std::string File_Of(const std::vector<Record>& records) {
  std::string bytes(Record::kSize, '\0');
  for (const Record& r : records) {
    auto b = r.Encode();
    bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
  }
  return bytes;
}

}  // namespace stats::testing
