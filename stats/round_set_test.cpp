/*
 * Checks loading, streaming and the play-order test of round sets against files written into a
 * temporary folder. A case writes its course and round files, turns their names into Load_Options,
 * makes the call and compares the result with numbers known from the records it made. Streaming is
 * held against a loaded set of the same files, and the order check against one big file changed a
 * slot at a time. Several record counts are picked to cross the block and part sizes in
 * round_set.cpp, so after a change to those sizes a case can pass without reaching its boundary.
 */
#include "stats/round_set.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <tuple>

#include "data/round_file.h"
#include "platform/test_support.h"
#include "stats/test_rounds.h"

namespace stats {
namespace {

using platform::testing::Temp_Folder;
using testing::File_Of;
using testing::Make_Course;
using testing::Make_Round;
using testing::Spec;

// GoogleTest builds the fixture anew for each test, so a case has to write what it needs,
// COURSE.DAT included.
class Round_Set_Test : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (tmp.dir / name).string(); }
  // COURSE.DAT is named as the fallback whether or not the test writes it. data_path needs its
  // closing slash because the joiner puts a round's CourseFile straight behind it.
  Load_Options Options(std::vector<std::string> rounds) const {
    Load_Options o;
    for (auto& r : rounds) o.round_files.push_back(Path(r));
    o.data_path = tmp.dir.string() + "/";
    o.course_file = Path("COURSE.DAT");
    return o;
  }
  Temp_Folder tmp;
  data::CourseRecord heron = Make_Course("Heron Creek"), maple = Make_Course("Maple Ridge");
};

TEST_F(Round_Set_Test, RoundsAreJoinedToTheirCoursesAndKeptInPlayOrder) {
  tmp.Write("COURSE.DAT", File_Of(std::vector{heron, maple}));
  // The later date stands in slot 1 and the earlier in slot 2, so the rounds are out of order as
  // read and the load has to move them.
  tmp.Write("A.GLF", File_Of(std::vector{Make_Round(heron, Spec().Date("061025").Over(1)),
                                         Make_Round(maple, Spec().Date("050125").Holes(10, 18).Tees('B'))}));
  tmp.Write("B.GLF", File_Of(std::vector{Make_Round(maple, Spec().Date("061025").Over(2)),
                                         Make_Round(heron, Spec().Date("123179"))}));  // 2079
  Round_Set set;
  ASSERT_EQ(Load_Round_Set(Options({"A.GLF", "B.GLF"}), &set), 0);
  ASSERT_EQ(set.rounds.size(), 4u);
  // By date; two rounds of one day in file order.
  EXPECT_EQ(set.rounds[0].date, 20250501);
  // Both rounds are of 10 June 2025; the stable sort leaves the one from the first file ahead.
  EXPECT_EQ(set.rounds[1].file, 0);
  EXPECT_EQ(set.rounds[1].number, 1);
  EXPECT_EQ(set.rounds[2].file, 1);
  EXPECT_EQ(set.rounds[3].date, 20791231);
  const Round& nine = set.rounds[0];
  EXPECT_EQ(nine.course, "Maple Ridge");
  ASSERT_TRUE(nine.Course_Found());
  EXPECT_EQ(set.courses[std::size_t(nine.course_index)].name, "Maple Ridge");
  EXPECT_EQ(nine.holes_played, 9);
  // Holes 10 to 18 were played, so hole 1 keeps gross 0, and its par stays out of Par_Played,
  // which comes to 36 rather than 72.
  EXPECT_EQ(nine.Hole(1).gross, 0);
  EXPECT_EQ(nine.Hole(13).par, 5);
  EXPECT_EQ(nine.Hole(13).distance, 100 * 5 + 13 + 20);  // the blue tees
  EXPECT_EQ(nine.Par_Played(), 36);
  EXPECT_EQ(nine.rating_hundredths, 3600);
  EXPECT_TRUE(set.missing_courses.empty());
  EXPECT_EQ(set.damaged, 0);
}

TEST_F(Round_Set_Test, AMissingCourseIsSaidOnceAndItsRoundsStillCount) {
  tmp.Write("COURSE.DAT", File_Of(std::vector{heron}));
  data::CourseRecord gone = Make_Course("Gone Links");
  tmp.Write("A.GLF", File_Of(std::vector{Make_Round(gone, Spec()), Make_Round(heron, Spec()), Make_Round(gone, Spec().Over(1))}));
  Round_Set set;
  ASSERT_EQ(Load_Round_Set(Options({"A.GLF"}), &set), 0);
  ASSERT_EQ(set.rounds.size(), 3u);
  // Two rounds name this course, but its name is added only when first looked up without success.
  EXPECT_EQ(set.missing_courses, std::vector<std::string>{"Gone Links"});
  EXPECT_FALSE(set.rounds[0].Course_Found());
  EXPECT_EQ(set.rounds[0].gross, 72);  // the stored totals stay
  EXPECT_EQ(set.rounds[0].Hole(1).par, 0);
  EXPECT_TRUE(set.rounds[1].Course_Found());
}

