// Placeholder until the ncursesw backend lands.
#include "platform/terminal.h"

namespace platform {

std::unique_ptr<Backend> Make_Terminal_Backend(std::string* reason) {
  if (reason) *reason = "No terminal backend.";
  return nullptr;
}

bool Terminal_Available() { return false; }

}  // namespace platform
