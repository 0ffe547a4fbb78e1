/*
 * Adds a one-key look-ahead to a backend that can only hand keys out. The waiting functions park
 * the key they find in Pending, and Read_Key takes it from there before asking the backend again.
 * Code that polls the backend directly would miss a parked key.
 */
#include "platform/keyboard.h"

#include <optional>

#include "platform/backend.h"

namespace platform {

namespace {
std::optional<Key>& Pending() {
  static std::optional<Key> k;
  return k;
}
}  // namespace

Mouse_Movement_Settings& Mouse_Movement() {
  static Mouse_Movement_Settings s;
  return s;
}

// The old settings are copied before the body changes them, so nested scopes restore correctly
// when destroyed in reverse order.
Mouse_Movement_Scope::Mouse_Movement_Scope(int columns) : saved_(Mouse_Movement()) {
  Mouse_Movement().wanted = true;
  Mouse_Movement().horizontal = columns < 1 ? 1 : columns;
}

Mouse_Movement_Scope::~Mouse_Movement_Scope() { Mouse_Movement() = saved_; }

bool Key_Available() {
  if (Pending()) return true;
  Backend& b = Current_Backend();
  b.Present(Video());
  Key k;
  if (b.Poll_Key(&k, 0)) {
    Pending() = k;
    return true;
  }
  return false;
}

Key Read_Key() {
  if (Pending()) {
    Key k = *Pending();
    Pending().reset();
    return k;
  }
  Backend& b = Current_Backend();
  b.Present(Video());
  Key k;
  while (!b.Poll_Key(&k, -1)) {
  }
  return k;
}

namespace {

bool Wait_For_Key_With(bool real, int ms) {
  if (Pending()) return true;
  Backend& b = Current_Backend();
  b.Present(Video());
  Key k;
  if (real ? b.Poll_Key_Real(&k, ms) : b.Poll_Key(&k, ms)) {
    Pending() = k;
    return true;
  }
  return false;
}

}  // namespace

bool Wait_For_Key(int ms) { return Wait_For_Key_With(false, ms); }
bool Wait_For_Key_Real(int ms) { return Wait_For_Key_With(true, ms); }

void Flush_Type_Ahead() {
  // The parked key has already left the backend, so draining the backend alone would not drop it.
  Pending().reset();
  Backend& b = Current_Backend();
  Key k;
  while (b.Poll_Key(&k, 0)) {
  }
}

void Drop_Repeats(Key k) {
  while (Key_Available() && *Pending() == k) Pending().reset();
}

}  // namespace platform
