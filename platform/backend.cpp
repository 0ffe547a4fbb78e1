/*
 * Holds the process's one backend in a static slot; the first use starts the terminal backend
 * unless another was installed before.
 */
#include "platform/backend.h"

#include <cstdio>

#include "platform/errors.h"
#include "platform/terminal.h"

namespace platform {

namespace {
std::unique_ptr<Backend>& Slot() {
  static std::unique_ptr<Backend> b;
  return b;
}
}  // namespace

void Set_Backend(std::unique_ptr<Backend> backend) { Slot() = std::move(backend); }
bool Backend_Started() { return Slot() != nullptr; }

void Start_Terminal() {
  if (Slot()) return;
  std::string reason;
  auto b = Make_Terminal_Backend(&reason);
  if (!b) {
    std::fprintf(stderr, "%s\n", reason.c_str());
    throw Halt_Request{1};
  }
  // Filled only on success, so after a failed start the next call tries again.
  Slot() = std::move(b);
}

Backend& Current_Backend() {
  if (!Slot()) Start_Terminal();
  return *Slot();
}

void Show_Screen() { Current_Backend().Present(Video()); }

}  // namespace platform
