// Sorting, deleting and the swap of the rebuilt file.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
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
#include "platform/parallel.h"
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

// Positions are 1-based: entry p is at[p - 1]. Splits lo..hi around its middle entry into
// lo..j and i..hi.
template <typename Entry, typename Before>
void Partition(Entry* at, int lo, int hi, Before before, int* i_out, int* j_out) {
  const Entry pivot = at[(lo + hi) / 2 - 1];
  int i = lo, j = hi;
  do {
    while (before(at[i - 1], pivot)) ++i;
    while (before(pivot, at[j - 1])) --j;
    if (i <= j) {
      std::swap(at[i - 1], at[j - 1]);
      ++i;
      --j;
    }
  } while (i <= j);
  *i_out = i;
  *j_out = j;
}

// The smaller part is sorted by recursion and the larger one by the loop, so that the depth
// stays small; the parts do not overlap, so the order in which they are sorted does not change
// the result.
template <typename Entry, typename Before>
void Quick_Sort(Entry* at, int lo, int hi, Before before) {
  while (lo < hi) {
    int i = 0, j = 0;
    Partition(at, lo, hi, before, &i, &j);
    if (j - lo < hi - i) {
      if (lo < j) Quick_Sort(at, lo, j, before);
      lo = i;
    } else {
      if (i < hi) Quick_Sort(at, i, hi, before);
      hi = j;
    }
  }
}

using platform::In_Parallel;

// Threads to share the reading and copying of a file of that many bytes: one for a small file,
// where starting them would cost more than they save.
int Workers_For(std::size_t file_bytes) { return file_bytes >= (std::size_t(16) << 20) ? platform::Worker_Count() : 1; }

// The same order as Quick_Sort: the first partitions are made here, and the two parts of each
// are sorted at the same time; each part is what Quick_Sort would go on to sort.
template <typename Entry, typename Before>
void Quick_Sort_Parts(Entry* at, int lo, int hi, Before before, int depth) {
  if (depth <= 0 || hi - lo < 50000) {
    Quick_Sort(at, lo, hi, before);
    return;
  }
  int i = 0, j = 0;
  Partition(at, lo, hi, before, &i, &j);
  In_Parallel(2, [&](int part) {
    if (part == 0 && lo < j) Quick_Sort_Parts(at, lo, j, before, depth - 1);
    if (part == 1 && i < hi) Quick_Sort_Parts(at, i, hi, before, depth - 1);
  });
}

// Each key is sorted together with its slot number, so that a swap moves one entry. The
// order depends on the outcomes of the comparisons only, so any entry that compares as its
// key does gives the same result.
template <typename Entry, typename Key, typename Make, typename Before, typename Key_Of>
void Sort_Entries(std::vector<Key>& keys, std::vector<int32_t>& slots, int n, Make make, Before before,
                  Key_Of key_of) {
  if (n < 2) return;
  std::vector<Entry> entries;
  entries.reserve(std::size_t(n));
  for (std::size_t i = 0; i < std::size_t(n); ++i) entries.push_back(make(keys[i], slots[i]));
  Quick_Sort_Parts(entries.data(), 1, n, before, platform::Worker_Count() > 1 ? 2 : 0);
  for (std::size_t i = 0; i < std::size_t(n); ++i) {
    keys[i] = key_of(entries[i]);
    slots[i] = entries[i].slot;
  }
}

}  // namespace

void Sort_Keys(std::vector<Text_Key>& keys, std::vector<int32_t>& slots, int n) {
  // Where every key has the same last bytes and length (dates: eight bytes each), the first
  // eight bytes decide every comparison alone.
  bool same_tail = true;
  for (int i = 1; i < n && same_tail; ++i)
    same_tail = keys[std::size_t(i)].low == keys[0].low && keys[std::size_t(i)].length == keys[0].length;
  if (same_tail) {
    struct Entry {
      uint64_t high;
      int32_t slot;
    };
    const Text_Key tail = n > 0 ? keys[0] : Text_Key();
    Sort_Entries<Entry>(
        keys, slots, n, [](const Text_Key& k, int32_t slot) { return Entry{k.high, slot}; },
        [](const Entry& a, const Entry& b) { return a.high < b.high; },
        [&tail](const Entry& e) {
          Text_Key k = tail;
          k.high = e.high;
          return k;
        });
    return;
  }
  struct Entry {
    Text_Key key;
    int32_t slot;
  };
  Sort_Entries<Entry>(
      keys, slots, n, [](const Text_Key& k, int32_t slot) { return Entry{k, slot}; },
      [](const Entry& a, const Entry& b) { return a.key < b.key; }, [](const Entry& e) { return e.key; });
}

