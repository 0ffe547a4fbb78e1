/*
 * Turns two-digit years into full ones and checks, orders and places dates in the Gregorian
 * calendar. Read_MMDDYY only splits the digits, so month 13 passes it, and Valid_Date is the range
 * check. Date_Sort_Key combines the split with Full_Year, which puts 123199 (19991231) before
 * 010100 (20000101).
 */
#include "data/years.h"

namespace data {

int Full_Year(int yy) {
  if (yy < 0 || yy > 99) return yy;
  return yy >= 80 ? 1900 + yy : 2000 + yy;
}

bool Is_Leap_Year(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int Days_In_Month(int y, int m) {
  static const int days[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12) return 0;
  return m == 2 && Is_Leap_Year(y) ? 29 : days[m];
}

int Weekday(int y, int m, int d) {
  // Sakamoto's method.
  static const int t[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (m < 1 || m > 12) return 0;
  // January and February count with the year before, so that a leap day comes last. For 1 January
  // 2000 the sum is 1999 + 499 - 19 + 4 + 0 + 1 = 2484, which leaves 6, a Saturday.
  if (m < 3) y -= 1;
  int w = (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
  return w < 0 ? w + 7 : w;
}

bool Valid_Date(int y, int m, int d) { return y >= 1 && d >= 1 && d <= Days_In_Month(y, m); }

namespace {

// Two cells of digits and blanks as a number; false when there is no digit or a blank
// lies between digits.
bool Two_Digits(std::string_view s, int* out) {
  int value = 0, digits = 0;
  bool ended = false;
  for (char c : s) {
    if (c == ' ') {
      if (digits) ended = true;
      continue;
    }
    if (c < '0' || c > '9' || ended) return false;
    value = value * 10 + (c - '0');
    ++digits;
  }
  *out = value;
  return digits > 0;
}

}  // namespace

bool Read_MMDDYY(std::string_view text, MMDDYY* out) {
  if (text.size() != 6) return false;
  MMDDYY d;
  if (!Two_Digits(text.substr(0, 2), &d.month) || !Two_Digits(text.substr(2, 2), &d.day) ||
      !Two_Digits(text.substr(4, 2), &d.year))
    return false;
  *out = d;
  return true;
}

long Date_Sort_Key(std::string_view mmddyy) {
  MMDDYY d;
  if (!Read_MMDDYY(mmddyy, &d)) return 0;
  return long(Full_Year(d.year)) * 10000 + d.month * 100 + d.day;
}

}  // namespace data
