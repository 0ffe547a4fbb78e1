/*
 * Replays a scripted keyboard and records what a program does with the backend, so tests run
 * without a terminal or real waiting. Keys leave one shared queue through Poll_Key or Read_Line,
 * and both count them in delivered, the number that pauses are matched against. Waits and sleeps
 * only advance clock_ms, from which Now and the tone log take their times.
 */
#include "platform/headless.h"

#include <algorithm>
#include <cstring>

#include "platform/crt.h"

namespace platform {

namespace {
// Scan codes of the plain keys the scripts type.
uint8_t Scan_Of(char c) {
  static const char* rows[] = {"1234567890-=", "QWERTYUIOP[]", "ASDFGHJKL;'`", "ZXCVBNM,./"};
  static const int first[] = {2, 16, 30, 44};
  char u = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
  for (int r = 0; r < 4; ++r) {
    const char* p = std::strchr(rows[r], u);
    // Position in the row is added to the row's first code: 's' becomes 'S', index 1 in the third
    // row, so 30 + 1 = 31. The test of u matters because strchr finds the terminator when asked
    // for a zero character.
    if (p && u) return uint8_t(first[r] + (p - rows[r]));
  }
  if (c == '\r') return 28;
  if (c == '\x1b') return 1;
  if (c == ' ') return 57;
  if (c == '\t') return 15;
  if (c == '\b') return 14;
  return 0;
}
}  // namespace

void Headless_Backend::Present(const VideoState&) { ++presents; }

std::string Headless_Backend::Line_Output() const {
  std::string out;
  for (const Line_Piece& p : line_output) out += p.text;
  return out;
}

void Headless_Backend::Write_Line_Text(std::string_view cp437, uint8_t attr) {
  line_output.push_back({std::string(cp437), attr});
}

// Pauses are not consulted here; counting the keys lets Poll_Key discard the pauses that were
// passed. Extended keys (ch 0) and Ctrl-D in a line already begun match no branch and are dropped.
Line_Read Headless_Backend::Read_Line(std::string* line) {
  line->clear();
  for (;;) {
    if (keys.empty()) {
      out_of_keys = true;
      throw Keys_Exhausted();
    }
    Key k = keys.front();
    keys.pop_front();
    ++delivered;
    if (k.ch == '\r') {
      line_output.push_back({*line + "\n", 0x07});
      return Line_Read::Line;
    }
    if (k.ch == 3) return Line_Read::Interrupted;
    if (k.ch == 4 && line->empty()) return Line_Read::Closed;
    if (k.ch == 8) {
      if (!line->empty()) line->pop_back();
    } else if (k.ch >= 32) {
      line->push_back(char(k.ch));
    }
  }
}

bool Headless_Backend::Poll_Key(Key* key, int timeout_ms) {
  while (!pauses.empty() && pauses.front().before <= delivered) {
    Typing_Pause& p = pauses.front();
    if (p.before < delivered || keys.empty()) {  // its keys were taken some other way
      pauses.pop_front();
      continue;
    }
    if (timeout_ms == 0) return false;
    // A wait shorter than the pause uses up part of it. With 100 ms left, a wait of 40 leaves 60
    // and returns false; a following wait of 60 ends the pause, puts the clock at 100 and delivers
    // the key in the same call.
    if (timeout_ms > 0 && timeout_ms < p.ms) {
      p.ms -= timeout_ms;
      clock_ms += timeout_ms;
      return false;
    }
    clock_ms += p.ms;
    pauses.pop_front();
  }
  if (!keys.empty()) {
    *key = keys.front();
    keys.pop_front();
    ++delivered;
    out_of_keys = false;
    return true;
  }
  // A negative time-out means wait for ever, which would hang a test with no keys left, so it
  // throws.
  if (timeout_ms < 0) {
    out_of_keys = true;
    throw Keys_Exhausted();
  }
  clock_ms += timeout_ms;
  return false;
}

void Headless_Backend::Sleep_Ms(double ms) {
  delays.push_back(ms);
  clock_ms += ms;
  if (!pauses.empty() && pauses.front().before == delivered) pauses.front().ms = std::max(0.0, pauses.front().ms - ms);
}

DateTime Headless_Backend::Now() {
  DateTime t = start_time;
  long long total = (long long)(clock_ms / 10.0);  // hundredths
  long long base = ((t.hour * 60LL + t.minute) * 60 + t.second) * 100 + t.hundredths;
  // Counting in hundredths since midnight makes the carry plain: 23:59:59.50 plus 700 ms is
  // 8639950 + 70 = 8640020, one day and 20 hundredths, so 00:00:00.20 on the next day.
  long long now = base + total;
  long long days = now / (24LL * 3600 * 100);
  now %= 24LL * 3600 * 100;
  t.hundredths = int(now % 100);
  now /= 100;
  t.second = int(now % 60);
  now /= 60;
  t.minute = int(now % 60);
  t.hour = int(now / 60);
  t.weekday = int((t.weekday + days) % 7);
  t.day += int(days);  // tests do not run across a month end
  return t;
}

void Headless_Backend::Sound(int hz) { tones.push_back({hz, clock_ms}); }
void Headless_Backend::No_Sound() { tones.push_back({0, clock_ms}); }

void Headless_Backend::Type(std::string_view text) {
  for (char c : text) keys.push_back(Key{uint8_t(c), Scan_Of(c)});
}

double Headless_Backend::Total_Delay() const {
  double t = 0;
  for (double d : delays) t += d;
  return t;
}

Headless_Backend& Use_Headless() {
  auto b = std::make_unique<Headless_Backend>();
  // Taken before the move, which leaves b empty.
  Headless_Backend* h = b.get();
  Set_Backend(std::move(b));
  VideoState& v = Video();
  v = VideoState{};
  Clear_Video();
  crt::Crt() = crt::CrtState{};
  return *h;
}

Headless_Backend& Headless() {
  auto* h = Backend_Started() ? dynamic_cast<Headless_Backend*>(&Current_Backend()) : nullptr;
  if (!h) throw std::logic_error("headless backend not installed");
  return *h;
}

std::string Screen_Text(int row, int first, int last) {
  std::string s;
  for (int c = first; c <= last; ++c) s.push_back(char(Char_At(row, c)));
  return s;
}

}  // namespace platform
