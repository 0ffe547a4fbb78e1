#include "platform/clock.h"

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
  if (ms > 0) b.Sleep_Ms(ms);
}

double Time_Scale() {
  static double scale = [] {
    const char* s = std::getenv("PLG_TIME_SCALE");
    if (!s || !*s) return 1.0;
    char* end = nullptr;
    double v = std::strtod(s, &end);
    if (end == s || v < 0 || v > 1000) return 1.0;
    return v;
  }();
  return scale;
}

}  // namespace platform
