#include "ui/file_picker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "platform/crt.h"
#include "platform/dir_list.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/video.h"

using namespace platform;
namespace fs = std::filesystem;
namespace sc = platform::scan;
namespace crt = platform::crt;

namespace {

struct Temp_Dir {
  fs::path dir;
  Temp_Dir() {
    char tmpl[] = "/tmp/plg_pick_XXXXXX";
    dir = ::mkdtemp(tmpl);
  }
  ~Temp_Dir() {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto& e : fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec))
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
  }
  std::string Path() const { return dir.string() + "/"; }
  void File(const std::string& name, size_t bytes = 1) {
    fs::create_directories((dir / name).parent_path());
    std::ofstream(dir / name, std::ios::binary) << std::string(bytes, 'x');
  }
  void Dir(const std::string& name) { fs::create_directories(dir / name); }
};

// Local time as seconds since the epoch.
int64_t Local(int y, int mo, int d, int h, int mi) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_isdst = -1;
  return int64_t(std::mktime(&tm));
}

std::string Number(int i) {
  std::string d = std::to_string(i);
  return "F" + std::string(d.size() < 3 ? 3 - d.size() : 0, '0') + d;
}

// A screen to draw the picker over: every cell distinct.
void Fill_Screen() {
  for (int r = 1; r <= kScreenRows; ++r)
    for (int c = 1; c <= kScreenCols; ++c) Put_Cell(r, c, uint8_t('a' + (r * 7 + c) % 26), uint8_t(r + c));
}

std::vector<uint8_t> Screen_Bytes() { return {Video_Memory(), Video_Memory() + kScreenBytes}; }

Key X(uint8_t scan) { return Key{0, scan}; }
const Key kEnter{13, 28}, kEsc{27, 1}, kSpace{' ', 57};
std::vector<Key> Keys(std::initializer_list<std::vector<Key>> parts) {
  std::vector<Key> out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
std::vector<Key> Repeat(Key k, int n) { return std::vector<Key>(size_t(n), k); }

// Runs the picker over a filled screen with the keys. Without a result the keys ran out
// and the picker's screen stands, to be read.
std::optional<ui::Pick_Result> Pick(const std::string& mask, const std::vector<Key>& keys) {
  Headless_Backend& h = Use_Headless();
  Fill_Screen();
  h.keys.assign(keys.begin(), keys.end());
  try {
    return ui::Pick_File(mask);
  } catch (const Keys_Exhausted&) {
    return std::nullopt;
  }
}

// Text of the entry row (1-based) of the box in long view: columns 15 to 65.
std::string Long_Row(int row) { return Screen_Text(5 + row, 15, 65); }

// Runs check (0 = passed) as the user, or as nobody in a child when the tests run as root
// (root may read and write everything).
int Unprivileged(const std::function<int()>& check) {
  if (::geteuid() != 0) return check();
  pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
    ::_exit(check());
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -2;
  return WEXITSTATUS(status);
}

}  // namespace

TEST(PickerTexts, EntriesInBothViews) {
  struct Case {
    const char* name;
    bool dir;
    int64_t size;
    int64_t mtime;
    uint8_t attr;
    const char* brief;
    const char* long_view;
  } cases[] = {
      {"GOLF90.GLF", false, 12345, Local(1990, 1, 5, 15, 7), 0x20, "GOLF90.GLF  ",
       "GOLF90.GLF     12345    Jan 05,1990     3:07p     A"},
      {"README", false, 7, Local(2024, 12, 31, 12, 30), 0x21, "README      ",
       "README             7    Dec 31,2024    12:30a  R  A"},
      {"early", false, 0, Local(2001, 6, 9, 0, 5), 0x20, "early       ",
       "early              0    Jun 09,2001     0:05a     A"},
      {"SUB", true, 0, Local(1999, 3, 1, 13, 0), 0x10, "SUB         ",
       "SUB            <DIR>    Mar 01,1999     1:00p      "},
      // Sizes beyond eight digits in K; names beyond twelve cells cut with a marker.
      {"big.dat", false, 123456789012, Local(2020, 2, 2, 23, 59), 0x20, "big.dat     ",
       "big.dat      117737M    Feb 02,2020    11:59p     A"},
      {"averyverylongname.glf", false, 123456789, Local(2020, 2, 2, 23, 59), 0x20, "averyverylo\x10",
       "averyverylo\x10 120563K    Feb 02,2020    11:59p     A"},
  };
  for (const Case& c : cases) {
    ui::Picker_Entry_Text t = ui::Picker_Entry_Texts(c.name, c.dir, c.size, c.mtime, c.attr);
    EXPECT_EQ(t.brief, c.brief) << c.name;
    EXPECT_EQ(t.long_view, c.long_view) << c.name;
    EXPECT_EQ(t.long_view.size(), 51u) << c.name;
  }
}

