#include "stats/round_set.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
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

// The round fields of a record; the course is joined later.
void Fill(const data::RoundRecord& r, Round* out) {
  out->par_played = 0;
  out->course_index = -1;
  out->date_played = r.DatePlayed.str();
  out->date = data::Date_Sort_Key(out->date_played);
  out->course = r.CourseName.str();
  out->course_file = r.CourseFile.str();
  out->player = r.PlayerName.str();
  out->gender = r.Gender;
  out->tees = r.Tees;
  out->holes_played = r.HolesPlayed;
  out->gross = r.TotalGross;
  out->putts = r.TotalPutts;
  out->fairways = r.TotalFairways;
  out->greens = r.TotalRegulations;
  out->adjusted = r.AdjustedScore;
  out->course_rating = r.CourseRating.To_Double();
  out->rating_hundredths = Rating_Hundredths(r.CourseRating);
  out->slope = r.Slope;
  out->conditions = r.Conditions;
  out->temperature = r.Temperature;
  out->play_type = r.PlayType;
  out->cash = r.CashSpent.To_Double();
  out->bets = r.BetsWonLost.To_Double();
  out->hours = r.HoursPlayed.To_Double();
  out->long_form = r.LongForm != 0;
  for (int i = 0; i <= 10; ++i) out->scoring[std::size_t(i)] = r.Scoring[i];
  for (int h = 1; h <= 18; ++h) {
    Hole_Score& s = out->holes[std::size_t(h - 1)];
    s = Hole_Score{};
    s.gross = r.Gross[h];
    s.putts = r.Putts[h];
    s.fairway = r.Fairway[h] != 0;
    s.green = r.Regulation[h] != 0;
    std::string_view spl = r.Spl[h].view();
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

const Course_Holes& Holes_Of(std::vector<std::array<Course_Holes, 6>>& cache, const Course& course, int index,
                             char gender, char tees) {
  Course_Holes& c = cache[std::size_t(index)][std::size_t(Course::Gender_Slot(gender) * 3 + Course::Tees_Slot(tees))];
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

void Join(Round& round, const Course_Holes& c) {
  for (std::size_t i = 0; i < 18; ++i) {
    Hole_Score& s = round.holes[i];
    s.par = c.par[i];
    s.distance = c.distance[i];
    s.stroke_index = c.stroke_index[i];
    if (s.gross) round.par_played += s.par;
  }
}

}  // namespace

bool Read_Round_Record(const uint8_t* bytes, Round* out) {
  data::RoundRecord r;
  r.Decode(bytes);
  if (r.HolesPlayed < 1 || r.HolesPlayed > 18) return false;
  if (r.Tees != 'B' && r.Tees != 'W' && r.Tees != 'R') return false;
  Fill(r, out);
  return true;
}

int Load_Round_Set(const Load_Options& options, Round_Set* out, std::string* failed) {
  *out = Round_Set{};
  Round_Set& set = *out;
  constexpr std::size_t kSize = data::RoundRecord::kSize;
  std::unique_ptr<uint8_t[]> block(new uint8_t[kBlockRecords * kSize]);
  for (std::size_t fi = 0; fi < options.round_files.size(); ++fi) {
    const std::string& path = options.round_files[fi];
    platform::dos::File f;
    int e = f.Open(path, platform::dos::Mode::Read);
    int64_t size = e ? 0 : f.Size();
    if (e == 0 && size >= 0) {
      int64_t whole = size / int64_t(kSize);
      if (whole >= 2) set.rounds.reserve(set.rounds.size() + std::size_t(whole - 1));
    }
    set.files.push_back(path);
    set.damaged_in_file.push_back(0);
    // Slot 0 is skipped; every further whole slot is a round or a damaged record.
    std::size_t carry = 0;  // bytes of a slot begun in the previous block
    int64_t slot = 0;
    while (e == 0) {
      std::size_t got = 0;
      e = f.Read(block.get() + carry, kBlockRecords * kSize - carry, &got);
      if (e) break;
      std::size_t have = carry + got;
      std::size_t whole = have / kSize;
      for (std::size_t i = 0; i < whole; ++i, ++slot) {
        if (slot == 0) continue;
        Round& r = set.rounds.emplace_back();
        if (!Read_Round_Record(block.get() + i * kSize, &r)) {
          set.rounds.pop_back();
          ++set.damaged;
          ++set.damaged_in_file.back();
          continue;
        }
        r.file = int(fi);
        r.number = int(slot);
      }
      carry = have - whole * kSize;
      if (carry) std::copy(block.get() + whole * kSize, block.get() + have, block.get());
      if (got == 0) break;
    }
    if (e) {
      if (failed) *failed = path;
      *out = Round_Set{};
      return e;
    }
    if (carry) ++set.damaged, ++set.damaged_in_file.back();  // a short last slot, or a file cut inside slot 0
  }

  Course_Index index(&set);
  std::set<std::string> missing;
  // Each pair of course file and name is looked up once.
  std::unordered_map<std::string, int> joined;
  std::string key;
  for (Round& r : set.rounds) {
    key.assign(r.course_file).append(1, '\0').append(r.course);
    auto [it, fresh] = joined.try_emplace(key, -1);
    if (fresh) {
      int c = -1;
      if (options.course_file_first && !options.course_file.empty()) c = index.Find(options.course_file, r.course);
      if (c < 0 && !r.course_file.empty()) c = index.Find(options.data_path + r.course_file, r.course);
      if (c < 0 && !options.course_file.empty()) c = index.Find(options.course_file, r.course);
      it->second = c;
      if (c < 0 && missing.insert(r.course).second) set.missing_courses.push_back(r.course);
    }
    r.course_index = it->second;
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
  Read_Stroke_Indexes(&set);
  std::vector<std::array<Course_Holes, 6>> holes(set.courses.size());
  for (Round& r : set.rounds)
    if (r.course_index >= 0)
      Join(r, Holes_Of(holes, set.courses[std::size_t(r.course_index)], r.course_index, r.gender, r.tees));
  return 0;
}

}  // namespace stats
