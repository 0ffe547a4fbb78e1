/*
 * Exercises the DOS file layer against real files, with the numbers, names and file contents DOS
 * callers depend on as the expected results. Each test sets up what it needs, usually through a
 * Temp_Dir, whose directory is also the current one, so relative names such as "COURSE.DAT" land
 * in it. Files are often made under one case and asked for under another, which sends the call
 * through the case-blind lookup. Results are then checked either through the layer itself or past
 * it, with std::filesystem, streams or stat, where the exact name or content on disk matters.
 */
#include "platform/dos.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/errors.h"
#include "platform/test_support.h"

using namespace platform;
using namespace platform::dos;
namespace fs = std::filesystem;

namespace {
using TempDir = platform::testing::Temp_Dir;
}  // namespace

TEST(Dos, OpenFindsTheNameThatDiffersOnlyInCase) {
  TempDir t;
  t.Write("course.dat", "abc");
  File f;
  ASSERT_EQ(f.Open("COURSE.DAT", Mode::Read), 0);
  char buf[8];
  size_t got = 0;
  // Asking for 8 bytes of a 3-byte file is a success, not an error: the short count comes back
  // only in got.
  EXPECT_EQ(f.Read(buf, sizeof buf, &got), 0);
  EXPECT_EQ(got, 3u);
  EXPECT_EQ(f.Size(), 3);
  EXPECT_TRUE(Exists("Course.Dat"));
  EXPECT_EQ(File_Size("COURSE.DAT"), 3);
  EXPECT_EQ(File_Size("NONE.DAT"), -1);
}

TEST(Dos, CaseBlindDirectoriesAndBothSeparators) {
  TempDir t;
  t.Write("golf/Data/voss.glf", "x");
  EXPECT_TRUE(Exists("GOLF\\DATA\\VOSS.GLF"));
  EXPECT_TRUE(Exists("golf/data/VOSS.glf"));
  // Each component comes back as it is spelled on disk, so "DATA" turns into "Data" and "VOSS.GLF"
  // into "voss.glf".
  EXPECT_EQ(Resolve_Path("GOLF\\DATA\\VOSS.GLF"), "golf/Data/voss.glf");
  // A new name keeps the case it is given, inside the directory found case-blind.
  EXPECT_EQ(Resolve_Path("GOLF\\DATA\\NEW.GLF"), "golf/Data/NEW.GLF");
  File f;
  EXPECT_EQ(f.Create("GOLF\\DATA\\NEW.GLF"), 0);
  EXPECT_EQ(f.Close(), 0);
  EXPECT_TRUE(fs::exists(t.dir / "golf/Data/NEW.GLF"));
}

TEST(Dos, AFifoWithoutAWriterDoesNotHang) {
  TempDir t;
  ASSERT_EQ(::mkfifo("PLG.DEF", 0600), 0);
  EXPECT_FALSE(Exists("PLG.DEF"));
  File f;
  // Exists refuses the FIFO because it is no ordinary file, yet Open for reading accepts it and
  // must return at once, although a plain blocking open would wait for a writer. The read then
  // reports end of file; got starts at 99 so that the 0 is known to have been stored by Read.
  ASSERT_EQ(f.Open("PLG.DEF", Mode::Read), 0);
  char buf[16];
  std::size_t got = 99;
  EXPECT_EQ(f.Read(buf, sizeof buf, &got), 0);
  EXPECT_EQ(got, 0u);
}

TEST(Dos, ANameWithANulByteNamesNoFile) {
  TempDir t;
  t.Write("DATA", "keep");
  // The explicit length 14 (4 + 1 + 9) keeps the bytes after the NUL. Cut at the NUL, the name
  // would be "DATA", and Create would empty that file; the last check proves its content survived.
  const std::string bad("DATA\0/DEMO.GLF", 14);
  File f;
  EXPECT_EQ(f.Open(bad, Mode::Read_Write), doserr::PathNotFound);
  EXPECT_EQ(f.Create(bad), doserr::PathNotFound);
  EXPECT_FALSE(Exists(std::string("DATA\0", 5)));
  EXPECT_NE(Delete(std::string("DATA\0x", 6)), 0);
  std::ifstream in(t.dir / "DATA");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
}

