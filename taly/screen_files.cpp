// Files: the round files TALY reads (more than one: a club's golfers) and the course file,
// chosen with the file picker.
#include <algorithm>
#include <string>
#include <vector>

#include "data/settings_file.h"
#include "taly/screens.h"
#include "ui/file_picker.h"
#include "ui/messages.h"

namespace taly {

namespace {

// Paints the whole screen from m without changing it, so Files_Screen calls it anew before each
// key to show the list as it stands.
void Draw_Files(const Screen_Model& m) {
  const Screen_Colours& c = Colours();
  Screen_Frame(m, "* FILES *", "F1 Help  A add a round file  N new list  C course file  Esc Menu");
  Put_Text(4, 3, "Round files", c.title);
  int row = 5;
  // Rows 5 to 18 hold at most 14 files; later ones stay loaded and are just not listed, which
  // keeps row 20 free for the course file.
  for (size_t i = 0; i < m.files.round_files.size() && row < 19; ++i, ++row) {
    int rounds = 0;
    // A round's file is its file's index in this list, so the count is right only while m.set was
    // read from m.files.
    for (const stats::Round& r : m.set.rounds) rounds += r.file == int(i);
    std::string line = m.files.round_files[i];
    // The end of a long path is kept because it holds the file name: 80 characters become three
    // dots and the last 57, 60 in all.
    if (line.size() > 60) line = "..." + line.substr(line.size() - 57);
    Put_Text(row, 5, line, c.figure, 62);
    Put_Text(row, 68, std::to_string(rounds) + " rounds", c.label);
  }
  if (m.files.round_files.empty()) Put_Text(row++, 5, "(none)", c.dim);
  Put_Text(20, 3, "Course file", c.title);
  Put_Text(21, 5, m.files.course_file, c.figure, 74);
  if (!m.set.missing_courses.empty())
    Put_Text(22, 5, std::to_string(m.set.missing_courses.size()) + " courses of the rounds are not in it.", c.mark);
}

// The files of the options: the round files given, or the one the screen shows now.
std::vector<std::string> Round_Files_Now(const Screen_Model& m) {
  return m.options.round_files.empty() ? m.files.round_files : m.options.round_files;
}

// Load overwrites m.files even when it fails, so a second Load with the old options is what makes
// the list match the kept rounds again.
void Reload(Screen_Model& m) {
  std::string failed;
  if (int e = m.Load(&failed)) Say(failed + ": " + ui::DOS_Error_Text(e) + ". The files read before stay.");
  Say_Load_Problems(m);
}

}  // namespace

void Files_Screen(Screen_Model& m) {
  const std::string data_path = data::Read_Setting(data::kPlgDef.Data_Path);
  for (;;) {
    Set_Help(help_screen::Files);
    Draw_Files(m);
    platform::Key k = Read_Screen_Key();
    char key = char(std::toupper(k.ch));
    if (k.ch == 27) return;
    if (key != 'A' && key != 'N' && key != 'C') continue;
    ui::Pick_Result picked = ui::Pick_File(data_path + (key == 'C' ? "*.DAT" : "*.GLF"));
    if (picked.status != ui::pick::Chosen || picked.path.empty()) continue;
    // Kept so that a choice that cannot be loaded is taken back whole.
    Options before = m.options;
    if (key == 'C') {
      m.options.course_file = picked.path;
    } else {
      std::vector<std::string> files = key == 'A' ? Round_Files_Now(m) : std::vector<std::string>{};
      // Picking a file already in the list adds nothing, so its rounds are not counted twice; the
      // paths are compared as exact text.
      if (std::find(files.begin(), files.end(), picked.path) == files.end()) files.push_back(picked.path);
      m.options.round_files = files;
    }
    std::string failed;
    if (int e = m.Load(&failed)) {
      Say(failed + ": " + ui::DOS_Error_Text(e) + ". The files read before stay.");
      m.options = before;
      Reload(m);
      continue;
    }
    Say_Load_Problems(m);
  }
}

}  // namespace taly
