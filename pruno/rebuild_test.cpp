#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "data/course_file.h"
#include "data/round_file.h"
#include "data/test_support.h"
#include "platform/headless.h"
#include "platform/video.h"
#include "pruno/pruno.h"

namespace fs = std::filesystem;
using data::testing::File_Bytes;
using data::testing::Put_File;
using pruno::File_Kind;
using pruno::Rebuild_Result;

namespace {

// Keeps every text that row 25 shows while the program waits (notices wait after they show).
struct Notice_Log : platform::Headless_Backend {
  // In the order shown. A text is added when it differs from the one before it, so a notice that
  // waits in several sleeps is logged once, and so are two equal notices in a row.
  std::vector<std::string> texts;
  void Sleep_Ms(double ms) override {
    std::string t = platform::Screen_Text(25);
    // The row is padded with blanks. On a blank row find_last_not_of gives npos, and npos + 1 is
    // 0, so the whole text is erased.
    t.erase(t.find_last_not_of(' ') + 1);
    if (texts.empty() || texts.back() != t) texts.push_back(t);
    // The base class still gets the wait, so its handling of time stays as it is.
    Headless_Backend::Sleep_Ms(ms);
  }
};

// A record of the given size whose every byte is set (also those after the text lengths),
// with a name and, for rounds, a play date.
std::string Record(std::size_t size, int seed, std::string_view name, std::string_view date = "010190",
                   uint16_t accesses = 0) {
  // The byte pattern repeats with seeds 256 apart, as seed * 37 is cut to a byte. Tests with many
  // records therefore rely on different names to tell them apart.
  std::string r(size, '\0');
  for (std::size_t i = 0; i < size; ++i) r[i] = char((seed * 37 + int(i) * 11 + 5) & 0xFF);
  // A text is stored as a length byte followed by its characters. The bytes after the characters
  // keep the pattern, so a rebuild that decoded and encoded records again, instead of copying
  // them, would be noticed.
  r[0] = char(name.size());
  std::memcpy(&r[1], name.data(), name.size());
  // The size decides the kind of record: a play date goes into a round, a use count into a course.
  if (size == data::RoundRecord::kSize) {
    r[data::round_offsets::DatePlayed] = char(date.size());
    std::memcpy(&r[data::round_offsets::DatePlayed + 1], date.data(), date.size());
  } else {
    // Low byte first, as the sort reads it: 300 would be stored as 44, 1.
    r[data::course_offsets::TimesAccessed] = char(accesses & 0xFF);
    r[data::course_offsets::TimesAccessed + 1] = char(accesses >> 8);
  }
  return r;
}
std::string Course(int seed, std::string_view name, uint16_t accesses = 0) {
  return Record(data::CourseRecord::kSize, seed, name, {}, accesses);
}
std::string Round(int seed, std::string_view course, std::string_view date) {
  return Record(data::RoundRecord::kSize, seed, course, date);
}
// A filling other than zeros shows that a rebuild carries slot 0 over from the source and does not
// write a blank one.
std::string Slot_Zero(std::size_t size) { return std::string(size, '\x5A'); }

// A directory "golf" with the program state set to it, made anew for each test. Paths are
// relative, so the tests depend on the working directory staying the same while they run.
class Pruno_Files : public ::testing::Test {
 protected:
  void SetUp() override {
    auto b = std::make_unique<Notice_Log>();
    // The pointer is taken before the backend is moved away. The platform owns the object from
    // then on, so log is valid as long as this backend stays installed.
    log = b.get();
    platform::Use_Headless();
    platform::Set_Backend(std::move(b));
    fs::create_directory("golf");
    pruno::Program_State& s = pruno::State();
    // State() is one static object for the whole process; without the reset, a file name changed
    // by one test would reach the next.
    s = {};
    s.data_path = "golf/";
    s.course_file = "COURSE.DAT";
    s.round_file = "VOSS.GLF";
  }
  std::string At(const std::string& name) { return "golf/" + name; }
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    // Names that begin with a dot are listed too, so a temporary file left behind makes a
    // comparison of the list fail. The iterator gives no fixed order, hence the sort.
    for (const auto& e : fs::directory_iterator("golf")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The records of a file without its slot 0.
  static std::string Slots(const std::vector<std::string>& records, std::size_t size) {
    // Slot 0 comes first, then the records given, so record k starts at byte k * size, with k
    // counted from 1.
    std::string s = Slot_Zero(size);
    for (const auto& r : records) s += r;
    return s;
  }

  data::testing::Temp_Dir dir;
  Notice_Log* log = nullptr;
};

}  // namespace

// ---------------------------------------------------------------- keys

TEST(Sort_Keys, EqualKeysEndWhereThePartitioningPutsThem) {
  // Descending 16-bit keys: a stable sort would give 2 4 1 3.
  std::vector<uint16_t> keys = {5, 7, 5, 7};
  // The pivot is entry 2, a 7. Entries 1 and 4 are swapped, giving slots 4 2 3 1; then the two 5s,
  // equal to their own pivot, are swapped as well, giving 4 2 1 3. The order of equal keys is thus
  // part of what is tested, and another partitioning scheme would fail here.
  std::vector<int32_t> slots = {1, 2, 3, 4};
  pruno::Sort_Keys(keys, slots, 4);
  EXPECT_EQ(keys, (std::vector<uint16_t>{7, 7, 5, 5}));
  EXPECT_EQ(slots, (std::vector<int32_t>{4, 2, 1, 3}));

  // Text keys ascending, in byte order; a prefix first.
  std::vector<pruno::Text_Key> t;
  for (const char* s : {"apple", "PINE VALLEY ", "Zebra", "\x82t\x82", "PINE", "PINE VALLEY ", "PINE VALLEY GC"})
    t.emplace_back(s);
  // The slots are labels that travel with their keys and need not be in order: "PINE" carries 4
  // and "Zebra" carries 3, which is what the last two checks look for.
  std::vector<int32_t> ts = {1, 2, 3, 6, 4, 5, 7};
  pruno::Sort_Keys(t, ts, 7);
  std::vector<std::string> got;
  // "PINE VALLEY GC" comes back as "PINE VALLEY ", as a key keeps 12 bytes; that makes three equal
  // keys.
  for (auto& k : t) got.push_back(k.text());
  // Bytes above 127 after the letters; the key holds 12 bytes.
  EXPECT_EQ(got, (std::vector<std::string>{"PINE", "PINE VALLEY ", "PINE VALLEY ", "PINE VALLEY ", "Zebra", "apple",
                                           "\x82t\x82"}));
  EXPECT_EQ(ts[0], 4);
  EXPECT_EQ(ts[4], 3);
}

TEST(Sort_Keys, LargeInputsSortWithoutDeepRecursion) {
  // Many equal keys, sorted runs and reversed runs: the result is ordered and a permutation.
  const int n = 100000;
  std::vector<uint16_t> keys(n);
  std::vector<int32_t> slots(n);
  for (int i = 0; i < n; ++i) {
    // A third of equal keys, then a rising run, then a falling one. The rising run goes up to
    // 66665 and wraps to 0 at 65536, which adds further duplicates.
    keys[std::size_t(i)] = uint16_t(i < n / 3 ? 7 : i < 2 * n / 3 ? i : n - i);
    slots[std::size_t(i)] = i + 1;
  }
  std::vector<uint16_t> before = keys;
  pruno::Sort_Keys(keys, slots, n);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end(), std::greater<>()));
  // A sample of 101 entries: the slot number must still lead back to the place where the key stood
  // before the sort.
  for (int i = 0; i < n; i += 997) EXPECT_EQ(keys[std::size_t(i)], before[std::size_t(slots[std::size_t(i)] - 1)]);
}

