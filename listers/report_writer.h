// Text for people, written through one large buffer: the listings on standard output,
// the report file @, and the messages on standard error.
//
// The layouts are made of ASCII text (written as it is) and of code-page-437 bytes from the
// records, the names typed and the line characters (written in the locale's character set
// through platform::cp437::Encode, so that no name can send commands to a terminal or printer).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/six_byte_real.h"
#include "platform/cp437.h"

namespace platform::dos {
class File;
}

namespace listers {

using platform::cp437::Charset;
using platform::cp437::Locale_Charset;

class Report_Writer {
 public:
  // Takes the buffered bytes; throws platform::Run_Time_Error when they cannot be written.
  using Sink = std::function<void(const char* bytes, std::size_t count)>;

  Report_Writer(Sink sink, Charset charset, std::size_t capacity = std::size_t(1) << 20);
  Report_Writer(const Report_Writer&) = delete;
  Report_Writer& operator=(const Report_Writer&) = delete;

  // A sink over a file descriptor (1 standard output, 2 standard error).
  static Sink Fd_Sink(int fd);
  // A sink over an open file.
  static Sink File_Sink(platform::dos::File& file);

  // ASCII text of the layout, as it is.
  void Raw(std::string_view s) {
    if (buffer_.size() - used_ >= s.size()) {
      std::memcpy(buffer_.data() + used_, s.data(), s.size());
      used_ += s.size();
    } else {
      Raw_In_Pieces(s);
    }
  }
  void Raw(char c) {
    if (used_ == buffer_.size()) Flush();
    buffer_[used_++] = c;
  }
  void Blanks(int count);
  void End_Line() { Raw('\n'); }
  void Line(std::string_view s) {
    Raw(s);
    End_Line();
  }

  // Code-page-437 text, converted to the character set.
  void Text(std::string_view cp437);
  // The same, right-aligned in width columns (a longer text is written whole).
  void Text_Right(std::string_view cp437, int width);
  // One code-page-437 character count times.
  void Repeat(uint8_t cp437, int count);

  // A decimal number right-aligned in width columns (0: no blanks added).
  void Number(long value, int width = 0) {
    if (value >= 0 && value < 10000 && width <= 16 && buffer_.size() - used_ >= 16) {
      // Sixteen blanks, then the four columns of the number over their end.
      char* out = buffer_.data() + used_;
      const int n = kShort.length[value];
      const int total = width > n ? width : n;
      std::memcpy(out, "                ", 16);
      if (total >= 4) std::memcpy(out + total - 4, kShort.text[value], 4);
      else std::memcpy(out, kShort.text[value] + 4 - total, std::size_t(total));
      used_ += std::size_t(total);
    } else {
      Any_Number(value, width);
    }
  }
  // A real formatted with Real_To_Text.
  void Real(const data::SixByteReal& value, int width, int decimals);

  // Hands the buffered bytes to the sink.
  void Flush();
  Charset charset() const { return charset_; }

 private:
  // Room for n more bytes, flushing when there is not; false when the buffer is smaller.
  bool Room(std::size_t n) {
    if (buffer_.size() - used_ >= n) return true;
    Flush();
    return buffer_.size() >= n;
  }
  void Raw_In_Pieces(std::string_view s);
  void Any_Number(long value, int width);
  // The numbers below 10,000 right-aligned in four columns, and the length of each.
  struct Short_Numbers {
    char text[10000][4];
    uint8_t length[10000];
    Short_Numbers();
  };
  static const Short_Numbers kShort;
  void Put_Mapped(uint8_t c);

  Sink sink_;
  Charset charset_;
  const platform::cp437::Encoded* encoding_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  // The last Repeat, as written (a rule line is the same on every record).
  std::string repeated_;
  uint8_t repeated_code_ = 0;
  int repeated_count_ = -1;
};

}  // namespace listers
