/*
 * Turns dates and times into short texts and runs a pop-up month calendar. The text functions take
 * a given time or fetch the present one from the platform clock. Show_Calendar opens a window
 * under a Dialog_Guard, then redraws the month and waits for a key in turn until Esc, when the
 * guard closes the window. Weekdays and month lengths come from the data module, whose first and
 * last year also limit how far the calendar can move.
 */
#include "ui/dates.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "data/years.h"
#include "platform/crt.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "ui/dialog_guard.h"
#include "ui/screen.h"

namespace ui {

namespace {

// Index 0 is empty so that months can be counted from 1.
const char* const kCalendarMonths[13] = {"",     "January", "Febuary",   "March",   "April",    "May",     "June",
                                         "July", "August",  "September", "October", "November", "December"};
const char* const kMonths[13] = {"",     "January", "February",  "March",   "April",    "May",     "June",
                                 "July", "August",  "September", "October", "November", "December"};
const char* const kDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

std::string Two(int n) {
  char b[8];
  // Keeps the last two digits, so 1991 gives 91. Adding 100 before the second remainder keeps a
  // negative number in range: -3 gives 97.
  std::snprintf(b, sizeof b, "%02d", ((n % 100) + 100) % 100);
  return b;
}

std::string Upper_Three(const char* s) {
  std::string t(s, std::min<size_t>(3, std::char_traits<char>::length(s)));
  for (char& c : t)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return t;
}

// Cells off the screen are skipped one by one, so a text crossing the edge is cut and does not
// wrap to the next row.
void Write_At(int col, int row, const std::string& s, uint8_t attr) {
  for (size_t i = 0; i < s.size(); ++i)
    if (col + int(i) >= 1 && col + int(i) <= platform::kScreenCols && row >= 1 && row <= platform::kScreenRows)
      platform::Put_Cell(row, col + int(i), uint8_t(s[i]), attr);
}

}  // namespace

const char* Calendar_Month_Name(int m) { return m >= 1 && m <= 12 ? kCalendarMonths[m] : ""; }
const char* Month_Name(int m) { return m >= 1 && m <= 12 ? kMonths[m] : ""; }
const char* Day_Name(int d) { return d >= 0 && d <= 6 ? kDays[d] : ""; }

std::string MMDDYY_Of(const platform::DateTime& t) { return Two(t.month) + Two(t.day) + Two(t.year); }

std::string Today_MMDDYY() { return MMDDYY_Of(platform::Now()); }

std::string Date_Time_Text(const platform::DateTime& t, int date_style, int time_style) {
  if (date_style < 0 || date_style > 2) date_style = 0;
  if (time_style < 0 || time_style > 2) time_style = 1;
  std::string date;
  switch (date_style) {
    case 0:
      date = std::string(Month_Name(t.month)) + " " + std::to_string(t.day) + ", " + std::to_string(t.year);
      if (date.size() > 16) date.resize(16);
      break;
    case 1: date = Two(t.day) + "-" + Upper_Three(Month_Name(t.month)) + "-" + Two(t.year); break;
    default:
      date = Upper_Three(Day_Name(t.weekday)) + "-" + Two(t.day) + "/" + Upper_Three(Month_Name(t.month)) + "/" +
             Two(t.year);
      break;
  }
  std::string time;
  switch (time_style) {
    case 0: {
      int h = t.hour > 12 ? t.hour - 12 : t.hour;
      time = std::to_string(h) + ":" + Two(t.minute) + (t.hour < 12 ? "am" : "pm");
      break;
    }
    case 1: time = std::to_string(t.hour) + ":" + Two(t.minute); break;
    default: time = std::to_string(t.hour) + ":" + Two(t.minute) + ":" + Two(t.second); break;
  }
  if (time.size() > 16) time.resize(16);
  return date + " at " + time;
}

std::string Date_Time_Text(int date_style, int time_style) {
  return Date_Time_Text(platform::Now(), date_style, time_style);
}

void Show_Calendar(int x, int y, int text_colour, int background_colour, int frame_style) {
  // The window is 34 by 17 cells; it is kept on the screen.
  x = std::clamp(x, 1, platform::kScreenCols - 33);
  // The window's last row is y + 16, so on a 25-row screen y can be 9 at most.
  y = std::clamp(y, 1, platform::kScreenRows - 16);
  // The background goes into the upper four bits and the text colour into the lower: text 7 on
  // background 1 gives 0x17.
  const uint8_t attr = uint8_t(((background_colour & 0x0F) << 4) | (text_colour & 0x0F));
  const platform::DateTime today = platform::Now();
  std::string name = Calendar_Month_Name(today.month);
  // June, July and September are shortened to four letters, the other months to three.
  std::string title = name.substr(0, today.month == 6 || today.month == 7 || today.month == 9 ? 4 : 3);
  title += " " + std::to_string(today.day);
  Dialog_Guard guard;
  // The guard has to note the window depth before Open_Window, or Restore would not know that this
  // window is to be closed.
  guard.Cursor().Windows();
  Open_Window(x, y, x + 33, y + 16, frame_style, attr, title);
  Set_Cursor_Shape(0, 0);
  // The line under the days is the frame's own; a frame of blanks still gets a line.
  uint8_t horizontal = Border_Style(frame_style).c[4];
  if (horizontal == ' ') horizontal = 0xC4;
  for (int c = x + 1; c <= x + 32; ++c) platform::Put_Cell(y + 12, c, horizontal, attr);
  Write_At(x + 8, y + 13, std::string("\x11\x10") + " Change Month", attr);
  Write_At(x + 8, y + 14, std::string("\x19\x18") + " Change Year", attr);
  Write_At(x + 8, y + 15, "ESC to Exit", attr);

  // The clock's year is brought into the supported range first, as the key handling below only
  // checks the limit it is moving towards.
  int month = today.month, year = std::clamp(today.year, data::kFirstYear, data::kLastYear);
  for (;;) {
    // With Sunday as 0, the weekday of the 1st is also the number of empty cells before it.
    int w = data::Weekday(year, month, 1), d = data::Days_In_Month(year, month);
    // Months take up different numbers of rows, so the last one is wiped first. At most 6 + 31 =
    // 37 cells are used, which ends in row y + 11.
    for (int r = y + 2; r <= y + 11; ++r)
      for (int c = x + 1; c <= x + 30; ++c) platform::Put_Cell(r, c, ' ', attr);
    Write_At(x + 2, y + 2, Calendar_Month_Name(month), attr);
    Write_At(x + 26, y + 2, std::to_string(year), attr);
    Write_At(x + 2, y + 4, " Sun Mon Tue Wed Thu Fri Sat", attr);
    for (int cell = 1; cell <= w + d; ++cell) {
      // Seven cells to a row, four columns each. If the 1st is a Wednesday, w is 3 and day 1 is
      // cell 4: row y + 6, column x + 3 + 3 * 4 = x + 15, under "Wed".
      int r = y + 6 + (cell - 1) / 7, c = x + 3 + ((cell - 1) % 7) * 4;
      Write_At(c, r, cell <= w ? std::string("    ") : std::to_string(cell - w), attr);
    }
    platform::Key k = platform::Read_Key();
    if (k.ch == 27) break;
    // Only keys without a character are told apart by scan code; other characters are ignored.
    if (k.ch != 0) continue;
    switch (k.scan) {
      case platform::scan::Up:
        if (year < data::kLastYear) ++year;
        break;
      case platform::scan::Down:
        if (year > data::kFirstYear) --year;
        break;
      // December rolls over into January of the next year; in the last year it stays where it is.
      // Left does the same the other way round.
      case platform::scan::Right:
        if (month < 12)
          ++month;
        else if (year < data::kLastYear)
          month = 1, ++year;
        break;
      case platform::scan::Left:
        if (month > 1)
          --month;
        else if (year > data::kFirstYear)
          month = 12, --year;
        break;
      default: break;
    }
  }
  guard.Restore();  // closes the window: the screen under it comes back
}

}  // namespace ui
