/*
 * Takes time and sleep from the current backend, so a first call here may start the terminal.
 */
#include "platform/clock.h"

#include <cmath>
#include <cstdlib>

#include "platform/backend.h"

namespace platform {

DateTime Now() { return Current_Backend().Now(); }

double Seconds_Since_Midnight() {
  DateTime t = Now();
  return t.hour * 3600.0 + t.minute * 60.0 + t.second + t.hundredths / 100.0;
}

void Delay(int ms) {
  Backend& b = Current_Backend();
  b.Present(Video());
  // A delay of 0 or less still shows the screen.
  if (ms > 0) b.Sleep_Ms(ms);
}

double Parse_Time_Scale(const char* text) {
  if (!text || !*text) return 1.0;
  char* end = nullptr;
  double v = std::strtod(text, &end);
  if (end == text) return 1.0;
  while (*end == ' ' || *end == '\t') ++end;
  // Trailing blanks pass, but "2x", "-1" and "1001" all give 1.
  if (*end != 0 || !std::isfinite(v) || v < 0 || v > 1000) return 1.0;
  return v;
}

double Time_Scale() {
  static const double scale = Parse_Time_Scale(std::getenv("PLG_TIME_SCALE"));
  return scale;
}

}  // namespace platform
