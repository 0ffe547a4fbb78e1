#include "data/text_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <random>

#include "data/settings_file.h"
#include "data/test_support.h"
#include "platform/errors.h"

using namespace data;
using namespace data::testing;
namespace fs = std::filesystem;

TEST(ReadLineOfFile, CrLfAndLfLinesAndNoEndAtTheEnd) {
  Temp_Dir t;
  Put_File("PLG.DEF", "COURSE.DAT\r\nC:\\GOLF\\\nOFF\r\nlast");
  EXPECT_EQ(Read_Line_Of_File("PLG.DEF", 1), "COURSE.DAT");
  EXPECT_EQ(Read_Line_Of_File("PLG.DEF", 2), "C:\\GOLF\\");
  // The name is given in lower case on purpose: it has to find the file stored as PLG.DEF.
  EXPECT_EQ(Read_Line_Of_File("plg.def", 3), "OFF");
  EXPECT_EQ(Read_Line_Of_File("PLG.DEF", 4), "last");
  EXPECT_EQ(Read_Line_Of_File("PLG.DEF", 5), "");
  EXPECT_EQ(Read_Line_Of_File("PLG.DEF", 0), "");
  EXPECT_EQ(Read_Line_Of_File("NONE.DEF", 1), "");
}

TEST(ReadLineOfFile, TenthLineOfNineIsEmpty) {
  Temp_Dir t;
  std::string s;
  for (int i = 1; i <= 9; ++i) s += "line" + std::to_string(i) + "\r\n";
  Put_File("F.TXT", s);
  EXPECT_EQ(Read_Line_Of_File("F.TXT", 9), "line9");
  EXPECT_EQ(Read_Line_Of_File("F.TXT", 10), "");
}

TEST(ReadLineOfFile, HugeAndBinaryLinesAreCutTo255) {
  Temp_Dir t;
  // 5 MB is under kMaxLineBytes, so the line is cut to 255 characters and the lines after it can
  // still be reached.
  std::string big(5 * 1024 * 1024, 'x');
  std::string bin;
  // LF, CR and Ctrl-Z become 'b' because they would end the line, its text or the file; the other
  // byte values stay, zero included.
  for (int i = 0; i < 1000; ++i) bin.push_back(char(i % 256 == 10 || i % 256 == 13 || i % 256 == 26 ? 'b' : i % 256));
  Put_File("F.TXT", big + "\r\n" + bin + "\nthird\r\n");
  EXPECT_EQ(Read_Line_Of_File("F.TXT", 1), std::string(255, 'x'));
  EXPECT_EQ(Read_Line_Of_File("F.TXT", 2), bin.substr(0, 255));
  EXPECT_EQ(Read_Line_Of_File("F.TXT", 3), "third");
}

TEST(ReadLineOfFile, CtrlZEndsTheFileAndALoneCrEndsTheText) {
  Temp_Dir t;
  Put_File("F.TXT", "one\rhidden\r\ntwo\r\n\x1Athree\r\n");
  EXPECT_EQ(Read_Line_Of_File("F.TXT", 1), "one");
  EXPECT_EQ(Read_Line_Of_File("F.TXT", 2), "two");
  EXPECT_EQ(Read_Line_Of_File("F.TXT", 3), "");
}

TEST(ReplaceLineOfFile, PadsAShortFileAndKeepsTheOldOne) {
  Temp_Dir t;
  Put_File("PLG.DEF", "a\r\nb\r\nc\r\n");
  ASSERT_TRUE(Replace_Line_Of_File("FORM=LONG", 5, "PLG.DEF"));
  EXPECT_EQ(File_Bytes("PLG.DEF"), "a\r\nb\r\nc\r\n\r\nFORM=LONG\r\n");
  EXPECT_EQ(File_Bytes("PLG.OLD"), "a\r\nb\r\nc\r\n");
  // A second replace replaces the .OLD file.
  ASSERT_TRUE(Replace_Line_Of_File("X", 2, "PLG.DEF"));
  EXPECT_EQ(File_Bytes("PLG.DEF"), "a\r\nX\r\nc\r\n\r\nFORM=LONG\r\n");
  EXPECT_EQ(File_Bytes("PLG.OLD"), "a\r\nb\r\nc\r\n\r\nFORM=LONG\r\n");
}

