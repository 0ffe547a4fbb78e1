// Years and dates of the calendar: the full year of a two-digit year, leap years, the
// length of a month and the day of the week. Every program that turns a two-digit year
// (a DatePlayed, the clock) into a full one goes through here.
#pragma once
#include <string_view>

namespace data {

constexpr int kFirstYear = 1, kLastYear = 9999;  // the years the calendar knows

// 80..99 are 1980..1999 and 00..79 are 2000..2079. A value outside 0..99 is returned as it is.
int Full_Year(int two_digit_year);
// The Gregorian rule: every fourth year, but not the centuries that 400 does not divide.
bool Is_Leap_Year(int full_year);
// 28 to 31; 0 for a month outside 1..12.
int Days_In_Month(int full_year, int month);
// 0 = Sunday .. 6 = Saturday (proleptic Gregorian calendar; full years 1..9999).
int Weekday(int full_year, int month, int day);
// True when month, day and full year make a date of the calendar.
bool Valid_Date(int full_year, int month, int day);

// The six digits MMDDYY of a DatePlayed as numbers. False when a part is not two digits
// (a blank in front of or after a digit counts as nothing: " 5" and "5 " read as 5).
struct MMDDYY {
  int month = 0, day = 0, year = 0;  // year as the two digits give it (0..99)
};
bool Read_MMDDYY(std::string_view text, MMDDYY* out);
// A number that sorts dates in calendar order: full year * 10000 + month * 100 + day;
// 0 for a text that is not six digits.
long Date_Sort_Key(std::string_view mmddyy);

}  // namespace data
