// What the PC stand-ins need from the outside world: a terminal (or memory, for tests)
// that shows video memory and delivers keys, a clock and a speaker.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/video.h"

namespace platform {

// How reading a line of the terminal ended: a line, Ctrl-C, or the end of input (Ctrl-D on
// an empty line, a closed terminal).
enum class Line_Read { Line, Interrupted, Closed };

class Backend {
 public:
  virtual ~Backend() = default;
  // Shows video memory (only what changed since the last showing is sent).
  virtual void Present(const VideoState& video) = 0;
  // Waits up to timeout_ms as asked by the program (-1: forever) for a key. False when none came.
  virtual bool Poll_Key(Key* key, int timeout_ms) = 0;
  // The same with timeout_ms in real milliseconds, whatever PLG_TIME_SCALE says (a backend
  // whose clock is not real takes it as asked by the program).
  virtual bool Poll_Key_Real(Key* key, int timeout_ms) { return Poll_Key(key, timeout_ms); }
  // Sleeps ms milliseconds as asked by the program (the terminal applies PLG_TIME_SCALE).
  virtual void Sleep_Ms(double ms) = 0;
  virtual DateTime Now() = 0;
  virtual void Sound(int hz) = 0;
  virtual void No_Sound() = 0;
  virtual void Bell() = 0;
  // Video mode found at start: 3 colour, 2 black-and-white, 7 monochrome.
  virtual int Start_Mode() = 0;
  // Leaves the terminal to a child program, and takes it back.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // While the terminal is left (after Suspend), the terminal's own screen a line at a time:
  // text in code page 437 written at the terminal's cursor in a DOS attribute ('\n' ends a
  // line), and a line read through the terminal's own line editing and echo.
  virtual void Write_Line_Text(std::string_view cp437, uint8_t attr) = 0;
  virtual Line_Read Read_Line(std::string* line) = 0;
  // Restores the terminal. keep_screen: leave the last screen visible on the normal screen.
  virtual void Shutdown(bool keep_screen) = 0;
  // True while a dialogue left by an exception is to leave its screen standing instead of
  // putting back what it covered: a scripted run that ran out of keys stops where it stands.
  virtual bool Screen_Stands() const { return false; }
};

// The backend in force; created on first use: the terminal backend, or the headless one
// when the program installed it (tests).
Backend& Current_Backend();
bool Backend_Started();
void Set_Backend(std::unique_ptr<Backend> backend);
// Starts the terminal backend now. Throws Halt_Request after writing the reason when no
// usable terminal exists (a terminal that cannot address the cursor, or none).
void Start_Terminal();
// True when a terminal can be opened (standard input a tty or /dev/tty readable, TERM usable).
bool Terminal_Available();

// Shows video memory through the backend.
void Show_Screen();

}  // namespace platform
