// What both listers share around their layouts: the settings they read, the outputs, and
// where their screens go.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/safe_replace.h"
#include "listers/report_writer.h"
#include "listers/screens.h"
#include "platform/dos.h"

namespace listers {

// Line 2 of PLG.DEF (empty when the file or the line is missing).
std::string Data_Path();
// Line 3 of PLG.DEF, as read into three characters, is exactly ON.
bool Advanced_Menu_Mode();

// Standard error for the screens when there is no terminal.
class Console {
 public:
  Console();
  // Null when the screens are drawn on the terminal, else the writer on standard error.
  Report_Writer* Screen_Text() { return terminal_ ? nullptr : &err_; }
  Report_Writer& Err() { return err_; }

 private:
  Report_Writer err_;
  bool terminal_;
};

// The opening both listers share: the information screens (/MT, /I), the help screen for fewer
// than two parameters, then the file name as typed and the number given with record_switch. The
// name may be a path, so the switches are looked up only behind it. A number above 2,147,483,647
// is kept as it is (or as the largest long), so that it lies past the end of the file. False
// when the program is done.
bool Start_Listing(std::string_view program, const std::vector<Window_Line>& help, Console& console,
                   std::string_view record_switch, std::string* name, long* wanted);

// The report file @ in the current directory, created when the first record is written. It is
// written whole under a hidden name and renamed over @ when it is closed: a link named @ is
// replaced, never followed; anything else there that is no regular file (a FIFO, a device, a
// directory) is refused with kNotOrdinaryText on standard error, and the program ends (exit 1).
class Report_File {
 public:
  explicit Report_File(Charset charset) : charset_(charset) {}
  // A report that was not closed (a write failed) leaves no @, so that no viewer shows an old one.
  ~Report_File();
  Report_File(const Report_File&) = delete;
  Report_File& operator=(const Report_File&) = delete;
  bool Created() const { return writer_ != nullptr; }
  // Starts the file; a failure ends the program with the run-time error report.
  Report_Writer& Create();
  Report_Writer& Out() { return *writer_; }
  // Writes what is buffered and puts the file in place as @.
  void Close();

  static constexpr const char* kNotOrdinaryText = "@ is not an ordinary file: no report written.";

 private:
  Charset charset_;
  data::Whole_File_Writer file_;
  std::unique_ptr<Report_Writer> writer_;
  bool closed_ = false;
};

}  // namespace listers