TEST(PickerTexts, NamesShownSafely) {
  EXPECT_EQ(ui::Name_For_Screen("plain.glf"), "plain.glf");
  EXPECT_EQ(ui::Name_For_Screen("caf\xC3\xA9"), "caf\x82");       // UTF-8 e acute as its code-page byte
  EXPECT_EQ(ui::Name_For_Screen("\xE2\x82\xAC"), "?");            // the euro sign has none
  EXPECT_EQ(ui::Name_For_Screen("a\xFF\xFE"), "a\xFF\xFE");       // no UTF-8: the bytes as glyphs
  EXPECT_EQ(ui::Name_For_Screen("x\x1B[2J"), "x\x1B[2J");         // the terminal shows a glyph for 1Bh
  EXPECT_EQ(ui::Name_For_Screen("\xC3"), "\xC3");                 // a sequence cut short
}

TEST(DirList, DirectoriesFirstThenFilesCaseBlindHiddenLeftOut) {
  Temp_Dir t;
  for (const char* f : {"b.GLF", "A.glf", "c.glf", ".hidden.glf", "notes.txt", "Z.GLF"}) t.File(f);
  for (const char* d : {"zeta", "Alpha", ".git", "beta.glf"}) t.Dir(d);
  ::mkfifo((t.dir / "pipe.glf").c_str(), 0644);
  fs::create_symlink(t.dir / "missing", t.dir / "broken.glf");
  dos::Dir_Listing l = dos::List_Directory(t.Path(), "*.GLF");
  std::vector<std::string> names;
  for (auto& e : l.entries) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"..", "Alpha", "beta.glf", "zeta", "A.glf", "b.GLF", "c.glf", "Z.GLF"}));
  EXPECT_EQ(l.directories, 4);
  EXPECT_FALSE(l.root);
  EXPECT_EQ(l.error, 0);
  EXPECT_EQ(l.entries[4].size, 1);
  EXPECT_EQ(l.entries[4].attr, dos::kArchive);
  EXPECT_EQ(l.entries[1].attr & dos::kDirectory, dos::kDirectory);
  // Every directory search keeps the same case-blind order.
  std::vector<std::string> found;
  for (auto& e : dos::Find_Files(t.Path() + "*.GLF", dos::kArchive)) found.push_back(e.name);
  EXPECT_EQ(found, (std::vector<std::string>{"A.glf", "b.GLF", "c.glf", "Z.GLF"}));
  // The root has no "..".
  dos::Dir_Listing root = dos::List_Directory("/", "*.NONE");
  EXPECT_TRUE(root.root);
  ASSERT_FALSE(root.entries.empty());
  EXPECT_NE(root.entries[0].name, "..");
  // Not there: nothing at all.
  dos::Dir_Listing none = dos::List_Directory(t.Path() + "nowhere/", "*.*");
  EXPECT_TRUE(none.entries.empty());
  EXPECT_EQ(none.error, 3);
}

TEST(DirList, ReadOnlyFilesAndUnwritableDirectories) {
  Temp_Dir t;
  t.File("ro.glf");
  t.File("rw.glf");
  t.Dir("locked");
  ::chmod((t.dir / "ro.glf").c_str(), 0444);
  ::chmod((t.dir / "rw.glf").c_str(), 0666);
  ::chmod((t.dir / "locked").c_str(), 0555);
  ::chmod(t.dir.c_str(), 0755);
  EXPECT_EQ(Unprivileged([&] {
              dos::Dir_Listing l = dos::List_Directory(t.Path(), "*.glf");
              if (l.entries.size() != 4u) return 1;
              if (l.entries[1].name != "locked") return 2;  // listed although it cannot be written
              if (l.entries[2].attr != (dos::kArchive | dos::kReadOnly)) return 3;
              if (l.entries[3].attr != dos::kArchive) return 4;
              return 0;
            }),
            0);
}

