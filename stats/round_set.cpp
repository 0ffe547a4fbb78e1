#include "stats/round_set.h"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <unordered_map>

#include "data/round_file.h"
#include "data/round_statistics.h"
#include "data/years.h"
#include "platform/dos.h"
#include "stats/course_stroke_index.h"
#include "stats/handicap.h"

namespace stats {

namespace {

// Rounds are read this many records at a time.
constexpr std::size_t kBlockRecords = 2048;

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return u;
}

// The round fields of a record's bytes (as RoundRecord::Decode reads them); the course is
// joined later. Only the fields a round keeps are read.
void Fill(const uint8_t* in, Round* out) {
  namespace o = data::round_offsets;
  auto text = [in](std::size_t at, std::size_t capacity) {
    std::size_t n = std::min<std::size_t>(in[at], capacity);
    return std::string_view(reinterpret_cast<const char*>(in + at + 1), n);
  };
  auto real = [in](std::size_t at) { return data::SixByteReal::From_Bytes(in + at); };
  out->par_played = 0;
  out->course_index = -1;
  out->date_played.assign(text(o::DatePlayed, 6));
  out->date = data::Date_Sort_Key(out->date_played);
  out->course.assign(text(o::CourseName, 45));
  out->course_file.assign(text(o::CourseFile, 12));
  out->player.assign(text(o::PlayerName, 32));
  out->gender = char(in[o::Gender]);
  out->tees = char(in[o::Tees]);
  out->holes_played = in[o::HolesPlayed];
  out->gross = in[o::TotalGross];
  out->putts = in[o::TotalPutts];
  out->fairways = in[o::TotalFairways];
  out->greens = in[o::TotalRegulations];
  out->adjusted = in[o::AdjustedScore];
  data::SixByteReal rating = real(o::CourseRating);
  out->course_rating = rating.To_Double();
  out->rating_hundredths = Rating_Hundredths(rating);
  out->slope = in[o::Slope];
  out->conditions = data::le::U16(in + o::Conditions);
  out->temperature = data::le::U16(in + o::Temperature);
  out->play_type = data::le::U16(in + o::PlayType);
  out->cash = real(o::CashSpent).To_Double();
  out->bets = real(o::BetsWonLost).To_Double();
  out->hours = real(o::HoursPlayed).To_Double();
  out->long_form = in[o::LongForm] != 0;
  for (std::size_t i = 0; i <= 10; ++i) out->scoring[i] = in[o::Scoring + i];
  for (std::size_t h = 0; h < 18; ++h) {
    Hole_Score& s = out->holes[h];
    s = Hole_Score{};
    s.gross = in[o::Gross + h];
    s.putts = in[o::Putts + h];
    s.fairway = in[o::Fairway + h] != 0;
    s.green = in[o::Regulation + h] != 0;
    std::string_view spl = text(o::Spl + 6 * h, 5);
    s.spl_length = uint8_t(spl.size());
    std::copy(spl.begin(), spl.end(), s.spl.begin());
  }
}

// The course files met so far: their courses by exact name.
class Course_Index {
 public:
  explicit Course_Index(Round_Set* set) : set_(set) {}

  // The course of that name in the course file at path; -1 when the file or the name is not there.
  int Find(const std::string& path, const std::string& name) {
    auto [it, fresh] = files_.try_emplace(Upper(path));
    if (fresh) Read(path, &it->second);
    auto c = it->second.find(name);
    return c == it->second.end() ? -1 : c->second;
  }

 private:
  void Read(const std::string& path, std::map<std::string, int>* names) {
    platform::dos::File f;
    if (f.Open(path, platform::dos::Mode::Read) != 0) return;
    int64_t size = f.Size();
    if (size < int64_t(2 * data::CourseRecord::kSize)) return;
    std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
    std::size_t got = 0;
    if (f.Read(bytes.data(), bytes.size(), &got) != 0) return;
    set_->course_files.push_back(path);
    std::size_t slots = got / data::CourseRecord::kSize;
    for (std::size_t n = 1; n < slots; ++n) {
      Course c;
      c.file = path;
      c.number = int(n);
      c.record.Decode(bytes.data() + n * data::CourseRecord::kSize);
      c.name = c.record.Name.str();
      if (names->count(c.name)) continue;  // the first of equal names is the one found
      (*names)[c.name] = int(set_->courses.size());
      set_->courses.push_back(std::move(c));
    }
  }