TEST(ReplaceLineOfFile, MissingFileIsMadeWithEmptyLinesAndNoOld) {
  Temp_Dir t;
  ASSERT_TRUE(Replace_Line_Of_File("ROUNDS.GLF", 3, "PLG.DEF"));
  EXPECT_EQ(File_Bytes("PLG.DEF"), "\r\n\r\nROUNDS.GLF\r\n");
  EXPECT_FALSE(fs::exists("PLG.OLD"));
}

TEST(ReplaceLineOfFile, OtherLinesStayByteForByte) {
  Temp_Dir t;
  // The 255-character cut belongs to reading only; a longer line has to come through a replacement
  // whole.
  std::string long_line(3000, 'L');
  Put_File("plg.def", "lf only\n" + long_line + "\r\nold3\r\nno end");
  ASSERT_TRUE(Replace_Line_Of_File("new3", 3, "PLG.DEF"));
  EXPECT_EQ(File_Bytes("plg.def"), "lf only\n" + long_line + "\r\nnew3\r\nno end");
  ASSERT_TRUE(Replace_Line_Of_File("six", 6, "PLG.DEF"));
  EXPECT_EQ(File_Bytes("plg.def"), "lf only\n" + long_line + "\r\nnew3\r\nno end\r\n\r\nsix\r\n");
  ASSERT_TRUE(Replace_Line_Of_File("SIX", 6, "PLG.DEF"));
  EXPECT_EQ(File_Bytes("plg.def"), "lf only\n" + long_line + "\r\nnew3\r\nno end\r\n\r\nSIX\r\n");
  EXPECT_FALSE(fs::exists("PLG.DEF"));  // the existing name was kept
}

TEST(ReplaceLineOfFile, AFileNamedLikeItsOwnOldCopyIsNotLost) {
  Temp_Dir t;
  Put_File("NOTES.OLD", "a\r\nb\r\n");
  ASSERT_TRUE(Replace_Line_Of_File("X", 2, "notes.old"));
  EXPECT_EQ(File_Bytes("NOTES.OLD"), "a\r\nX\r\n");
}

// A read-only file is not replaced, whoever asks (root too); a file named temp.bak is
// nobody's temporary file.
TEST(ReplaceLineOfFile, AReadOnlyFileIsLeftAlone) {
  Temp_Dir t;
  Put_File("PLG.DEF", "a\r\n");
  Put_File("temp.bak", "mine");
  fs::permissions("PLG.DEF", fs::perms::owner_read | fs::perms::group_read);
  EXPECT_FALSE(Replace_Line_Of_File("x", 1, "PLG.DEF"));
  EXPECT_EQ(File_Bytes("PLG.DEF"), "a\r\n");
  EXPECT_FALSE(fs::exists("PLG.OLD"));
  fs::permissions("PLG.DEF", fs::perms::owner_all);
  ASSERT_TRUE(Replace_Line_Of_File("x", 1, "PLG.DEF"));
  EXPECT_EQ(File_Bytes("temp.bak"), "mine");
}

// Two programs changing lines at once: each change holds, none is lost and no half file is
// ever read.
TEST(ReplaceLineOfFile, TwoWritersAtOnceLoseNoChange) {
  Temp_Dir t;
  Put_File("PLG.DEF", std::string(20000, 'p') + "\r\nline2\r\nline3\r\n");
  constexpr int kChanges = 150;
  pid_t pids[2];
  for (int w = 0; w < 2; ++w) {
    pids[w] = ::fork();
    ASSERT_GE(pids[w], 0);
    if (pids[w] == 0) {
      for (int i = 1; i <= kChanges; ++i)
        if (!Replace_Line_Of_File("w" + std::to_string(w) + "-" + std::to_string(i), 2 + w, "PLG.DEF")) ::_exit(1);
      ::_exit(0);
    }
  }
  for (pid_t pid : pids) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(Read_Line_Of_File("PLG.DEF", 2), "w0-" + std::to_string(kChanges));
  EXPECT_EQ(Read_Line_Of_File("PLG.DEF", 3), "w1-" + std::to_string(kChanges));
  EXPECT_EQ(Read_Line_Of_File("PLG.DEF", 1), std::string(255, 'p'));
  for (auto& e : fs::directory_iterator(".")) {
    std::string n = e.path().filename().string();
    EXPECT_TRUE(n == "PLG.DEF" || n == "PLG.OLD") << n;
  }
}