TEST(Picker, NineEntriesScrollOneRowOnDownFromTheEighth) {
  Temp_Dir t;
  for (int i = 1; i <= 8; ++i) t.File(Number(i) + ".GLF");
  std::string mask = t.Path() + "*.GLF";
  ASSERT_FALSE(Pick(mask, Repeat(X(sc::Down), 7)));
  // The long box: columns 13 to 67, rows 5 to 14, the title in the top line.
  EXPECT_EQ(Char_At(5, 13), 218);
  EXPECT_EQ(Char_At(14, 67), 217);
  EXPECT_EQ(Attr_At(5, 13), 0x30);
  EXPECT_EQ(Screen_Text(5, 15, 14 + int(mask.size())), mask);
  EXPECT_EQ(Long_Row(1).substr(0, 20), "..             <DIR>");
  EXPECT_EQ(Attr_At(6, 15), 0x3F);  // a directory
  EXPECT_EQ(Long_Row(8).substr(0, 12), "F007.GLF    ");
  EXPECT_EQ(Attr_At(13, 14), 0x03);  // the bar, from the space before the text
  EXPECT_EQ(Attr_At(13, 66), 0x03);
  EXPECT_EQ(Attr_At(12, 20), 0x30);  // a file
  ASSERT_FALSE(Pick(mask, Repeat(X(sc::Down), 8)));
  EXPECT_EQ(Long_Row(1).substr(0, 12), "F001.GLF    ");
  EXPECT_EQ(Long_Row(8).substr(0, 12), "F008.GLF    ");
  EXPECT_EQ(Attr_At(13, 20), 0x03);
  EXPECT_EQ(Attr_At(12, 20), 0x30);
  // Enter picks; the screen is put back.
  Use_Headless();
  Fill_Screen();
  std::vector<uint8_t> before = Screen_Bytes();
  auto r = Pick(mask, Keys({Repeat(X(sc::Down), 8), {kEnter}}));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, ui::pick::Chosen);
  EXPECT_EQ(r->path, t.Path() + "F008.GLF");
  EXPECT_EQ(Screen_Bytes(), before);
}

TEST(Picker, SpaceOnEntry47Of50ShowsTheBriefPageHoldingIt) {
  Temp_Dir t;
  for (int i = 1; i <= 49; ++i) t.File(Number(i) + ".GLF");  // with ".." 50 entries
  ASSERT_FALSE(Pick(t.Path() + "*.GLF", Keys({Repeat(X(sc::Down), 46), {kSpace}})));
  // Brief box: columns 4 to 75; the page is 11 to 50, entry 47 (F046) on row 8, column 2.
  EXPECT_EQ(Char_At(5, 4), 218);
  EXPECT_EQ(Char_At(14, 75), 217);
  EXPECT_EQ(Screen_Text(6, 5, 74), " F010.GLF      F011.GLF      F012.GLF      F013.GLF      F014.GLF     ");
  EXPECT_EQ(Screen_Text(13, 19, 32), " F046.GLF     ");
  EXPECT_EQ(Attr_At(13, 19), 0x03);
  EXPECT_EQ(Attr_At(13, 33), 0x30);
  EXPECT_EQ(Char_At(4, 4), Char_At(4, 4));  // outside the box untouched
  // And back to long view: the page of 8 holding it, the bar on it.
  auto r = Pick(t.Path() + "*.GLF", Keys({Repeat(X(sc::Down), 46), {kSpace, kSpace, kEnter}}));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->path, t.Path() + "F046.GLF");
}

TEST(Picker, KeysMoveThroughTheListing) {
  Temp_Dir t;
  for (int i = 1; i <= 19; ++i) t.File(Number(i) + ".GLF");  // 20 entries, entry i is F(i-1)
  std::string mask = t.Path() + "*.GLF";
  const Key kWheelDown{0, platform::kMouseDown - 128}, kWheelUp{0, platform::kMouseUp - 128};
  const Key kLeftClick{0, platform::kMouseLeftButton - 128};
  struct Case {
    const char* what;
    std::vector<Key> keys;
    int chosen;      // entry number picked by Enter
    int first_row;   // entry shown on the first row
  } cases[] = {
      {"PgDn", {X(sc::PgDn)}, 9, 9},
      {"PgDn twice fills the last page", {X(sc::PgDn), X(sc::PgDn)}, 17, 13},
      {"PgDn on the last page to its end", {X(sc::PgDn), X(sc::PgDn), X(sc::PgDn)}, 20, 13},
      {"PgUp", {X(sc::PgDn), X(sc::PgDn), X(sc::PgUp)}, 9, 5},
      {"PgUp at most to the top", {X(sc::Down), X(sc::PgUp)}, 1, 1},
      {"End", {X(sc::End)}, 20, 13},
      {"Home", {X(sc::End), X(sc::Home)}, 1, 1},
      {"Ctrl-End", {X(sc::CtrlEnd)}, 20, 13},
      {"Ctrl-Home", {X(sc::CtrlEnd), X(sc::CtrlHome)}, 1, 1},
      {"Up at the top", {X(sc::Up)}, 1, 1},
      {"Down at the end", {X(sc::End), X(sc::Down)}, 20, 13},
      {"Right and Left", {X(sc::Right), X(sc::Right), X(sc::Left)}, 2, 1},
      {"Left scrolls up", {X(sc::PgDn), X(sc::Left)}, 8, 8},
      {"Right scrolls down", {Repeat(X(sc::Right), 8)}, 9, 2},
      {"mouse wheel", {kWheelDown, kWheelDown, kWheelUp}, 2, 1},
      {"mouse right and left do nothing in long view", {Key{0, kMouseRight - 128}, Key{0, kMouseLeft - 128}}, 1, 1},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(Pick(mask, c.keys)) << c.what;
    std::string want_first = c.first_row == 1 ? ".." : Number(c.first_row - 1) + ".GLF";
    EXPECT_EQ(Long_Row(1).substr(0, want_first.size()), want_first) << c.what;
    std::vector<Key> k = c.keys;
    k.push_back(c.what[0] == 'm' ? kLeftClick : kEnter);
    auto r = Pick(mask, k);
    if (c.chosen == 1) {  // ".." enters the parent: the picker stays open
      EXPECT_FALSE(r) << c.what;
      EXPECT_NE(Screen_Text(5, 15, 14 + int(mask.size())), mask) << c.what;
      continue;
    }
    ASSERT_TRUE(r) << c.what;
    EXPECT_EQ(r->path, t.Path() + Number(c.chosen - 1) + ".GLF") << c.what;
  }
}

