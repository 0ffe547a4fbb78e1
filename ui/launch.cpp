/*
 * Finds a program by name, runs it with its arguments and turns a failed start into a short text,
 * and separately paints the drive-status box. Locate does the search for both the availability
 * test and the start, so the two agree on what can be found. An empty text stands for success
 * through the whole start path. The box is written cell by cell at fixed screen positions, the
 * frame first and the figures over its blank cells.
 */
#include "ui/launch.h"

#include <array>
#include <vector>

#include "platform/crt.h"
#include "platform/dir_list.h"
#include "platform/dos.h"
#include "platform/exec.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/video.h"
#include "ui/dates.h"
#include "ui/header_window.h"
#include "ui/screen.h"
#include "ui/status_lines.h"

namespace ui {

namespace {

constexpr std::array<std::string_view, 7> kOwnPrograms = {"PLGRUN", "FILOX", "PRUNO", "ROUNDLST",
                                                          "COURSLST", "TILTER", "PIKRUN"};

// Changes the letters a to z alone; bytes above 127, such as accented letters of a DOS code page,
// pass through unchanged.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return out;
}

}  // namespace

bool Is_Own_Program(std::string_view program) {
  // The comparison ignores drive and directory, so "C:\BIN\tilter.exe" is tested as "TILTER".
  size_t s = program.find_last_of("/\\:");
  std::string name = Upper(s == std::string_view::npos ? program : program.substr(s + 1));
  // Other extensions stay on the name and so prevent a match. The size test keeps a bare ".EXE"
  // from becoming an empty name.
  if (name.size() > 4 && (name.ends_with(".EXE") || name.ends_with(".COM"))) name.resize(name.size() - 4);
  for (std::string_view own : kOwnPrograms)
    if (name == own) return true;
  return false;
}

// Code 0 must give the empty text, because callers read that as a successful start. A code that is
// not listed gets the default text.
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

namespace {

// Where a program is: its file and the words that go in front of the parameters. The name
// as a whole first; when that is found nowhere and it holds blanks (a viewer configured as
// "less -R"), its first word, the other words being its own options.
struct Located {
  std::string path;
  std::vector<std::string> options;
  int error = 0;
};
Located Locate(std::string_view program) {
  Located l;
  l.path = platform::dos::Find_Program(program, Is_Own_Program(program), platform::Program_Directory(), &l.error);
  if (!l.path.empty()) return l;
  std::vector<std::string> words = platform::dos::Split_Parameters(program);
  if (words.size() > 1) {
    // The second search has its own error variable, so when it fails too the error reported is the
    // one for the whole name.
    int error = 0;
    std::string path = platform::dos::Find_Program(words[0], Is_Own_Program(words[0]), platform::Program_Directory(), &error);
    if (!path.empty()) {
      l.path = path;
      l.options.assign(words.begin() + 1, words.end());
      l.error = 0;
    }
  }
  // An empty path must carry a nonzero error; otherwise Start_Program_With would return the empty
  // text and a missing program would look started.
  if (l.path.empty() && l.error == 0) l.error = 2;
  return l;
}

}  // namespace

bool Program_Available(std::string_view program) { return !program.empty() && !Locate(program).path.empty(); }

std::string Start_Program(std::string_view program, std::string_view parameters) {
  return Start_Program_With(program, platform::dos::Split_Parameters(parameters));
}

std::string Start_Program_With(std::string_view program, const std::vector<std::string>& arguments) {
  Located l = Locate(program);
  if (l.path.empty()) return Start_Error_Text(l.error);
  // The words configured with the program come first: "less -R" with the argument "A B.TXT" runs
  // less with "-R" and then "A B.TXT" as one argument.
  std::vector<std::string> args = l.options;
  args.insert(args.end(), arguments.begin(), arguments.end());
  return Start_Error_Text(platform::dos::Exec_Program(l.path, args));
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
    // The middle of the text goes near column 30 of the window: a 20-character text gets 30 - 10 =
    // 20 blanks. Longer texts stop at no padding, since a negative count would become a huge
    // size_t.
    int pad = 30 - int(t.size()) / 2;
    crt::Write_Ln(std::string(size_t(pad > 0 ? pad : 0), ' ') + t);
  };
  crt::Write_Ln();
  centred(Row_With_Name("Unable to load ", program_name, "", 56));  // a long name shows its end
  centred("ERROR: " + std::string(error_text));
  // Keys typed before the window showed are dropped; the key that closes it is discarded.
  platform::Flush_Type_Ahead();
  platform::Read_Key();
  Close_Window();
}