TEST(ReplaceLineOfFile, AFailedWriteLeavesTheFileAsItWas) {
  Temp_Dir t;
  std::string content = std::string(5000, 'a') + "\r\nb\r\n";
  Put_File("PLG.DEF", content);
  {
    File_Size_Limit limit(3000);
    try {
      Replace_Line_Of_File("x", 2, "PLG.DEF");
      FAIL();
    } catch (const platform::Run_Time_Error& e) {
      EXPECT_EQ(e.code, 101);
    }
  }
  EXPECT_EQ(File_Bytes("PLG.DEF"), content);
}

// PLG.DEF as a link: the file it names is replaced, in its own directory; the link stays.
TEST(ReplaceLineOfFile, ALinkIsReplacedWhereItPoints) {
  Temp_Dir t;
  fs::create_directory("conf");
  Put_File("conf/real.def", "a\r\nb\r\n");
  fs::create_symlink("conf/real.def", "PLG.DEF");
  ASSERT_TRUE(Replace_Line_Of_File("X", 2, "PLG.DEF"));
  EXPECT_TRUE(fs::is_symlink("PLG.DEF"));
  EXPECT_EQ(File_Bytes("conf/real.def"), "a\r\nX\r\n");
  EXPECT_EQ(File_Bytes("PLG.OLD"), "a\r\nb\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator("conf"), fs::directory_iterator()), 1);
}

TEST(ReadLineOfFile, DevicesPipesAndEndlessLinesEndTheRead) {
  Temp_Dir t;
  // The device never runs out of bytes and never gives an LF, so it has to be refused by its file
  // type before any reading.
  fs::create_symlink("/dev/zero", "PLG.DEF");
  EXPECT_EQ(Read_Line_Of_File("PLG.DEF", 1), "");
  EXPECT_FALSE(Replace_Line_Of_File("x", 1, "PLG.DEF"));
  EXPECT_TRUE(fs::is_symlink("PLG.DEF"));
  fs::remove("PLG.DEF");
  // A FIFO that a writer holds open but never writes to.
  ASSERT_EQ(::mkfifo("PLG.DEF", 0600), 0);
  // Opening for both reading and writing keeps a writer on the pipe, so a read would wait for data
  // instead of seeing the end.
  int writer = ::open("PLG.DEF", O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  EXPECT_EQ(Read_Line_Of_File("PLG.DEF", 1), "");
  EXPECT_FALSE(Replace_Line_Of_File("x", 1, "PLG.DEF"));
  ::close(writer);
  fs::remove("PLG.DEF");
  // A sparse file of 1 GB without a line end: the reading stops at the bound.
  {
    std::ofstream f("PLG.DEF", std::ios::binary);
    // Seeking to the last byte and writing only that one gives the file its full size without
    // storing the gap.
    f.seekp((std::streamoff(1) << 30) - 1);
    f.put('x');
  }
  EXPECT_EQ(Read_Line_Of_File("PLG.DEF", 2), "");
}

TEST(ReplaceLineOfFile, AnUnreadableFileIsNotReplaced) {
  Temp_Dir t;
  Put_File("PLG.DEF", "a\r\n");
  // A directory under the name cannot be read as a file.
  fs::create_directory("DIR.DEF");
  // The open error here is not one of the two that mean a missing file, so nothing is created in
  // its place.
  EXPECT_FALSE(Replace_Line_Of_File("x", 1, "DIR.DEF"));
  EXPECT_TRUE(fs::is_directory("DIR.DEF"));
}

// A process killed at any moment of Replace_Line_Of_File leaves a readable PLG.DEF holding
// either the old or the new text, and a whole PLG.OLD.
TEST(ReplaceLineOfFile, AKillAtAnyStepLeavesAReadableFileAndItsOldCopy) {
  Temp_Dir t;
  std::string pad(200, 'p');
  std::string body;
  for (int i = 0; i < 100; ++i) body += pad + "\r\n";
  Put_File("PLG.DEF", "v0\r\n" + body);
  // The .OLD copy exists from the start, so the checks also hold when the child is killed before
  // its first replacement.
  Put_File("PLG.OLD", "v0\r\n" + body);
  std::mt19937 rng(99);
  for (int round = 0; round < 60; ++round) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child loops until it is killed, so it does not run on into the checks below.
      for (int i = 1;; ++i) Replace_Line_Of_File("v" + std::to_string(i), 1, "PLG.DEF");
    }
    ::usleep(useconds_t(rng() % 3000));
    ::kill(pid, SIGKILL);
    // Waiting for the child makes sure it is gone before the files are read.
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::string first = Read_Line_Of_File("PLG.DEF", 1);
    ASSERT_EQ(first.substr(0, 1), "v") << "round " << round;
    ASSERT_TRUE(Read_Line_Of_File("PLG.DEF", 2) == pad) << "round " << round;
    ASSERT_TRUE(Read_Line_Of_File("PLG.DEF", 101) == pad) << "round " << round;
    std::string old = File_Bytes("PLG.OLD");
    // The kill may come after any version, so only the "v" of the first line is checked, while the
    // rest must equal body.
    ASSERT_TRUE(old.size() > 2 && old[0] == 'v' && old.substr(old.find('\n') + 1) == body) << "round " << round;
  }
}