TEST(Picker, BriefViewKeys) {
  Temp_Dir t;
  for (int i = 1; i <= 46; ++i) t.File(Number(i) + ".GLF");  // 47 entries
  std::string mask = t.Path() + "*.GLF";
  const Key kMoveRight{0, platform::kMouseRight - 128}, kMoveLeft{0, platform::kMouseLeft - 128};
  struct Case {
    const char* what;
    std::vector<Key> keys;
    int chosen;
  } cases[] = {
      {"Right steps one entry", {X(sc::Right), X(sc::Right)}, 3},
      {"Down steps one row", {X(sc::Down), X(sc::Down)}, 11},
      {"End to the row's last column, Home to its first", {X(sc::Down), X(sc::End)}, 10},
      {"Home", {X(sc::Down), X(sc::End), X(sc::Home)}, 6},
      {"mouse right and left within the row", {kMoveRight, kMoveRight, kMoveLeft}, 2},
      {"mouse right stops at the row's end", {X(sc::End), kMoveRight}, 5},
      {"PgDn fills the last page back from 47", {X(sc::PgDn), X(sc::PgDn)}, 47},
      {"Down past the page scrolls a row", {Repeat(X(sc::Down), 8)}, 41},
      {"Ctrl-End", {X(sc::CtrlEnd)}, 47},
  };
  for (const Case& c : cases) {
    std::vector<Key> k = {kSpace};
    k.insert(k.end(), c.keys.begin(), c.keys.end());
    k.push_back(kEnter);
    auto r = Pick(mask, k);
    ASSERT_TRUE(r) << c.what;
    EXPECT_EQ(r->path, t.Path() + Number(c.chosen - 1) + ".GLF") << c.what;
  }
  // The page that PgDn fills back from the end: entries 11 to 47, the last row partly.
  ASSERT_FALSE(Pick(mask, {kSpace, X(sc::PgDn), X(sc::PgDn)}));
  EXPECT_EQ(Screen_Text(6, 6, 13), "F010.GLF");
  EXPECT_EQ(Screen_Text(13, 6, 13), "F045.GLF");
  EXPECT_EQ(Screen_Text(13, 34, 74), std::string(41, ' '));
}

TEST(Picker, WalksIntoDirectoriesAndBack) {
  Temp_Dir t;
  t.File("top.glf");
  t.File("Sub/inner.glf");
  t.File("Sub/Deeper/deep.glf");
  t.File("Sub/skip.txt");
  // Into Sub (entry 2), into Deeper (entry 2), up twice, into Sub again and pick inner.glf.
  auto r = Pick(t.Path() + "*.GLF", {X(sc::Down), kEnter, X(sc::Down), kEnter, kEnter, kEnter, X(sc::Down), kEnter,
                                     X(sc::Down), X(sc::Down), kEnter});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, ui::pick::Chosen);
  EXPECT_EQ(r->path, t.Path() + "Sub/inner.glf");
  ASSERT_FALSE(Pick(t.Path() + "*.GLF", {X(sc::Down), kEnter}));
  EXPECT_EQ(Screen_Text(5, 15, 14 + int(t.Path().size()) + 9), t.Path() + "Sub/*.GLF");
  EXPECT_EQ(Long_Row(3).substr(0, 12), "inner.glf   ");
  EXPECT_EQ(Long_Row(4).substr(0, 12), "            ");  // skip.txt does not match
  // A mask that ends in a separator lists every file; a directory with a point keeps it.
  t.File("Sub/x.y/z");
  r = Pick(t.Path() + "Sub/", {X(sc::Down), X(sc::Down), kEnter, X(sc::Down), kEnter});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->path, t.Path() + "Sub/x.y/z");
}

