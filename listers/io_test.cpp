// The report writer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "listers/report_writer.h"
#include "listers/test_records.h"
#include "platform/errors.h"

using namespace listers;

TEST(ReportWriter, NumbersAndTexts) {
  // The expected text is 40 bytes, more than the 16-byte buffer holds, so the pieces must also
  // survive being flushed in parts.
  listers::testing::String_Writer w(Charset::Bytes, 16);
  w.out.Number(0);
  w.out.Raw('|');
  // The width is a minimum: -32768 takes six characters and is not cut to four.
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
  // The explicit length 11 keeps the zero byte and the z after it; built from the literal alone,
  // the string would stop at \x00.
  const std::string cp437 = std::string("A\x10\xC4\xCD\x81 ~\x7F\x01\x00z", 11);
  listers::testing::String_Writer utf8(Charset::Utf8, 8), bytes(Charset::Bytes, 8);
  utf8.out.Text(cp437);
  bytes.out.Text(cp437);
  EXPECT_EQ(utf8.Done(), "A\u25BA\u2500\u2550\u00FC ~\u2302\u263A z");
  std::string b = bytes.Done();
  EXPECT_EQ(b.substr(0, 1), "A");
  EXPECT_EQ(b.substr(2, 5), "\xC4\xCDu ~") << "line characters stay CP437 bytes, 0x81 (an 8-bit control) gets a stand-in";
  for (char c : b)
    EXPECT_FALSE((uint8_t(c) < 32 || (uint8_t(c) >= 127 && uint8_t(c) < 160))) << "a control code reached the output: " << int(c);
  // One byte out for each byte in, so columns keep their width in the Bytes set.
  EXPECT_EQ(b.size(), cp437.size());
}

TEST(ReportWriter, FailedWriteIsARunTimeError) {
  // Linux's /dev/full accepts the open but fails writes as a full disk would.
  int fd = ::open("/dev/full", O_WRONLY);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  Report_Writer out(Report_Writer::Fd_Sink(fd), Charset::Bytes, 64);
  out.Raw(std::string(50, 'x'));  // still in the buffer
  try {
    // 50 + 50 bytes exceed the 64-byte buffer, so the failure may surface here or in Flush; both
    // stand inside the try.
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
  // Each line is 7 + 9 + 1 = 17 bytes in UTF-8, so 85,000 bytes pass through a 100-byte buffer and
  // a lost or swapped flush would show.
  for (int i = 0; i < 5000; ++i) {
    w.out.Number(i, 7);
    w.out.Repeat(0xC4, 3);
    w.out.End_Line();
    std::string n = std::to_string(i);
    expected += std::string(7 - n.size(), ' ') + n + "\u2500\u2500\u2500\n";
  }
  EXPECT_EQ(w.Done(), expected);
}

// Every byte of code page 437 through Text (alone and in a long run), Repeat and Text_Right,
// in a large buffer (the direct paths) and a tiny one (the flushes), against To_Charset.
TEST(ReportWriter, EveryByteEncodesAsToCharset) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(char(b));
  for (Charset cs : {Charset::Utf8, Charset::Bytes})
    for (std::size_t capacity : {std::size_t(1) << 16, std::size_t(16)}) {
      listers::testing::String_Writer w(cs, capacity);
      std::string want;
      for (int b = 0; b < 256; ++b) {
        const std::string one(1, char(b));
        w.out.Text(one);
        w.out.Repeat(uint8_t(b), 5);
        w.out.Text_Right(one, 3);
        const std::string e = platform::cp437::To_Charset(one, cs);
        // One copy from Text, five from Repeat, then two blanks and one from Text_Right: the
        // padding counts characters, so 0xC4 gets two blanks although it is three bytes in UTF-8.
        want += e + e + e + e + e + e + "  " + e;
      }
      w.out.Text(all);
      // Two runs back to back, 188 characters or 564 bytes in UTF-8, far beyond the small buffer.
      w.out.Repeat(0xC4, 94);
      w.out.Repeat(0xC4, 94);
      want += platform::cp437::To_Charset(all, cs);
      for (int i = 0; i < 188; ++i) want += platform::cp437::To_Charset("\xC4", cs);
      EXPECT_EQ(w.Done(), want) << "capacity " << capacity;
    }
}

// Numbers of every length, with and without blanks, and reals, in both buffers, against
// printf and Real_To_Text.
TEST(ReportWriter, NumbersAndRealsAgreeWithTheirReferences) {
  // The values sit on both sides of changes in digit count; LONG_MIN is there because its negation
  // does not fit in a long.
  const long values[] = {0, 7, -1, 9, 10, -10, 99, 100, 999, 1000, 9999, 10000, 65535, -32768, 123456789, LONG_MAX,
                         LONG_MIN};
  const double reals[] = {0, 72.25, -3.75, 4.5, 99.95, 1e15, -1e-5, 123456.789};
  for (std::size_t capacity : {std::size_t(1) << 16, std::size_t(16)}) {
    listers::testing::String_Writer w(Charset::Bytes, capacity);
    std::string want;
    char buf[64];
    for (long v : values)
      for (int width : {0, 1, 3, 5, 16, 17, 30}) {
        w.out.Number(v, width);
        std::snprintf(buf, sizeof buf, "%*ld|", width, v);
        w.out.Raw('|');
        want += buf;
      }
    for (double r : reals)
      for (int width : {0, 6, 8, 16})
        for (int decimals : {-1, 0, 1, 2, 11}) {
          w.out.Real(data::SixByteReal::From_Double(r), width, decimals);
          want += data::Real_To_Text(r, width, decimals);
        }
    EXPECT_EQ(w.Done(), want) << "capacity " << capacity;
  }
}