namespace {

// The quicksort as the original program wrote it, over two arrays: the order Sort_Keys must
// give, equal keys included.
template <typename Key, typename Before>
void Reference_Sort(std::vector<Key>& keys, std::vector<int32_t>& slots, int lo, int hi, Before before) {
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
  if (lo < j) Reference_Sort(keys, slots, lo, j, before);
  if (i < hi) Reference_Sort(keys, slots, i, hi, before);
}

}  // namespace

// Random keys with few distinct values (many equal), dates of one length, texts of mixed
// lengths and tails, sorted and reversed input, a part of the list only (n below the size)
// and a list long enough to be sorted in parts on several threads: the slots end exactly
// where the original quicksort puts them.
TEST(Sort_Keys, SameOrderAsTheOriginalQuicksort) {
  std::mt19937 rng(3);
  for (int round = 0; round < 12; ++round) {
    const int n = round == 11 ? 200000 : 1 + int(rng() % 5000);  // the last one large enough to be sorted in parts at once
    const int distinct = round % 3 == 0 ? 3 : round % 3 == 1 ? 300 : 100000;
    std::vector<pruno::Text_Key> texts, dates;
    std::vector<uint16_t> counts;
    for (int i = 0; i < n + 5; ++i) {
      int v = int(rng() % unsigned(distinct));
      if (round == 9) v = i;       // sorted
      if (round == 10) v = n - i;  // reversed
      std::string text = "COURSE " + std::to_string(v);
      if (v % 7 == 0) text += " GOLF CLUB";  // beyond 8 bytes: the tails differ
      texts.emplace_back(text);
      char date[16];
      std::snprintf(date, sizeof date, "%02d%02d%02d", v % 12 + 1, v % 28 + 1, v % 100);
      dates.push_back(pruno::Date_Key(date));
      counts.push_back(uint16_t(v));
    }
    auto check = [&](auto keys, auto before, const char* what) {
      std::vector<int32_t> slots(keys.size()), want_slots;
      for (std::size_t i = 0; i < slots.size(); ++i) slots[i] = int32_t(i + 1);
      want_slots = slots;
      auto want_keys = keys;
      Reference_Sort(want_keys, want_slots, 1, n, before);
      pruno::Sort_Keys(keys, slots, n);
      EXPECT_EQ(slots, want_slots) << what << ", round " << round << ", " << n << " keys";
    };
    check(texts, [](const pruno::Text_Key& a, const pruno::Text_Key& b) { return a < b; }, "texts");
    check(dates, [](const pruno::Text_Key& a, const pruno::Text_Key& b) { return a < b; }, "dates");
    check(counts, [](uint16_t a, uint16_t b) { return a > b; }, "counts");
  }
}

