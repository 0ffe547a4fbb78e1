// How the data layer tells the user something without knowing the screen.
//
// The round, course and configuration file operations show their messages with Error_Text, Status_Text,
// Status_Flag and Flash_Message of ui/status_lines. The arrows point down
// (programs -> ui -> data -> platform), so data/ calls these hooks instead, and
// ui/status_lines installs the real ones (ui::Install_Status_Hooks(), called by every
// program at start-up; ui's functions also install them on first use). Until then the
// hooks do nothing, so data/ works on its own (tests, tools). Waits of the operations
// themselves (Find_Course's 500 ms) go through platform::Delay, not through a hook.
#pragma once
#include <functional>
#include <string_view>

namespace data {

struct Notifier {
  // Error_Text: the error line on row 25, with its tones and reading pause.
  std::function<void(std::string_view text)> error_text;
  // Status_Text: the text at column 1 of the row, the rest of the row cleared.
  std::function<void(int row, std::string_view text)> status_text;
  // Status_Flag: a flag of at most 10 characters at column, row.
  std::function<void(std::string_view text, int column, int row)> status_flag;
  // Flash_Message: a short notice in a box, gone again when it returns.
  std::function<void(std::string_view text)> flash_message;
  // Clears a screen row (cursor to column 1 of the row, clear to its end, current attribute).
  std::function<void(int row)> clear_row;
};

// The hooks in force (never empty functions: unset hooks are replaced by no-ops).
const Notifier& Notify();
// Installs hooks; members left empty do nothing. Returns the previous set.
Notifier Install_Notifier(Notifier hooks);

// Shorthands used by the data layer.
void Error_Line(std::string_view text);
void Status_Line(int row, std::string_view text);
void Status_Flag_Hook(std::string_view text, int column, int row);
void Flash_Hook(std::string_view text);
void Clear_Row_Hook(int row);

}  // namespace data