TEST(BaseName, Examples) {
  EXPECT_EQ(Base_Name("C:\\GOLF\\VOSS.GLF"), "VOSS");
  EXPECT_EQ(Base_Name("A:VOSS"), "A:VOSS");
  // Only slashes cut off a path, so the drive letter and colon stay and use up two of the eight
  // characters.
  EXPECT_EQ(Base_Name("A:VERYLONGNAME"), "A:VERYLO");
  EXPECT_EQ(Base_Name("MY FILE.DAT"), "MYFILE");
  EXPECT_EQ(Base_Name("PLG.DEF"), "PLG");
  EXPECT_EQ(Base_Name("/home/golf/rounds.glf"), "rounds");
  // Removing ".b.c" from "a.b.c.d" leaves "a.d".
  EXPECT_EQ(Base_Name("a.b.c.d"), "a.d");  // four characters from the first point
}

TEST(Settings, NamedLinesOfPlgDef) {
  Temp_Dir t;
  EXPECT_FALSE(Config_Exists());
  EXPECT_EQ(Read_Setting(kPlgDef.Course_File_At_Start), "COURSE.DAT");
  EXPECT_EQ(Read_Setting(kPlgDef.Course_File), "");
  EXPECT_EQ(Read_Setting(kPlgDef.Data_Path), "");
  // Choosing a round file with no PLG.DEF makes three empty lines and the name.
  ASSERT_TRUE(Write_Setting(kPlgDef.Round_File, "VOSS.GLF"));
  EXPECT_EQ(File_Bytes("PLG.DEF"), "\r\n\r\n\r\nVOSS.GLF\r\n");
  EXPECT_TRUE(Config_Exists());
  EXPECT_EQ(Read_Setting(kPlgDef.Course_File_At_Start), "");
  // The course file name keeps its capacity; paths and the viewer are read whole, up to the
  // 255 a line holds.
  const std::string doc_path = "/home/ann/golf/parledger/docs/of/the/club/";
  const std::string viewer = "/usr/bin/less --RAW-CONTROL-CHARS";
  Put_File("PLG.DEF", "A_VERY_LONG_NAME.DAT\r\n" + std::string(300, 'd') + "\r\non\r\n\r\n\r\n" + doc_path +
                          "\r\n\r\n\r\n\r\n" + viewer + "\r\n");
  EXPECT_EQ(Read_Setting(kPlgDef.Course_File), "A_VERY_LONG_");
  EXPECT_EQ(Read_Setting(kPlgDef.Data_Path), std::string(255, 'd'));
  EXPECT_EQ(Read_Setting(kPlgDef.Doc_Path), doc_path);
  EXPECT_EQ(Read_Setting(kPlgDef.Viewer), viewer);
  // A file of three lines: line 5 empty, the short form.
  EXPECT_FALSE(Long_Entry_Form(Read_Setting(kPlgDef.Entry_Form)));
  ASSERT_TRUE(Write_Setting(kPlgDef.Entry_Form, "FORM=LONG"));
  EXPECT_EQ(Read_Line_Of_File("PLG.DEF", 4), "");
  EXPECT_TRUE(Long_Entry_Form(Read_Setting(kPlgDef.Entry_Form)));
  EXPECT_TRUE(Long_Entry_Form("FORM=LONGER"));
  EXPECT_FALSE(Long_Entry_Form("FORM=SHORT"));
  // Menu mode: exact comparisons.
  EXPECT_FALSE(Advanced_Menu_Mode(Read_Setting(kPlgDef.Menu_Mode)));  // "on"
  EXPECT_TRUE(Filox_Advanced_Menu_Mode(Read_Setting(kPlgDef.Menu_Mode)));
  EXPECT_TRUE(Advanced_Menu_Mode("ON"));
  EXPECT_FALSE(Filox_Advanced_Menu_Mode("OFF"));
  EXPECT_TRUE(Filox_Advanced_Menu_Mode(""));
  EXPECT_FALSE(Advanced_Menu_Mode(""));
}
