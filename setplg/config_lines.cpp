/*
 * Splits a settings file into lines and a tail, replaces single lines in memory and writes the
 * whole back. A caller runs Read_Config, then Set_Line, then Write_Config on one Config_Lines,
 * which carries the state between them. Join_Lines gives back exactly the bytes Split_Lines took,
 * and this is what keeps unchanged lines as they were.
 */
#include "setplg/config_lines.h"

#include "data/safe_replace.h"
#include "data/settings_file.h"
#include "data/text_file.h"
#include "platform/dos.h"
#include "platform/errors.h"

namespace setplg {

Config_Lines Split_Lines(std::string_view bytes) {
  Config_Lines c;
  // Cut before the loop, so that an LF behind the Ctrl-Z makes no line.
  size_t end = bytes.find('\x1A');
  if (end != std::string_view::npos) {
    c.tail = std::string(bytes.substr(end));
    bytes = bytes.substr(0, end);
  }
  while (!bytes.empty()) {
    size_t lf = bytes.find('\n');
    if (lf == std::string_view::npos) {
      c.lines.push_back({std::string(bytes), false});
      break;
    }
    c.lines.push_back({std::string(bytes.substr(0, lf)), true});
    bytes.remove_prefix(lf + 1);
  }
  return c;
}

std::string Join_Lines(const Config_Lines& config) {
  std::string out;
  for (const Config_Lines::Line& l : config.lines) {
    out += l.bytes;
    if (l.ended) out += '\n';
  }
  return out + config.tail;
}

std::string Line_Text(const Config_Lines& config, int n) {
  if (n < 1 || size_t(n) > config.lines.size()) return {};
  const std::string& b = config.lines[size_t(n - 1)].bytes;
  // Without a CR, find gives npos and substr takes the whole line.
  std::string text = b.substr(0, b.find('\r'));
  if (text.size() > 255) text.resize(255);
  return text;
}

void Set_Line(Config_Lines& config, int n, std::string_view text) {
  if (n < 1) return;
  if (!config.lines.empty() && !config.lines.back().ended && size_t(n) > config.lines.size()) {
    config.lines.back().bytes += '\r';
    config.lines.back().ended = true;
  }
  while (config.lines.size() < size_t(n)) config.lines.push_back({"\r", true});
  config.lines[size_t(n - 1)] = {std::string(text) + '\r', true};
}

int Read_Config(Config_Lines* config) {
  *config = Config_Lines{};
  platform::dos::File f;
  if (int e = data::Open_Regular_File(f, data::kConfigFile)) return e;
  if (f.Size() > int64_t(kMaxConfigBytes)) return platform::doserr::AccessDenied;
  std::string bytes(size_t(f.Size()), '\0');
  size_t got = 0;
  if (int e = f.Read(bytes.data(), bytes.size(), &got)) return e;
  // A read may deliver less than Size(); the zero bytes left over would otherwise become file
  // content.
  bytes.resize(got);
  (void)f.Close();
  *config = Split_Lines(bytes);
  return 0;
}

int Write_Config(const Config_Lines& config) {
  data::Write_Lock lock(data::kConfigFile);  // no other program's line change half way through
  data::Whole_File_Writer w;
  if (int e = w.Open(data::kConfigFile)) return e;
  if (int e = w.Write(Join_Lines(config))) return e;
  return w.Commit_Keeping_Old("PLG.OLD");
}

}  // namespace setplg
