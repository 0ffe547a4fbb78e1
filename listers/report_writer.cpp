/*
 * Gathers output in one buffer and hands it to a sink when more space is needed or Flush is
 * called. The writing methods store at used_, the count of waiting bytes, and move it on; those
 * that need their space in one stretch ask Room first, which may flush. A piece too large even for
 * the empty buffer takes a slower path that splits it. Nothing flushes on destruction, so the
 * caller must call Flush after the last text.
 */
#include "listers/report_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos.h"
#include "platform/errors.h"

namespace listers {

// The minimum of 16 bytes guarantees that Put_Mapped finds its 4 free bytes after a flush.
Report_Writer::Report_Writer(Sink sink, Charset charset, std::size_t capacity)
    : sink_(std::move(sink)),
      charset_(charset),
      encoding_(platform::cp437::Encoding_Table(charset)),
      buffer_(capacity < 16 ? 16 : capacity) {}

Report_Writer::Sink Report_Writer::Fd_Sink(int fd) {
  return [fd](const char* p, std::size_t n) {
    // write may take only part of the bytes, so the remainder is offered again until none is left.
    while (n > 0) {
      ssize_t w = ::write(fd, p, n);
      if (w < 0) {
        if (errno == EINTR) continue;
        throw platform::Run_Time_Error(errno == EBADF ? platform::doserr::FileNotOpen : platform::doserr::DiskWrite);
      }
      // Without this a write that takes nothing would loop forever.
      if (w == 0) throw platform::Run_Time_Error(platform::doserr::DiskWrite);
      p += w;
      n -= std::size_t(w);
    }
  };
}

// The sink keeps a reference, so the file must outlive the writer that uses it.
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

void Report_Writer::Raw_In_Pieces(std::string_view s) {
  while (!s.empty()) {
    // Flushes only when another byte has to go in: 20 bytes into an empty buffer of 16 go as 16, a
    // flush, then 4.
    if (used_ == buffer_.size()) Flush();
    std::size_t n = std::min(s.size(), buffer_.size() - used_);
    std::memcpy(buffer_.data() + used_, s.data(), n);
    used_ += n;
    s.remove_prefix(n);
  }
}

void Report_Writer::Blanks(int count) {
  while (count > 0) {
    if (used_ == buffer_.size()) Flush();
    std::size_t n = std::min(std::size_t(count), buffer_.size() - used_);
    std::memset(buffer_.data() + used_, ' ', n);
    used_ += n;
    count -= int(n);
  }
}

void Report_Writer::Put_Mapped(uint8_t c) {
  const platform::cp437::Encoded& m = encoding_[c];
  if (buffer_.size() - used_ < 4) Flush();
  for (int i = 0; i < m.count; ++i) buffer_[used_++] = m.bytes[i];
}

namespace {

// Whether the eight bytes are all printable ASCII (32..126), which every character set keeps.
bool All_Plain(uint64_t x) {
  constexpr uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
  // A byte below 32 borrows and sets its high bit. A borrow can also mark the byte above it, but
  // the whole group is refused by then.
  const uint64_t below_blank = (x - 0x20 * ones) & ~x & highs;
  // Adding one carries 127 into the high bit; bytes from 128 up have it already.
  const uint64_t from_delete = (x | (x + ones)) & highs;
  return (below_blank | from_delete) == 0;
}

}  // namespace

void Report_Writer::Text(std::string_view cp437) {
  // Three bytes per character is the worst case, so the loop below needs no further space checks.
  if (!Room(3 * cp437.size())) {
    for (char c : cp437) Put_Mapped(uint8_t(c));
    return;
  }
  // Eight printable bytes at a time as they are; three bytes stored for each other character,
  // the room counted for what it takes.
  char* out = buffer_.data() + used_;
  const char* p = cp437.data();
  const char* const end = p + cp437.size();
  while (p < end) {
    if (end - p >= 8) {
      uint64_t x;
      // Copied because p can stand at any alignment after a single character.
      std::memcpy(&x, p, 8);
      if (All_Plain(x)) {
        std::memcpy(out, p, 8);
        out += 8;
        p += 8;
        continue;
      }
    }
    const platform::cp437::Encoded& m = encoding_[uint8_t(*p++)];
    std::memcpy(out, m.bytes, 3);
    out += m.count;
  }
  used_ = std::size_t(out - buffer_.data());
}

void Report_Writer::Text_Right(std::string_view cp437, int width) {
  // Counts columns before conversion, when each byte is one character; a negative difference adds
  // no blanks.
  Blanks(width - int(cp437.size()));
  Text(cp437);
}

void Report_Writer::Repeat(uint8_t cp437, int count) {
  // The starting count of -1 makes the first ordinary call build the text.
  if (count != repeated_count_ || cp437 != repeated_code_) {
    const platform::cp437::Encoded& m = encoding_[cp437];
    repeated_.clear();
    for (int i = 0; i < count; ++i) repeated_.append(m.bytes, m.count);
    repeated_code_ = cp437;
    repeated_count_ = count;
  }
  Raw(repeated_);
}

namespace {

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

int Digit_Count(unsigned long v) {
  int n = 1;
  // Four digits per step: 12345 gives n = 5 and v = 1, so the result is 5.
  for (; v >= 10000; v /= 10000) n += 4;
  return n + (v >= 10) + (v >= 100) + (v >= 1000);
}

// The digits of v, ending just before end.
void Put_Digits(char* end, unsigned long v) {
  // Works backwards in pairs: 12345 stores 45, then 23, then the single 1.
  while (v >= 100) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * (v % 100), 2);
    v /= 100;
  }
  if (v >= 10) std::memcpy(end - 2, kDigitPairs + 2 * v, 2);
  else end[-1] = char('0' + v);
}

}  // namespace