  Round_Set* set_;
  std::map<std::string, std::map<std::string, int>> files_;
};

// What a course gives each hole of a round, for one gender and tees: worked out once.
struct Course_Holes {
  bool made = false;
  std::array<uint8_t, 18> par{}, stroke_index{};
  std::array<uint16_t, 18> distance{};
};

std::size_t Slot(char gender, char tees) { return std::size_t(Course::Gender_Slot(gender) * 3 + Course::Tees_Slot(tees)); }
Course_Holes& Holes_Slot(std::vector<std::array<Course_Holes, 6>>& cache, int index, char gender, char tees) {
  return cache[std::size_t(index)][Slot(gender, tees)];
}

const Course_Holes& Holes_Of(std::vector<std::array<Course_Holes, 6>>& cache, const Course& course, int index,
                             char gender, char tees) {
  Course_Holes& c = Holes_Slot(cache, index, gender, tees);
  if (!c.made) {
    data::RoundRecord probe;
    probe.Gender = gender;
    probe.Tees = tees;
    for (int h = 1; h <= 18; ++h) {
      std::size_t i = std::size_t(h - 1);
      c.par[i] = uint8_t(data::Hole_Par(probe, course.record, h));
      c.distance[i] = uint16_t(data::Hole_Distance(probe, course.record, h));
      c.stroke_index[i] = course.Stroke_Index(gender, tees)[i];
    }
    c.made = true;
  }
  return c;
}

void Join_Holes(Round& round, const Course_Holes& c) {
  for (std::size_t i = 0; i < 18; ++i) {
    Hole_Score& s = round.holes[i];
    s.par = c.par[i];
    s.distance = c.distance[i];
    s.stroke_index = c.stroke_index[i];
    if (s.gross) round.par_played += s.par;
  }
}

// The course of each round, joined as rounds are read: every pair of course file and name is
// looked up once; new courses get their stroke index at once.
class Course_Joiner {
 public:
  Course_Joiner(const Load_Options& options, Round_Set* set) : options_(options), set_(set), index_(set) {}

  void Join(Round& r) {
    r.course_index = Course_Of(r);
    if (r.course_index < 0) return;
    if (holes_.size() < set_->courses.size()) holes_.resize(set_->courses.size());
    Course_Holes& c = Holes_Slot(holes_, r.course_index, r.gender, r.tees);
    if (!c.made) ++changes_;
    Join_Holes(r, Holes_Of(holes_, set_->courses[std::size_t(r.course_index)], r.course_index, r.gender, r.tees));
  }

  // What is joined so far, for other threads to join the same rounds alike: the pairs of
  // course file and name looked up, and the holes worked out.
  struct Known {
    std::unordered_map<std::string, int> joined;
    std::vector<std::array<Course_Holes, 6>> holes;
    // Joins r as Join would, when all it needs is known; false leaves r as it was.
    bool Join(Round& r, std::string& key) const {
      key.assign(r.course_file).append(1, '\0').append(r.course);
      auto it = joined.find(key);
      if (it == joined.end()) return false;
      if (it->second < 0) {
        r.course_index = -1;
        return true;
      }
      if (std::size_t(it->second) >= holes.size()) return false;
      const Course_Holes& c = holes[std::size_t(it->second)][Slot(r.gender, r.tees)];
      if (!c.made) return false;
      r.course_index = it->second;
      Join_Holes(r, c);
      return true;
    }
  };
  // A new snapshot when more is known than in the last one; else null.
  std::shared_ptr<const Known> Changed_Known() {
    if (changes_ == published_) return nullptr;
    published_ = changes_;
    auto k = std::make_shared<Known>();
    k->joined = joined_;
    k->holes = holes_;
    return k;
  }

