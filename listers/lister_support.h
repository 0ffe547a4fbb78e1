// What both listers share around their layouts: the settings they read, the outputs, and
// where their screens go.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/safe_replace.h"
#include "listers/report_writer.h"
#include "listers/screens.h"
#include "platform/dos.h"
#include "platform/parallel.h"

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

// Lists records a batch at a time on several threads, each thread into text of its own, and
// writes the texts in their order: the same bytes as listing the records one after another.
// The records are taken (and checked) in order by the caller; listing them may not fail.
template <typename Record>
class Batch_Lister {
 public:
  using List = std::function<void(Report_Writer&, const Record&, long number)>;
  Batch_Lister(Report_Writer& out, List list) : out_(&out), list_(std::move(list)) {}
  // The writer the records go to from now on (after what was added is written).
  void Set_Out(Report_Writer& out) {
    Flush();
    out_ = &out;
  }
  void Add(const Record& record, long number) {
    batch_.push_back({record, number});
    if (batch_.size() == kBatch) Flush();
  }
  // Lists and writes what was added.
  void Flush() {
    if (batch_.empty()) return;
    const int threads = batch_.size() < 64 ? 1 : platform::Worker_Count();
    texts_.resize(std::size_t(threads));
    platform::In_Parallel(threads, [&](int t) {
      std::string& text = texts_[std::size_t(t)];
      text.clear();
      Report_Writer w([&text](const char* p, std::size_t n) { text.append(p, n); }, out_->charset(), 1 << 16);
      const std::size_t from = batch_.size() * std::size_t(t) / std::size_t(threads);
      const std::size_t to = batch_.size() * std::size_t(t + 1) / std::size_t(threads);
      for (std::size_t i = from; i < to; ++i) list_(w, batch_[i].record, batch_[i].number);
      w.Flush();
    });
    batch_.clear();
    for (const std::string& text : texts_) out_->Write_Through(text);
  }

 private:
  static constexpr std::size_t kBatch = 1024;
  struct Item {
    Record record;
    long number;
  };
  Report_Writer* out_;
  List list_;
  std::vector<Item> batch_;
  std::vector<std::string> texts_;
};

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
