// The slot reader and the report writer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "listers/report_writer.h"
#include "listers/slot_file.h"
#include "listers/test_records.h"
#include "platform/errors.h"

using namespace listers;

namespace {

struct Temp_File {
  std::string path;
  explicit Temp_File(const std::string& bytes) {
    char tmpl[] = "/tmp/plg_listers_XXXXXX";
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
  for (int k = 0; k < count; ++k) s += std::string(size, char(k));
  return s;
}

using R = Slot_File::Read_Result;

}  // namespace

TEST(SlotFile, ReadsEverySlotFromOneAcrossBufferRefills) {
  Temp_File f(Slots(12, 10));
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
  ASSERT_TRUE(file.Seek_Slot(7));
  ASSERT_EQ(file.Read(), R::Record);
  EXPECT_EQ(file.data()[0], 7);
}

TEST(SlotFile, PartialLastRecordIsAReadFailureAtThatRecord) {
  Temp_File f(Slots(4, 10) + "abc");
  Slot_File file(10, 2);
  ASSERT_EQ(file.Open(f.path), 0);
  EXPECT_EQ(file.Count(), 3);
  ASSERT_TRUE(file.Seek_Slot(1));
  for (int k = 1; k <= 3; ++k) ASSERT_EQ(file.Read(), R::Record);
  EXPECT_EQ(file.Read(), R::Failed);
}

TEST(SlotFile, ShortFilesAndPositions) {
  struct Case {
    std::string bytes;
    long count;
    bool seek_1;
    R first;
  };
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
  EXPECT_NE(file.Open("/tmp/plg_listers_no_such_file.GLF"), 0);
  EXPECT_NE(file.Open("/tmp"), 0);
}

TEST(ReportWriter, NumbersAndTexts) {
  listers::testing::String_Writer w(Charset::Bytes, 16);
  w.out.Number(0);
  w.out.Raw('|');
  w.out.Number(-32768, 4);
  w.out.Raw('|');
  w.out.Number(42, 6);
  w.out.Raw('|');
  w.out.Number(2147483647L);
  w.out.Raw('|');
  w.out.Text_Right("AB", 5);
  w.out.Raw('|');
  w.out.Text_Right("ABCDEFG", 5);  // a longer text is written whole
  EXPECT_EQ(w.Done(), "0|-32768|    42|2147483647|   AB|ABCDEFG");
}

TEST(ReportWriter, CharacterSets) {
  const std::string cp437 = std::string("A\x10\xC4\xCD\x81 ~\x7F\x01\x00z", 11);
  listers::testing::String_Writer utf8(Charset::Utf8, 8), bytes(Charset::Bytes, 8);
  utf8.out.Text(cp437);
  bytes.out.Text(cp437);
  EXPECT_EQ(utf8.Done(), "A\u25BA\u2500\u2550\u00FC ~\u2302\u263A z");
  std::string b = bytes.Done();
  EXPECT_EQ(b.substr(0, 1), "A");
  EXPECT_EQ(b.substr(2, 5), "\xC4\xCD\x81 ~") << "line characters and letters stay CP437 bytes";
  for (char c : b) EXPECT_FALSE((uint8_t(c) < 32 || c == 127)) << "a control code reached the output: " << int(c);
  EXPECT_EQ(b.size(), cp437.size());
}

TEST(ReportWriter, FailedWriteIsARunTimeError) {
  int fd = ::open("/dev/full", O_WRONLY);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  Report_Writer out(Report_Writer::Fd_Sink(fd), Charset::Bytes, 64);
  out.Raw(std::string(50, 'x'));  // still in the buffer
  try {
    out.Raw(std::string(50, 'y'));
    out.Flush();
    FAIL() << "no error";
  } catch (const platform::Run_Time_Error& e) {
    EXPECT_EQ(e.code, platform::doserr::DiskWrite);
  }
  ::close(fd);
}

TEST(ReportWriter, LargeOutputPassesThroughInOrder) {
  listers::testing::String_Writer w(Charset::Utf8, 100);
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    w.out.Number(i, 7);
    w.out.Repeat(0xC4, 3);
    w.out.End_Line();
    std::string n = std::to_string(i);
    expected += std::string(7 - n.size(), ' ') + n + "\u2500\u2500\u2500\n";
  }
  EXPECT_EQ(w.Done(), expected);
}