 private:
  int Course_Of(const Round& r) {
    // The last few pairs met answer most rounds without a lookup.
    for (const Recent& k : recent_)
      if (k.used && k.course == r.course && k.course_file == r.course_file) return k.index;
    key_.assign(r.course_file).append(1, '\0').append(r.course);
    auto [it, fresh] = joined_.try_emplace(key_, -1);
    if (fresh) {
      ++changes_;
      int c = -1;
      if (options_.course_file_first && !options_.course_file.empty()) c = index_.Find(options_.course_file, r.course);
      if (c < 0 && !r.course_file.empty()) c = index_.Find(options_.data_path + r.course_file, r.course);
      if (c < 0 && !options_.course_file.empty()) c = index_.Find(options_.course_file, r.course);
      it->second = c;
      if (c < 0 && missing_.insert(r.course).second) set_->missing_courses.push_back(r.course);
      if (set_->courses.size() > filled_) {
        stroke_indexes_.Fill(set_, filled_);
        filled_ = set_->courses.size();
      }
    }
    Recent& k = recent_[next_++ % recent_.size()];
    k.used = true;
    k.course = r.course;
    k.course_file = r.course_file;
    k.index = it->second;
    return it->second;
  }

  struct Recent {
    bool used = false;
    std::string course, course_file;
    int index = -1;
  };
  const Load_Options& options_;
  Round_Set* set_;
  Course_Index index_;
  Stroke_Index_Reader stroke_indexes_;
  std::size_t filled_ = 0;  // courses with their stroke index
  std::set<std::string> missing_;
  std::unordered_map<std::string, int> joined_;
  std::string key_;
  std::array<Recent, 8> recent_;
  std::size_t next_ = 0;
  std::vector<std::array<Course_Holes, 6>> holes_;
  long changes_ = 0, published_ = 0;  // pairs and holes added; the count at the last snapshot
};

// One round file read in big blocks.
class Slot_Reader {
 public:
  static constexpr std::size_t kSize = data::RoundRecord::kSize;
  Slot_Reader() : block_(new uint8_t[kBlockRecords * kSize]) {}

  platform::dos::File& File() { return file_; }

  // 0, or the DOS error; *size the file's size in bytes (0 when not known).
  int Open(const std::string& path, int64_t* size) {
    file_ = platform::dos::File{};
    int e = file_.Open(path, platform::dos::Mode::Read);
    *size = e ? 0 : std::max<int64_t>(file_.Size(), 0);
    return e;
  }

  // Passes every whole slot after slot 0 to each(bytes, slot); false from it stops. 0, or the
  // DOS error; *short_tail says that the file ends in part of a slot.
  template <class Each>
  int Read(Each&& each, bool* short_tail) {
    *short_tail = false;
    std::size_t carry = 0;  // bytes of a slot begun in the previous block
    int64_t slot = 0;
    for (;;) {
      std::size_t got = 0;
      if (int e = file_.Read(block_.get() + carry, kBlockRecords * kSize - carry, &got)) return e;
      std::size_t have = carry + got;
      std::size_t whole = have / kSize;
      for (std::size_t i = 0; i < whole; ++i, ++slot)
        if (slot > 0 && !each(block_.get() + i * kSize, slot)) return 0;
      carry = have - whole * kSize;
      if (carry) std::copy(block_.get() + whole * kSize, block_.get() + have, block_.get());
      if (got == 0) break;
    }
    *short_tail = carry != 0;  // a short last slot, or a file cut inside slot 0
    return 0;
  }

 private:
  std::unique_ptr<uint8_t[]> block_;
  platform::dos::File file_;
};

// Rounds of ordinary files read and decoded ahead on worker threads, a block of slots each;
// the calling thread takes the blocks in file order (Next). Worker w reads blocks w, w + W, ...
// of all the files posted, into the ring of blocks as they are freed.
class Read_Ahead {
 public:
  static constexpr std::size_t kWorkers = 3, kRing = 2 * kWorkers, kRounds = 512;
  static constexpr std::size_t kSize = data::RoundRecord::kSize;

  struct Block {
    std::vector<Round> rounds = std::vector<Round>(kRounds);
    std::vector<bool> kept = std::vector<bool>(kRounds);    // false: damaged
    std::vector<bool> joined = std::vector<bool>(kRounds);  // its course joined already
    std::size_t count = 0;  // slots read
    int64_t first = 0;      // slot number of rounds[0]
    int error = 0;
    bool ready = false;
  };