TEST(Dos, DosErrorNumbers) {
  TempDir t;
  File f;
  EXPECT_EQ(f.Open("MISSING.DAT"), doserr::FileNotFound);
  EXPECT_EQ(f.Create("NODIR/X.DAT"), doserr::PathNotFound);
  std::size_t got;
  char c;
  // Neither Open nor Create above succeeded, so the handle is still closed and both transfers give
  // 103.
  EXPECT_EQ(f.Read(&c, 1, &got), doserr::FileNotOpen);
  EXPECT_EQ(f.Write(&c, 1), doserr::FileNotOpen);
  fs::create_directory(t.dir / "sub");
  // A directory exists under this name, so the answer is 5 and not 2.
  EXPECT_EQ(f.Open("SUB"), doserr::AccessDenied);
  EXPECT_EQ(Delete("MISSING.DAT"), doserr::FileNotFound);
}

TEST(Dos, DrivesMapThroughTheEnvironment) {
  TempDir t;
  t.Write("floppy/Rounds.GLF", "12345");
  ::setenv("PLG_DRIVE_A", (t.dir / "floppy").c_str(), 1);
  ::unsetenv("PLG_DRIVE_Q");
  EXPECT_TRUE(Exists("A:\\ROUNDS.GLF"));
  EXPECT_TRUE(Exists("a:rounds.glf"));
  int err = 0;
  EXPECT_EQ(Resolve_Path("Q:\\X.GLF", &err), "");
  EXPECT_EQ(err, doserr::InvalidDrive);
  File f;
  EXPECT_NE(f.Open("Q:\\X.GLF"), 0);
  EXPECT_GT(Free_Space(1), 0);
  // Drives count from 1 = A, so 17 is Q, which has no mapping here.
  EXPECT_EQ(Free_Space(17), -1);
  EXPECT_GT(Free_Space(0), 0);
  auto found = Find_Files("A:*.GLF", kArchive);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "Rounds.GLF");
  EXPECT_EQ(found[0].size, 5);
  ::unsetenv("PLG_DRIVE_A");
}

TEST(Dos, MasksFollowDosWildcards) {
  // Both sides split at the last point: "voss.glf.bak" has the extension "bak" and fails "*.GLF",
  // while "VOSS" has an empty one, which "*" accepts. In "VOSS?.GLF" the '?' stands at the end of
  // the name and may match nothing; in "V?SS.GLF" it uses up the first S of "VSS", leaving one S
  // for two.
  struct Case {
    const char* mask;
    const char* name;
    bool match;
  } cases[] = {
      {"*.GLF", "voss.glf", true},     {"*.GLF", "voss.glf.bak", false}, {"*.GLF", "VOSS", false},
      {"*.*", "VOSS", true},           {"*.*", "a.b.c", true},           {"*", "anything.txt", true},
      {"V?SS.GLF", "VOSS.GLF", true},  {"VOSS?.GLF", "VOSS.GLF", true},  {"V?SS.GLF", "VSS.GLF", false},
      {"PLG.DEF", "plg.def", true},    {"PLG.DEF", "plg.defx", false},   {"*_S.MNU", "MAIN_S.MNU", true},
      {"*_S.MNU", "MAIN_A.MNU", false}, {"long*.glf", "longer name.GLF", true}, {"*.GL?", "x.GL", true},
  };
  for (const Case& c : cases) EXPECT_EQ(Dos_Match(c.mask, c.name), c.match) << c.mask << " " << c.name;
}

TEST(Dos, FindFilesHonoursTheAttributeMask) {
  TempDir t;
  t.Write("b.glf", "1");
  t.Write("A.GLF", "22");
  t.Write(".hidden.glf", "3");
  t.Write("c.dat", "4");
  fs::create_directory(t.dir / "dir.glf");
  // The counts grow with the attribute bits: 2 ordinary files, 3 with dir.glf, 4 once kAnyFile
  // lets .hidden.glf in. c.dat never matches the mask.
  auto files = Find_Files("*.glf", kArchive);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].name, "A.GLF");
  EXPECT_EQ(files[0].attr & kArchive, kArchive);
  EXPECT_EQ(files[1].name, "b.glf");
  auto with_dirs = Find_Files("*.GLF", kArchive | kDirectory);
  EXPECT_EQ(with_dirs.size(), 3u);
  auto with_hidden = Find_Files("*.GLF", kAnyFile);
  EXPECT_EQ(with_hidden.size(), 4u);
  auto all = Find_Files("*.*", kDirectory);
  bool has_parent = false;
  for (auto& e : all) has_parent |= e.name == "..";
  EXPECT_TRUE(has_parent);
  EXPECT_TRUE(Find_Files("NODIR/*.*", kAnyFile).empty());
}