TEST(Date_Key, YearsEightyToNinetyNineComeBeforeZeroToSeventyNine) {
  struct Case {
    const char* date;
    const char* key;
  } cases[] = {
      {"123189", "19891231"}, {"010290", "19900102"}, {"123199", "19991231"},
      {"010100", "20000101"}, {"061524", "20240615"}, {"010179", "20790101"},
      // Damaged dates: a year of two digits still counts as its full year; a short date
      // gives what it has, as a copy beyond the end of a text gives nothing.
      {"1 3189", "19891 31"},  {"0101 9", " 90101"},    {"01029", "90102"},
      {"0102", "0102"},        {"", ""},
  };
  // In "1 3189" the year 89 becomes 1989, followed by "1 " and "31". In "0101 9" the year " 9" is
  // not two digits and is taken as it stands, before "01" and "01".
  for (const Case& c : cases) EXPECT_EQ(pruno::Date_Key(c.date).text(), c.key) << c.date;
  EXPECT_TRUE(pruno::Date_Key("123189") < pruno::Date_Key("010290"));
  // As plain text "010124" is less than "123199"; the four-digit year in front turns this round,
  // 19991231 against 20240101.
  EXPECT_TRUE(pruno::Date_Key("123199") < pruno::Date_Key("010124"));
  EXPECT_TRUE(pruno::Date_Key("1 3189") < pruno::Date_Key("010190"));
}

TEST(Round_Entry, ColumnsOfTheList) {
  // The literals are split after \xB3 because a hex escape takes in all hex digits that follow it;
  // joined to "061524" it would be one oversized character. The name is cut to 13 characters and
  // the score 85 gets a blank in front.
  EXPECT_EQ(pruno::Round_Entry(7, "PINE VALLEY GOLF CLUB", "061524", 18, 85),
            "  7:PINE VALLEY G\xB3" "061524\xB3" "18\xB3 85");
  // A short name is set to the right of its 13 columns, a short date to the left of its 6.
  EXPECT_EQ(pruno::Round_Entry(12, "OAK", "0615", 9, 102), " 12:          OAK\xB3" "0615  \xB3 9\xB3" "102");
  // The width of the number is a minimum: 1234 is not cut to 3 digits but moves the rest of the
  // line.
  EXPECT_EQ(pruno::Round_Entry(1234, "OAK", "061524", 9, 7).substr(0, 5), "1234:");
}

// ---------------------------------------------------------------- sorting

TEST_F(Pruno_Files, CoursesSortedByAccessesMostUsedFirst) {
  const std::size_t z = data::CourseRecord::kSize;
  std::vector<std::string> c = {Course(1, "OAK", 5), Course(2, "PINE", 7), Course(3, "ELM", 5), Course(4, "ASH", 7)};
  const std::string before = Slots(c, z);
  Put_File(At("COURSE.DAT"), before);
  Put_File(At("COURSE.OLD"), "an older version");
  EXPECT_EQ(pruno::Sort_Courses('A'), Rebuild_Result::Done);
  // The counts 5 7 5 7 are the keys of the first sort test, so the records come out as 4 2 1 3.
  EXPECT_EQ(File_Bytes(At("COURSE.DAT")), Slots({c[3], c[1], c[0], c[2]}, z));
  // The .OLD file now holds the version from before the sort; the text that was there has been
  // replaced.
  EXPECT_EQ(File_Bytes(At("COURSE.OLD")), before);
  EXPECT_EQ(Files(), (std::vector<std::string>{"COURSE.DAT", "COURSE.OLD"}));
  EXPECT_EQ(log->texts, (std::vector<std::string>{"SORTING (ACCESS)", "FILE SORTED!",
                                                  "FILES RENAMED.  Original uses .OLD extension."}));
}

TEST_F(Pruno_Files, CoursesSortedByTheFirstTwelveBytesOfTheirNames) {
  const std::size_t z = data::CourseRecord::kSize;
  // "apple hill" goes last although it starts with an a: the comparison is by bytes, and small
  // letters come after capitals.
  std::vector<std::string> c = {Course(1, "apple hill"), Course(2, "PINE VALLEY GOLF"), Course(3, "Zebra Links"),
                                Course(4, "PINE VALLEY GC"), Course(5, "PINE")};
  Put_File(At("COURSE.DAT"), Slots(c, z));
  // A key other than 'A' sorts by name.
  EXPECT_EQ(pruno::Sort_Courses('N'), Rebuild_Result::Done);
  // The two PINE VALLEY courses have equal keys: the quicksort leaves them this way round.
  EXPECT_EQ(File_Bytes(At("COURSE.DAT")), Slots({c[4], c[3], c[1], c[2], c[0]}, z));
  EXPECT_EQ(log->texts.front(), "SORTING (NAME)");
}

TEST_F(Pruno_Files, RoundsSortedByPlayDateAcrossTheCentury) {
  const std::size_t z = data::RoundRecord::kSize;
  std::vector<std::string> r = {Round(1, "A", "061524"), Round(2, "B", "010290"), Round(3, "C", "123189"),
                                Round(4, "D", "010100"), Round(5, "E", "123199")};
  const std::string before = Slots(r, z);
  Put_File(At("VOSS.GLF"), before);
  EXPECT_EQ(pruno::Sort_Rounds_By_Date(), Rebuild_Result::Done);
  // In full years the order is 1989, 1990, 1999, 2000, 2024. By the two-digit year alone, 2000 and
  // 2024 would come first.
  EXPECT_EQ(File_Bytes(At("VOSS.GLF")), Slots({r[2], r[1], r[4], r[3], r[0]}, z));
  EXPECT_EQ(File_Bytes(At("VOSS.OLD")), before);
  EXPECT_EQ(log->texts.front(), "SORTING (PLAYDATE)");
}

