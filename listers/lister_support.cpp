#include "listers/lister_support.h"

#include <climits>
#include <clocale>
#include <cstdio>

#include "data/settings_file.h"
#include "listers/programs.h"
#include "platform/backend.h"
#include "platform/errors.h"
#include "platform/program.h"
#include "ui/command_line.h"

namespace listers {

std::string Data_Path() { return data::Read_Setting(data::kPlgDef.Data_Path); }

bool Advanced_Menu_Mode() { return data::Advanced_Menu_Mode(data::Read_Setting(data::kPlgDef.Menu_Mode)); }

Console::Console() : err_(Report_Writer::Fd_Sink(2), Locale_Charset(), 4096), terminal_(platform::Terminal_Available()) {}

Report_Writer& Report_File::Create() {
  if (data::Is_Special_File("@")) {
    std::fprintf(stderr, "%s\n", kNotOrdinaryText);
    platform::Halt(1);
  }
  int err = file_.Open_Linux_Path("@", data::Links::Replace);
  if (err) throw platform::Run_Time_Error(err);
  writer_ = std::make_unique<Report_Writer>(
      [this](const char* p, std::size_t n) {
        if (int e = file_.Write(p, n)) throw platform::Run_Time_Error(e);
      },
      charset_);
  return *writer_;
}

void Report_File::Close() {
  if (!writer_ || closed_) return;
  writer_->Flush();
  int err = file_.Commit();
  if (err) throw platform::Run_Time_Error(err);
  closed_ = true;
}

Report_File::~Report_File() {
  if (!writer_ || closed_) return;
  // A report that was not finished goes, and so does the one before it; its own failure was
  // reported already.
  file_.Abandon();
  (void)platform::dos::Delete("@");
}

namespace {

// A record number too large for Switch_Value (above 2,147,483,647) still names a record past
// the end of any file: its value, or the largest long when it is larger still; 0 for any
// other text.
long Large_Record_Number(const std::string& text) {
  std::size_t i = !text.empty() && text[0] == '+' ? 1 : 0;
  if (i >= text.size()) return 0;
  long v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    int d = text[i] - '0';
    v = v > (LONG_MAX - d) / 10 ? LONG_MAX : v * 10 + d;
  }
  return v > INT_MAX ? v : 0;
}

}  // namespace

int Run_Program(int argc, char** argv, int (*program)()) {
  // Only the character set follows the locale; numbers keep their point.
  std::setlocale(LC_CTYPE, "");
  return platform::Run_Main(argc, argv, program);
}

bool Start_Listing(std::string_view program, const std::vector<Window_Line>& help, Console& console,
                   std::string_view record_switch, std::string* name, long* wanted) {
  ui::Start_Command_Line(platform::Arguments());
  std::string p(program);
  if (ui::Switch_Present("/MT")) {
    Show_Text_Window("ABOUT PARLEDGER", System_Information_Lines(), console.Screen_Text());
    return false;
  }
  if (ui::Switch_Present("/I")) {
    Show_Text_Window("ABOUT " + p, Lister_Information_Lines(p), console.Screen_Text());
    return false;
  }
  const std::vector<std::string> params = ui::Command_Line_Unit().params;
  if (params.size() < 2) {
    Show_Text_Window(p + " HELP", help, console.Screen_Text());
    return false;
  }
  *name = params[0];
  ui::Start_Command_Line(std::vector<std::string>(params.begin() + 1, params.end()));
  *wanted = ui::Switch_Value(record_switch);
  if (*wanted == 0) *wanted = Large_Record_Number(ui::Switch_Text(record_switch));
  if (*wanted < 0) *wanted = 0;
  return true;
}

}  // namespace listers