// A file made read-only (no write bit) is not opened for writing, made new or deleted: DOS
// error 5, as the read-only attribute gives, also for root; reading it is as ever.
TEST(Dos, AReadOnlyFileIsNotWrittenOrDeleted) {
  TempDir t;
  t.Write("RO.GLF", "kept");
  fs::permissions(t.dir / "RO.GLF", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  File f;
  EXPECT_EQ(f.Open("RO.GLF", Mode::Read_Write), 5);
  EXPECT_EQ(f.Open("ro.glf", Mode::Write), 5);
  EXPECT_EQ(f.Create("RO.GLF"), 5);
  EXPECT_EQ(Delete("RO.GLF"), 5);
  // Takes a Linux path as it stands, without case-blind lookup, hence the exact name.
  EXPECT_TRUE(Write_Protected((t.dir / "RO.GLF").string()));
  ASSERT_EQ(f.Open("RO.GLF", Mode::Read), 0);
  (void)f.Close();
  auto found = Find_Files("RO.GLF", kAnyFile);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].attr & kReadOnly, kReadOnly);
  EXPECT_EQ(t.Read("RO.GLF"), "kept");
  // A link to it is a name of its own: deleting the link leaves the file.
  fs::create_symlink("RO.GLF", t.dir / "LINK.GLF");
  // Delete judges the link itself, whereas Write_Protected follows links and would see the
  // read-only target.
  EXPECT_EQ(Delete("LINK.GLF"), 0);
  EXPECT_EQ(t.Read("RO.GLF"), "kept");
}

TEST(Dos, RenameRefusesAnExistingNameButReplaceDoesNot) {
  TempDir t;
  t.Write("a.txt", "a");
  t.Write("b.txt", "b");
  // "B.TXT" resolves to the existing b.txt, so the refusal holds although no file has exactly that
  // name.
  EXPECT_EQ(Rename("A.TXT", "B.TXT"), doserr::AccessDenied);
  EXPECT_EQ(Rename("A.TXT", "C.TXT"), 0);
  EXPECT_TRUE(fs::exists(t.dir / "C.TXT"));
  EXPECT_EQ(Replace("C.TXT", "b.txt"), 0);
  std::ifstream in(t.dir / "b.txt");
  std::string s;
  in >> s;
  EXPECT_EQ(s, "a");
  EXPECT_EQ(Link("b.txt", "d.txt"), 0);
  EXPECT_TRUE(Exists("D.TXT"));
  EXPECT_EQ(Delete("D.TXT"), 0);
  EXPECT_FALSE(Exists("d.txt"));
}

TEST(Dos, SeekTruncateAndTimes) {
  TempDir t;
  File f;
  ASSERT_EQ(f.Create("x.bin"), 0);
  EXPECT_EQ(f.Write("abcdef", 6), 0);
  EXPECT_EQ(f.Seek(2), 0);
  EXPECT_EQ(f.Position(), 2);
  // Overwrites in place: "abcdef" becomes "abZdef", and cutting at 4 leaves "abZd".
  EXPECT_EQ(f.Write("Z", 1), 0);
  EXPECT_EQ(f.Truncate(4), 0);
  EXPECT_EQ(f.Size(), 4);
  EXPECT_EQ(f.Flush(), 0);
  EXPECT_EQ(f.Close(), 0);
  // Set after the last write and the close, since a later write would move the time on.
  EXPECT_EQ(Set_File_Time("X.BIN", 1000000000), 0);
  EXPECT_EQ(fs::file_size(t.dir / "x.bin"), 4u);
  struct stat st;
  ASSERT_EQ(::stat("x.bin", &st), 0);
  EXPECT_EQ(st.st_mtime, 1000000000);
  auto e = Find_Files("X.BIN", kArchive);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].mtime, 1000000000);
}

TEST(Dos, EnvironmentDirectoryAndMemory) {
  TempDir t;
  ::setenv("PLG_TEST_VAR", "hello", 1);
  EXPECT_EQ(Get_Env("PLG_TEST_VAR"), "hello");
  EXPECT_EQ(Get_Env("PLG_SURELY_UNSET_VAR"), "");
  ::unsetenv("COMSPEC");
  ::setenv("SHELL", "/bin/bash", 1);
  EXPECT_EQ(Get_Env("COMSPEC"), "/bin/bash");
  EXPECT_GT(Largest_Free_Block(), 0);
  fs::create_directory(t.dir / "Sub");
  EXPECT_EQ(Change_Directory("SUB"), 0);
  // The directory is entered under its name on disk, "Sub", not as typed.
  EXPECT_EQ(fs::path(Current_Directory()).filename(), "Sub");
  EXPECT_EQ(Change_Directory("NOWHERE"), doserr::PathNotFound);
  // The failed change left the current directory at Sub, so ".." leads back to the temporary one.
  EXPECT_EQ(Change_Directory(".."), 0);
}