  Read_Ahead() {
    for (std::size_t w = 0; w < kWorkers; ++w) workers_.emplace_back([this, w] { Work(w); });
  }
  ~Read_Ahead() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    for (std::condition_variable& c : work_) c.notify_all();
    for (std::thread& t : workers_) t.join();
  }

  // The slots 1 .. whole - 1 of the file at path are read next; the number of blocks they make.
  std::size_t Post(const std::string& path, int64_t whole, int file) {
    std::size_t blocks = whole > 1 ? std::size_t((whole - 1 + int64_t(kRounds) - 1) / int64_t(kRounds)) : 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      files_.push_back({path, file, whole, posted_});
      posted_ += blocks;
    }
    for (std::condition_variable& c : work_) c.notify_all();
    return blocks;
  }
  // What the workers may join the rounds they read with from now on.
  void Know(std::shared_ptr<const Course_Joiner::Known> known) {
    std::lock_guard<std::mutex> lock(mutex_);
    known_ = std::move(known);
  }
  // The next block in order, once read; Done when its rounds are taken.
  Block& Next() {
    Block& b = ring_[taken_ % kRing];
    std::unique_lock<std::mutex> lock(mutex_);
    read_.wait(lock, [&] { return b.ready; });
    return b;
  }
  void Done(Block& b) {
    std::size_t admitted = 0;  // the block that may now be read into b
    {
      std::lock_guard<std::mutex> lock(mutex_);
      b.ready = false;
      admitted = ++taken_ + kRing - 1;
    }
    work_[admitted % kWorkers].notify_one();
  }

 private:
  struct Posted {
    std::string path;
    int file = 0;
    int64_t whole = 0;      // whole slots
    std::size_t first = 0;  // number of its first block
  };

  void Work(std::size_t w) {
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[kRounds * kSize]);
    platform::dos::File file;
    int open_file = -1, open_error = 0;
    std::shared_ptr<const Course_Joiner::Known> known;
    std::string key;
    for (std::size_t n = w;; n += kWorkers) {
      Posted job;
      Block* b = nullptr;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        work_[w].wait(lock, [&] { return stop_ || (n < posted_ && n < taken_ + kRing); });
        if (stop_) return;
        auto it = std::upper_bound(files_.begin(), files_.end(), n,
                                   [](std::size_t k, const Posted& p) { return k < p.first; });
        job = *(it - 1);
        b = &ring_[n % kRing];
        known = known_;
      }
      if (job.file != open_file) {
        file = platform::dos::File{};
        open_error = file.Open(job.path, platform::dos::Mode::Read);
        open_file = job.file;
      }
      b->first = 1 + int64_t(n - job.first) * int64_t(kRounds);
      std::size_t want = std::size_t(std::min<int64_t>(int64_t(kRounds), job.whole - b->first));
      std::size_t got = 0;
      b->error = open_error;
      if (!b->error) b->error = file.Seek(b->first * int64_t(kSize));
      if (!b->error) b->error = file.Read(bytes.get(), want * kSize, &got);
      b->count = b->error ? 0 : got / kSize;
      for (std::size_t i = 0; i < b->count; ++i) {
        Round& r = b->rounds[i];
        b->kept[i] = Read_Round_Record(bytes.get() + i * kSize, &r);
        b->joined[i] = b->kept[i] && known && known->Join(r, key);
        r.file = job.file;
        r.number = int(b->first + int64_t(i));
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        b->ready = true;
      }
      read_.notify_one();
    }
  }

  std::array<Block, kRing> ring_;
  std::shared_ptr<const Course_Joiner::Known> known_;
  std::vector<Posted> files_;
  std::size_t posted_ = 0, taken_ = 0;
  bool stop_ = false;
  std::mutex mutex_;
  std::condition_variable read_;                     // a block is read
  std::array<std::condition_variable, kWorkers> work_;  // a worker's next block may be read
  std::vector<std::thread> workers_;
};

// Whether a damaged record can be told by its bytes alone: HolesPlayed outside 1..18, tees
// other than B, W and R.
bool Damaged(const uint8_t* bytes) {
  namespace o = data::round_offsets;
  uint8_t holes = bytes[o::HolesPlayed];
  char tees = char(bytes[o::Tees]);
  return holes < 1 || holes > 18 || (tees != 'B' && tees != 'W' && tees != 'R');
}

}  // namespace