TEST_F(Round_Set_Test, TheRoundsOwnCourseFileComesBeforeTheCurrentOne) {
  data::CourseRecord other = Make_Course("Heron Creek");
  // Index 1 is hole 1 here, so this par shows up as Hole(1).par and tells which of the two files a
  // round was joined from.
  other.MensPar[1] = 5;  // the same name, another par
  tmp.Write("COURSE.DAT", File_Of(std::vector{heron}));
  tmp.Write("OTHER.DAT", File_Of(std::vector{other}));
  data::RoundRecord there = Make_Round(other, Spec());
  there.CourseFile = "OTHER.DAT";
  data::RoundRecord nowhere = Make_Round(heron, Spec());
  nowhere.CourseFile = "NONE.DAT";  // not there: the current course file
  tmp.Write("A.GLF", File_Of(std::vector{there, nowhere}));
  Round_Set set;
  Load_Options o = Options({"A.GLF"});
  ASSERT_EQ(Load_Round_Set(o, &set), 0);
  // The first round finds its course in OTHER.DAT, par 5. The second cannot open NONE.DAT and
  // falls back to COURSE.DAT, par 4.
  EXPECT_EQ(set.rounds[0].Hole(1).par, 5);
  EXPECT_EQ(set.rounds[1].Hole(1).par, 4);
  // A course file asked for by name comes first.
  o.course_file_first = true;
  // The same set can be passed again, as loading empties it first. COURSE.DAT now answers before
  // OTHER.DAT is tried, so the first round's par turns from 5 to 4.
  ASSERT_EQ(Load_Round_Set(o, &set), 0);
  EXPECT_EQ(set.rounds[0].Hole(1).par, 4);
}

TEST_F(Round_Set_Test, DamagedRecordsAreSkippedAndCounted) {
  tmp.Write("COURSE.DAT", File_Of(std::vector{heron}));
  data::RoundRecord good = Make_Round(heron, Spec()), no_holes = good, bad_tees = good, many_holes = good;
  no_holes.HolesPlayed = 0;
  bad_tees.Tees = 'X';
  many_holes.HolesPlayed = 200;
  std::string bytes = File_Of(std::vector{good, no_holes, bad_tees, many_holes, good});
  bytes += std::string(100, '\x01');  // a short last slot
  tmp.Write("A.GLF", bytes);
  tmp.Write("B.GLF", std::string(300, '\0'));  // cut short inside slot 0: said as damaged
  tmp.Write("C.GLF", "");                       // empty: no rounds, nothing wrong
  Round_Set set;
  ASSERT_EQ(Load_Round_Set(Options({"A.GLF", "B.GLF", "C.GLF"}), &set), 0);
  EXPECT_EQ(set.rounds.size(), 2u);
  // Slot numbers count damaged records too: the second good round is the fifth record, so its
  // number is 5, not 2.
  EXPECT_EQ(set.rounds[1].number, 5);
  // A.GLF gives three bad records and a short tail, B.GLF one short tail: 4 + 1 + 0 = 5.
  EXPECT_EQ(set.damaged, 5);
  EXPECT_EQ(set.damaged_in_file, (std::vector<int>{4, 1, 0}));
}

TEST_F(Round_Set_Test, ManyRoundsAcrossReadBlocks) {
  tmp.Write("COURSE.DAT", File_Of(std::vector{heron}));
  std::vector<data::RoundRecord> rounds;
  // With slot 0 the file has 5001 slots, read as 2048, 2048 and 905. The gross runs 72, 90, 108
  // and over again, so a record lost or read twice at a block's edge shows in the number or the
  // gross.
  for (int i = 0; i < 5000; ++i) rounds.push_back(Make_Round(heron, Spec().Over(i % 3)));
  tmp.Write("A.GLF", File_Of(rounds));
  Round_Set set;
  ASSERT_EQ(Load_Round_Set(Options({"A.GLF"}), &set), 0);
  ASSERT_EQ(set.rounds.size(), 5000u);
  for (int i = 0; i < 5000; ++i) {
    ASSERT_EQ(set.rounds[std::size_t(i)].number, i + 1);
    ASSERT_EQ(set.rounds[std::size_t(i)].gross, 72 + 18 * (i % 3));
  }
}

