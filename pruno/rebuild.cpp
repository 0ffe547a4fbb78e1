// Sorting, deleting and the swap of the rebuilt file.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "data/course_file.h"
#include "data/round_file.h"
#include "data/safe_replace.h"
#include "data/settings_file.h"
#include "data/slot_file.h"
#include "data/text_field.h"
#include "data/text_file.h"
#include "data/years.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/temporaries.h"
#include "pruno/pruno.h"
#include "ui/file_picker.h"
#include "ui/header_window.h"
#include "ui/messages.h"
#include "ui/status_lines.h"

namespace pruno {

Program_State& State() {
  static Program_State s;
  return s;
}

void Read_Configuration() {
  Program_State& s = State();
  s.course_file = data::Read_Setting(data::Setting{1, 255});
  s.data_path = data::Read_Setting(data::kPlgDef.Data_Path);
  s.advanced = data::Advanced_Menu_Mode(data::Read_Setting(data::kPlgDef.Menu_Mode));
  s.round_file = data::Read_Setting(data::kPlgDef.Round_File);
}

// ---------------------------------------------------------------- sort keys

Text_Key::Text_Key(std::string_view s) {
  length = uint8_t(std::min<std::size_t>(s.size(), 12));
  for (std::size_t i = 0; i < length; ++i) {
    const uint8_t byte = uint8_t(s[i]);
    if (i < 8) high |= uint64_t(byte) << (8 * (7 - i));
    else low |= uint32_t(byte) << (8 * (11 - i));
  }
}

std::string Text_Key::text() const {
  std::string s(length, '\0');
  for (std::size_t i = 0; i < length; ++i)
    s[i] = char(i < 8 ? high >> (8 * (7 - i)) : low >> (8 * (11 - i)));
  return s;
}

// Byte order over the 12 bytes (those after the text are 0), then the length: the same
// order as comparing the texts byte by byte with a prefix first.
bool operator<(const Text_Key& a, const Text_Key& b) {
  if (a.high != b.high) return a.high < b.high;
  if (a.low != b.low) return a.low < b.low;
  return a.length < b.length;
}

namespace {

// Positions are 1-based: entry p is keys[p - 1]. The smaller part is sorted by recursion and
// the larger one by the loop, so that the depth stays small; the parts do not overlap, so the
// order in which they are sorted does not change the result.
template <typename Key, typename Before>
void Quick_Sort(std::vector<Key>& keys, std::vector<int32_t>& slots, int lo, int hi, Before before) {
  while (lo < hi) {
    const Key pivot = keys[std::size_t((lo + hi) / 2 - 1)];
    int i = lo, j = hi;
    do {
      while (before(keys[std::size_t(i - 1)], pivot)) ++i;
      while (before(pivot, keys[std::size_t(j - 1)])) --j;
      if (i <= j) {
        std::swap(keys[std::size_t(i - 1)], keys[std::size_t(j - 1)]);
        std::swap(slots[std::size_t(i - 1)], slots[std::size_t(j - 1)]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - lo < hi - i) {
      if (lo < j) Quick_Sort(keys, slots, lo, j, before);
      lo = i;
    } else {
      if (i < hi) Quick_Sort(keys, slots, i, hi, before);
      hi = j;
    }
  }
}

}  // namespace

void Sort_Keys(std::vector<Text_Key>& keys, std::vector<int32_t>& slots, int n) {
  Quick_Sort(keys, slots, 1, n, [](const Text_Key& a, const Text_Key& b) { return a < b; });
}

void Sort_Keys(std::vector<uint16_t>& keys, std::vector<int32_t>& slots, int n) {
  Quick_Sort(keys, slots, 1, n, [](uint16_t a, uint16_t b) { return a > b; });
}

Text_Key Date_Key(std::string_view d) {
  // Characters 5 and 6, 1 and 2, 3 and 4; those beyond the end of a short date are nothing.
  auto part = [d](std::size_t at) { return at < d.size() ? d.substr(at, 2) : std::string_view(); };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  char key[12];
  std::size_t n = 0;
  const std::string_view year = part(4);
  if (year.size() == 2 && digit(year[0]) && digit(year[1])) {
    int full = data::Full_Year((year[0] - '0') * 10 + (year[1] - '0'));  // 1980..2079
    for (int p = 1000; p > 0; p /= 10) key[n++] = char('0' + full / p % 10);
  } else {
    for (char c : year) key[n++] = c;
  }
  for (std::size_t at : {std::size_t(0), std::size_t(2)})
    for (char c : part(at)) key[n++] = c;
  return Text_Key(std::string_view(key, n));
}

// ---------------------------------------------------------------- file names and notices

std::string Derived_Name(std::string_view file_name, std::string_view extension) {
  return State().data_path + data::Base_Name(file_name) + std::string(extension);
}

namespace {

constexpr std::size_t kReadPiece = 1 << 18;  // bytes of one read of a source at most

void Notice(std::string_view text) { ui::Notice_Text(25, text); }

struct Kind_Info {
  std::size_t record_size;
  const std::string& file_name;
};
Kind_Info Info(File_Kind kind) {
  const Program_State& s = State();
  if (kind == File_Kind::Course) return {data::CourseRecord::kSize, s.course_file};
  return {data::RoundRecord::kSize, s.round_file};
}
std::string Source_Path(File_Kind kind) { return State().data_path + Info(kind).file_name; }

// True when data path + base + extension is the source itself (a source named VOSS.SRT,
// VOSS.NEW or VOSS.OLD): the rebuild would overwrite the file it reads, or the swap would
// keep no previous version. Names are case-blind.
bool Derived_Is_Source(const std::string& file_name, std::string_view extension) {
  std::string derived = data::Base_Name(file_name) + std::string(extension);
  return derived.size() == file_name.size() &&
         std::equal(derived.begin(), derived.end(), file_name.begin(), [](char a, char b) {
           auto up = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; };
           return up(a) == up(b);
         });
}
// False, with the notice, when the source cannot be rebuilt as rebuilt_extension and swapped.
bool May_Rebuild(const std::string& file_name, std::string_view rebuilt_extension) {
  if (Derived_Is_Source(file_name, rebuilt_extension)) {
    Notice(ui::Row_With_Name(" ERROR:  ", file_name, " cannot be rebuilt under its own name.  Rename it first."));
    return false;
  }
  if (Derived_Is_Source(file_name, ".OLD")) {
    Notice(ui::Row_With_Name(" ERROR:  ", file_name, " would be its own .OLD copy.  Rename it first."));
    return false;
  }
  return true;
}

// False, with the notice, when the source is read-only: it is not replaced.
bool Source_Writable(File_Kind kind) {
  const std::string& file_name = Info(kind).file_name;
  int err = 0;
  const std::string path = platform::dos::Resolve_Path(Source_Path(kind), &err);
  if (err == 0 && !path.empty() && platform::dos::Write_Protected(path)) {
    Notice(" ERROR:  Unable to write " + file_name + ".  " + ui::DOS_Error_Text(platform::doserr::AccessDenied) +
           "  File unchanged.");
    return false;
  }
  return true;
}

// The notice of the bytes after the last whole record of the source, left out of the rebuilt
// file; they stay in the .OLD copy.
void Stray_Tail_Notice(File_Kind kind, int64_t stray_bytes) {
  if (stray_bytes <= 0) return;
  const std::string& file_name = Info(kind).file_name;
  Notice(" NOTE:  " + std::to_string(stray_bytes) + " stray bytes of " + file_name + " left out (kept in " +
         data::Base_Name(file_name) + ".OLD)");
}

// The name of the record in the " is history" notice.
std::string Record_Name(File_Kind kind, const uint8_t* record) {
  std::size_t offset = kind == File_Kind::Course ? data::course_offsets::Name : data::round_offsets::CourseName;
  data::Text<45> name;
  name.Decode(record + offset);
  return name.str();
}

int Swap_Files(File_Kind kind, std::string_view extension);
void Swap_Notice(int error, std::string_view extension);

// The signals that end the program are held back while a rebuilt file is being written, so
// that its temporary file is always committed or removed before one of them ends the program.
using platform::Held_Signals;

// The rebuilt file, written in large pieces through a whole-file writer: it appears under its
// name only when it is complete, and is removed when the rebuild stops before that. From Open
// to Abandon, Done or the end of the object, a signal that ends the program waits, so that it
// finds the source as it was or the rebuilt file swapped in, and no temporary file.
class Rebuilt_File {
 public:
  explicit Rebuilt_File(std::string path) : path_(std::move(path)) {}
  int Open() {
    held_.Hold();
    int e = writer_.Open(path_);
    if (e != 0) held_.Release();
    return e;
  }
  int Append(const uint8_t* bytes, std::size_t count) {
    if (buffer_.size() + count > kBuffer) {
      if (int e = Flush()) return e;
      if (count >= kBuffer) return writer_.Write(bytes, count);
    }
    buffer_.insert(buffer_.end(), bytes, bytes + count);
    return 0;
  }
  int Commit() {
    if (int e = Flush()) return e;
    return writer_.Commit();
  }
  void Done() { held_.Release(); }
  void Abandon() {
    writer_.Abandon();
    held_.Release();
  }

 private:
  static constexpr std::size_t kBuffer = 1 << 20;
  int Flush() {
    if (buffer_.empty()) return 0;
    int e = writer_.Write(buffer_.data(), buffer_.size());
    buffer_.clear();
    return e;
  }
  Held_Signals held_;  // released after the writer has gone
  std::string path_;
  data::Whole_File_Writer writer_;
  std::vector<uint8_t> buffer_;
};

// The messages of a rebuild that cannot write its file.
void Create_Failed(std::string_view name, int error) {
  Notice(ui::Row_With_Name(" ERROR:  Unable to create ", name, ".  " + ui::DOS_Error_Text(error) + "  File unchanged."));
}
std::string Write_Failed_Text(std::string_view name, int error) {
  return ui::Row_With_Name(" ERROR:  Unable to write ", name, ".  " + ui::DOS_Error_Text(error) + "  File unchanged.");
}
void Write_Failed(std::string_view name, int error) { Notice(Write_Failed_Text(name, error)); }

// The swap without its notice: 0, or the DOS number of what kept it from being done.
int Swap_Files(File_Kind kind, std::string_view extension) {
  const std::string& file_name = Info(kind).file_name;
  Held_Signals held;  // the copy kept as .OLD is made under a temporary name first
  held.Hold();
  return data::Replace_Keeping_Old(Source_Path(kind), Derived_Name(file_name, extension),
                                   Derived_Name(file_name, ".OLD"));
}
void Swap_Notice(int error, std::string_view extension) {
  if (error == 0) Notice("FILES RENAMED.  Original uses .OLD extension.");
  else if (extension == ".SRT") Notice("UNABLE TO RENAME.  Sorted file uses .SRT extension.  Plz rename manually.");
  else Notice("UNABLE TO RENAME.  Updated file uses .NEW extension.  Plz rename manually.");
}

// Slot 0 of the source as it is (zeros where the file is shorter), for the rebuilt file.
std::vector<uint8_t> Slot_Zero(platform::dos::File& source, std::size_t record_size) {
  std::vector<uint8_t> slot(record_size, 0);
  std::size_t got = 0;
  if (source.Seek(0) != 0 || source.Read(slot.data(), slot.size(), &got) != 0) std::fill(slot.begin(), slot.end(), 0);
  return slot;
}

// Reads from any position of the source in one call a piece.
class Source_Reader {
 public:
  explicit Source_Reader(const platform::dos::File& opened)
      : fd_(::open(opened.Linux_Path().c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~Source_Reader() {
    if (fd_ >= 0) ::close(fd_);
  }
  Source_Reader(const Source_Reader&) = delete;
  Source_Reader& operator=(const Source_Reader&) = delete;
  bool Read_At(int64_t at, uint8_t* bytes, std::size_t count) const {
    while (count > 0) {
      ssize_t n = fd_ < 0 ? -1 : ::pread(fd_, bytes, count, off_t(at));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      bytes += n;
      at += n;
      count -= std::size_t(n);
    }
    return true;
  }

 private:
  int fd_;
};

// Copies the records of source at the given slots (each of 1..n once), in that order, to out.
// The output is made a block at a time, an eighth of the file at least; for each block the
// source is read in large pieces, only the pieces that hold records of the block, and each
// record of a piece that belongs to the block is put in its place there. Returns 0, -1 for
// a read failure, or the DOS number of a write failure.
int Copy_In_Order(const Source_Reader& source, std::size_t record_size, const std::vector<int32_t>& slots,
                  Rebuilt_File& out) {
  const std::size_t n = slots.size();
  if (n == 0) return 0;
  const std::size_t piece_records = std::max<std::size_t>(1, kReadPiece / record_size);
  const std::size_t block_records = std::min(n, std::max(kReadPiece, n * record_size / 8) / record_size);
  const std::size_t pieces = (n + piece_records - 1) / piece_records;

  std::vector<uint32_t> place(n + 1);  // slot -> its position in the output
  for (std::size_t i = 0; i < n; ++i) place[std::size_t(slots[i])] = uint32_t(i);
  std::vector<uint8_t> piece(std::min(n, piece_records) * record_size);
  std::vector<uint8_t> block(block_records * record_size);
  std::vector<char> needed(pieces);

  for (std::size_t start = 0; start < n; start += block_records) {
    const std::size_t m = std::min(block_records, n - start);
    std::fill(needed.begin(), needed.end(), 0);
    for (std::size_t i = start; i < start + m; ++i) needed[std::size_t(slots[i] - 1) / piece_records] = 1;
    for (std::size_t p = 0; p < pieces; ++p) {
      if (!needed[p]) continue;
      const std::size_t first = 1 + p * piece_records;  // slot of the piece's first record
      const std::size_t count = std::min(piece_records, n + 1 - first);
      if (!source.Read_At(int64_t(first) * int64_t(record_size), piece.data(), count * record_size)) return -1;
      for (std::size_t k = 0; k < count; ++k) {
        const std::size_t at = std::size_t(place[first + k]) - start;  // wraps for the other blocks
        if (at < m) std::memcpy(block.data() + at * record_size, piece.data() + k * record_size, record_size);
      }
    }
    if (int e = out.Append(block.data(), m * record_size)) return e;
  }
  return 0;
}

// The key of every record of the source and its slot number, in file order; Done, or what
// stopped it (with its notice).
template <typename Key, typename Key_Of>
Rebuild_Result Read_Keys(File_Kind kind, std::string_view not_found, Key_Of key_of, std::vector<Key>& keys,
                         std::vector<int32_t>& slots, int64_t* stray_bytes) {
  const Kind_Info info = Info(kind);
  data::Slot_File in(info.record_size, kReadPiece / info.record_size);
  if (in.Open(Source_Path(kind)) != 0) {
    Notice(not_found);
    return Rebuild_Result::Not_Found;
  }
  if (!in.Seek_Slot(1)) {
    Notice(" ERROR:  File format error seeking " + info.file_name);
    return Rebuild_Result::Failed;
  }
  if (!May_Rebuild(info.file_name, ".SRT") || !Source_Writable(kind)) return Rebuild_Result::Failed;
  keys.reserve(std::size_t(in.Count()));
  slots.reserve(std::size_t(in.Count()));
  *stray_bytes = in.Stray_Bytes();
  for (int32_t k = 1;; ++k) {
    auto r = in.Read();
    if (r == data::Slot_File::Read_Result::End) return Rebuild_Result::Done;
    if (r == data::Slot_File::Read_Result::Failed && in.At_Stray_Tail()) return Rebuild_Result::Done;
    if (r == data::Slot_File::Read_Result::Failed) {
      Notice(" ERROR:  File format error reading " + info.file_name);
      return Rebuild_Result::Failed;
    }
    keys.push_back(key_of(in.data()));
    slots.push_back(k);
  }
}

// Sorts the file of the given kind by the keys that key_of gives each record.
template <typename Key, typename Key_Of>
Rebuild_Result Sort_File(File_Kind kind, std::string_view not_found, Key_Of key_of) {
  const Kind_Info info = Info(kind);
  const std::string path = Source_Path(kind);
  data::Write_Lock lock(path);  // no other program writes the file from the reading to the swap
  std::vector<Key> keys;
  std::vector<int32_t> slots;
  int64_t stray_bytes = 0;
  if (Rebuild_Result r = Read_Keys(kind, not_found, key_of, keys, slots, &stray_bytes); r != Rebuild_Result::Done)
    return r;
  if (keys.empty()) {  // nothing to order: the file stays as it is
    Notice("FILE SORTED!");
    return Rebuild_Result::Empty;
  }
  Sort_Keys(keys, slots, int(keys.size()));

  platform::dos::File source;
  if (source.Open(path, platform::dos::Mode::Read) != 0) {
    Notice(not_found);
    return Rebuild_Result::Not_Found;
  }
  const std::string srt_name = data::Base_Name(info.file_name) + ".SRT";
  Rebuilt_File out(Derived_Name(info.file_name, ".SRT"));
  if (int e = out.Open()) {
    Create_Failed(srt_name, e);
    return Rebuild_Result::Failed;
  }
  std::vector<uint8_t> zero = Slot_Zero(source, info.record_size);
  int e = out.Append(zero.data(), zero.size());
  if (e == 0) e = Copy_In_Order(Source_Reader(source), info.record_size, slots, out);
  if (e == 0) e = out.Commit();
  (void)source.Close();  // read only
  if (e != 0) {
    out.Abandon();
    if (e < 0) Notice(" ERROR:  File format error reading " + info.file_name);
    else Write_Failed(srt_name, e);
    return Rebuild_Result::Failed;
  }
  const int swapped = Swap_Files(kind, ".SRT");
  out.Done();
  Notice("FILE SORTED!");
  Swap_Notice(swapped, ".SRT");
  Stray_Tail_Notice(kind, stray_bytes);
  return Rebuild_Result::Done;
}

}  // namespace

// ---------------------------------------------------------------- sorting

Rebuild_Result Sort_Courses(char key) {
  if (key == 'A') {
    Notice("SORTING (ACCESS)");
    return Sort_File<uint16_t>(File_Kind::Course, "COURSE DATA FILE NOT FOUND", [](const uint8_t* r) {
      return data::le::U16(r + data::course_offsets::TimesAccessed);
    });
  }
  Notice("SORTING (NAME)");
  return Sort_File<Text_Key>(File_Kind::Course, "COURSE DATA FILE NOT FOUND", [](const uint8_t* r) {
    data::Text<45> name;
    name.Decode(r + data::course_offsets::Name);
    return Text_Key(name.view().substr(0, 12));
  });
}

Rebuild_Result Sort_Rounds_By_Date() {
  Notice("SORTING (PLAYDATE)");
  return Sort_File<Text_Key>(File_Kind::Round, "GLF DATA NOT FOUND", [](const uint8_t* r) {
    data::Text<6> date;
    date.Decode(r + data::round_offsets::DatePlayed);
    return Date_Key(date.view());
  });
}

// ---------------------------------------------------------------- deleting

Rebuild_Result Delete_Records(File_Kind kind, const std::vector<bool>& marked) {
  const Kind_Info info = Info(kind);
  data::Write_Lock lock(Source_Path(kind));  // no other program writes the file from the reading to the swap
  data::Slot_File in(info.record_size, kReadPiece / info.record_size);
  if (in.Open(Source_Path(kind)) != 0) {
    Notice(" ERROR:  " + info.file_name + " is not there any more.  Nothing deleted.");
    return Rebuild_Result::Not_Found;
  }
  if (!May_Rebuild(info.file_name, ".NEW") || !Source_Writable(kind)) return Rebuild_Result::Failed;
  const int64_t stray_bytes = in.Stray_Bytes();
  platform::dos::File zero_source;
  std::vector<uint8_t> zero(info.record_size, 0);
  if (zero_source.Open(Source_Path(kind), platform::dos::Mode::Read) == 0) zero = Slot_Zero(zero_source, info.record_size);
  (void)zero_source.Close();

  const std::string new_name = data::Base_Name(info.file_name) + ".NEW";
  // The " is history" notices of the dropped records are shown once the new file is written
  // (they take their reading time), followed by what stopped the rebuild, if anything.
  std::vector<std::string> dropped;
  std::string stopped;  // the notice of what stopped the rebuild
  int swapped = 0;
  {
    Rebuilt_File out(Derived_Name(info.file_name, ".NEW"));
    if (int e = out.Open()) {
      Create_Failed(new_name, e);
      return Rebuild_Result::Failed;
    }
    int e = 0;
    if (!in.Seek_Slot(1)) stopped = " ERROR:  File format error seeking " + info.file_name;
    else e = out.Append(zero.data(), zero.size());
    // Every record is copied, also any that came after the list was read; the marks count for
    // the records of the list.
    for (std::size_t k = 1; e == 0 && stopped.empty(); ++k) {
      auto r = in.Read();
      const bool end = r == data::Slot_File::Read_Result::End ||
                       (r == data::Slot_File::Read_Result::Failed && in.At_Stray_Tail());
      if (end) {
        if (k <= marked.size()) stopped = " ERROR:  File format error seeking " + info.file_name;
        break;
      }
      if (r == data::Slot_File::Read_Result::Failed) {
        stopped = " ERROR:  File format error reading " + info.file_name;
        break;
      }
      if (k <= marked.size() && marked[k - 1]) dropped.push_back(Record_Name(kind, in.data()));
      else e = out.Append(in.data(), info.record_size);
    }
    in.Close();
    if (e == 0 && stopped.empty()) e = out.Commit();
    if (e != 0) stopped = Write_Failed_Text(new_name, e);
    if (!stopped.empty()) out.Abandon();
    else swapped = Swap_Files(kind, ".NEW");
  }
  for (const std::string& name : dropped) Notice(name + " is history");
  if (!stopped.empty()) {
    Notice(stopped);
    return Rebuild_Result::Failed;
  }
  Swap_Notice(swapped, ".NEW");
  Stray_Tail_Notice(kind, stray_bytes);
  return Rebuild_Result::Done;
}

// ---------------------------------------------------------------- the swap

bool Swap_In_Rebuilt_File(File_Kind kind, std::string_view extension) {
  const int e = Swap_Files(kind, extension);
  Swap_Notice(e, extension);
  return e == 0;
}

// ---------------------------------------------------------------- lists

std::string Round_Entry(int number, std::string_view course_name, std::string_view date_played, int holes,
                        int adjusted_score) {
  auto right = [](std::string s, std::size_t width) {
    return s.size() < width ? std::string(width - s.size(), ' ') + s : s;
  };
  std::string date(date_played);
  date.resize(std::max<std::size_t>(date.size(), 6), ' ');
  std::string score = std::to_string(adjusted_score);
  if (score.size() == 2) score = " " + score;
  return right(std::to_string(number), 3) + ":" + right(std::string(course_name.substr(0, 13)), 13) + "\xB3" + date +
         "\xB3" + right(std::to_string(holes), 2) + "\xB3" + score;
}

bool Course_List(std::vector<std::string>* entries) {
  entries->clear();
  const std::string path = Source_Path(File_Kind::Course);
  data::Slot_File in(data::CourseRecord::kSize, 256);
  if (in.Open(path) != 0) {
    Notice("COURSE DATA FILE NOT FOUND");
    return false;
  }
  if (!in.Seek_Slot(1)) return true;  // no course at all
  for (;;) {
    auto r = in.Read();
    if (r == data::Slot_File::Read_Result::End || (r == data::Slot_File::Read_Result::Failed && in.At_Stray_Tail()))
      break;  // stray bytes after the last course are no course
    if (r == data::Slot_File::Read_Result::Failed) {
      Notice(" ERROR:  File format error in " + path);
      break;
    }
    data::Text<45> name;
    name.Decode(in.data() + data::course_offsets::Name);
    entries->push_back(std::string(name.view().substr(0, 31)));
  }
  return true;
}

bool Round_List(std::vector<std::string>* entries) {
  entries->clear();
  const Program_State& s = State();
  data::Slot_File in(data::RoundRecord::kSize, 256);
  if (in.Open(Source_Path(File_Kind::Round)) != 0) {
    Notice(ui::Row_With_Name(" Sorry bucko. " + ui::Name_For_Screen(s.round_file) + " not found in ", s.data_path));
    return false;
  }
  if (!in.Seek_Slot(1)) {
    Notice(" ERROR:  File format error seeking " + s.round_file);
    return false;
  }
  for (int k = 1;; ++k) {
    auto r = in.Read();
    if (r == data::Slot_File::Read_Result::End || (r == data::Slot_File::Read_Result::Failed && in.At_Stray_Tail()))
      break;  // stray bytes after the last round are no round
    if (r == data::Slot_File::Read_Result::Failed) {
      Notice(" ERROR:  File format error reading " + s.round_file);
      entries->clear();
      return false;
    }
    const uint8_t* p = in.data();
    data::Text<45> course;
    data::Text<6> date;
    course.Decode(p + data::round_offsets::CourseName);
    date.Decode(p + data::round_offsets::DatePlayed);
    entries->push_back(Round_Entry(k, course.view(), date.view(), p[data::round_offsets::HolesPlayed],
                                   p[data::round_offsets::AdjustedScore]));
  }
  if (entries->empty()) {
    Notice("  Possible file format error.  Unable to read from " + s.round_file);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- use counter

bool Write_Times_Accessed(int n, uint16_t accesses) {
  const Program_State& s = State();
  data::Write_Lock lock(Source_Path(File_Kind::Course));
  platform::dos::File f;
  int e = f.Open(Source_Path(File_Kind::Course), platform::dos::Mode::Read_Write);
  if (e == 0 && (n < 1 || (int64_t(n) + 1) * int64_t(data::CourseRecord::kSize) > f.Size())) {
    Notice(" ERROR:  File format error in " + s.course_file);
    return false;
  }
  uint8_t bytes[2];
  data::le::Put_U16(bytes, accesses);
  if (e == 0) e = f.Seek(int64_t(n) * int64_t(data::CourseRecord::kSize) + int64_t(data::course_offsets::TimesAccessed));
  if (e == 0) e = f.Write(bytes, 2);
  if (e == 0) e = f.Close();
  if (e != 0) {
    Notice(ui::Row_With_Name(" ERROR:  Unable to write ", s.course_file, ".  " + ui::DOS_Error_Text(e)));
    return false;
  }
  return true;
}

}  // namespace pruno