TEST_F(Pruno_Files, AThousandRoundsSortedAndThinned) {
  const std::size_t z = data::RoundRecord::kSize;
  std::mt19937 rng(7);
  std::vector<std::string> r;
  std::multimap<std::string, std::string> by_key;
  for (int i = 0; i < 1000; ++i) {
    char date[7];
    std::snprintf(date, sizeof date, "%02d%02d%02d", int(rng() % 12 + 1), int(rng() % 28 + 1), int(rng() % 100));
    r.push_back(Round(i, "COURSE " + std::to_string(i), date));
    by_key.emplace(pruno::Date_Key(date).text(), r.back());
  }
  Put_File(At("VOSS.GLF"), Slots(r, z));
  ASSERT_EQ(pruno::Sort_Rounds_By_Date(), Rebuild_Result::Done);
  std::string sorted = File_Bytes(At("VOSS.GLF"));
  ASSERT_EQ(sorted.size(), 1001 * z);
  EXPECT_EQ(sorted.substr(0, z), Slot_Zero(z));
  // Keys in order, and every round there once.
  std::multimap<std::string, std::string> seen;
  std::string last;
  for (int k = 1; k <= 1000; ++k) {
    std::string rec = sorted.substr(std::size_t(k) * z, z);
    std::string date = rec.substr(data::round_offsets::DatePlayed + 1, 6);
    std::string key = pruno::Date_Key(date).text();
    EXPECT_LE(last, key);
    last = key;
    seen.emplace(key, rec);
  }
  EXPECT_EQ(seen.size(), by_key.size());
  for (const auto& entry : by_key) {
    auto range = seen.equal_range(entry.first);
    EXPECT_TRUE(std::any_of(range.first, range.second, [&](auto& p) { return p.second == entry.second; }))
        << entry.first;
  }
  // Every third round of the sorted file deleted.
  std::vector<bool> marked(1000);
  std::string kept = Slot_Zero(z);
  for (int k = 1; k <= 1000; ++k) {
    marked[std::size_t(k - 1)] = k % 3 == 0;
    if (k % 3) kept += sorted.substr(std::size_t(k) * z, z);
  }
  EXPECT_EQ(pruno::Delete_Records(File_Kind::Round, marked), Rebuild_Result::Done);
  EXPECT_EQ(File_Bytes(At("VOSS.GLF")), kept);
  EXPECT_EQ(File_Bytes(At("VOSS.OLD")), sorted);
}

TEST_F(Pruno_Files, ALargeFileIsCopiedInTheOrderOfItsSortedKeys) {
  // Large enough to be rebuilt in several blocks, each gathered from several windows, by
  // several threads.
  const std::size_t z = data::RoundRecord::kSize;
  const int n = 50000;
  std::mt19937 rng(3);
  std::string file = Slot_Zero(z);
  std::vector<pruno::Text_Key> keys;
  std::vector<int32_t> slots;
  for (int i = 1; i <= n; ++i) {
    char date[7];
    std::snprintf(date, sizeof date, "%02d%02d%02d", int(rng() % 12 + 1), int(rng() % 28 + 1), int(rng() % 30 + 75) % 100);
    std::string r = Round(i, "R" + std::to_string(i), date);
    std::memcpy(&r[100], &i, sizeof i);  // every record different
    file += r;
    keys.push_back(pruno::Date_Key(date));
    slots.push_back(i);
  }
  Put_File(At("VOSS.GLF"), file);
  pruno::Sort_Keys(keys, slots, n);
  std::string expected = Slot_Zero(z);
  for (int32_t slot : slots) expected += file.substr(std::size_t(slot) * z, z);
  ASSERT_EQ(pruno::Sort_Rounds_By_Date(), Rebuild_Result::Done);
  EXPECT_TRUE(File_Bytes(At("VOSS.GLF")) == expected);
  EXPECT_TRUE(File_Bytes(At("VOSS.OLD")) == file);
}

// ---------------------------------------------------------------- deleting and the counter

TEST_F(Pruno_Files, RoundsTwoAndFiveOfSixDeletedAndRenumbered) {
  const std::size_t z = data::RoundRecord::kSize;
  std::vector<std::string> r;
  for (int i = 1; i <= 6; ++i) r.push_back(Round(i, "COURSE " + std::to_string(i), "0101" + std::to_string(90 + i)));
  const std::string before = Slots(r, z);
  Put_File(At("VOSS.GLF"), before);
  // The marks are for rounds 2 and 5. The records after a gap move up, so the old round 6 becomes
  // round 4.
  EXPECT_EQ(pruno::Delete_Records(File_Kind::Round, {false, true, false, false, true, false}), Rebuild_Result::Done);
  EXPECT_EQ(File_Bytes(At("VOSS.GLF")), Slots({r[0], r[2], r[3], r[5]}, z));
  EXPECT_EQ(data::Round_Count(At("VOSS.GLF")), 4);
  EXPECT_EQ(File_Bytes(At("VOSS.OLD")), before);
  EXPECT_EQ(Files(), (std::vector<std::string>{"VOSS.GLF", "VOSS.OLD"}));
  // The names of the dropped rounds are shown after the new file is written and before the notice
  // of the swap.
  EXPECT_EQ(log->texts, (std::vector<std::string>{"COURSE 2 is history", "COURSE 5 is history",
                                                  "FILES RENAMED.  Original uses .OLD extension."}));
}

TEST_F(Pruno_Files, NothingMarkedRewritesTheFileUnchanged) {
  std::vector<std::string> c = {Course(1, "OAK"), Course(2, "ELM")};
  const std::string before = Slots(c, data::CourseRecord::kSize);
  Put_File(At("COURSE.DAT"), before);
  // Without a mark the file is still rebuilt and swapped, which is why a .OLD copy exists
  // afterwards.
  EXPECT_EQ(pruno::Delete_Records(File_Kind::Course, {false, false}), Rebuild_Result::Done);
  EXPECT_EQ(File_Bytes(At("COURSE.DAT")), before);
  EXPECT_EQ(File_Bytes(At("COURSE.OLD")), before);
}

