#include "data/record_file.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/errors.h"

namespace data::detail {

using platform::dos::File;
using platform::dos::Mode;

int64_t Slots(const File& f, std::size_t slot_size) {
  int64_t size = f.Size();
  return size < 0 ? 0 : size / int64_t(slot_size);
}

int Record_Count(std::string_view path, std::size_t slot_size) {
  File f;
  if (f.Open(path, Mode::Read) != 0) return 0;
  int64_t n = Slots(f, slot_size) - 1;
  if (n < 0) n = 0;
  if (n > INT32_MAX) n = INT32_MAX;
  return int(n);
}

int Read_Slot(File& f, int64_t n, std::size_t slot_size, uint8_t* out) {
  if (int e = f.Seek(n * int64_t(slot_size))) return e;
  std::size_t got = 0;
  if (int e = f.Read(out, slot_size, &got)) return e;
  return got == slot_size ? 0 : platform::doserr::DiskRead;
}

namespace {
// Puts the file back: the saved bytes at pos, then the old size. Done on the way out of a
// failure, whose own error is the one reported: what fails here cannot be reported as well.
void Restore(File& f, int64_t pos, const std::vector<uint8_t>& saved, int64_t old_size) {
  if (!saved.empty() && f.Seek(pos) == 0) (void)f.Write(saved.data(), saved.size());
  (void)f.Truncate(old_size);
}
}  // namespace

void Write_And_Close(File& f, std::string_view path, int64_t pos, const uint8_t* data, std::size_t count,
                     bool created) {
  int64_t old_size = f.Size();
  if (old_size < 0) old_size = 0;
  // The bytes this write covers inside the old file.
  std::vector<uint8_t> saved;
  if (pos < old_size) {
    int64_t keep = std::min<int64_t>(int64_t(count), old_size - pos);
    saved.resize(std::size_t(keep));
    std::size_t got = 0;
    if (f.Seek(pos) != 0 || f.Read(saved.data(), saved.size(), &got) != 0 || got != saved.size()) {
      (void)f.Close();  // nothing written yet
      throw platform::Run_Time_Error(platform::doserr::DiskRead);
    }
  }
  int err = f.Seek(pos);
  if (err == 0) err = f.Write(data, count);
  if (err) {
    // The write's error is reported; the file made by this operation goes again.
    if (created) {
      (void)f.Close();
      (void)platform::dos::Delete(path);
    } else {
      Restore(f, pos, saved, old_size);
      (void)f.Close();
    }
    throw platform::Run_Time_Error(err);
  }
  err = f.Close();
  if (err) {
    if (created) {
      (void)platform::dos::Delete(path);
    } else {
      File again;
      if (again.Open(path, Mode::Read_Write) == 0) {
        Restore(again, pos, saved, old_size);
        (void)again.Close();
      }
    }
    throw platform::Run_Time_Error(err);
  }
}

void Write_As_First_Record(File& f, std::string_view path, const uint8_t* record, std::size_t slot_size,
                           bool created) {
  std::vector<uint8_t> buf(2 * slot_size, 0);
  int64_t size = created ? 0 : f.Size();
  if (size > 0 && size < int64_t(slot_size)) {
    std::size_t got = 0;
    if (f.Seek(0) != 0 || f.Read(buf.data(), std::size_t(size), &got) != 0) std::fill(buf.begin(), buf.end(), 0);
  }
  std::copy(record, record + slot_size, buf.begin() + std::ptrdiff_t(slot_size));
  Write_And_Close(f, path, 0, buf.data(), buf.size(), created);
}

}  // namespace data::detail
