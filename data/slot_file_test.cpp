// The slot reader: every slot from one, across buffer refills, and short or damaged files.
#include "data/slot_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace data;

namespace {

struct Temp_File {
  std::string path;
  // mkstemp creates the file and fills in the X characters of tmpl, so path can be set only after
  // that call.
  explicit Temp_File(const std::string& bytes) {
    char tmpl[] = "/tmp/plg_slots_XXXXXX";
    int fd = ::mkstemp(tmpl);
    path = tmpl;
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    ::close(fd);
  }
  ~Temp_File() { std::filesystem::remove(path); }
};

// count slots of size bytes; slot k filled with the byte k.
std::string Slots(int count, std::size_t size) {
  std::string s;
  // Each slot carries its own number, so a record taken from the wrong offset shows up; k must
  // stay below 256 to fit the byte.
  for (int k = 0; k < count; ++k) s += std::string(size, char(k));
  return s;
}

using R = Slot_File::Read_Result;

}  // namespace

TEST(SlotFile, ReadsEverySlotFromOneAcrossBufferRefills) {
  Temp_File f(Slots(12, 10));
  // The buffer is 40 bytes and slots 1 to 11 are 110, so the reads have to go back to the file
  // more than once.
  Slot_File file(10, 4);  // a buffer of four records
  ASSERT_EQ(file.Open(f.path), 0);
  EXPECT_EQ(file.Count(), 11);
  ASSERT_TRUE(file.Seek_Slot(1));
  for (int k = 1; k <= 11; ++k) {
    ASSERT_EQ(file.Read(), R::Record) << k;
    EXPECT_EQ(file.data()[0], k);
    EXPECT_EQ(file.data()[9], k);
  }
  EXPECT_EQ(file.Read(), R::End);
  // Seeking back after End must also drop the old buffer position, or Read would go on from there.
  ASSERT_TRUE(file.Seek_Slot(7));
  ASSERT_EQ(file.Read(), R::Record);
  EXPECT_EQ(file.data()[0], 7);
}

TEST(SlotFile, PartialLastRecordIsAReadFailureAtThatRecord) {
  Temp_File f(Slots(4, 10) + "abc");
  Slot_File file(10, 2);
  ASSERT_EQ(file.Open(f.path), 0);
  // 43 bytes are 4 whole slots, and one less gives 3; the "abc" does not count.
  EXPECT_EQ(file.Count(), 3);
  ASSERT_TRUE(file.Seek_Slot(1));
  for (int k = 1; k <= 3; ++k) ASSERT_EQ(file.Read(), R::Record);
  // The three bytes left over are moved to the front of the buffer, no more arrive, and 3 is less
  // than 10.
  EXPECT_EQ(file.Read(), R::Failed);
}

TEST(SlotFile, ShortFilesAndPositions) {
  struct Case {
    std::string bytes;
    long count;
    bool seek_1;
    R first;
  };
  // Slot 1 starts at byte 10, so the seek needs at least 10 bytes in the file. With 10 it lands on
  // the end, with 11 on a partial record. The column first is checked only where the seek
  // succeeds.
  const Case cases[] = {
      {"", 0, false, R::End},            // nothing at all, not even slot 0
      {"12345", 0, false, R::End},       // less than slot 0
      {Slots(1, 10), 0, true, R::End},   // slot 0 only: nothing to list
      {Slots(1, 10) + "x", 0, true, R::Failed},
      {Slots(2, 10), 1, true, R::Record},
  };
  for (const Case& c : cases) {
    Temp_File f(c.bytes);
    Slot_File file(10);
    ASSERT_EQ(file.Open(f.path), 0);
    EXPECT_EQ(file.Count(), c.count) << c.bytes.size();
    EXPECT_EQ(file.Seek_Slot(1), c.seek_1) << c.bytes.size();
    if (c.seek_1) {
      EXPECT_EQ(file.Read(), c.first) << c.bytes.size();
    }
  }
  Temp_File f(Slots(3, 10));
  Slot_File file(10);
  ASSERT_EQ(file.Open(f.path), 0);
  EXPECT_FALSE(file.Seek_Slot(-1));
  EXPECT_TRUE(file.Seek_Slot(3));  // at the end
  EXPECT_EQ(file.Read(), R::End);
  EXPECT_FALSE(file.Seek_Slot(4));
}

TEST(SlotFile, MissingFileOrDirectoryDoesNotOpen) {
  Slot_File file(10);
  EXPECT_NE(file.Open("/tmp/plg_slots_no_such_file.GLF"), 0);
  EXPECT_NE(file.Open("/tmp"), 0);
}