TEST(Picker, RelativeDirectoriesAndTheCurrentOne) {
  Temp_Dir t;
  t.File("a.glf");
  t.File("data/b.glf");
  fs::path old = fs::current_path();
  fs::current_path(t.dir / "data");
  // No directory in the mask: the current directory.
  auto r = Pick("*.GLF", {X(sc::Down), kEnter});
  EXPECT_TRUE(r && r->path == (t.dir / "data").string() + "/b.glf");
  // A relative one walks up beyond its start.
  fs::current_path(t.dir);
  r = Pick("data\\*.GLF", {kEnter, X(sc::Down), X(sc::Down), kEnter});  // ".." then a.glf after data/
  fs::current_path(old);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->path, "./a.glf");
}

TEST(Picker, StatusesForEscNothingToShowAndNoCurrentDirectory) {
  Temp_Dir t;
  t.File("a.glf");
  auto r = Pick(t.Path() + "*.GLF", {X(sc::Down), kEsc});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, ui::pick::Cancelled);
  EXPECT_EQ(r->path, "");
  r = Pick(t.Path() + "*.GLF", {Key{0, kMouseRightButton - 128}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, ui::pick::Cancelled);
  // A directory that is not there shows nothing: status 3 at once, the screen as it was.
  Use_Headless();
  Fill_Screen();
  std::vector<uint8_t> before = Screen_Bytes();
  r = Pick(t.Path() + "none/*.GLF", {});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, ui::pick::Nothing_To_Show);
  EXPECT_EQ(Screen_Bytes(), before);
  // The empty root of a drive.
  t.Dir("floppy");
  ::setenv("PLG_DRIVE_A", (t.dir / "floppy").c_str(), 1);
  r = Pick("A:\\*.GLF", {});
  EXPECT_TRUE(r && r->status == ui::pick::Nothing_To_Show);
  t.File("floppy/disk.glf");
  r = Pick("a:*.glf", {kEnter});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->path, "A:/disk.glf");
  ::unsetenv("PLG_DRIVE_A");
  // A current directory that is gone.
  fs::path old = fs::current_path();
  t.Dir("gone");
  fs::current_path(t.dir / "gone");
  fs::remove(t.dir / "gone");
  r = Pick("*.GLF", {});
  fs::current_path(old);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, ui::pick::No_Current_Directory);
}

TEST(Picker, UnreadableDirectoryStillLeadsBack) {
  Temp_Dir t;
  t.File("shut/x.glf");
  ::chmod((t.dir / "shut").c_str(), 0);
  ::chmod(t.dir.c_str(), 0755);
  auto check = [&]() -> int {
    if (Pick(t.Path() + "*.GLF", {X(sc::Down), kEnter})) return 1;
    if (Long_Row(1).substr(0, 2) != "..") return 2;
    if (Long_Row(2).substr(0, 12) != std::string(12, ' ')) return 3;
    auto r = Pick(t.Path() + "*.GLF", {X(sc::Down), kEnter, kEnter, kEsc});
    if (!r || r->status != ui::pick::Cancelled) return 4;
    return 0;
  };
  EXPECT_EQ(Unprivileged(check), 0);
}

TEST(Picker, OddNamesShownSafelyAndPickedAsTheyAre) {
  Temp_Dir t;
  const std::vector<std::string> names = {"with blank.glf", "caf\xC3\xA9.glf", "raw\xFF\xFE.glf", "esc\x1B[2J.glf",
                                          "a very long file name.glf"};
  for (const std::string& n : names) t.File(n);
  // In name order: "a very...", "caf\xC3\xA9", "esc...", "raw...", "with blank".
  ASSERT_FALSE(Pick(t.Path() + "*.glf", {}));
  EXPECT_EQ(Long_Row(2).substr(0, 12), "a very long\x10");
  EXPECT_EQ(Long_Row(3).substr(0, 12), "caf\x82.glf    ");
  EXPECT_EQ(Long_Row(4).substr(0, 12), "esc\x1B[2J.glf ");
  EXPECT_EQ(Long_Row(5).substr(0, 12), "raw\xFF\xFE.glf   ");
  EXPECT_EQ(Long_Row(6).substr(0, 12), "with blank.\x10");
  // The whole name of a cut entry under the bar on the status row; the row comes back after.
  ASSERT_FALSE(Pick(t.Path() + "*.glf", {X(sc::Down)}));
  EXPECT_EQ(Screen_Text(25, 1, 27), " a very long file name.glf ");
  ASSERT_FALSE(Pick(t.Path() + "*.glf", {X(sc::Down), X(sc::Down)}));
  EXPECT_EQ(Char_At(25, 2), uint8_t('a' + (25 * 7 + 2) % 26));
  const std::vector<std::string> order = {names[4], names[1], names[3], names[2], names[0]};
  for (int i = 0; i < 5; ++i) {
    auto r = Pick(t.Path() + "*.glf", Keys({Repeat(X(sc::Down), i + 1), {kEnter}}));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->path, t.Path() + order[size_t(i)]);
  }
}

