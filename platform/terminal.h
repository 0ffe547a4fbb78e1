// The terminal backend on ncursesw.
#pragma once
#include <memory>

#include "platform/backend.h"

namespace platform {

// Opens the terminal (on /dev/tty). Returns null and sets *reason when there is none usable.
std::unique_ptr<Backend> Make_Terminal_Backend(std::string* reason);

}  // namespace platform