void Sort_Keys(std::vector<uint16_t>& keys, std::vector<int32_t>& slots, int n) {
  struct Entry {
    uint16_t key;
    int32_t slot;
  };
  Sort_Entries<Entry>(
      keys, slots, n, [](uint16_t k, int32_t slot) { return Entry{k, slot}; },
      [](const Entry& a, const Entry& b) { return a.key > b.key; }, [](const Entry& e) { return e.key; });
}

Text_Key Date_Key(std::string_view d) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (d.size() == 6 && std::all_of(d.begin(), d.end(), digit)) {
    // The usual date: the full year, the month and the day, eight bytes.
    const int full = data::Full_Year((d[4] - '0') * 10 + (d[5] - '0'));
    const char key[8] = {char('0' + full / 1000), char('0' + full / 100 % 10), char('0' + full / 10 % 10),
                         char('0' + full % 10),   d[0], d[1], d[2], d[3]};
    Text_Key k;
    for (char c : key) k.high = k.high << 8 | uint8_t(c);
    k.length = 8;
    return k;
  }
  // Characters 5 and 6, 1 and 2, 3 and 4; those beyond the end of a short date are nothing.
  auto part = [d](std::size_t at) { return at < d.size() ? d.substr(at, 2) : std::string_view(); };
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
constexpr std::size_t kWindow = 1 << 23;     // bytes of the source seen at once while copying in order
constexpr std::size_t kRebuiltBuffer = 1 << 20;  // bytes of a rebuilt file gathered before a write
constexpr std::size_t kProgram = 6 << 20;        // about what the program takes before it sorts
constexpr std::size_t kSmallBlock = 1 << 20;     // bytes of a block at least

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
  if (platform::dos::Read_Only(Source_Path(kind))) {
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
  static constexpr std::size_t kBuffer = kRebuiltBuffer;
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

// The records of the source a window at a time: mapped from the page cache where the file
// can be mapped, else read. A window is released before the next one is taken, so that no
// more than one of them is held.
class Source_Reader {
 public:
  explicit Source_Reader(const platform::dos::File& opened)
      : fd_(::open(opened.Linux_Path().c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~Source_Reader() {
    Release();
    if (fd_ >= 0) ::close(fd_);
  }
  Source_Reader(const Source_Reader&) = delete;
  Source_Reader& operator=(const Source_Reader&) = delete;

  // The count bytes from at, valid until the next call; nullptr when they cannot be read
  // (the file is shorter than they reach, or a read failed).
  const uint8_t* Window(int64_t at, std::size_t count) {
    Release();
    struct stat st;
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || st.st_size < at + int64_t(count)) return nullptr;
    const int64_t page = ::sysconf(_SC_PAGESIZE);
    const int64_t start = at / page * page;
    map_length_ = std::size_t(at - start) + count;
    void* m = mappable_ ? ::mmap(nullptr, map_length_, PROT_READ, MAP_SHARED | MAP_POPULATE, fd_, off_t(start)) : MAP_FAILED;
    if (m != MAP_FAILED) {
      map_ = static_cast<uint8_t*>(m);
      return map_ + (at - start);
    }
    mappable_ = false;
    map_length_ = 0;
    buffer_.resize(count);
    return Read_At(at, buffer_.data(), count) ? buffer_.data() : nullptr;
  }

 private:
  void Release() {
    if (map_) ::munmap(map_, map_length_);
    map_ = nullptr;
  }
  bool Read_At(int64_t at, uint8_t* bytes, std::size_t count) const {
    while (count > 0) {
      ssize_t n = ::pread(fd_, bytes, count, off_t(at));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      bytes += n;
      at += n;
      count -= std::size_t(n);
    }
    return true;
  }
  int fd_;
  bool mappable_ = true;
  uint8_t* map_ = nullptr;
  std::size_t map_length_ = 0;
  std::vector<uint8_t> buffer_;
};

// Memory for a block of the output, taken from the system in large pages where it has them
// (a block is tens of megabytes: small pages would each cost a fault).
class Block_Memory {
 public:
  explicit Block_Memory(std::size_t bytes) : bytes_(bytes) {
    void* m = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return;
    bytes_ = bytes;
    memory_ = static_cast<uint8_t*>(m);
    (void)::madvise(m, bytes, MADV_HUGEPAGE);
  }
  ~Block_Memory() {
    if (memory_) ::munmap(memory_, bytes_);
  }
  Block_Memory(const Block_Memory&) = delete;
  Block_Memory& operator=(const Block_Memory&) = delete;
  uint8_t* get() const { return memory_; }

 private:
  std::size_t bytes_;
  uint8_t* memory_ = nullptr;
};

// Copies the records of source at the given slots (each of 1..n once), in that order, to out.
// The output is made a block at a time in memory; for each block the source is gone through a
// window at a time, only the windows that hold records of the block, and each of those records
// is put in its place there. Block, window and the tables together take less than a quarter of
// the file. Returns 0, -1 for a read failure, or the DOS number of a write failure.
int Copy_In_Order(const platform::dos::File& source, std::size_t record_size, const std::vector<int32_t>& slots,
                  Rebuilt_File& out) {
  const std::size_t n = slots.size();
  if (n == 0) return 0;
  const std::size_t file_bytes = (n + 1) * record_size;
  const int workers = Workers_For(file_bytes);
  // A thirty-second of the file a window, a piece at least: small files take few windows.
  const std::size_t window_records = std::max<std::size_t>(
      1, std::max(kReadPiece, std::min(file_bytes / 32, kWindow / std::size_t(workers))) / record_size);
  const std::size_t windows = (n + window_records - 1) / window_records;
  // Besides the block: the slots, their places, a window for each thread, the rebuilt file's
  // buffer and the program itself.
  const std::size_t held = n * sizeof(int32_t) + (n + 1) * sizeof(uint32_t) + windows +
                           std::size_t(workers) * window_records * record_size + kRebuiltBuffer + kProgram;
  const std::size_t budget = file_bytes / 4 > held ? file_bytes / 4 - held : 0;
  const std::size_t block_records = std::min(n, std::max<std::size_t>(kSmallBlock / record_size, budget / record_size));

  std::vector<uint32_t> place(n + 1);  // slot -> its position in the output
  for (std::size_t i = 0; i < n; ++i) place[std::size_t(slots[i])] = uint32_t(i);
  Block_Memory block(block_records * record_size);
  if (!block.get()) return -1;
  std::vector<char> needed(windows);
  std::vector<std::unique_ptr<Source_Reader>> readers;
  for (int t = 0; t < workers; ++t) readers.push_back(std::make_unique<Source_Reader>(source));

  for (std::size_t start = 0; start < n; start += block_records) {
    const std::size_t m = std::min(block_records, n - start);
    std::fill(needed.begin(), needed.end(), 0);
    for (std::size_t i = start; i < start + m; ++i) needed[std::size_t(slots[i] - 1) / window_records] = 1;
    // The threads take every workers-th window: each record goes to a place of its own.
    std::atomic<bool> failed{false};
    In_Parallel(workers, [&](int t) {
      for (std::size_t w = std::size_t(t); w < windows && !failed; w += std::size_t(workers)) {
        if (!needed[w]) continue;
        const std::size_t first = 1 + w * window_records;  // slot of the window's first record
        const std::size_t count = std::min(window_records, n + 1 - first);
        const uint8_t* records = readers[std::size_t(t)]->Window(int64_t(first) * int64_t(record_size), count * record_size);
        if (!records) {
          failed = true;
          return;
        }
        for (std::size_t k = 0; k < count; ++k) {
          const std::size_t at = std::size_t(place[first + k]) - start;  // wraps for the other blocks
          if (at < m) std::memcpy(block.get() + at * record_size, records + k * record_size, record_size);
        }
      }
    });
    if (failed) return -1;
    if (int e = out.Append(block.get(), m * record_size)) return e;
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
  // The whole records, a window at a time; stray bytes after the last one are no record.
  const std::size_t n = std::size_t(in.Count());
  *stray_bytes = in.Stray_Bytes();
  platform::dos::File file;
  if (file.Open(Source_Path(kind), platform::dos::Mode::Read) != 0) {
    Notice(not_found);
    return Rebuild_Result::Not_Found;
  }
  const int workers = Workers_For((n + 1) * info.record_size);
  std::vector<std::unique_ptr<Source_Reader>> readers;
  for (int t = 0; t < workers; ++t) readers.push_back(std::make_unique<Source_Reader>(file));
  keys.resize(n);
  slots.resize(n);
  const std::size_t per_window = std::max<std::size_t>(1, kWindow / std::size_t(workers) / info.record_size);
  // The threads take every workers-th window; each key has its place.
  std::atomic<bool> failed{false};
  In_Parallel(workers, [&](int t) {
    for (std::size_t first = 1 + std::size_t(t) * per_window; first <= n && !failed;
         first += std::size_t(workers) * per_window) {
      const std::size_t count = std::min(per_window, n + 1 - first);
      const uint8_t* records =
          readers[std::size_t(t)]->Window(int64_t(first * info.record_size), count * info.record_size);
      if (!records) {
        failed = true;
        return;
      }
      for (std::size_t k = 0; k < count; ++k) {
        keys[first - 1 + k] = key_of(records + k * info.record_size);
        slots[first - 1 + k] = int32_t(first + k);
      }
    }
  });
  if (failed) {
    Notice(" ERROR:  File format error reading " + info.file_name);
    return Rebuild_Result::Failed;
  }
  return Rebuild_Result::Done;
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
  std::vector<Key>().swap(keys);  // their room goes to the copy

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
  if (e == 0) e = Copy_In_Order(source, info.record_size, slots, out);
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