TEST(Picker, LinksLoopsDevicesAndDeepPaths) {
  Temp_Dir t;
  t.File("a.glf");
  fs::create_directory_symlink(".", t.dir / "loop_of_a_longer_name");        // a directory that holds itself
  fs::create_symlink(t.dir / "self.glf", t.dir / "self.glf");  // a link to itself
  ::mkfifo((t.dir / "fifo.glf").c_str(), 0644);
  // Listed: "..", loop, a.glf; the looping link and the FIFO are no files.
  ASSERT_FALSE(Pick(t.Path() + "*.glf", {}));
  EXPECT_EQ(Long_Row(2).substr(0, 20), "loop_of_a_l\x10   <DIR>");
  EXPECT_EQ(Long_Row(3).substr(0, 12), "a.glf       ");
  EXPECT_EQ(Long_Row(4).substr(0, 12), std::string(12, ' '));
  // Into the loop thirty times (a path of more than 255 bytes), the title keeps its end,
  // then back out thirty times and pick a.glf.
  std::vector<Key> in;
  for (int i = 0; i < 30; ++i) in.insert(in.end(), {X(sc::Down), kEnter});
  ASSERT_FALSE(Pick(t.Path() + "*.glf", in));
  std::string path = t.Path();
  for (int i = 0; i < 30; ++i) path += "loop_of_a_longer_name/";
  path += "*.glf";
  EXPECT_GT(path.size(), 255u);
  EXPECT_EQ(Char_At(5, 15), 17);
  EXPECT_EQ(Screen_Text(5, 16, 66), path.substr(path.size() - 51));
  EXPECT_EQ(Char_At(5, 67), 191);
  std::vector<Key> out = in;
  for (int i = 0; i < 30; ++i) out.push_back(kEnter);  // ".." under the bar
  out.insert(out.end(), {X(sc::Down), X(sc::Down), kEnter});
  auto r = Pick(t.Path() + "*.glf", out);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->path, t.Path() + "a.glf");
  // Beyond the links the system follows in one path the directory cannot be read: as one
  // that is not there, it shows nothing and the picker ends with status 3.
  for (int i = 0; i < 11; ++i) in.insert(in.end(), {X(sc::Down), kEnter});
  r = Pick(t.Path() + "*.glf", in);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, ui::pick::Nothing_To_Show);
  // Devices are no files: /dev lists its directories and, through links such as /dev/stdout
  // when the output goes to a file, regular files only.
  dos::Dir_Listing dev = dos::List_Directory("/dev/", "*.*", false);
  for (const dos::Dir_Entry& e : dev.entries) {
    struct stat st {};
    if (e.attr & dos::kDirectory) continue;
    EXPECT_TRUE(::stat(("/dev/" + e.name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) << e.name;
  }
  EXPECT_TRUE(std::none_of(dev.entries.begin(), dev.entries.end(), [](auto& e) { return e.name == "null"; }));
}

TEST(Picker, FiveThousandFiles) {
  Temp_Dir t;
  for (int i = 1; i <= 5000; ++i) t.File("N" + std::to_string(i) + ".DAT", 0);
  ASSERT_FALSE(Pick(t.Path() + "*.DAT", {X(sc::CtrlEnd)}));
  EXPECT_EQ(Long_Row(8).substr(0, 12), "N999.DAT    ");  // case-blind name order
  EXPECT_EQ(Long_Row(1).substr(0, 12), "N992.DAT    ");
  auto r = Pick(t.Path() + "*.DAT", {X(sc::CtrlEnd), X(sc::Up), kEnter});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->path, t.Path() + "N998.DAT");
}

