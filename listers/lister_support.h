// What both listers share around their layouts: the settings they read, the outputs, and
// where their screens go.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// The report file @ in the current directory, created when the first record is written.
class Report_File {
 public:
  explicit Report_File(Charset charset) : charset_(charset) {}
  // A report that was not closed (a write failed) is removed, so that no viewer shows part of it.
  ~Report_File();
  Report_File(const Report_File&) = delete;
  Report_File& operator=(const Report_File&) = delete;
  bool Created() const { return writer_ != nullptr; }
  // Creates (or replaces) the file; a failure ends the program with the run-time error report.
  Report_Writer& Create();
  Report_Writer& Out() { return *writer_; }
  // Writes what is buffered and closes the file.
  void Close();

 private:
  Charset charset_;
  platform::dos::File file_;
  std::unique_ptr<Report_Writer> writer_;
  bool closed_ = false;
};

}  // namespace listers