TEST_F(Pruno_Files, TimesAccessedSetInThatCourseOnly) {
  std::vector<std::string> c = {Course(1, "OAK", 3), Course(2, "ELM", 4), Course(3, "ASH", 5)};
  const std::string before = Slots(c, data::CourseRecord::kSize);
  Put_File(At("COURSE.DAT"), before);
  EXPECT_TRUE(pruno::Write_Times_Accessed(2, 12));
  std::string after = File_Bytes(At("COURSE.DAT"));
  std::string expected = before;
  // Course 2 starts at byte 672, after slot 0 and course 1, and its counter takes the last two of
  // its 336 bytes.
  expected[2 * 336 + 334] = 12;
  expected[2 * 336 + 335] = 0;
  EXPECT_EQ(after, expected);
  data::CourseRecord rec;
  ASSERT_TRUE(data::Read_Course(At("COURSE.DAT"), 2, &rec));
  EXPECT_EQ(rec.TimesAccessed, 12);
  // A course that is not there: the notice, nothing written.
  EXPECT_FALSE(pruno::Write_Times_Accessed(4, 1));
  EXPECT_EQ(log->texts.back(), " ERROR:  File format error in COURSE.DAT");
  EXPECT_EQ(File_Bytes(At("COURSE.DAT")), expected);
}

TEST_F(Pruno_Files, ListsOfCoursesAndRounds) {
  Put_File(At("COURSE.DAT"), Slots({Course(1, "A COURSE WITH A NAME LONGER THAN THIRTY-ONE"), Course(2, "OAK")}, 336));
  std::vector<std::string> e;
  ASSERT_TRUE(pruno::Course_List(&e));
  // The first name has 43 characters and is cut to 31 for the list.
  EXPECT_EQ(e, (std::vector<std::string>{"A COURSE WITH A NAME LONGER THA", "OAK"}));
  std::string round = Round(1, "PINE", "061524");
  // Record fills these two bytes with its pattern, so they need known values before the line can
  // be compared.
  round[data::round_offsets::HolesPlayed] = 18;
  round[data::round_offsets::AdjustedScore] = char(85);
  Put_File(At("VOSS.GLF"), Slots({round}, 366));
  // The vector still holds the courses; the list function clears it before it adds its own
  // entries.
  ASSERT_TRUE(pruno::Round_List(&e));
  EXPECT_EQ(e, (std::vector<std::string>{"  1:         PINE\xB3" "061524\xB3" "18\xB3 85"}));
}

// ---------------------------------------------------------------- bad files

TEST_F(Pruno_Files, BadFilesGiveTheirNoticeAndChangeNothing) {
  struct Case {
    const char* what;
    std::string bytes;  // of VOSS.GLF; "-" for none
    std::string notice;
  } cases[] = {
      {"missing", "-", "GLF DATA NOT FOUND"},
      {"empty", "", " ERROR:  File format error seeking VOSS.GLF"},
  };
  for (const Case& c : cases) {
    fs::remove_all("golf");
    fs::create_directory("golf");
    log->texts.clear();
    if (c.bytes != "-") Put_File(At("VOSS.GLF"), c.bytes);
    EXPECT_NE(pruno::Sort_Rounds_By_Date(), Rebuild_Result::Done) << c.what;
    EXPECT_EQ(log->texts.back(), c.notice) << c.what;
    if (c.bytes != "-") {
      EXPECT_EQ(File_Bytes(At("VOSS.GLF")), c.bytes) << c.what;
      EXPECT_EQ(Files(), std::vector<std::string>{"VOSS.GLF"}) << c.what;
    } else {
      EXPECT_TRUE(Files().empty()) << c.what;
    }
  }
  // The deletion of a round that has gone since the list was made stops likewise.
  const std::string one = Slots({Round(1, "A", "010190")}, 366);
  Put_File(At("VOSS.GLF"), one);
  EXPECT_EQ(pruno::Delete_Records(File_Kind::Round, {false, true}), Rebuild_Result::Failed);
  EXPECT_EQ(log->texts.back(), " ERROR:  File format error seeking VOSS.GLF");
  EXPECT_EQ(File_Bytes(At("VOSS.GLF")), one);
  EXPECT_EQ(Files(), std::vector<std::string>{"VOSS.GLF"});
}

// Bytes after the last whole record (a file cut off, or grown by another program): the whole
// slots are listed, sorted and thinned; the stray bytes stay in the .OLD copy, and a notice
// says they were left out.
TEST_F(Pruno_Files, StrayBytesAfterTheLastRecordAreLeftOutAndKeptInTheOldCopy) {
  const std::string tail(100, 'x');
  std::vector<std::string> r = {Round(1, "C", "010193"), Round(2, "A", "010191"), Round(3, "B", "010192")};
  const std::string rounds = Slots(r, 366) + tail;
  Put_File(At("VOSS.GLF"), rounds);
  std::vector<std::string> entries;
  ASSERT_TRUE(pruno::Round_List(&entries));
  EXPECT_EQ(entries.size(), 3u);
  EXPECT_EQ(pruno::Sort_Rounds_By_Date(), Rebuild_Result::Done);
  EXPECT_EQ(File_Bytes(At("VOSS.GLF")), Slots({r[1], r[2], r[0]}, 366));
  EXPECT_EQ(File_Bytes(At("VOSS.OLD")), rounds);
  EXPECT_EQ(log->texts.back(), " NOTE:  100 stray bytes of VOSS.GLF left out (kept in VOSS.OLD)");

  std::vector<std::string> c = {Course(1, "OAK"), Course(2, "ELM"), Course(3, "ASH")};
  const std::string courses = Slots(c, 336) + tail;
  Put_File(At("COURSE.DAT"), courses);
  ASSERT_TRUE(pruno::Course_List(&entries));
  EXPECT_EQ(entries, (std::vector<std::string>{"OAK", "ELM", "ASH"}));
  log->texts.clear();
  EXPECT_EQ(pruno::Delete_Records(File_Kind::Course, {false, true, false}), Rebuild_Result::Done);
  EXPECT_EQ(File_Bytes(At("COURSE.DAT")), Slots({c[0], c[2]}, 336));
  EXPECT_EQ(File_Bytes(At("COURSE.OLD")), courses);
  EXPECT_EQ(log->texts, (std::vector<std::string>{
                            "ELM is history", "FILES RENAMED.  Original uses .OLD extension.",
                            " NOTE:  100 stray bytes of COURSE.DAT left out (kept in COURSE.OLD)"}));
}

