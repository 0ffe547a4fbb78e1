/*
 * Keeps settings as single lines of one text file, found by line number, and reads some lines as
 * yes-or-no choices.
 */
#include "data/settings_file.h"

#include <unistd.h>

#include <vector>

#include "data/text_file.h"
#include "platform/dos.h"
#include "platform/exec.h"

namespace data {

bool Config_Exists() {
  platform::dos::File f;
  return Open_Regular_File(f, kConfigFile) == 0;
}

std::string Read_Setting(const Setting& s) {
  // With an empty no_file, a missing file goes on to the line read below.
  if (!s.no_file.empty() && !Config_Exists()) return std::string(s.no_file);
  std::string v = Read_Line_Of_File(kConfigFile, s.line);
  // A negative capacity means no limit; with 8, a 12-character line keeps its first 8.
  if (s.capacity >= 0 && v.size() > std::size_t(s.capacity)) v.resize(std::size_t(s.capacity));
  return v;
}

bool Write_Setting(const Setting& s, std::string_view value) {
  return Replace_Line_Of_File(value, s.line, kConfigFile);
}

std::string New_Config_Text(std::string_view round_file, std::string_view doc_path, std::string_view viewer) {
  // Position is the line number, so dropping an empty entry would shift every later setting.
  const std::vector<std::string_view> lines = {
      "COURSE.DAT", "", "OFF", round_file, "FORM=SHORT", doc_path, "27 15", "", "", viewer, "", "27 64",
  };
  std::string text;
  for (std::string_view l : lines) {
    text += l;
    text += "\r\n";
  }
  return text;
}

std::string Default_Viewer() { return platform::dos::Find_On_Path("less").empty() ? "more" : "less"; }

bool Advanced_Menu_Mode(std::string_view line) { return line == "ON"; }
// An empty line gives true here but false in Advanced_Menu_Mode.
bool Filox_Advanced_Menu_Mode(std::string_view line) { return line != "OFF"; }
// Text after the ninth character is ignored.
bool Long_Entry_Form(std::string_view line) { return line.substr(0, 9) == "FORM=LONG"; }

}  // namespace data
