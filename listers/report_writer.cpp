#include "listers/report_writer.h"

#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/errors.h"

namespace listers {

namespace {

// What each CP437 byte becomes in a character set: up to three bytes.
struct Mapped {
  char bytes[4];
  uint8_t count;
};

struct Charset_Table {
  Mapped m[256];
};

Mapped Utf8_Of(char32_t u) {
  Mapped r{};
  if (u < 0x80) {
    r.bytes[0] = char(u);
    r.count = 1;
  } else if (u < 0x800) {
    r.bytes[0] = char(0xC0 | (u >> 6));
    r.bytes[1] = char(0x80 | (u & 0x3F));
    r.count = 2;
  } else {
    r.bytes[0] = char(0xE0 | (u >> 12));
    r.bytes[1] = char(0x80 | ((u >> 6) & 0x3F));
    r.bytes[2] = char(0x80 | (u & 0x3F));
    r.count = 3;
  }
  return r;
}

Charset_Table Build_Table(Charset cs) {
  Charset_Table t{};
  for (int b = 0; b < 256; ++b) {
    const platform::cp437::Glyph& g = platform::cp437::Glyph_Of(uint8_t(b));
    bool control = b < 32 || b == 127;
    if (b >= 32 && b < 127) {
      t.m[b] = Mapped{{char(b)}, 1};
    } else if (cs == Charset::Utf8) {
      t.m[b] = Utf8_Of(g.unicode == 0 ? U' ' : g.unicode);
    } else if (control) {
      t.m[b] = Mapped{{g.ascii ? g.ascii : '?'}, 1};
    } else {
      t.m[b] = Mapped{{char(b)}, 1};
    }
  }
  return t;
}

const Charset_Table& Table(Charset cs) {
  static const Charset_Table utf8 = Build_Table(Charset::Utf8);
  static const Charset_Table bytes = Build_Table(Charset::Bytes);
  return cs == Charset::Utf8 ? utf8 : bytes;
}

}  // namespace

Charset Locale_Charset() {
  const char* cs = nl_langinfo(CODESET);
  if (cs && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0)) return Charset::Utf8;
  return Charset::Bytes;
}

Report_Writer::Report_Writer(Sink sink, Charset charset, std::size_t capacity)
    : sink_(std::move(sink)), charset_(charset), buffer_(capacity < 16 ? 16 : capacity) {}

Report_Writer::Sink Report_Writer::Fd_Sink(int fd) {
  return [fd](const char* p, std::size_t n) {
    while (n > 0) {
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
  const Mapped& m = Table(charset_).m[c];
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

std::string Cp437_To_Charset(std::string_view cp437, Charset charset) {
  std::string out;
  const Charset_Table& t = Table(charset);
  for (char c : cp437) {
    const Mapped& m = t.m[uint8_t(c)];
    out.append(m.bytes, m.count);
  }
  return out;
}

}  // namespace listers
