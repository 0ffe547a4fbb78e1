#include "ui/launch.h"

#include <array>

#include "platform/crt.h"
#include "platform/dos.h"
#include "platform/exec.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/video.h"
#include "ui/screen.h"

namespace ui {

namespace {

constexpr std::array<std::string_view, 7> kOwnPrograms = {"PLGRUN", "FILOX", "PRUNO", "ROUNDLST",
                                                          "COURSLST", "TILTER", "PIKRUN"};

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return out;
}

}  // namespace

bool Is_Own_Program(std::string_view program) {
  size_t s = program.find_last_of("/\\:");
  std::string name = Upper(s == std::string_view::npos ? program : program.substr(s + 1));
  if (name.size() > 4 && (name.ends_with(".EXE") || name.ends_with(".COM"))) name.resize(name.size() - 4);
  for (std::string_view own : kOwnPrograms)
    if (name == own) return true;
  return false;
}

std::string Start_Error_Text(int code) {
  switch (code) {
    case 0: return "";
    case 2: return "File not found";
    case 3: return "Path not found";
    case 5: return "Access denied";
    case 6: return "Invalid handle";
    case 8: return "Not enough memory";
    case 10: return "Invalid environment";
    case 11: return "Invalid format";
    case 18: return "No more files";
    default: return "Insufficient memory";
  }
}

std::string Start_Program(std::string_view program, std::string_view parameters) {
  int error = 0;
  std::string path = platform::dos::Find_Program(program, Is_Own_Program(program), platform::Program_Directory(), &error);
  if (path.empty()) return Start_Error_Text(error ? error : 2);
  return Start_Error_Text(platform::dos::Exec_Program(path, platform::dos::Split_Parameters(parameters)));
}

void Show_Start_Error(std::string_view program_name, std::string_view error_text) {
  namespace crt = platform::crt;
  crt::Window(1, 1, platform::kScreenCols, platform::kScreenRows);
  crt::GotoXY(1, 1);
  crt::Text_Attr(0x07);
  crt::Clr_Eol();
  Open_Window(10, 11, 70, 16, Border::Solid, 78, "EXEC ERROR");
  crt::Text_Attr(0x70);
  crt::Clr_Scr();
  auto centred = [](const std::string& t) {
    int pad = 30 - int(t.size()) / 2;
    crt::Write_Ln(std::string(size_t(pad > 0 ? pad : 0), ' ') + t);
  };
  crt::Write_Ln();
  centred("Unable to load " + std::string(program_name));
  centred("ERROR: " + std::string(error_text));
  platform::Read_Key();
  platform::Flush_Type_Ahead();
  Close_Window();
}

}  // namespace ui
