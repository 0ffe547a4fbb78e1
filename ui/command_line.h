// The command line: the parameters joined into one text, switch tests, plain parameters.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ui {

struct Command_Line_State {
  std::string command_line;           // every parameter followed by one blank, capacity 255
  std::vector<std::string> params;    // the parameters as given
};
Command_Line_State& Command_Line_Unit();
inline const std::string& Command_Line() { return Command_Line_Unit().command_line; }

// Builds the command line from the parameters and applies the BIOS switch.
void Start_Command_Line(const std::vector<std::string>& params);

std::string Upper_Text(std::string_view text);
bool Switch_Present(std::string_view word);
std::string Switch_Text(std::string_view sw);
long Switch_Value(std::string_view sw);
std::string Plain_Param(int n);

}  // namespace ui