TEST_F(Round_Set_Test, AFileThatCannotBeReadIsNamedAndTheSetLeftEmpty) {
  tmp.Write("COURSE.DAT", File_Of(std::vector{heron}));
  tmp.Write("A.GLF", File_Of(std::vector{Make_Round(heron, Spec())}));
  std::filesystem::create_directory(tmp.dir / "DIR.GLF");
  Round_Set set;
  std::string failed;
  // A.GLF is read without error before the second file fails; its round must be dropped as well.
  EXPECT_NE(Load_Round_Set(Options({"A.GLF", "MISSING.GLF"}), &set, &failed), 0);
  EXPECT_EQ(failed, Path("MISSING.GLF"));
  EXPECT_TRUE(set.rounds.empty());
  // A directory may fail on opening or only on reading, so any nonzero code will do.
  EXPECT_NE(Load_Round_Set(Options({"DIR.GLF"}), &set, &failed), 0);
  EXPECT_EQ(failed, Path("DIR.GLF"));
}

TEST_F(Round_Set_Test, AMissingCourseFileLeavesEveryCourseMissing) {
  tmp.Write("A.GLF", File_Of(std::vector{Make_Round(heron, Spec()), Make_Round(maple, Spec())}));
  Round_Set set;
  ASSERT_EQ(Load_Round_Set(Options({"A.GLF"}), &set), 0);
  EXPECT_EQ(set.rounds.size(), 2u);
  EXPECT_EQ(set.missing_courses.size(), 2u);
  // A course file is listed only once it has been read, not when it is merely looked for.
  EXPECT_TRUE(set.course_files.empty());
}

// Rounds read ahead on threads come one at a time exactly as the whole set holds them: over
// files of many blocks with damaged records among random rounds, a short last slot, a course
// file first named late, a course in none, a file too small to be read ahead; and a visitor
// that stops is given no round after.
TEST_F(Round_Set_Test, StreamedRoundsAreTheLoadedOnesInTheirOrder) {
  data::CourseRecord far = Make_Course("Far Links");
  tmp.Write("COURSE.DAT", File_Of(std::vector{heron, maple}));
  tmp.Write("OTHER.DAT", File_Of(std::vector{far}));
  std::mt19937 random(20);
  int day = 0;
  auto file = [&](int count, bool short_tail) {
    std::vector<data::RoundRecord> rounds;
    for (int i = 0; i < count; ++i) {
      int pick = int(random() % 4);
      const data::CourseRecord& c = pick == 0 ? heron : pick == 1 ? maple : pick == 2 ? far : Make_Course("Nowhere");
      // The day never falls, and it runs on from file to file. Loading sorts by date and streaming
      // does not, so the two orders agree only because of this.
      day += int(random() % 2);
      char date[16];
      // Months have 28 days and years 336, so each day number makes a real date. Day 340 gives
      // month 1, day 5, year 81: "010581".
      std::snprintf(date, sizeof date, "%02d%02d%02d", 1 + day / 28 % 12, 1 + day % 28, (80 + day / 336) % 100);
      data::RoundRecord r = Make_Round(c, Spec().Date(date).Over(int(random() % 5)).Tees("BWR"[random() % 3]));
      // In the first half Far Links is found nowhere, in the second half in OTHER.DAT. The same
      // name must therefore be remembered together with its course file, also in what the worker
      // threads are given.
      if (pick == 2) r.CourseFile = i > count / 2 ? "OTHER.DAT" : "NONE.DAT";
      if (random() % 50 == 0) r.HolesPlayed = 0;  // damaged
      rounds.push_back(r);
    }
    std::string bytes = File_Of(rounds);
    if (short_tail) bytes += std::string(77, '\x02');
    return bytes;
  };
  // In blocks of 512 slots the three files make 6, 1 and 3 blocks. Ten blocks pass through a ring
  // of six, so places in the ring are used again.
  tmp.Write("A.GLF", file(2600, true));
  tmp.Write("B.GLF", file(1, false));
  tmp.Write("C.GLF", file(1500, false));
  Load_Options options = Options({"A.GLF", "B.GLF", "C.GLF"});

  Round_Set loaded, head;
  ASSERT_EQ(Load_Round_Set(options, &loaded), 0);
  std::size_t n = 0;
  // Compares a streamed round with the loaded one at position n and moves n on. A failed ASSERT
  // leaves only this lambda, which is why the visitor asks HasFailure to stop the stream.
  auto same = [&](const Round& r) {
    ASSERT_LT(n, loaded.rounds.size());
    const Round& l = loaded.rounds[n++];
    EXPECT_EQ(std::tie(r.file, r.number, r.date, r.gross, r.adjusted, r.rating_hundredths, r.slope, r.tees),
              std::tie(l.file, l.number, l.date, l.gross, l.adjusted, l.rating_hundredths, l.slope, l.tees));
    EXPECT_EQ(r.course, l.course);
    EXPECT_EQ(r.par_played, l.par_played);
    ASSERT_EQ(r.course_index >= 0, l.course_index >= 0);
    if (r.course_index >= 0) {
      // An index has meaning only in its own set, so names are compared. head.courses can be read
      // during the visit because a round is joined before it is handed over.
      EXPECT_EQ(head.courses[std::size_t(r.course_index)].name, loaded.courses[std::size_t(l.course_index)].name);
    }
    for (std::size_t h = 0; h < 18; ++h)
      EXPECT_EQ(std::tie(r.holes[h].gross, r.holes[h].par, r.holes[h].stroke_index),
                std::tie(l.holes[h].gross, l.holes[h].par, l.holes[h].stroke_index));
  };
  ASSERT_EQ(Stream_Round_Set(options, &head, [&](const Round& r) {
    same(r);
    return !::testing::Test::HasFailure();
  }), 0);
  EXPECT_EQ(n, loaded.rounds.size());
  // The short tail of A.GLF counts as one; more than one proves that the random rounds held
  // damaged records too.
  EXPECT_GT(loaded.damaged, 1);
  EXPECT_EQ(head.damaged_in_file, loaded.damaged_in_file);
  EXPECT_EQ(head.missing_courses, loaded.missing_courses);
  EXPECT_EQ(head.course_files, loaded.course_files);

  for (std::size_t stop : {std::size_t(1), std::size_t(700), std::size_t(2000)}) {
    n = 0;
    ASSERT_EQ(Stream_Round_Set(options, &head, [&](const Round& r) {
      same(r);
      // same has already counted this round, so false is returned on round number stop itself.
      // Stopping is no error, and the call still gives 0.
      return n < stop;
    }), 0);
    EXPECT_EQ(n, stop);
  }
}

