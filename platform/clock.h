// Time of day, dates and delays.
#pragma once
#include <cstdint>

namespace platform {

struct DateTime {
  int year = 1990, month = 1, day = 1;
  int weekday = 1;  // 0 = Sunday
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

DateTime Now();
// Seconds since midnight, with hundredths.
double Seconds_Since_Midnight();

// Shows the screen, then waits ms milliseconds times PLG_TIME_SCALE.
void Delay(int ms);
// The PLG_TIME_SCALE factor (1 when unset; 0 skips every delay).
double Time_Scale();
// A PLG_TIME_SCALE text as a factor: a number from 0 to 1000; anything else (unset, empty,
// not wholly a number, out of range) is 1.
double Parse_Time_Scale(const char* text);

}  // namespace platform
