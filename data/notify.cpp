/*
 * Keeps the one set of message hooks that the data layer calls and forwards each shorthand to it.
 * Complete fills empty members with functions that do nothing, at first use and on every install,
 * so the shorthands need not test a hook before calling it.
 */
#include "data/notify.h"

namespace data {

namespace {
Notifier Complete(Notifier n) {
  if (!n.error_text) n.error_text = [](std::string_view) {};
  if (!n.status_text) n.status_text = [](int, std::string_view) {};
  if (!n.status_flag) n.status_flag = [](std::string_view, int, int) {};
  if (!n.flash_message) n.flash_message = [](std::string_view) {};
  if (!n.clear_row) n.clear_row = [](int) {};
  return n;
}
Notifier& Hooks() {
  static Notifier n = Complete({});
  return n;
}
}  // namespace

const Notifier& Notify() { return Hooks(); }

Notifier Install_Notifier(Notifier hooks) {
  // Copied before the set is overwritten, so the caller can install it again later.
  Notifier old = Hooks();
  Hooks() = Complete(std::move(hooks));
  return old;
}

void Error_Line(std::string_view text) { Hooks().error_text(text); }
void Status_Line(int row, std::string_view text) { Hooks().status_text(row, text); }
void Status_Flag_Hook(std::string_view text, int column, int row) { Hooks().status_flag(text, column, row); }
void Flash_Hook(std::string_view text) { Hooks().flash_message(text); }
void Clear_Row_Hook(int row) { Hooks().clear_row(row); }

}  // namespace data
