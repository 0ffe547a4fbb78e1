// A record file read one slot at a time, from a fixed buffer, so that memory stays the same
// whatever the size of the file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/dos.h"

namespace data {

class Slot_File {
 public:
  enum class Read_Result { Record, End, Failed };

  explicit Slot_File(std::size_t record_size, std::size_t buffer_records = 128);

  // The DOS error number of the open (0 when open).
  int Open(std::string_view path);
  void Close();

  // File size in whole slots minus one (0 when less than two slots).
  long Count() const;
  // Positions at slot n; false when n is below 0 or beyond the end of the file.
  bool Seek_Slot(long n);
  // The next record: Record (its bytes at data()), End at the end of the file, Failed on a
  // read error or a partial record at the end.
  Read_Result Read();
  const uint8_t* data() const { return record_; }
  // The bytes after the last whole slot (a file cut off, or grown by something else).
  int64_t Stray_Bytes() const { return size_ % int64_t(record_size_); }
  // The last Read stopped at those bytes, every whole slot before them read.
  bool At_Stray_Tail() const { return Stray_Bytes() > 0 && position_ == size_ - Stray_Bytes(); }

 private:
  std::size_t record_size_;
  platform::dos::File file_;
  int64_t size_ = 0;
  int64_t position_ = 0;  // of the next record to hand out
  std::vector<uint8_t> buffer_;
  std::size_t buffered_ = 0, taken_ = 0;
  const uint8_t* record_ = nullptr;
};

}  // namespace data
