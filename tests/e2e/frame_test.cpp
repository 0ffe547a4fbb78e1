// The screen layer on a real terminal: colours, glyphs, windows, views, video modes and the
// ways a program ends.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "tests/harness/harness.h"

namespace {

using harness::Session;
namespace keys = harness::keys;

harness::Options Demo(std::map<std::string, std::optional<std::string>> env = {}) {
  harness::Options o;
  o.argv = {harness::Test_Bin("frame_demo")};
  o.env = std::move(env);
  return o;
}

// A copy of the demo whose preferred-display byte is patched in the program image.
std::string Patched_Demo(uint8_t preferred) {
  std::ifstream in(harness::Test_Bin("frame_demo"), std::ios::binary);
  std::string image((std::istreambuf_iterator<char>(in)), {});
  // Each marker is a length byte of 6 and six characters. The literal is split after \x06 because
  // a hex escape swallows the hex digits that follow it, and D is one.
  const std::string marker("\x06" "DDLDEO", 7), end_marker("\x06" "DEODDL", 7);
  // The marker's bytes can also occur elsewhere in the image, so a hit counts only when the end
  // marker stands 401 bytes after it, that is at + 408.
  size_t at = image.find(marker);
  while (at != std::string::npos && image.compare(at + 7 + 401, 7, end_marker) != 0) at = image.find(marker, at + 1);
  EXPECT_NE(at, std::string::npos);
  // With a second copy the patch could land in the one the program does not read.
  EXPECT_EQ(image.find(marker, at + 1), std::string::npos) << "the block is in the image once";
  // The data starts at + 7. Reserved bytes take offsets 0 to 8 and the snow flag 9, so the display
  // byte is at offset 10.
  image[at + 7 + 10] = char(preferred);  // after 5 + 4 reserved bytes and the snow flag
  char dir[] = "/tmp/plg_frame_XXXXXX";
  std::string path = std::string(mkdtemp(dir)) + "/frame_demo";
  // The stream is a temporary, closed at the end of this statement. The file must be complete and
  // no longer open for writing before it is run.
  std::ofstream(path, std::ios::binary) << image;
  // A file made by ofstream has no execute permission.
  chmod(path.c_str(), 0755);
  return path;
}

}  // namespace

TEST(Frame, ColoursGlyphsAndCodedText) {
  Session s(Demo());
  ASSERT_TRUE(s.Wait_For_Text("FRAME DEMO  mode 3"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_EQ(s.Attr(1, 2), 0x1E);  // yellow on blue
  // find counts from 0 and columns from 1, so `at` is the column of the blank before "4F" and at +
  // 1 that of the 4.
  int at = int(s.Row_Text(1).find(" 4F ")) + 1;
  EXPECT_EQ(s.Attr(1, at + 1), 0x4F);  // white on red
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(s.Char(3, 1 + c), 0xB0 + c) << c;  // shades and box pieces read back as CP437
    // The foreground is the complement of c: c = 5 gives 0x5A, c = 8 gives 0x87.
    EXPECT_EQ(s.Attr(3, 1 + c), (c << 4) | (15 - c)) << c;  // bit 7 blinks
  }
  // Highlighted text: the parts between tildes in bright white.
  EXPECT_EQ(s.Row_Text(2, 1, 16), "Keys: PgUp PgDn ");
  // "Keys: " fills columns 1 to 6, so column 7 is the P of PgUp. The tildes take up no cells.
  EXPECT_EQ(s.Attr(2, 7), 0x0F);
  EXPECT_EQ(s.Attr(2, 1), 0x07);
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
  EXPECT_FALSE(s.Alt_Screen());
}

TEST(Frame, ScrollingViewWithHintsAndShadow) {
  Session s(Demo());
  ASSERT_TRUE(s.Wait_For_Text_At(16, 18, "   PgDn    "));  // centred in the view's last row
  EXPECT_EQ(s.Row_Text(5, 3, 10), " HEADER ");
  EXPECT_EQ(s.Row_Text(6, 3, 9), " Row 1.");
  EXPECT_EQ(s.Attr(6, 43), 0x00);  // the shadow right of the view
  s.Send(keys::PgDn);
  // A page is ten rows: Row 1 at the top becomes Row 11. Now there are rows above and below, so
  // the hint names both keys.
  ASSERT_TRUE(s.Wait_For_Text_At(6, 3, " Row 11"));
  ASSERT_TRUE(s.Wait_For_Text_At(16, 18, "PgUp/PgDn"));
  // Three more pages would lead to Row 41, but the view stops with Row 19 at the top.
  for (int i = 0; i < 3; ++i) s.Send(keys::PgDn);
  ASSERT_TRUE(s.Wait_For_Text_At(6, 3, " Row 19"));
  ASSERT_TRUE(s.Wait_For_Text_At(16, 18, "   PgUp    "));
  // One Up must show Row 18 at once, which proves that the surplus PgDn presses were not added to
  // the position.
  s.Send(keys::Up);
  ASSERT_TRUE(s.Wait_For_Text_At(6, 3, " Row 18"));
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Exit());
}

