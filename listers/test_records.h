// Records and writers for the listers' tests.
#pragma once
#include <string>

#include "data/course_file.h"
#include "data/round_file.h"
#include "listers/report_writer.h"

namespace listers::testing {

// A writer into a string; a small buffer, so that the tests also go through the flushes.
struct String_Writer {
  // Declared before the writer that appends to it, so it is constructed first and destroyed last.
  std::string text;
  Report_Writer out;
  // The sink captures this, so the object has to stay where it was made: in a copy, the callback
  // would still append to the first object's text.
  explicit String_Writer(Charset cs = Charset::Bytes, std::size_t capacity = 64)
      : out([this](const char* p, std::size_t n) { text.append(p, n); }, cs, capacity) {}
  // Up to a buffer of text may still be held in the writer, so the string is complete only after
  // this flush. The reference is valid as long as the object lives.
  const std::string& Done() {
    out.Flush();
    return text;
  }
};

// A long-form round of 18 holes with SPL codes and money lost on bets.
inline data::RoundRecord Long_Form_Round() {
  // The totals are typed in by hand and not computed, so a change to the hole values has to be
  // carried over to them.
  data::RoundRecord r;
  r.CourseName = "PINE VALLEY GOLF CLUB";
  r.CourseFile = "COURSE.DAT";
  r.DatePlayed = "061592";
  r.HolesPlayed = 18;
  r.PlayerName = "JOHN VOSS";
  r.Gender = 'M';
  r.Tees = 'W';
  r.AdjustedScore = 88;
  r.Conditions = 2;
  r.Temperature = 3;
  r.PlayType = 1;
  // The strokes add up to 39 on each nine, 78 in all, and the putts to 17 on each nine, 34 in all,
  // as in TotalGross and TotalPutts.
  const int gross[18] = {5, 4, 3, 6, 5, 4, 5, 3, 4, 4, 5, 6, 3, 4, 5, 4, 3, 5};
  const int putts[18] = {2, 2, 1, 2, 3, 2, 2, 1, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2};
  for (int h = 1; h <= 18; ++h) {
    // The record counts holes from 1 while the arrays here start at 0, hence h - 1.
    r.Gross[h] = uint8_t(gross[h - 1]);
    r.Putts[h] = uint8_t(putts[h - 1]);
    // True for holes 1, 4, 7, 10, 13 and 16, which gives the 6 of TotalFairways. The regulation
    // test below hits holes 4, 8, 12 and 16, the 4 of TotalRegulations.
    r.Fairway[h] = h % 3 == 1;
    r.Regulation[h] = h % 4 == 0 ? 7 : 0;  // any non-zero byte is true
  }
  r.LongForm = 1;
  r.Spl[1] = "SB";
  r.Spl[5] = "WXYZQ";
  r.Spl[18] = "P";
  r.TotalGross = 78;
  r.TotalPutts = 34;
  r.TotalFairways = 6;
  r.TotalRegulations = 4;
  r.CashSpent = data::SixByteReal::From_Double(45.5);
  r.BetsWonLost = data::SixByteReal::From_Double(-12.25);
  r.HoursPlayed = data::SixByteReal::From_Double(4.25);
  r.CourseRating = data::SixByteReal::From_Double(70.3);
  r.Slope = 125;
  const int scoring[11] = {0, 0, 2, 6, 5, 3, 1, 1, 1, 2, 1};
  // Unlike the hole arrays, this one is filled from index 0, so all eleven values are copied
  // without a shift.
  for (int i = 0; i <= 10; ++i) r.Scoring[i] = uint8_t(scoring[i]);
  // Strokes 15 + 40 + 23 make 78 and putts 8 + 20 + 6 make 34, the same as the round's totals.
  const int strokes[4] = {15, 40, 23, 0}, over[4] = {3, 4, -1, 0}, par_putts[4] = {8, 20, 6, 0};
  for (int i = 1; i <= 4; ++i) {
    r.ParStrokes[i] = int16_t(strokes[i - 1]);
    r.ParOverUnder[i] = int16_t(over[i - 1]);
    r.ParPutts[i] = int16_t(par_putts[i - 1]);
  }
  // Only element 1 of each count is set; 4 + 10 + 4 covers the 18 holes.
  r.Par3Count[1] = 4;
  r.Par4Count[1] = 10;
  r.Par5Count[1] = 4;
  r.Par3Distance = 620;
  r.Par4Distance = 3850;
  r.Par5Distance = 2010;
  return r;
}

// A short-form round of nine holes (holes 10-18 not played).
inline data::RoundRecord Nine_Hole_Round() {
  data::RoundRecord r;
  r.CourseName = "ELMS";
  r.CourseFile = "COURSE.DAT";
  r.DatePlayed = "090193";
  r.HolesPlayed = 9;
  r.PlayerName = "MARY";
  r.Gender = 'F';
  r.Tees = 'R';
  r.AdjustedScore = 47;
  r.Conditions = 0;
  r.Temperature = 5;
  r.PlayType = 3;
  // Holes 10 to 18 keep the values a new record starts with. Nine holes of 5 strokes and 2 putts
  // give the totals 45 and 18.
  for (int h = 1; h <= 9; ++h) {
    r.Gross[h] = 5;
    r.Putts[h] = 2;
  }
  r.TotalGross = 45;
  r.TotalPutts = 18;
  r.CashSpent = data::SixByteReal::From_Double(12);
  r.HoursPlayed = data::SixByteReal::From_Double(2);
  r.CourseRating = data::SixByteReal::From_Double(35.2);
  r.Slope = 110;
  return r;
}

inline data::CourseRecord Sample_Course() {
  data::CourseRecord c;
  c.Name = "PINE VALLEY";
  c.Comments = "CLEMENTON, NJ  555-1234";
  const int blue[18] = {427, 367, 181, 461, 226, 391, 585, 327, 432, 145, 399, 382, 446, 185, 591, 475, 344, 428};
  const int par[18] = {4, 4, 3, 4, 3, 4, 5, 4, 4, 3, 4, 4, 4, 3, 5, 4, 4, 4};
  for (int h = 1; h <= 18; ++h) {
    c.BlueDistance[h] = uint16_t(blue[h - 1]);
    // The shortest blue distance is 145, so taking off 20 or 50 stays above zero and cannot wrap
    // in the unsigned fields.
    c.WhiteDistance[h] = uint16_t(blue[h - 1] - 20);
    c.RedDistance[h] = uint16_t(blue[h - 1] - 50);
    c.MensPar[h] = uint16_t(par[h - 1]);
    // Hole 7 is par 6 for ladies and 5 for men, so the two par sums differ, 71 against 70, and a
    // mix-up of the two shows.
    c.LadiesPar[h] = uint16_t(par[h - 1] + (h == 7 ? 1 : 0));
  }
  // Has to come after the loop, because it is handed the record with the hole values already in
  // place.
  data::Total_Course(c);
  c.Ratings[1] = data::SixByteReal::From_Double(74.1);
  // The only rating here with two decimals, so a listing with fewer has to round or cut it.
  c.Ratings[2] = data::SixByteReal::From_Double(72.25);
  c.Ratings[3] = data::SixByteReal::From_Double(70);
  c.Slopes[1] = 155;
  c.Slopes[2] = 148;
  c.Slopes[3] = 139;
  c.TimesAccessed = 12;
  return c;
}

}  // namespace listers::testing
