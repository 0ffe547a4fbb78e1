// A session of lines on the terminal's own screen, as a shell session is: the full screen is
// left while it lasts and taken back at its end. Text is written where the terminal's cursor
// is and lines are read with the terminal's own line editing. Programs started meanwhile
// (Exec_Program) get the terminal as it stands, and their output stays on it.
#pragma once
#include <signal.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/backend.h"

namespace platform {

class Line_Session {
 public:
  Line_Session();
  ~Line_Session();
  Line_Session(const Line_Session&) = delete;
  Line_Session& operator=(const Line_Session&) = delete;

  // Text in code page 437 in a DOS attribute; '\n' ends a line.
  void Write(std::string_view cp437, uint8_t attr);
  // A line as typed (without its end). Ctrl-C while typing gives Interrupted and forgets the
  // line; the end of input gives Closed.
  Line_Read Read_Line(std::string* line);

 private:
  struct sigaction old_[2] {};  // SIGINT, SIGQUIT as they were
};

// True while a Line_Session lasts: the terminal is left already.
bool Line_Session_Active();

}  // namespace platform