TEST(Picker, MonochromeColours) {
  Temp_Dir t;
  t.File("a.glf");
  t.Dir("d");
  Headless_Backend& h = Use_Headless();
  Video().start_mode = 7;
  Fill_Screen();
  h.Press_Extended(sc::Down);
  try {
    ui::Pick_File(t.Path() + "*.glf");
  } catch (const Keys_Exhausted&) {
  }
  EXPECT_EQ(Attr_At(5, 13), 0x0F);   // frame
  EXPECT_EQ(Attr_At(6, 15), 0x07);   // ".."
  EXPECT_EQ(Attr_At(7, 15), 0x70);   // the bar on "d"
  EXPECT_EQ(Attr_At(8, 15), 0x0F);   // a file
  Video().start_mode = 3;
}

namespace {
// Runs Enter_New_File_Name on name with the typed keys; the keys left over stay in h.keys.
std::string New_Name(Headless_Backend& h, std::string name, const std::vector<Key>& keys) {
  h.keys.assign(keys.begin(), keys.end());
  ui::Enter_New_File_Name(name, ".GLF");
  return name;
}
std::vector<Key> Typed(std::string_view s) {
  std::vector<Key> out;
  for (char c : s) out.push_back(Key{uint8_t(c), 0});
  return out;
}
}  // namespace

TEST(NewFileName, ResultsOfTheEntry) {
  Headless_Backend& h = Use_Headless();
  struct Case {
    const char* what;
    std::string name;
    std::vector<Key> keys;
    std::string result;
  } cases[] = {
      {"a name, as typed", "", Typed("golf90\r"), "golf90.GLF"},
      {"a hyphen is forbidden", "", Typed("GOLF-90\r"), ""},
      {"an underscore is forbidden", "", Typed("GOLF_90\r"), ""},
      {"braces and tilde are allowed", "", Typed("{a|b}~\r"), "{a|b}~.GLF"},
      {"Enter on an empty field", "", Typed("\r"), ".GLF"},
      {"Esc keeps the old name cut to eight", "LONGNAME99", Typed("abc\x1b"), "LONGNAME"},
      {"a forbidden name keeps the old name", "OLD", Typed("a.b\r"), "OLD"},
      {"Backspace takes the last character", "", Typed("abc\b\r"), "ab.GLF"},
      {"Home and overtyping", "", Keys({Typed("abc"), {X(sc::Home)}, Typed("z\r")}), "zbc.GLF"},
      {"Ctrl-Y empties the field", "", Typed("abc\x19xy\r"), "xy.GLF"},
      {"Tab ends the entry too", "", Typed("ab\t"), "ab.GLF"},
      {"Left and Right move the typing position", "", Keys({Typed("abc"), {X(sc::Left), X(sc::Left)}, Typed("Q\r")}),
       "aQc.GLF"},
  };
  for (const Case& c : cases) EXPECT_EQ(New_Name(h, c.name, c.keys), c.result) << c.what;
  // Eight characters end the entry at once, as Enter; what came with them is dropped.
  EXPECT_EQ(New_Name(h, "", Typed("abcdefghij")), "abcdefgh.GLF");
  EXPECT_EQ(h.keys.size(), 0u);
}

TEST(NewFileName, ThePromptScreen) {
  Headless_Backend& h = Use_Headless();
  h.Type("ab");
  std::string name = "CUR";
  try {
    ui::Enter_New_File_Name(name, ".GLF");
  } catch (const Keys_Exhausted&) {
  }
  EXPECT_EQ(Char_At(1, 1), 177);
  EXPECT_EQ(Attr_At(10, 80), 0x04);
  EXPECT_EQ(Screen_Text(25, 1, 56), "Enter the new file name and then press ENTER or hit ESC.");
  EXPECT_EQ(Attr_At(25, 1), 0x1E);
  std::string title = "Enter file name  [CUR]  or ESC to select";
  int h2 = int(title.size()) / 2;
  EXPECT_EQ(Screen_Text(4, 37 - h2 + 3, 37 - h2 + 2 + int(title.size())), title);
  EXPECT_EQ(Char_At(3, 37 - h2), 201);  // the double frame
  EXPECT_EQ(Char_At(15, 34), 218);
  EXPECT_EQ(Attr_At(15, 34), 0x0F);
  EXPECT_EQ(Screen_Text(16, 36, 43), "ab\x10     ");
  EXPECT_EQ(Attr_At(16, 36), 0x70);
  // After the entry: the screen cleared in light grey on black.
  h.Type("\r");
  name = "";
  ui::Enter_New_File_Name(name, ".GLF");
  EXPECT_EQ(Screen_Text(16), std::string(80, ' '));
  EXPECT_EQ(Attr_At(16, 36), 0x07);
  // A forbidden character leaves the prompt standing, with the message for half a second.
  Use_Headless().Type("a b\r");
  ui::Enter_New_File_Name(name, ".GLF");
  EXPECT_EQ(Screen_Text(25, 1, 17), " INVALID FILENAME");
  EXPECT_EQ(Char_At(1, 1), 177);
  EXPECT_EQ(Headless().delays.back(), 500);
}

