#include "data/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "data/safe_replace.h"
#include "platform/dos.h"
#include "platform/errors.h"

namespace data {

using platform::dos::File;
using platform::dos::Mode;

namespace {

constexpr std::size_t kMaxLine = 255;

// Reads a file in pieces of 4 KB.
class Chunk_Reader {
 public:
  explicit Chunk_Reader(File& f) : f_(f) {}
  // Next byte, or -1 at the end (or on a read error, with error() set).
  int Get() {
    if (pos_ == len_) {
      if (eof_) return -1;
      std::size_t got = 0;
      if (f_.Read(buf_, sizeof buf_, &got) != 0) {
        error_ = true;
        eof_ = true;
        return -1;
      }
      if (got == 0) {
        eof_ = true;
        return -1;
      }
      pos_ = 0;
      len_ = got;
    }
    return uint8_t(buf_[pos_++]);
  }
  bool error() const { return error_; }

 private:
  File& f_;
  char buf_[4096];
  std::size_t pos_ = 0, len_ = 0;
  bool eof_ = false, error_ = false;
};

}  // namespace

int Open_Regular_File(File& f, std::string_view path) {
  if (int e = f.Open(path, Mode::Read)) return e;
  if (!f.Is_Regular()) {  // the file opened, not whatever the name points at now
    (void)f.Close();
    return platform::doserr::AccessDenied;
  }
  return 0;
}

std::string Read_Line_Of_File(std::string_view file_name, int n) {
  if (n < 1) return {};
  File f;
  if (Open_Regular_File(f, file_name) != 0) return {};
  Chunk_Reader r(f);
  int line = 1;
  std::string text;
  bool in_text = true;  // before a CR of the line
  bool any = false;     // something of the current line was read
  std::size_t line_bytes = 0;
  for (;;) {
    int c = r.Get();
    if (c >= 0 && c != '\n' && ++line_bytes > kMaxLineBytes) return {};
    if (c < 0 || c == 0x1A) break;
    any = true;
    if (c == '\n') {
      if (line == n) return text;
      ++line;
      text.clear();
      in_text = true;
      any = false;
      line_bytes = 0;
      continue;
    }
    if (line != n) continue;
    if (c == '\r') in_text = false;
    if (in_text && text.size() < kMaxLine) text.push_back(char(c));
  }
  if (r.error()) return {};
  return (line == n && any) ? text : std::string();
}

bool Replace_Line_Of_File(std::string_view text, int n, std::string_view file_name) {
  if (n < 1) n = 1;
  std::string new_line(text);
  new_line += "\r\n";
  Write_Lock lock(file_name);  // the file read is the file replaced: no other change between
  File old;
  int open_error = Open_Regular_File(old, file_name);
  bool have_old = open_error == 0;
  // A file that is there but cannot be read (or is no ordinary file) is left alone.
  if (!have_old && open_error != platform::doserr::FileNotFound && open_error != platform::doserr::PathNotFound)
    return false;
  Whole_File_Writer temp;
  if (temp.Open(file_name) != 0) return false;
  std::string out;
  auto flush = [&](bool force) {
    if (out.size() >= 8192 || (force && !out.empty())) {
      if (int e = temp.Write(out)) throw platform::Run_Time_Error(e);
      out.clear();
    }
  };
  if (!have_old) {
    // No file yet: n - 1 empty lines and the text (no .OLD).
    for (int i = 1; i < n; ++i) {
      out += "\r\n";
      flush(false);
    }
    out += new_line;
    flush(true);
    if (int e = temp.Commit()) throw platform::Run_Time_Error(e);
    return true;
  }
  // Copy line by line; line n becomes the new text.
  Chunk_Reader r(old);
  int line = 1;
  bool line_open = false;  // bytes of the current line were copied, its end not yet
  bool replaced = false;
  for (;;) {
    int c = r.Get();
    if (c < 0 || c == 0x1A) break;
    if (line == n) {
      // Skip the old line n up to and including its LF.
      if (c == '\n') {
        out += new_line;
        replaced = true;
        ++line;
      }
      continue;
    }
    out.push_back(char(c));
    line_open = c != '\n';
    if (c == '\n') ++line;
    flush(false);
  }
  if (r.error()) throw platform::Run_Time_Error(platform::doserr::DiskRead);
  if (!replaced) {
    if (line == n) {
      // The old line n was the last one, without a line end.
      out += new_line;
    } else {
      // Fewer than n lines: end the last one, pad with empty lines, then the new text.
      if (line_open) {
        out += "\r\n";
        ++line;
      }
      for (; line < n; ++line) {
        out += "\r\n";
        flush(false);
      }
      out += new_line;
    }
  }
  flush(true);
  (void)old.Close();  // opened for reading: nothing to lose
  // The .OLD name becomes a whole copy of the old file before the new one replaces the name.
  if (int e = temp.Commit_Keeping_Old(Base_Name(file_name) + ".OLD")) throw platform::Run_Time_Error(e);
  return true;
}
std::string Base_Name(std::string_view name) {
  std::string s(name);
  std::size_t slash = s.find_last_of("\\/");
  if (slash != std::string::npos) s.erase(0, slash + 1);
  std::size_t point = s.find('.');
  if (point != std::string::npos) s.erase(point, 4);
  std::string out;
  for (char c : s)
    if (c != ' ') out.push_back(c);
  if (out.size() > 8) out.resize(8);
  return out;
}

}  // namespace data