// 512000 bytes give "500 Kbytes" and 5242880 give " 5 megs". The longest megabyte figure, "999999
// megs", has 11 characters and fills columns 10 to 20, right up to the border at column 21.
std::string Free_Space_Text(int64_t bytes) {
  if (bytes < 0) return "not ready";
  if (bytes < 1000000) return std::to_string(bytes / 1024) + " Kbytes";
  int64_t megs = bytes / 1048576;
  // Beyond what the box's column holds, in gigabytes.
  if (megs > 999999) return std::to_string(bytes / (int64_t(1) << 30)) + " gigs";
  std::string m = std::to_string(megs);
  return (m.size() < 2 ? " " : "") + m + " megs";
}

void Show_Drive_Status(std::string_view doc_path, std::string_view data_path) {
  const bool mono = platform::Is_Monochrome_Adapter();
  const uint8_t frame = mono ? 112 : 30, figures = mono ? 112 : 31;
  auto put = [](int row, int col, const std::string& text, uint8_t attr) {
    for (size_t i = 0; i < text.size() && col + int(i) <= platform::kScreenCols; ++i)
      platform::Put_Cell(row, col + int(i), uint8_t(text[i]), attr);
  };
  const std::string h(1, char(196));
  auto line = [&](char l, char j, char r, const std::string& a, const std::string& b, const std::string& c,
                  const std::string& d, const std::string& e) {
    // The junction character also tells which row is drawn. In the row with the crosses, the last
    // junction has no right arm, because the date column holds text there instead of a rule.
    return std::string(1, l) + a + j + b + j + c + j + d + std::string(1, j == char(197) ? char(180) : j) + e + r;
  };
  auto run = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += h;
    return s;
  };
  // The column widths 15, 9, 9, 9 and 24 plus six borders make 72 cells, columns 5 to 76. The
  // figures below are placed by these numbers, so a changed width means changing their columns
  // too.
  std::string sp15(15, ' '), sp9(9, ' '), sp24(24, ' ');
  put(21, 5, line(char(218), char(194), char(191), run(15), run(9), run(9), run(9), run(24)), frame);
  put(22, 5,
      line(char(195), char(197), char(179), h + "Drive Space" + run(3), h + "GLF Qty" + h, h + "DAT Qty" + h,
           h + "DOC Qty" + h, "        Today is        "),
      frame);
  put(23, 5, line(char(179), char(179), char(179), sp15, sp9, sp9, sp9, sp24), frame);
  put(24, 5, line(char(192), char(193), char(217), run(15), run(9), run(9), run(9), run(24)), frame);
  auto count = [](const std::string& pattern) {
    std::string n = std::to_string(Count_Files(pattern));
    // Padding to three characters lines up small counts on the right; a count of 1000 or more
    // grows to the right.
    return n.size() < 3 ? std::string(3 - n.size(), ' ') + n : n;
  };
  std::string data(data_path), doc(doc_path);
  put(23, 10, Free_Space_Text(platform::dos::Free_Space_At(data_path)), figures);
  // The pattern is joined directly to the path, so both paths must already end in a separator.
  put(23, 25, count(data + "*.GLF"), figures);
  put(23, 35, count(data + "*.DAT"), figures);
  put(23, 45, count(doc + "*.DOC"), figures);
  put(23, 53, Date_Time_Text(2, 1), figures);
}

}  // namespace ui
