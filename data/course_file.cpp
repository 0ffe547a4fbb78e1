/*
 * Moves course records between memory and a file of 336-byte slots, and lists, finds and counts
 * the use of the courses in it. Reading goes through detail::Read_Slot and Decode; writing goes
 * through Encode and a detail function that also closes the file. Write_Course recomputes the
 * totals before encoding, while the two searches change only the use count, through Count_One_Use.
 * Whatever writes takes a Write_Lock before opening the file, so the lock spans the whole way from
 * reading a record to writing it back.
 */
#include "data/course_file.h"

#include <algorithm>
#include <optional>

#include "data/record_file.h"
#include "data/safe_replace.h"
#include "platform/dos.h"
#include "platform/errors.h"

namespace data {

namespace o = course_offsets;

// The fields lie end to end over bytes 0 to 335. Write_Course and Count_One_Use pass a buffer they
// have not cleared, so no byte may be left out here, and Decode must change along with this
// method.
void CourseRecord::Encode(uint8_t* out) const {
  Name.Encode(out + o::Name);
  Comments.Encode(out + o::Comments);
  for (int h = 1; h <= 18; ++h) {
    // The arrays count from 1, the bytes from 0: hole 18 of BlueDistance goes to 92 + 34 = 126,
    // the last two bytes before WhiteDistance at 128.
    le::Put_U16(out + o::BlueDistance + 2 * (h - 1), BlueDistance[h]);
    le::Put_U16(out + o::WhiteDistance + 2 * (h - 1), WhiteDistance[h]);
    le::Put_U16(out + o::RedDistance + 2 * (h - 1), RedDistance[h]);
    le::Put_U16(out + o::MensPar + 2 * (h - 1), MensPar[h]);
    le::Put_U16(out + o::LadiesPar + 2 * (h - 1), LadiesPar[h]);
  }
  for (int i = 1; i <= 5; ++i) {
    le::Put_U16(out + o::OutTotals + 2 * (i - 1), OutTotals[i]);
    le::Put_U16(out + o::InTotals + 2 * (i - 1), InTotals[i]);
  }
  for (int i = 1; i <= 6; ++i) Ratings[i].Encode(out + o::Ratings + 6 * (i - 1));
  for (int i = 1; i <= 3; ++i) le::Put_U16(out + o::Slopes + 2 * (i - 1), Slopes[i]);
  le::Put_U16(out + o::TimesAccessed, TimesAccessed);
}

void CourseRecord::Decode(const uint8_t* in) {
  Name.Decode(in + o::Name);
  Comments.Decode(in + o::Comments);
  for (int h = 1; h <= 18; ++h) {
    BlueDistance[h] = le::U16(in + o::BlueDistance + 2 * (h - 1));
    WhiteDistance[h] = le::U16(in + o::WhiteDistance + 2 * (h - 1));
    RedDistance[h] = le::U16(in + o::RedDistance + 2 * (h - 1));
    MensPar[h] = le::U16(in + o::MensPar + 2 * (h - 1));
    LadiesPar[h] = le::U16(in + o::LadiesPar + 2 * (h - 1));
  }
  for (int i = 1; i <= 5; ++i) {
    OutTotals[i] = le::U16(in + o::OutTotals + 2 * (i - 1));
    InTotals[i] = le::U16(in + o::InTotals + 2 * (i - 1));
  }
  for (int i = 1; i <= 6; ++i) Ratings[i].Decode(in + o::Ratings + 6 * (i - 1));
  for (int i = 1; i <= 3; ++i) Slopes[i] = le::U16(in + o::Slopes + 2 * (i - 1));
  TimesAccessed = le::U16(in + o::TimesAccessed);
}

// Clears the sums first, so calling it again gives the same totals instead of adding to them. Each
// sum is kept modulo 65536.
void Total_Course(CourseRecord& r) {
  for (int i = 1; i <= 5; ++i) {
    r.OutTotals[i] = 0;
    r.InTotals[i] = 0;
  }
  for (int h = 1; h <= 18; ++h) {
    auto& t = h <= 9 ? r.OutTotals : r.InTotals;
    t[1] = uint16_t(t[1] + r.BlueDistance[h]);
    t[2] = uint16_t(t[2] + r.WhiteDistance[h]);
    t[3] = uint16_t(t[3] + r.RedDistance[h]);
    t[4] = uint16_t(t[4] + r.MensPar[h]);
    t[5] = uint16_t(t[5] + r.LadiesPar[h]);
  }
}

// Both limits are inclusive: 10000 uses and the characters 32 and 126 pass. So does an empty name,
// which gives the loop nothing to reject.
bool Check_Course_Record(const CourseRecord& r) {
  if (r.TimesAccessed > 10000) return false;
  for (char c : r.Name.view()) {
    uint8_t u = uint8_t(c);
    if (u < 32 || u > 126) return false;
  }
  return true;
}

// ---- the course file ----

namespace {
using platform::dos::File;
using platform::dos::Mode;
constexpr std::size_t kSlot = CourseRecord::kSize;
}  // namespace

int Course_Count(std::string_view path) { return detail::Record_Count(path, kSlot); }

bool Read_Course(std::string_view path, int n, CourseRecord* out, bool* read_error) {
  if (read_error) *read_error = false;
  File f;
  if (f.Open(path, Mode::Read) != 0) return false;
  // Positioning as the runtime's Seek: slot n may be at most the end of the file.
  if (n < 1 || int64_t(n) * int64_t(kSlot) > f.Size()) return false;
  uint8_t buf[kSlot];
  // In a file of 672 bytes, n = 2 gets this far and fails here, because nothing is left to read at
  // byte 672; n = 3 was turned away above without a read error.
  if (detail::Read_Slot(f, n, kSlot, buf) != 0) {
    (void)f.Close();  // opened for reading
    if (read_error) *read_error = true;
    return false;
  }
  out->Decode(buf);
  return true;
}

Write_Outcome Write_Course(std::string_view path, int n, CourseRecord& record) {
  Write_Lock lock(path);
  // The caller's record is changed before the file is opened, so it keeps the new totals and the
  // raised count even when the result is Not_Positioned.
  Total_Course(record);
  record.TimesAccessed = uint16_t(record.TimesAccessed + 1);
  for (int i = 4; i <= 6; ++i) record.Ratings[i] = SixByteReal{};
  uint8_t rec[kSlot];
  record.Encode(rec);
  File f;
  if (f.Open(path, Mode::Read_Write) == 0) {
    int64_t slots = detail::Slots(f, kSlot);
    if (slots == 0) {
      // A file without a whole slot is taken as new.
      detail::Write_As_First_Record(f, path, rec, kSlot, false);
      // The number asked for plays no part here: the record becomes course 1, and the result says
      // so.
      return {Write_Outcome::Written, 1};
    }
    // n equal to slots is allowed and extends the file: 1008 bytes are 3 slots, so course 3 goes
    // to byte 1008. A partial slot at the end is not counted and gets overwritten.
    if (n < 1 || n > slots) {
      (void)f.Close();  // nothing written
      return {Write_Outcome::Not_Positioned, n};
    }
    detail::Write_And_Close(f, path, int64_t(n) * int64_t(kSlot), rec, kSlot, false);
    return {Write_Outcome::Written, n};
  }
  if (int err = f.Create(path)) throw platform::Run_Time_Error(err);
  detail::Write_As_First_Record(f, path, rec, kSlot, true);
  return {Write_Outcome::Written, 1};
}

Write_Outcome Append_Course(std::string_view path, CourseRecord& record, const std::function<void(int number)>& saving) {
  // Held from the count to the write, so the number passed to saving is the slot written.
  // Write_Course takes the lock for the same path again, so Write_Lock has to allow nesting.
  Write_Lock lock(path);
  int n = Course_Count(path) + 1;
  if (saving) saving(n);
  return Write_Course(path, n, record);
}

Course_Names List_Course_Names(std::string_view path) {
  Course_Names list;
  File f;
  if (f.Open(path, Mode::Read) != 0) {
    list.problem = Course_Names::Not_Found;
    return list;
  }
  if (f.Size() < int64_t(kSlot)) {
    (void)f.Close();  // opened for reading
    list.problem = Course_Names::Not_A_Slot;
    return list;
  }
  int64_t slots = detail::Slots(f, kSlot);
  uint8_t buf[kSlot];
  // Slot 0 is skipped, so a file of exactly one slot gives an empty list with no problem set. A
  // failed read ends the list but keeps the names gathered so far.
  for (int64_t k = 1; k < slots; ++k) {
    if (detail::Read_Slot(f, k, kSlot, buf) != 0) break;
    CourseRecord r;
    r.Decode(buf);
    std::string_view name = r.Name.view();
    list.names.emplace_back(name.substr(0, std::min<std::size_t>(name.size(), 20)));
  }
  (void)f.Close();  // opened for reading
  return list;
}

namespace {

// Raises the use count of the course in slot k of f (open for update) and writes it back;
// closes f.
void Count_One_Use(File& f, std::string_view path, int64_t k, CourseRecord& r) {
  uint8_t buf[kSlot];
  // r is the caller's own record, so the course it hands out afterwards carries the raised count.
  r.TimesAccessed = uint16_t(r.TimesAccessed + 1);
  r.Encode(buf);
  detail::Write_And_Close(f, path, k * int64_t(kSlot), buf, kSlot, false);
}

}  // namespace

Course_Search Find_Course(std::string_view path, std::string_view search, bool count_use, CourseRecord* found) {
  std::optional<Write_Lock> lock;
  if (count_use) lock.emplace(path);
  File f;
  // With count_use, a file that cannot be opened for writing counts as Not_Found; Find_Course_At
  // falls back to reading instead.
  if (f.Open(path, count_use ? Mode::Read_Write : Mode::Read) != 0 || f.Size() < int64_t(kSlot))
    return Course_Search::Not_Found;
  int64_t size = f.Size();
  uint8_t buf[kSlot];
  // Compares bytes, not whole slots, so a partial last slot is reached too: with 772 bytes, k = 2
  // starts at 672, reads only 100 bytes and gives Invalid_File.
  for (int64_t k = 1; k * int64_t(kSlot) < size; ++k) {
    if (detail::Read_Slot(f, k, kSlot, buf) != 0) {
      (void)f.Close();  // nothing written
      return Course_Search::Invalid_File;
    }
    CourseRecord r;
    r.Decode(buf);
    std::string_view name = r.Name.view();
    // The first name with this beginning ends the search: PINE stops at PINE VALLEY even if a
    // later slot holds exactly PINE. Case matters.
    if (name.substr(0, std::min(name.size(), search.size())) != search || name.size() < search.size()) continue;
    if (count_use && name == search) Count_One_Use(f, path, k, r);
    if (found) *found = r;
    // Count_One_Use has already closed the file if it ran.
    if (f.Is_Open()) (void)f.Close();  // nothing written
    return Course_Search::Found;
  }
  (void)f.Close();  // nothing written
  return Course_Search::Not_Found;
}

Course_Search Find_Course_At(std::string_view path, int n, bool count_use, CourseRecord* found) {
  if (n < 1) return Course_Search::Not_Found;
  std::optional<Write_Lock> lock;
  if (count_use) lock.emplace(path);
  File f;
  // A course file that may be read but not written (read-only) still gives its course; its
  // use is then not counted.
  if (f.Open(path, count_use ? Mode::Read_Write : Mode::Read) != 0) {
    if (!count_use || f.Open(path, Mode::Read) != 0) return Course_Search::Not_Found;
    // Keeps Count_One_Use from writing through a file opened only for reading.
    count_use = false;
  }
  // Course n needs n + 1 whole slots because of slot 0: course 2 needs 1008 bytes. A partial slot
  // is therefore Not_Found here, not Invalid_File.
  if (detail::Slots(f, kSlot) <= n) {
    (void)f.Close();  // nothing written
    return Course_Search::Not_Found;
  }
  uint8_t buf[kSlot];
  if (detail::Read_Slot(f, n, kSlot, buf) != 0) {
    (void)f.Close();  // nothing written
    return Course_Search::Invalid_File;
  }
  CourseRecord r;
  r.Decode(buf);
  if (count_use) Count_One_Use(f, path, n, r);
  if (found) *found = r;
  if (f.Is_Open()) (void)f.Close();  // nothing written
  return Course_Search::Found;
}

}  // namespace data