TEST(Frame, WindowsInEveryBorderStyleRestoreTheScreen) {
  Session s(Demo());
  ASSERT_TRUE(s.Wait_For_Text("FRAME DEMO"));
  ASSERT_TRUE(s.Wait_Idle());
  std::string before = s.Screen_Text();
  const uint8_t corners[] = {0xDA, 0xC9, 0xD6, 0xD5, ' ', 0xDB};
  for (int style = 1; style <= 6; ++style) {
    s.Send("w");
    ASSERT_TRUE(s.Wait_For_Text("Style " + std::to_string(style)));
    ASSERT_TRUE(s.Wait_Idle());
    // Each window opens 2 columns right of and 3 rows below the one before: style 1 at row 4,
    // column 44, style 6 at row 19, column 54.
    int left = 44 + (style - 1) * 2, top = 4 + (style - 1) * 3;
    EXPECT_EQ(s.Char(top, left), corners[style - 1]) << style;
    EXPECT_EQ(s.Row_Text(top + 1, left + 1, left + 14), "Border style " + std::to_string(style));
    // The inside is 23 cells wide and the text breaks at the edge, even within a word: "w" ends
    // this row and "indow" starts the next.
    EXPECT_EQ(s.Row_Text(top + 2, left + 1, left + 23), "text wraps inside its w");
    EXPECT_EQ(s.Row_Text(top + 3, left + 1, left + 6), "indow ");
  }
  for (int i = 0; i < 6; ++i) s.Send("c");
  // The windows were stacked, so the first one opened is the last to go.
  ASSERT_TRUE(s.Wait_Until_Gone("Style 1"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_EQ(s.Screen_Text(), before);
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Exit());
}

TEST(Frame, VideoModeFollowsTheTerminalAndThePreferredDisplay) {
  // role3 shows which palette is in use: 47 is 0x2F, white on green, and 15 is 0x0F, white on
  // black. The two forced cases show that the patched byte outranks both the terminal type and
  // NO_COLOR.
  struct Case {
    const char* what;
    std::string program;
    std::string term;
    bool no_color;
    const char* shown;
  } cases[] = {
      {"colour", harness::Test_Bin("frame_demo"), "xterm-256color", false, "mode 3  role3 47"},
      {"NO_COLOR", harness::Test_Bin("frame_demo"), "xterm-256color", true, "mode 2  role3 15"},
      {"no colours", harness::Test_Bin("frame_demo"), "vt100", false, "mode 7  role3 15"},
      {"forced b&w", Patched_Demo(2), "xterm-256color", false, "mode 2  role3 15"},
      {"forced colour", Patched_Demo(3), "xterm-256color", true, "mode 3  role3 47"},
  };
  for (const Case& c : cases) {
    harness::Options o = Demo();
    o.argv[0] = c.program;
    o.term = c.term;
    if (c.no_color) o.env["NO_COLOR"] = "1";
    Session s(o);
    EXPECT_TRUE(s.Wait_For_Text(c.shown)) << c.what;
    s.Send(keys::Esc);
    EXPECT_TRUE(s.Wait_Exit()) << c.what;
  }
}

TEST(Frame, RunTimeErrorRestoresTheTerminalAndReports) {
  Session s(Demo());
  ASSERT_TRUE(s.Wait_For_Text("FRAME DEMO"));
  std::string modes = s.Tty_Modes();
  s.Send("r");
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 101);
  EXPECT_FALSE(s.Alt_Screen());
  EXPECT_TRUE(s.Cursor_State().visible);
  // The alternate screen has been left by now, so the message is on the normal screen, where the
  // user can still read it.
  EXPECT_TRUE(s.Has_Text("Runtime error 101"));
}

TEST(Frame, DumbTerminalIsNotATextMode) {
  harness::Options o = Demo();
  o.term = "dumb";
  Session s(o);
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 1);
  EXPECT_NE(s.Transcript().find("Not in a text mode!- THEN HOW CAN I WRITE THIS?"), std::string::npos);
}

TEST(Frame, SmallTerminalWaitsUntilItIsLargeEnough) {
  harness::Options o = Demo();
  o.rows = 24;
  // The terminal ignores a request to grow, so the program stays at 24 rows until the resize
  // below.
  o.obey_resize_request = false;
  Session s(o);
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_FALSE(s.Has_Text("FRAME DEMO"));
  s.Resize(25, 80);
  ASSERT_TRUE(s.Wait_For_Text("FRAME DEMO"));
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Exit());
}