bool Read_Round_Record(const uint8_t* bytes, Round* out) {
  if (Damaged(bytes)) return false;
  Fill(bytes, out);
  return true;
}

int Load_Round_Set(const Load_Options& options, Round_Set* out, std::string* failed) {
  *out = Round_Set{};
  Round_Set& set = *out;
  Course_Joiner joiner(options, &set);
  Slot_Reader reader;
  for (std::size_t fi = 0; fi < options.round_files.size(); ++fi) {
    const std::string& path = options.round_files[fi];
    int64_t size = 0;
    int e = reader.Open(path, &size);
    int64_t whole = size / int64_t(Slot_Reader::kSize);
    if (whole >= 2) set.rounds.reserve(set.rounds.size() + std::size_t(whole - 1));
    set.files.push_back(path);
    set.damaged_in_file.push_back(0);
    bool short_tail = false;
    if (e == 0) {
      e = reader.Read(
          [&](const uint8_t* bytes, int64_t slot) {
            Round& r = set.rounds.emplace_back();
            if (!Read_Round_Record(bytes, &r)) {
              set.rounds.pop_back();
              ++set.damaged;
              ++set.damaged_in_file.back();
              return true;
            }
            r.file = int(fi);
            r.number = int(slot);
            joiner.Join(r);
            return true;
          },
          &short_tail);
    }
    if (e) {
      if (failed) *failed = path;
      *out = Round_Set{};
      return e;
    }
    if (short_tail) ++set.damaged, ++set.damaged_in_file.back();
  }

  // Play order: by date; rounds of one day as their files hold them.
  auto earlier = [](const Round& a, const Round& b) { return a.date < b.date; };
  if (!std::is_sorted(set.rounds.begin(), set.rounds.end(), earlier)) {
    // Sorted as positions, then moved once: the rounds are large.
    std::vector<uint32_t> order(set.rounds.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = uint32_t(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return set.rounds[a].date < set.rounds[b].date; });
    // Round k of the new order is order[k]: follow each cycle of the permutation.
    for (std::size_t start = 0; start < order.size(); ++start) {
      if (order[start] == start) continue;
      Round held = std::move(set.rounds[start]);
      std::size_t k = start;
      while (order[k] != start) {
        std::size_t from = order[k];
        set.rounds[k] = std::move(set.rounds[from]);
        order[k] = uint32_t(k);
        k = from;
      }
      set.rounds[k] = std::move(held);
      order[k] = uint32_t(k);
    }
  }
  return 0;
}

int Stream_Round_Set(const Load_Options& options, Round_Set* out, const std::function<bool(const Round&)>& visit,
                     std::string* failed) {
  *out = Round_Set{};
  Round_Set& set = *out;
  Course_Joiner joiner(options, &set);
  Slot_Reader reader;
  std::optional<Read_Ahead> ahead;
  Round r;
  bool going = true;
  for (std::size_t fi = 0; fi < options.round_files.size() && going; ++fi) {
    const std::string& path = options.round_files[fi];
    int64_t size = 0;
    int e = reader.Open(path, &size);
    set.files.push_back(path);
    set.damaged_in_file.push_back(0);
    bool short_tail = false;
    auto take = [&](Round& round) {
      joiner.Join(round);
      return going = visit(round);
    };
    if (e == 0 && reader.File().Is_Regular() && size >= int64_t(2 * Read_Ahead::kSize)) {
      // An ordinary file of the size it has now, its blocks read and decoded ahead.
      if (!ahead) ahead.emplace();
      int64_t whole = size / int64_t(Read_Ahead::kSize);
      std::size_t blocks = ahead->Post(path, whole, int(fi));
      for (std::size_t k = 0; k < blocks && going; ++k) {
        Read_Ahead::Block& b = ahead->Next();
        e = b.error;
        for (std::size_t i = 0; i < b.count && going && !e; ++i) {
          if (!b.kept[i]) {
            ++set.damaged;
            ++set.damaged_in_file.back();
            continue;
          }
          Round& round = b.rounds[i];
          if (b.joined[i]) {
            going = visit(round);
            continue;
          }
          take(round);
          if (auto known = joiner.Changed_Known()) ahead->Know(std::move(known));
        }
        ahead->Done(b);
        if (e) break;
      }
      if (!going) ahead.reset();  // blocks read ahead of the stop are dropped
      short_tail = size % int64_t(Read_Ahead::kSize) != 0;
    } else if (e == 0) {
      e = reader.Read(
          [&](const uint8_t* bytes, int64_t slot) {
            if (!Read_Round_Record(bytes, &r)) {
              ++set.damaged;
              ++set.damaged_in_file.back();
              return true;
            }
            r.file = int(fi);
            r.number = int(slot);
            return take(r);
          },
          &short_tail);
    }
    if (e) {
      if (failed) *failed = path;
      *out = Round_Set{};
      return e;
    }
    if (short_tail) ++set.damaged, ++set.damaged_in_file.back();
  }
  return 0;
}

