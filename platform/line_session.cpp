#include "platform/line_session.h"

#include <iterator>

namespace platform {

namespace {

bool g_active = false;

// Ctrl-C at the prompt interrupts the read (no restart) and ends nothing.
void On_Interrupt(int) {}

constexpr int kSignals[] = {SIGINT, SIGQUIT};

}  // namespace

Line_Session::Line_Session() {
  Show_Screen();
  Current_Backend().Suspend();
  // Ctrl-C and Ctrl-\ are the prompt's (and, while a command runs, the command's).
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = On_Interrupt;
  ::sigaction(SIGINT, &sa, &old_[0]);
  sa.sa_handler = SIG_IGN;
  ::sigaction(SIGQUIT, &sa, &old_[1]);
  g_active = true;
}

Line_Session::~Line_Session() {
  g_active = false;
  for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &old_[i], nullptr);
  Current_Backend().Resume();
}

void Line_Session::Write(std::string_view cp437, uint8_t attr) { Current_Backend().Write_Line_Text(cp437, attr); }

Line_Read Line_Session::Read_Line(std::string* line) { return Current_Backend().Read_Line(line); }

bool Line_Session_Active() { return g_active; }

}  // namespace platform