Report_Writer::Short_Numbers::Short_Numbers() {
  for (int v = 0; v < 10000; ++v) {
    // The blanks stay in front of the digits: 42 is kept as two blanks and "42", with length 2.
    std::memcpy(text[v], "    ", 4);
    Put_Digits(text[v] + 4, unsigned(v));
    length[v] = uint8_t(Digit_Count(unsigned(v)));
  }
}
const Report_Writer::Short_Numbers Report_Writer::kShort;

void Report_Writer::Any_Number(long value, int width) {
  // Negating as unsigned also holds for the lowest long, whose magnitude a long cannot represent.
  const unsigned long mag = value < 0 ? 0UL - (unsigned long)(value) : (unsigned long)(value);
  const int n = Digit_Count(mag) + (value < 0);
  const int total = width > n ? width : n;
  // The extra 16 bytes cover the fixed-size blank store, which may run past total. For -12345 in
  // width 8, n is 6, the digits end at column 8 and the sign goes to out[2].
  if (Room(std::size_t(total) + 16)) {
    char* out = buffer_.data() + used_;
    if (total <= 16) std::memcpy(out, "                ", 16);  // the digits go over it
    else std::memset(out, ' ', std::size_t(total - n));
    Put_Digits(out + total, mag);
    if (value < 0) out[total - n] = '-';
    used_ += std::size_t(total);
    return;
  }
  char digits[24];
  Put_Digits(digits + n, mag);
  if (value < 0) digits[0] = '-';
  Blanks(total - n);
  Raw(std::string_view(digits, std::size_t(n)));
}

void Report_Writer::Real(const data::SixByteReal& value, int width, int decimals) {
  // Formats in place when the longest possible text fits, otherwise through a local array that Raw
  // can split.
  if (Room(data::kRealTextMax)) {
    used_ += std::size_t(data::Real_To_Chars(value, width, decimals, buffer_.data() + used_));
    return;
  }
  char text[data::kRealTextMax];
  Raw(std::string_view(text, std::size_t(data::Real_To_Chars(value, width, decimals, text))));
}

}  // namespace listers