// A big file is looked at in parts side by side: a date that falls is found wherever it is,
// at the first or last slot of a part as well; a damaged record's date does not count, and a
// file that begins before the one before it ended is out of order.
TEST_F(Round_Set_Test, PlayOrderIsToldOverBigFilesReadInParts) {
  tmp.Write("COURSE.DAT", File_Of(std::vector{heron}));
  // 9001 slots are more than the 8192 above which a file is read in parts; these are slots 1-2250,
  // 2251-4500, 4501-6750 and 6751-9000.
  const int kRounds = 9000;  // parts of 2250 slots
  std::string base = File_Of(std::vector<data::RoundRecord>(kRounds, Make_Round(heron, Spec().Date("010190"))));
  auto set_date = [&](std::string& bytes, int slot, const char* mmddyy) {
    // The 1 steps over the text's length byte, which stays 6 from the date already there.
    std::memcpy(&bytes[std::size_t(slot) * data::RoundRecord::kSize + data::round_offsets::DatePlayed + 1], mmddyy, 6);
  };
  // The date rises between slots 4500 and 4501, just where the third part begins.
  for (int slot = 1; slot <= kRounds; ++slot) set_date(base, slot, slot <= kRounds / 2 ? "010190" : "010291");
  tmp.Write("A.GLF", base);
  tmp.Write("LATER.GLF", File_Of(std::vector{Make_Round(heron, Spec().Date("060191"))}));
  tmp.Write("EARLIER.GLF", File_Of(std::vector{Make_Round(heron, Spec().Date("060190"))}));
  EXPECT_TRUE(In_Play_Order(Options({"A.GLF", "LATER.GLF"})));
  // June 1990 is later than the first date of A.GLF but earlier than its last, January 1991, so
  // the last date has to be carried over to the next file.
  EXPECT_FALSE(In_Play_Order(Options({"A.GLF", "EARLIER.GLF"})));
  EXPECT_FALSE(In_Play_Order(Options({"LATER.GLF", "A.GLF"})));

  // Slot 1 is left out, since an earlier first date is still in order. At 2251, 4501 and 6751 the
  // part itself rises, and only the comparison with the end of the part before finds the fall; at
  // the other slots the date falls inside a part.
  for (int slot : {2, 2250, 2251, 4500, 4501, 6751, kRounds}) {
    std::string bytes = base;
    set_date(bytes, slot, "123189");
    tmp.Write("A.GLF", bytes);
    EXPECT_FALSE(In_Play_Order(Options({"A.GLF"}))) << slot;
    // The early date stays in place, but the record is now skipped, so its neighbours are compared
    // with each other and the file is in order again.
    bytes[std::size_t(slot) * data::RoundRecord::kSize + data::round_offsets::HolesPlayed] = 0;  // damaged
    tmp.Write("A.GLF", bytes);
    EXPECT_TRUE(In_Play_Order(Options({"A.GLF"}))) << slot;
  }
}

}  // namespace
}  // namespace stats
