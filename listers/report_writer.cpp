/*
 * Collects text in a fixed buffer and hands it to a sink, a function that writes the bytes or
 * throws a run-time error. Layout text is copied unchanged, while record text goes byte by byte
 * through the character-set mapping. The buffer is flushed when room runs out; what remains at the
 * end goes out only through an explicit Flush, since no destructor does it.
 */
#include "listers/report_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos.h"
#include "platform/errors.h"

namespace listers {

// With no capacity at all Raw would loop forever, and Put_Mapped needs four free bytes after a
// flush, hence a minimum.
Report_Writer::Report_Writer(Sink sink, Charset charset, std::size_t capacity)
    : sink_(std::move(sink)), charset_(charset), buffer_(capacity < 16 ? 16 : capacity) {}

Report_Writer::Sink Report_Writer::Fd_Sink(int fd) {
  return [fd](const char* p, std::size_t n) {
    while (n > 0) {
      // write may take only part of the bytes, so the loop goes on from where it stopped.
      ssize_t w = ::write(fd, p, n);
      if (w < 0) {
        if (errno == EINTR) continue;
        throw platform::Run_Time_Error(errno == EBADF ? platform::doserr::FileNotOpen : platform::doserr::DiskWrite);
      }
      if (w == 0) throw platform::Run_Time_Error(platform::doserr::DiskWrite);
      p += w;
      n -= std::size_t(w);
    }
  };
}

Report_Writer::Sink Report_Writer::File_Sink(platform::dos::File& file) {
  // The file is held by reference and must outlive the sink.
  return [&file](const char* p, std::size_t n) {
    int err = file.Write(p, n);
    if (err) throw platform::Run_Time_Error(err);
  };
}

void Report_Writer::Flush() {
  if (used_ == 0) return;
  std::size_t n = used_;
  used_ = 0;  // a failed write is not tried again on the way out
  sink_(buffer_.data(), n);
}

void Report_Writer::Raw(std::string_view s) {
  while (!s.empty()) {
    if (used_ == buffer_.size()) Flush();
    std::size_t n = std::min(s.size(), buffer_.size() - used_);
    std::memcpy(buffer_.data() + used_, s.data(), n);
    used_ += n;
    s.remove_prefix(n);
  }
}

void Report_Writer::Blanks(int count) {
  for (int i = 0; i < count; ++i) Raw(' ');
}

void Report_Writer::Put_Mapped(uint8_t c) {
  const platform::cp437::Encoded& m = platform::cp437::Encode(c, charset_);
  if (buffer_.size() - used_ < 4) Flush();
  for (int i = 0; i < m.count; ++i) buffer_[used_++] = m.bytes[i];
}

void Report_Writer::Text(std::string_view cp437) {
  for (char c : cp437) Put_Mapped(uint8_t(c));
}

void Report_Writer::Text_Right(std::string_view cp437, int width) {
  Blanks(width - int(cp437.size()));
  Text(cp437);
}

void Report_Writer::Repeat(uint8_t cp437, int count) {
  for (int i = 0; i < count; ++i) Put_Mapped(cp437);
}

void Report_Writer::Number(long value, int width) {
  char digits[24];
  int n = 0;
  // Subtracting as unsigned also gives the magnitude of the most negative long, where plain
  // negation would overflow.
  unsigned long mag = value < 0 ? 0UL - (unsigned long)(value) : (unsigned long)(value);
  do {
    digits[n++] = char('0' + mag % 10);
    mag /= 10;
  } while (mag != 0);
  if (value < 0) digits[n++] = '-';
  Blanks(width - n);
  if (buffer_.size() - used_ < std::size_t(n)) Flush();
  while (n > 0) buffer_[used_++] = digits[--n];
}

void Report_Writer::Real(const data::SixByteReal& value, int width, int decimals) {
  Raw(data::Real_To_Text(value, width, decimals));
}

}  // namespace listers
