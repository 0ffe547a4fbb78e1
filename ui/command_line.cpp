/*
 * Start_Command_Line fills one shared state that the lookups read, so they find nothing before it
 * runs. Whole-switch tests and plain parameters search the list; text attached to a switch is cut
 * from the joined line.
 */
#include "ui/command_line.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/crt.h"

namespace ui {

void Start_Command_Line(const std::vector<std::string>& params) {
  Command_Line_State& s = Command_Line_Unit();
  s.params = params;
  s.command_line.clear();
  for (const std::string& p : params) {
    s.command_line += p;
    s.command_line += ' ';
  }
  if (s.command_line.size() > 255) s.command_line.resize(255);
  // Needs params already stored, since Switch_Present searches them.
  platform::crt::Crt().bios_output = Switch_Present("BIOS");
}

std::string Upper_Text(std::string_view text) {
  std::string u(text);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return u;
}

bool Switch_Present(std::string_view word) {
  std::string w = Upper_Text(word);
  for (const std::string& p : Command_Line_Unit().params)
    if (Upper_Text(p) == w) return true;
  return false;
}

std::string Switch_Text(std::string_view sw) {
  const std::string& line = Command_Line();
  if (sw.empty() || line.empty()) return {};
  // Upper_Text keeps the length, so the position also fits the original line: "/W" in "/w80 "
  // yields "80", in its typed case.
  size_t at = Upper_Text(line).find(Upper_Text(sw));
  if (at == std::string::npos) return {};
  size_t from = at + sw.size(), to = from;
  while (to < line.size() && line[to] != ' ' && line[to] != '/') ++to;
  return line.substr(from, to - from);
}

long Switch_Value(std::string_view sw) {
  std::string t = Switch_Text(sw);
  if (t.empty()) return 0;
  size_t i = 0;
  if (t[0] == '+' || t[0] == '-') i = 1;
  if (i >= t.size()) return 0;
  for (size_t k = i; k < t.size(); ++k)
    if (t[k] < '0' || t[k] > '9') return 0;
  errno = 0;
  long v = std::strtol(t.c_str(), nullptr, 10);
  // ERANGE catches overflow where long is 32 bits, the INT limits where it is wider.
  if (errno == ERANGE || v > INT_MAX || v < INT_MIN) return 0;  // not a valid integer
  return v;
}

std::string Plain_Param(int n) {
  int k = 0;
  for (const std::string& p : Command_Line_Unit().params) {
    if (!p.empty() && p[0] == '/') continue;
    // n counts from 1; an empty parameter counts too.
    if (++k == n) return p;
  }
  return {};
}

}  // namespace ui
