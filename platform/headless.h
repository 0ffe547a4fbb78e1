// The backend over memory, for tests: scripted keys, a virtual clock that records every
// delay, a log of tones, and the presented screen.
#pragma once
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"

namespace platform {

// Thrown when a program waits for a key and the script has none left.
struct Keys_Exhausted : std::runtime_error {
  Keys_Exhausted() : std::runtime_error("headless: no scripted key left") {}
};

class Headless_Backend : public Backend {
 public:
  std::deque<Key> keys;
  double clock_ms = 0;        // virtual time since the start
  DateTime start_time;        // time of day at clock_ms 0
  std::vector<double> delays;  // every sleep asked for, in ms
  struct Tone {
    int hz;  // 0 = silence
    double at_ms;
  };
  std::vector<Tone> tones;
  int bells = 0;
  int presents = 0;
  int start_mode = 3;
  int suspends = 0;
  bool shut_down = false;
  bool kept_screen = false;
  bool out_of_keys = false;  // the script ran out; cleared by the next key delivered

  void Present(const VideoState& video) override;
  bool Poll_Key(Key* key, int timeout_ms) override;
  void Sleep_Ms(double ms) override;
  DateTime Now() override;
  void Sound(int hz) override;
  void No_Sound() override;
  void Bell() override { ++bells; }
  int Start_Mode() override { return start_mode; }
  void Suspend() override { ++suspends; }
  void Resume() override {}
  bool Screen_Stands() const override { return out_of_keys; }
  // The terminal's own screen: what was written there (and the lines typed, as echoed), and
  // lines read from the scripted keys up to Enter (Ctrl-C: interrupted; Ctrl-D on an empty
  // line: closed). Out of keys: Keys_Exhausted.
  struct Line_Piece {
    std::string text;
    uint8_t attr;
  };
  std::vector<Line_Piece> line_output;
  std::string Line_Output() const;  // the texts alone
  void Write_Line_Text(std::string_view cp437, uint8_t attr) override;
  Line_Read Read_Line(std::string* line) override;
  void Shutdown(bool keep_screen) override {
    shut_down = true;
    kept_screen = keep_screen;
  }

  // Script helpers.
  void Type(std::string_view text);  // plain characters; '\r' is Enter, '\x1b' Esc
  void Press(uint8_t ch, uint8_t scan = 0) { keys.push_back(Key{ch, scan}); }
  void Press_Extended(uint8_t scan) { keys.push_back(Key{0, scan}); }
  // A pause in the typing: the keys after it are typed ms of virtual time after the program
  // first waits for a key with a time-out, or after it sleeps that long. A poll or a
  // type-ahead flush does not see them before.
  void Pause(double ms = 0) { pauses.push_back({delivered + keys.size(), ms}); }
  struct Typing_Pause {
    size_t before;  // number of the key (counted over the whole run) the pause comes before
    double ms;      // time left
  };
  std::deque<Typing_Pause> pauses;
  size_t delivered = 0;  // keys taken from the script so far
  double Total_Delay() const;
};

// Installs a fresh headless backend and resets video memory and the console window.
Headless_Backend& Use_Headless();
// The installed headless backend (Use_Headless must have been called).
Headless_Backend& Headless();

// Text of screen row (1-based), columns first..last, as bytes.
std::string Screen_Text(int row, int first = 1, int last = 80);

}  // namespace platform