namespace {

// The dates of the undamaged records of slots [from, to) of a file: whether they never fall,
// and the first and last of them (0 and 0 when there is none). 0, or the DOS error.
struct Date_Run {
  bool rising = true, any = false;
  long first = 0, last = 0;
};
int Read_Dates(const std::string& path, int64_t from, int64_t to, Date_Run* run) {
  constexpr std::size_t kSize = data::RoundRecord::kSize;
  platform::dos::File file;
  if (int e = file.Open(path, platform::dos::Mode::Read)) return e;
  std::vector<uint8_t> bytes(kBlockRecords * kSize);
  for (int64_t at = from; at < to && run->rising;) {
    std::size_t want = std::size_t(std::min<int64_t>(int64_t(kBlockRecords), to - at)), got = 0;
    if (int e = file.Seek(at * int64_t(kSize))) return e;
    if (int e = file.Read(bytes.data(), want * kSize, &got)) return e;
    std::size_t whole = got / kSize;
    for (std::size_t i = 0; i < whole && run->rising; ++i) {
      const uint8_t* record = bytes.data() + i * kSize;
      if (Damaged(record)) continue;
      data::Text<6> date;
      date.Decode(record + data::round_offsets::DatePlayed);
      long key = data::Date_Sort_Key(date.view());
      if (run->any && key < run->last) run->rising = false;
      if (!run->any) run->first = key, run->any = true;
      run->last = key;
    }
    if (whole < want) break;
    at += int64_t(whole);
  }
  return 0;
}

}  // namespace

bool In_Play_Order(const Load_Options& options) {
  // A big ordinary file is read in parts side by side: each part rising, and each beginning
  // no earlier than the one before it ended.
  constexpr int64_t kPart = 4 * int64_t(kBlockRecords);
  constexpr std::size_t kParts = 4;
  Slot_Reader reader;
  long last = 0;
  bool in_order = true;
  for (const std::string& path : options.round_files) {
    int64_t size = 0;
    if (reader.Open(path, &size)) return false;
    int64_t whole = size / int64_t(Slot_Reader::kSize);
    if (reader.File().Is_Regular() && whole > kPart) {
      std::array<Date_Run, kParts> runs{};
      std::array<int, kParts> errors{};
      std::vector<std::thread> threads;
      int64_t step = (whole - 1 + int64_t(kParts) - 1) / int64_t(kParts);
      for (std::size_t k = 0; k < kParts; ++k) {
        int64_t from = 1 + int64_t(k) * step, to = std::min(whole, from + step);
        threads.emplace_back([&, k, from, to] { errors[k] = Read_Dates(path, from, to, &runs[k]); });
      }
      for (std::thread& t : threads) t.join();
      for (std::size_t k = 0; k < kParts; ++k) {
        if (errors[k] || !runs[k].rising) return false;
        if (!runs[k].any) continue;
        if (runs[k].first < last) return false;
        last = runs[k].last;
      }
      continue;
    }
    bool short_tail = false;
    int e = reader.Read(
        [&](const uint8_t* bytes, int64_t) {
          if (Damaged(bytes)) return true;
          data::Text<6> date;
          date.Decode(bytes + data::round_offsets::DatePlayed);
          long key = data::Date_Sort_Key(date.view());
          in_order = key >= last;
          last = key;
          return in_order;
        },
        &short_tail);
    if (e || !in_order) return false;
  }
  return true;
}

}  // namespace stats