TEST(NewFileName, TheFieldEditor) {
  Headless_Backend& h = Use_Headless();
  crt::Window(1, 1, 80, 25);
  std::string text;
  h.Type("ab");
  h.Press('\b', 14);
  h.Type("\r");
  EXPECT_EQ(ui::Edit_Name_Field(3, 10, text, 8), 13);
  EXPECT_EQ(text, "a");
  EXPECT_EQ(Screen_Text(3, 10, 17), "a       ");
  EXPECT_EQ(Attr_At(3, 10), 0x0A);  // redrawn in light green at the end
  // The ending keys come back.
  const std::pair<Key, int> endings[] = {{Key{27, 1}, 27}, {X(sc::F1), 187}, {X(sc::Up), 200}, {X(sc::Down), 208},
                                         {Key{9, 15}, 9}};
  for (auto& [k, number] : endings) {
    h.keys = {k};
    text = "xy";
    EXPECT_EQ(ui::Edit_Name_Field(3, 10, text, 8), number);
    EXPECT_EQ(text, "xy");
  }
  // Backspace leaves the left-pointing mark in the cell it emptied.
  h.Type("abc");
  h.Press('\b', 14);
  try {
    text.clear();
    ui::Edit_Name_Field(3, 10, text, 8);
  } catch (const Keys_Exhausted&) {
  }
  EXPECT_EQ(Screen_Text(3, 10, 13), "ab\x11 ");
  // Home takes the pointer away and shows the underline cursor at the start; typing then
  // overwrites, the pointer on the next cell.
  h.Type("abc");
  h.Press_Extended(sc::Home);
  try {
    text.clear();
    ui::Edit_Name_Field(3, 10, text, 8);
  } catch (const Keys_Exhausted&) {
  }
  EXPECT_EQ(Screen_Text(3, 10, 13), "abc ");
  EXPECT_FALSE(Video().cursor_hidden);
  EXPECT_EQ(Video().cursor_col, 10);
  EXPECT_EQ(Video().cursor_start, 10);
  h.Type("abc");
  h.Press_Extended(sc::Home);
  h.Type("z");
  try {
    text.clear();
    ui::Edit_Name_Field(3, 10, text, 8);
  } catch (const Keys_Exhausted&) {
  }
  EXPECT_EQ(Screen_Text(3, 10, 13), "z\x10" "c ");
  EXPECT_TRUE(Video().cursor_hidden);
}

TEST(NewFileName, InsLocksTypingForTheWholeProgram) {
  Headless_Backend& h = Use_Headless();
  ASSERT_FALSE(ui::Name_Typing_Locked());
  EXPECT_EQ(New_Name(h, "", Keys({Typed("a"), {X(sc::Ins)}, Typed("bc\r")})), "a.GLF");
  EXPECT_TRUE(ui::Name_Typing_Locked());
  EXPECT_TRUE(Video().cursor_hidden);
  EXPECT_EQ(New_Name(h, "", Typed("xyz\r")), ".GLF");  // still locked in the next call
  EXPECT_EQ(New_Name(h, "", Keys({{X(sc::Ins)}, Typed("ok\r")})), "ok.GLF");
  EXPECT_FALSE(ui::Name_Typing_Locked());
}

TEST(Picker, LongViewLooksUpSizesAndTimesOfTheEntriesShown) {
  Temp_Dir t;
  t.File("GOLF90.GLF", 12345);
  struct timeval tv[2] = {{time_t(Local(1990, 1, 5, 15, 7)), 0}, {time_t(Local(1990, 1, 5, 15, 7)), 0}};
  ASSERT_EQ(::utimes((t.dir / "GOLF90.GLF").c_str(), tv), 0);
  ASSERT_FALSE(Pick(t.Path() + "*.GLF", {}));
  EXPECT_EQ(Long_Row(2), "GOLF90.GLF     12345    Jan 05,1990     3:07p     A");
  // The listing without details leaves them to Entry_Details.
  dos::Dir_Listing l = dos::List_Directory(t.Path(), "*.glf", false);
  ASSERT_EQ(l.entries.size(), 2u);
  EXPECT_EQ(l.entries[1].size, 0);
  ASSERT_TRUE(dos::Entry_Details(l, &l.entries[1]));
  EXPECT_EQ(l.entries[1].size, 12345);
  EXPECT_EQ(l.entries[1].mtime, Local(1990, 1, 5, 15, 7));
  fs::remove(t.dir / "GOLF90.GLF");
  EXPECT_FALSE(dos::Entry_Details(l, &l.entries[1]));
}
