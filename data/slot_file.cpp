/*
 * Reads a file of fixed-size records through one buffer allocated at construction. Open and
 * Seek_Slot reset the buffer, and Read then walks through it, refilling from the file when no
 * whole record is left. The pointer from data() points into that buffer, so the bytes must be used
 * before the next Read.
 */
#include "data/slot_file.h"

#include <cstring>

namespace data {

Slot_File::Slot_File(std::size_t record_size, std::size_t buffer_records)
    : record_size_(record_size), buffer_(record_size * (buffer_records ? buffer_records : 1)) {}

int Slot_File::Open(std::string_view path) {
  int err = file_.Open(path, platform::dos::Mode::Read);
  if (err) return err;
  size_ = file_.Size();
  position_ = 0;
  buffered_ = taken_ = 0;
  return 0;
}

void Slot_File::Close() {
  if (file_.Is_Open()) (void)file_.Close();  // opened for reading
}

long Slot_File::Count() const {
  long slots = long(size_ / int64_t(record_size_));
  return slots > 1 ? slots - 1 : 0;
}

bool Slot_File::Seek_Slot(long n) {
  int64_t at = int64_t(n) * int64_t(record_size_);
  // at may equal size_: in 30 bytes of 10-byte records slot 3 is accepted, and the next Read gives
  // End.
  if (n < 0 || at > size_) return false;
  if (file_.Seek(at) != 0) return false;
  position_ = at;
  buffered_ = taken_ = 0;
  return true;
}

Slot_File::Read_Result Slot_File::Read() {
  if (taken_ + record_size_ <= buffered_) {
    record_ = buffer_.data() + taken_;
    taken_ += record_size_;
    position_ += int64_t(record_size_);
    return Read_Result::Record;
  }
  // Keep the start of a record that the last block cut off, then fill up the buffer.
  std::size_t left = buffered_ - taken_;
  if (left) std::memmove(buffer_.data(), buffer_.data() + taken_, left);
  buffered_ = left;
  taken_ = 0;
  std::size_t got = 0;
  int err = file_.Read(buffer_.data() + buffered_, buffer_.size() - buffered_, &got);
  buffered_ += got;
  if (err) {
    if (buffered_ < record_size_) return Read_Result::Failed;
  } else if (buffered_ == 0) {
    return Read_Result::End;
  }
  if (buffered_ < record_size_) return Read_Result::Failed;  // a partial record at the end
  // A whole record now starts at taken_ 0, so this call takes the first branch.
  return Read();
}

}  // namespace data