// A file the user made read-only is neither sorted nor thinned (also for a user whom the
// permissions do not stop), and one that is gone when the deletion is confirmed says so.
TEST_F(Pruno_Files, AReadOnlyOrVanishedFileIsNotReplacedAndSaysSo) {
  const std::string rounds = Slots({Round(1, "B", "010192"), Round(2, "A", "010191")}, 366);
  Put_File(At("VOSS.GLF"), rounds);
  fs::permissions(At("VOSS.GLF"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string refused = " ERROR:  Unable to write VOSS.GLF.  File access denied.  File unchanged.";
  EXPECT_EQ(pruno::Sort_Rounds_By_Date(), Rebuild_Result::Failed);
  EXPECT_EQ(log->texts.back(), refused);
  EXPECT_EQ(pruno::Delete_Records(File_Kind::Round, {true, false}), Rebuild_Result::Failed);
  EXPECT_EQ(log->texts.back(), refused);
  EXPECT_EQ(File_Bytes(At("VOSS.GLF")), rounds);
  EXPECT_EQ(Files(), std::vector<std::string>{"VOSS.GLF"});

  fs::remove(At("VOSS.GLF"));
  log->texts.clear();
  EXPECT_EQ(pruno::Delete_Records(File_Kind::Round, {true, false}), Rebuild_Result::Not_Found);
  EXPECT_EQ(log->texts, std::vector<std::string>{" ERROR:  VOSS.GLF is not there any more.  Nothing deleted."});
  EXPECT_TRUE(Files().empty());
}

// A round file that is a link: the file it names is replaced, the link stays.
TEST_F(Pruno_Files, ALinkedRoundFileIsSortedWhereItPoints) {
  fs::create_directory("elsewhere");
  std::vector<std::string> r = {Round(1, "B", "010192"), Round(2, "A", "010191")};
  Put_File("elsewhere/REAL.GLF", Slots(r, 366));
  fs::create_symlink("../elsewhere/REAL.GLF", At("VOSS.GLF"));
  EXPECT_EQ(pruno::Sort_Rounds_By_Date(), Rebuild_Result::Done);
  EXPECT_TRUE(fs::is_symlink(At("VOSS.GLF")));
  EXPECT_EQ(File_Bytes("elsewhere/REAL.GLF"), Slots({r[1], r[0]}, 366));
  EXPECT_EQ(File_Bytes(At("VOSS.OLD")), Slots(r, 366));
  EXPECT_EQ(log->texts.back(), "FILES RENAMED.  Original uses .OLD extension.");
}

TEST_F(Pruno_Files, ASwapThatCannotBeDoneLeavesTheRebuiltFileWhole) {
  const std::string before = Slots({Round(1, "B", "010190"), Round(2, "A", "010180")}, 366);
  Put_File(At("VOSS.GLF"), before);
  fs::create_directory(At("VOSS.OLD"));  // the old version cannot be kept
  // Done, as the sorted file was completed; that the swap failed is told by the notice alone.
  EXPECT_EQ(pruno::Sort_Rounds_By_Date(), Rebuild_Result::Done);
  EXPECT_EQ(log->texts.back(), "UNABLE TO RENAME.  Sorted file uses .SRT extension.  Plz rename manually.");
  EXPECT_EQ(File_Bytes(At("VOSS.GLF")), before);
  EXPECT_EQ(File_Bytes(At("VOSS.SRT")), Slots({Round(2, "A", "010180"), Round(1, "B", "010190")}, 366));
  // The failed swap left the source unsorted, so the first mark drops round "B".
  EXPECT_EQ(pruno::Delete_Records(File_Kind::Round, {true, false}), Rebuild_Result::Done);
  EXPECT_EQ(log->texts.back(), "UNABLE TO RENAME.  Updated file uses .NEW extension.  Plz rename manually.");
  EXPECT_EQ(File_Bytes(At("VOSS.NEW")), Slots({Round(2, "A", "010180")}, 366));
  EXPECT_EQ(File_Bytes(At("VOSS.GLF")), before);
}

TEST_F(Pruno_Files, ASourceNamedLikeItsRebuiltFileIsRefused) {
  pruno::State().round_file = "voss.srt";
  const std::string before = Slots({Round(1, "B", "010190"), Round(2, "A", "010180")}, 366);
  Put_File(At("voss.srt"), before);
  // The base name with .SRT gives "voss.SRT", the source itself when case does not count.
  EXPECT_EQ(pruno::Sort_Rounds_By_Date(), Rebuild_Result::Failed);
  EXPECT_EQ(log->texts.back(), " ERROR:  voss.srt cannot be rebuilt under its own name.  Rename it first.");
  // A deletion writes to .NEW, a different name, so the same source is accepted here.
  EXPECT_EQ(pruno::Delete_Records(File_Kind::Round, {true, false}), Rebuild_Result::Done);
  EXPECT_EQ(File_Bytes(At("voss.srt")), Slots({Round(2, "A", "010180")}, 366));
  EXPECT_EQ(File_Bytes(At("voss.OLD")), before);

  // A source that would be its own .OLD copy keeps its previous version by being refused.
  fs::remove_all("golf");
  fs::create_directory("golf");
  pruno::State().round_file = "Voss.Old";
  Put_File(At("Voss.Old"), before);
  EXPECT_EQ(pruno::Sort_Rounds_By_Date(), Rebuild_Result::Failed);
  EXPECT_EQ(log->texts.back(), " ERROR:  Voss.Old would be its own .OLD copy.  Rename it first.");
  // The .OLD name is used by both operations, so this source is refused for deleting as well as
  // for sorting.
  EXPECT_EQ(pruno::Delete_Records(File_Kind::Round, {true, false}), Rebuild_Result::Failed);
  EXPECT_EQ(log->texts.back(), " ERROR:  Voss.Old would be its own .OLD copy.  Rename it first.");
  EXPECT_EQ(File_Bytes(At("Voss.Old")), before);
  EXPECT_EQ(Files(), std::vector<std::string>{"Voss.Old"});
}

TEST_F(Pruno_Files, AFileOfNoRecordsIsLeftAsItIs) {
  const std::string only_slot_zero = Slot_Zero(data::CourseRecord::kSize);
  Put_File(At("COURSE.DAT"), only_slot_zero);
  EXPECT_EQ(pruno::Sort_Courses('N'), Rebuild_Result::Empty);
  // No notice about renaming: with no keys the sort returns before it creates or swaps a file.
  EXPECT_EQ(log->texts, (std::vector<std::string>{"SORTING (NAME)", "FILE SORTED!"}));
  std::vector<std::string> e = {"x"};
  // Having no courses counts as a valid list, and the old entry "x" is cleared. For rounds, below,
  // an empty list gives a notice and false.
  EXPECT_TRUE(pruno::Course_List(&e));
  EXPECT_TRUE(e.empty());
  Put_File(At("VOSS.GLF"), Slot_Zero(data::RoundRecord::kSize));
  EXPECT_FALSE(pruno::Round_List(&e));
  EXPECT_EQ(log->texts.back(), "  Possible file format error.  Unable to read from VOSS.GLF");
  EXPECT_EQ(File_Bytes(At("COURSE.DAT")), only_slot_zero);
  EXPECT_EQ(Files(), (std::vector<std::string>{"COURSE.DAT", "VOSS.GLF"}));
}

TEST_F(Pruno_Files, FullDiskLeavesTheSourceAndNothingHalfMade) {
  std::vector<std::string> r;
  for (int i = 0; i < 300; ++i) r.push_back(Round(i, "R" + std::to_string(i), i % 2 ? "010190" : "010180"));
  const std::string before = Slots(r, 366);
  Put_File(At("VOSS.GLF"), before);
  {
    // The rebuilt file would need 301 * 366 = 110166 bytes, well above the limit. All of it fits
    // the write buffer, so the failure comes when the buffer is written out at the commit.
    data::testing::File_Size_Limit limit(50000);
    EXPECT_EQ(pruno::Sort_Rounds_By_Date(), Rebuild_Result::Failed);
    EXPECT_EQ(log->texts.back(), " ERROR:  Unable to write VOSS.SRT.  Disk write error.  File unchanged.");
    std::vector<bool> marked(300, false);
    marked[0] = true;
    EXPECT_EQ(pruno::Delete_Records(File_Kind::Round, marked), Rebuild_Result::Failed);
    // Round 1 is marked, so its "is history" notice is shown before this one even though the
    // deletion failed.
    EXPECT_EQ(log->texts.back(), " ERROR:  Unable to write VOSS.NEW.  Disk write error.  File unchanged.");
  }
  EXPECT_EQ(File_Bytes(At("VOSS.GLF")), before);
  EXPECT_EQ(Files(), std::vector<std::string>{"VOSS.GLF"});
}

TEST_F(Pruno_Files, ReadOnlyDirectoryLeavesTheSourceAndShowsWhy) {
  const std::string before = Slots({Round(1, "B", "010190"), Round(2, "A", "010180")}, 366);
  Put_File(At("VOSS.GLF"), before);
  // The other user needs the right to pass through the directory above "golf" to reach the file at
  // all.
  fs::permissions(".", fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
  ::chmod("golf", 0555);
  ::chmod(At("VOSS.GLF").c_str(), 0644);
  // Run as another user where the test runs as root (root writes anywhere).
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // The child has its own copy of the log, so the last notice has to come back through the pipe.
  // Its exit code tells what happened: 0 for the expected result, 1 for another one, 3 when the
  // user could not be changed, 4 when the pipe failed.
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    // The group is changed first; once the user is no longer root, setgid would be refused.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    Rebuild_Result r = pruno::Sort_Rounds_By_Date();
    std::string t = log->texts.empty() ? "" : log->texts.back();
    if (::write(fds[1], t.data(), t.size()) < 0) ::_exit(4);
    ::_exit(r == Rebuild_Result::Failed ? 0 : 1);
  }
  ::close(fds[1]);
  char buf[200];
  // The parent has closed its own writing end, so a child that ends without a word gives 0 here
  // instead of a wait without end.
  ssize_t n = ::read(fds[0], buf, sizeof buf);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::chmod("golf", 0755);
  // The directory has been made writable again before this point, because a failing ASSERT leaves
  // the test at once.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(std::string(buf, std::size_t(std::max<ssize_t>(n, 0))),
            " ERROR:  Unable to create VOSS.SRT.  File access denied.  File unchanged.");
  EXPECT_EQ(File_Bytes(At("VOSS.GLF")), before);
  EXPECT_EQ(Files(), std::vector<std::string>{"VOSS.GLF"});
}

// ---------------------------------------------------------------- killed at any moment

TEST_F(Pruno_Files, KilledAtAnyMomentTheFilesAreOldOrNewAndWhole) {
  std::mt19937 rng(11);
  std::vector<std::string> r;
  for (int i = 0; i < 3000; ++i) {
    char date[7];
    std::snprintf(date, sizeof date, "%02d%02d%02d", int(rng() % 12 + 1), int(rng() % 28 + 1), int(rng() % 100));
    r.push_back(Round(i, "R" + std::to_string(i), date));
  }
  const std::string original = Slots(r, 366);
  // Differs from the original, so the checks can tell whether the .OLD file has been replaced yet.
  const std::string older = Slots({r[0]}, 366);
  std::vector<bool> marked(r.size());
  for (std::size_t i = 0; i < marked.size(); i += 10) marked[i] = true;

  auto reset = [&] {
    fs::remove_all("golf");
    fs::create_directory("golf");
    Put_File(At("VOSS.GLF"), original);
    Put_File(At("VOSS.OLD"), older);
  };
  auto run = [&](bool sort) { return sort ? pruno::Sort_Rounds_By_Date() : pruno::Delete_Records(File_Kind::Round, marked); };

  // SIGKILL cannot be held back and may hit any moment; SIGTERM is blocked while a rebuilt file is
  // written and swapped.
  for (int sig : {SIGKILL, SIGTERM})
  for (bool sort : {true, false}) {
    // The result of an operation that is not killed, and how long it takes.
    reset();
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(run(sort), Rebuild_Result::Done);
    auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
    const std::string rebuilt = File_Bytes(At("VOSS.GLF"));
    // Were they equal, the rounds below could not tell the old side from the new.
    ASSERT_NE(rebuilt, original);
    int old_seen = 0, new_seen = 0;
    // On a busy machine the child may be much slower than the run measured here: while one
    // side of the swap has not been hit, the kills spread over a longer (or shorter) time.
    // A held signal only ever finds the old side before the rebuild has begun: there only the
    // new side is looked for.
    long long spread = took * 2 + 1;
    const bool want_old = sig == SIGKILL;
    for (int round = 0; round < 40 || (((want_old && old_seen == 0) || new_seen == 0) && round < 400); ++round) {
      // Each round counts for one side, so after 40 rounds at most one side is still missing:
      // later kills look for the new one, earlier kills for the old one.
      if (round >= 40 && new_seen == 0) spread = std::min(spread * 2, 20'000'000LL);
      if (round >= 40 && want_old && old_seen == 0) spread = std::max(spread / 2, 1LL);
      reset();
      pid_t pid = ::fork();
      if (pid == 0) {
        run(sort);
        ::_exit(0);
      }
      // A child that has already finished stays a zombie until waitpid, so its pid is not given to
      // another process and the signal does no harm.
      std::this_thread::sleep_for(std::chrono::microseconds(rng() % spread));
      ::kill(pid, sig);
      int status = 0;
      ::waitpid(pid, &status, 0);
      std::string now = File_Bytes(At("VOSS.GLF"));
      std::string old = File_Bytes(At("VOSS.OLD"));
      // The source must be complete in one version or the other; the size in the message helps to
      // recognise a file that was cut off.
      EXPECT_TRUE(now == original || now == rebuilt) << "round " << round << " size " << now.size();
      EXPECT_TRUE(old == older || old == original) << "round " << round << " size " << old.size();
      // The rebuilt file is never seen half made under its own name.
      const std::string made = At(sort ? "VOSS.SRT" : "VOSS.NEW");
      // A SIGKILL between the commit and the end of the swap may leave this file, which must then
      // be whole.
      if (fs::exists(made)) {
        EXPECT_EQ(File_Bytes(made), rebuilt) << "round " << round;
      }
      // A signal that can be handled waits for the rebuild and its swap: no temporary file,
      // no rebuilt file left beside the source.
      if (sig == SIGTERM) {
        // A leading dot is how a temporary file is recognised here. The swap holds the signals
        // too, but on its release it restores the mask it found, so they stay blocked until the
        // rebuild lets them go.
        for (const std::string& name : Files()) EXPECT_NE(name[0], '.') << "round " << round << ": " << name;
        EXPECT_FALSE(fs::exists(At(sort ? "VOSS.SRT" : "VOSS.NEW"))) << "round " << round;
      }
      if (now == rebuilt) {
        // Once the new version is in place, the previous one must already be kept. The reverse is
        // allowed: the source may still be old while .OLD already holds its copy.
        EXPECT_EQ(old, original);
        ++new_seen;
      } else {
        ++old_seen;
      }
    }
    // The moments hit both sides of the swap (a held signal only the end of the rebuild).
    if (want_old) {
      // Without kills on both sides of the swap the checks above would pass without having tested
      // it.
      EXPECT_GT(old_seen, 0) << (sort ? "sort" : "delete");
    }
    EXPECT_GT(new_seen, 0) << (sort ? "sort" : "delete") << " signal " << sig;
  }
}
