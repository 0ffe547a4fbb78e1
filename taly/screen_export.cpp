// Export: the filtered rounds, their holes or the courses as CSV, the JSON document or the
// report page, to a file named with the file-name entry, written whole, never over a data file.
#include <filesystem>
#include <string>
#include <system_error>

#include "data/safe_replace.h"
#include "data/settings_file.h"
#include "platform/dos.h"
#include "stats/export.h"
#include "stats/stroke_index.h"
#include "taly/html_page.h"
#include "taly/screens.h"
#include "ui/file_picker.h"
#include "ui/messages.h"

namespace taly {

namespace {

// Asks the file system whether both paths lead to one file, so a link or another spelling is
// recognised too. When the comparison fails, as it does if neither file exists, the answer is
// false.
bool Same_File(const std::string& linux_path, const std::string& dos_path) {
  std::error_code ec;
  std::string other = platform::dos::Resolve_Path(dos_path);
  return std::filesystem::equivalent(linux_path, other, ec) && !ec;
}

}  // namespace

// The extension is tested first, which also refuses names like NEW.GLF that do not exist yet. The
// comparisons after it find the files in use under any other extension, including the stroke-index
// file of each course file.
bool Is_Data_File(const Screen_Model& m, const std::string& linux_path) {
  std::string ext = std::filesystem::path(linux_path).extension().string();
  // The cast matters: toupper is undefined for a negative char, which a byte above 127 can be.
  for (char& c : ext) c = char(std::toupper(static_cast<unsigned char>(c)));
  if (ext == ".GLF" || ext == ".DAT" || ext == ".SI" || ext == ".DEF" || ext == ".MNU" || ext == ".PCS") return true;
  for (const std::string& f : m.set.files)
    if (Same_File(linux_path, f)) return true;
  for (const std::string& f : m.set.course_files)
    if (Same_File(linux_path, f) || Same_File(linux_path, stats::Stroke_Index_Path(f))) return true;
  return Same_File(linux_path, "PLG.DEF");
}

// The number what is the place in the Choice_Bar text, from 1; 5, the HTML page, falls to default.
// The order there, in kExtensions and in this switch must agree.
int Write_Export(const Screen_Model& m, int what, const std::string& dos_path) {
  data::Whole_File_Writer w;
  if (int e = w.Open(dos_path)) return e;
  stats::Sink sink = [&](std::string_view bytes) { return w.Write(bytes); };
  int e = 0;
  switch (what) {
    case 1: e = stats::Write_Csv(stats::Csv_Table::Rounds, m.set, m.selection, m.Export_Handicap(), sink); break;
    case 2: e = stats::Write_Csv(stats::Csv_Table::Holes, m.set, m.selection, m.Export_Handicap(), sink); break;
    case 3: e = stats::Write_Csv(stats::Csv_Table::Courses, m.set, m.selection, m.Export_Handicap(), sink); break;
    case 4: e = stats::Write_Json(m.set, m.filter, m.selection, m.Export_Handicap(), sink); break;
    default: e = w.Write(Html_Text_Of(m)); break;
  }
  // Commit is reached only when all the output was written. The caller's message that nothing was
  // changed rests on leaving here without it.
  if (e) return e;
  return w.Commit();
}

void Export_Screen(Screen_Model& m) {
  Set_Help(help_screen::Export);
  Screen_Frame(m, "* EXPORT *", "F1 Help  \x1B\x1A choose  Enter take  Esc Menu");
  int what = ui::Choice_Bar("Export the filtered rounds as", "ROUNDS.CSV HOLES.CSV COURSES.CSV JSON HTML");
  if (what == 0) return;
  static const char* const kExtensions[5] = {".CSV", ".CSV", ".CSV", ".JSON", ".HTML"};
  std::string name;
  ui::Enter_New_File_Name(name, kExtensions[what - 1]);
  if (name.empty() || name[0] == '.') return;  // Esc, or no name typed
  std::string dos_path = data::Read_Setting(data::kPlgDef.Data_Path) + name;
  std::error_code ec;
  std::string path = std::filesystem::absolute(platform::dos::Resolve_Path(dos_path), ec).lexically_normal().string();
  Screen_Frame(m, "* EXPORT *", "F1 Help  Esc Menu");
  // Comes before the question about replacing, so that a Y there cannot let an export go over a
  // data file.
  if (Is_Data_File(m, path)) {
    Say(path + " is a data file of PARLEDGER: an export never goes over it. Nothing was written.");
    return;
  }
  if (platform::dos::Exists(dos_path)) {
    if (ui::Display_Message(ui::msg::Verify, name + " is there already. Replace it") != 'Y') return;
  }
  if (int e = Write_Export(m, what, dos_path)) {
    Say(path + " could not be written: " + ui::DOS_Error_Text(e) + ". Nothing was changed.");
    return;
  }
  // The count is of the filtered rounds, also when holes or courses were written.
  Say("Written: " + path + " (" + std::to_string(m.selection.size()) + " rounds)");
}

}  // namespace taly
