// Today's date as MMDDYY, the date and time as a short display text, and the pop-up month
// calendar.
#pragma once
#include <string>

#include "platform/clock.h"

namespace ui {

// Month names 1..12 as the calendar writes them ("Febuary"), and as date texts write them.
const char* Calendar_Month_Name(int month);
const char* Month_Name(int month);
// 0 = Sunday .. 6 = Saturday.
const char* Day_Name(int weekday);

// Today's month, day and year, two digits each: "030591".
std::string Today_MMDDYY();
std::string MMDDYY_Of(const platform::DateTime& t);

// The current date, " at " and the current time.
//   date 0 "December 1, 1990"   1 "01-DEC-90"   2 "SAT-01/DEC/90"  (others count as 0)
//   time 0 "9:05pm"             1 "21:05"       2 "21:05:09"       (above 2 counts as 1)
std::string Date_Time_Text(int date_style, int time_style);
std::string Date_Time_Text(const platform::DateTime& t, int date_style, int time_style);

// The calendar window with its top left corner at (column, row) in the given colours and
// frame style, from today's month; Left and Right change the month, Up and Down the year
// (1 to 9999); returns on Esc with the screen under it restored.
void Show_Calendar(int column, int row, int text_colour, int background_colour, int frame_style);

}  // namespace ui
