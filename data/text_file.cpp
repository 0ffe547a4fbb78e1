#include "data/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "platform/dos.h"
#include "platform/errors.h"

namespace data {

using platform::dos::File;
using platform::dos::Mode;

namespace {

constexpr std::size_t kMaxLine = 255;
constexpr char kTempName[] = "temp.bak";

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

int Write_All(File& f, const std::string& s) { return s.empty() ? 0 : f.Write(s.data(), s.size()); }

// Makes the directory entry changes of the current directory durable.
void Sync_Current_Directory() {
  int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Copies from to to byte for byte (for file systems without hard links).
int Copy_File(std::string_view from, std::string_view to) {
  File in, out;
  if (int e = in.Open(from, Mode::Read)) return e;
  if (int e = out.Create(to)) return e;
  char buf[8192];
  for (;;) {
    std::size_t got = 0;
    if (int e = in.Read(buf, sizeof buf, &got)) return e;
    if (got == 0) break;
    if (int e = out.Write(buf, got)) return e;
  }
  if (int e = out.Flush()) return e;
  return out.Close();
}

// Both names lead to one existing file (names are matched case-blind).
bool Same_File(std::string_view a, std::string_view b) {
  int ea = 0, eb = 0;
  std::string pa = platform::dos::Resolve_Path(a, &ea), pb = platform::dos::Resolve_Path(b, &eb);
  struct stat sa, sb;
  return ea == 0 && eb == 0 && !pa.empty() && !pb.empty() && ::stat(pa.c_str(), &sa) == 0 &&
         ::stat(pb.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

[[noreturn]] void Fail_Temp(File& temp, int err) {
  temp.Close();
  platform::dos::Delete(kTempName);
  throw platform::Run_Time_Error(err);
}

}  // namespace

std::string Read_Line_Of_File(std::string_view file_name, int n) {
  if (n < 1) return {};
  File f;
  if (f.Open(file_name, Mode::Read) != 0) return {};
  Chunk_Reader r(f);
  int line = 1;
  std::string text;
  bool in_text = true;  // before a CR of the line
  bool any = false;     // something of the current line was read
  for (;;) {
    int c = r.Get();
    if (c < 0 || c == 0x1A) break;
    any = true;
    if (c == '\n') {
      if (line == n) return text;
      ++line;
      text.clear();
      in_text = true;
      any = false;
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
  File old;
  if (old.Open(file_name, Mode::Read) != 0) {
    // Step 1: no file yet. Made under temp.bak and renamed, so that a half-written file is
    // never seen under the name.
    File temp;
    if (temp.Create(kTempName) != 0) return false;
    std::string lines;
    for (int i = 1; i < n; ++i) {
      lines += "\r\n";
      if (lines.size() >= 4096) {
        if (int e = Write_All(temp, lines)) Fail_Temp(temp, e);
        lines.clear();
      }
    }
    lines += new_line;
    if (int e = Write_All(temp, lines)) Fail_Temp(temp, e);
    if (int e = temp.Flush()) Fail_Temp(temp, e);
    if (int e = temp.Close()) {
      platform::dos::Delete(kTempName);
      throw platform::Run_Time_Error(e);
    }
    if (int e = platform::dos::Rename(kTempName, file_name)) {
      platform::dos::Delete(kTempName);
      if (e == platform::doserr::AccessDenied && platform::dos::Exists(file_name)) return false;
      throw platform::Run_Time_Error(e);
    }
    Sync_Current_Directory();
    return true;
  }
  // Step 2.
  File temp;
  if (temp.Create(kTempName) != 0) return false;
  // Steps 3 and 4: copy line by line; line n becomes the new text.
  Chunk_Reader r(old);
  int line = 1;
  std::string out;
  bool line_open = false;  // bytes of the current line were copied, its end not yet
  auto flush = [&](bool force) {
    if (out.size() >= 8192 || (force && !out.empty())) {
      if (int e = Write_All(temp, out)) Fail_Temp(temp, e);
      out.clear();
    }
  };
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
  if (r.error()) Fail_Temp(temp, platform::doserr::DiskRead);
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
  // Step 5.
  old.Close();
  if (int e = temp.Flush()) Fail_Temp(temp, e);
  if (int e = temp.Close()) {
    platform::dos::Delete(kTempName);
    throw platform::Run_Time_Error(e);
  }
  // Step 6, in an order that never leaves the name without a file: the .OLD name is made a
  // second name of the old file, then temp.bak replaces the name in one atomic rename.
  std::string old_name = Base_Name(file_name) + ".OLD";
  if (Same_File(old_name, file_name)) {
    // The file is its own .OLD name: deleting that would delete the file itself.
    if (int e = platform::dos::Replace(kTempName, file_name)) {
      platform::dos::Delete(kTempName);
      throw platform::Run_Time_Error(e);
    }
    Sync_Current_Directory();
    return true;
  }
  if (int e = platform::dos::Delete(old_name); e && e != platform::doserr::FileNotFound) {
    platform::dos::Delete(kTempName);
    throw platform::Run_Time_Error(e);
  }
  if (platform::dos::Link(file_name, old_name) != 0) {
    if (int e = Copy_File(file_name, old_name)) {
      platform::dos::Delete(kTempName);
      throw platform::Run_Time_Error(e);
    }
  }
  if (int e = platform::dos::Replace(kTempName, file_name)) {
    platform::dos::Delete(kTempName);
    throw platform::Run_Time_Error(e);
  }
  Sync_Current_Directory();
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
